/*
 * Runs the recognizer as one modal dialog per camera: a start that finds the marked window ends
 * before creating its own.
 */
#include "contract/ContractWin32.h"
#include "programs/tundrel/Tundrel.h"
#include "programs/tundrel/TundrelDlg.h"

const std::wstring InstancePropertyName = L"" QENTA_FACE_INSTANCE_PROPERTY;

CTundrelApp theApp;

qenta::InstanceMarker RecognizerInstanceMarker() {
    return {QENTA_FACE_INSTANCE_PROPERTY, InstancePropertyName.c_str(), INSTANCE_PROPERTY_VALUE};
}

bool CTundrelApp::InitInstance() {
    if (qenta::ActivateRunningInstance(RecognizerInstanceMarker())) return false;
    CTundrelDlg dialog;
    // Must precede DoModal, which returns only once the dialog has closed.
    SetMainDialog(&dialog);
    dialog.DoModal();
    // The program ends with its dialog.
    return false;
}
