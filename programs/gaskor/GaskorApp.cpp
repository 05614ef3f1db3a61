#include "programs/gaskor/Gaskor.h"
#include "programs/gaskor/GaskorDlg.h"

#include <commctrl.h>

CGaskorApp theApp;

bool CGaskorApp::InitInstance() {
    InitCommonControls();
    CGaskorDlg dialog;
    SetMainDialog(&dialog);
    dialog.DoModal();
    // The program ends with its dialog.
    return false;
}
