// The camera a build of the rear recognizer serves: 1 (Tundrel, QENTA1.dic, the rear
// photograph) unless the build defines QENTA_FACE_CAMERA as 4 (QENTA4.dic, the front
// photograph). The camera decides the window title, the instance property, the
// hand-over file and the settings file: each build has its own, since both write
// theirs back when they end, often at the same moment.
#pragma once

#ifndef QENTA_FACE_CAMERA
#define QENTA_FACE_CAMERA 1
#endif

#if QENTA_FACE_CAMERA == 1
#define QENTA_FACE_WINDOW_TITLE "QENTA-VIDEO-CAM1"
#define QENTA_FACE_INSTANCE_PROPERTY "QENTA_ZUV_1"
#define QENTA_FACE_SETTINGS_FILE "C:\\QENTA_VIDEO.ini"
#elif QENTA_FACE_CAMERA == 4
#define QENTA_FACE_WINDOW_TITLE "QENTA-VIDEO-CAM4"
#define QENTA_FACE_INSTANCE_PROPERTY "QENTA_ZUV_4"
#define QENTA_FACE_SETTINGS_FILE "C:\\QENTA_VIDEO_CAM4.ini"
// Before it had a file of its own, this camera shared camera 1's: the window an operator
// tuned there is where it starts until its own file exists.
#define QENTA_FACE_FIRST_SETTINGS_FILE "C:\\QENTA_VIDEO.ini"
#else
#error "QENTA_FACE_CAMERA must be 1 or 4"
#endif
