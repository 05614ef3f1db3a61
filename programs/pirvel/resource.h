// Resource ids of the side-camera recognizer.
#pragma once

#define IDD_PIRVEL_DIALOG 102
#define IDP_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 128
#define IDC_OPEN_IMAGE 1000
#define IDC_CODE_LABEL 1002
#define IDC_RECOG_LIB 1003
#define IDC_BAT_TEST 1005
#define IDC_RESULT_TEXT 1007
