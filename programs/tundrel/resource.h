// Resource ids of the rear-camera recognizer.
#pragma once

#define IDD_TUNDREL_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_OPEN_GRAY_IMAGE 1001
#define IDC_FACE_RESULT 1002
#define IDC_SEQUENCE_TEST 1003
#define IDC_TEST_RECOG_LIB 1004
