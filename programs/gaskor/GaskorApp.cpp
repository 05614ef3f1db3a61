#include "programs/gaskor/ControllerInstance.h"
#include "programs/gaskor/Gaskor.h"
#include "programs/gaskor/GaskorDlg.h"

#include <commctrl.h>

CGaskorApp theApp;

bool CGaskorApp::InitInstance() {
    // Before anything is started; held until the dialog has gone and its recognizers
    // with it, so that a controller started meanwhile finds none of them quitting.
    qenta::ControllerInstance instance;
    if (!instance.Claim()) return false;
    InitCommonControls();
    CGaskorDlg dialog;
    SetMainDialog(&dialog);
    dialog.DoModal();
    // The program ends with its dialog.
    return false;
}
