// Compiled into each program (an interface source of the framework library), so the
// C runtime finds it however the libraries are ordered on the link line.
#include "framework/App.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    fw::App* app = fw::App::Current();
    return app ? app->Run(instance, showCommand) : 1;
}
