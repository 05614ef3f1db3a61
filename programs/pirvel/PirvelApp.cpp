/*
 * Lets one recognizer per camera run: a start that finds the marked window already there ends at
 * once, and otherwise the modal dialog is the program's whole life.
 */
#include "contract/ContractWin32.h"
#include "programs/pirvel/Pirvel.h"
#include "programs/pirvel/PirvelDlg.h"
#include "programs/pirvel/resource.h"

const std::wstring InstancePropertyName = L"" QENTA_SIDE_INSTANCE_PROPERTY;

CPirvelApp theApp;

qenta::InstanceMarker RecognizerInstanceMarker() {
    return {QENTA_SIDE_INSTANCE_PROPERTY, InstancePropertyName.c_str(), INSTANCE_PROPERTY_VALUE};
}

bool CPirvelApp::InitInstance() {
    // Tested first, so a second start ends before sockets or a dialog exist.
    if (qenta::ActivateRunningInstance(RecognizerInstanceMarker())) return false;
    if (!StartSockets()) {
        fw::ShowMessage(fw::LoadResourceString(IDP_SOCKETS_INIT_FAILED), L"" QENTA_SIDE_WINDOW_TITLE,
                        MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CPirvelDlg dialog;
    SetMainDialog(&dialog);
    dialog.DoModal();
    // The program ends with its dialog.
    return false;
}
