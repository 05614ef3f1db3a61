// Tundrel, the rear-camera recognizer: its application object refuses a second
// instance and runs the main dialog.
#pragma once

#include "contract/Contract.h"
#include "framework/Framework.h"
#include "programs/tundrel/FaceCamera.h"

#include <cstdint>
#include <string>

// The camera this build answers for, and the property that marks its running window.
inline constexpr int FaceCamera = QENTA_FACE_CAMERA;
extern const std::wstring InstancePropertyName;
inline constexpr std::uintptr_t INSTANCE_PROPERTY_VALUE = QENTA_FACE_CAMERA;

// The marker built from the two above, for the contract's single-instance routines.
qenta::InstanceMarker RecognizerInstanceMarker();

class CTundrelApp : public fw::App {
public:
    bool InitInstance() override;
};
