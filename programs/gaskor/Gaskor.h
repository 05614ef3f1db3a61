// Gaskor, the controller and viewer: its application object runs the main dialog.
#pragma once

#include "framework/Framework.h"

class CGaskorApp : public fw::App {
public:
    bool InitInstance() override;
};
