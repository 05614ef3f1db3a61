// The camera a build of the side recognizer serves: 2 (Pirvel, QENTA2.dic) unless
// the build defines QENTA_SIDE_CAMERA as 3 (QENTA3.dic, the right side). The camera
// decides the window title, the instance property and the hand-over files.
#pragma once

#ifndef QENTA_SIDE_CAMERA
#define QENTA_SIDE_CAMERA 2
#endif

#if QENTA_SIDE_CAMERA == 2
#define QENTA_SIDE_WINDOW_TITLE "QENTA-VIDEO-CAM2"
#define QENTA_SIDE_INSTANCE_PROPERTY "QENTA_ZUV_2"
#elif QENTA_SIDE_CAMERA == 3
#define QENTA_SIDE_WINDOW_TITLE "QENTA-VIDEO-CAM3"
#define QENTA_SIDE_INSTANCE_PROPERTY "QENTA_ZUV_3"
#else
#error "QENTA_SIDE_CAMERA must be 2 or 3"
#endif
