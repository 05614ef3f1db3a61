// Resource ids of the controller's dialog.
#pragma once

#define IDD_GASKOR_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_RESULT_LOG 1002
#define IDC_DIRECTORY_TEXT 1003
#define IDC_SELECT_DIRECTORY 1006
