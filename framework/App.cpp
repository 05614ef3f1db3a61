// clang-format off
// winsock2.h must come before windows.h.
#include <winsock2.h>
#include "framework/App.h"
#include "framework/Shell.h"
// clang-format on

#include <exception>

namespace fw {
namespace {
App* theCurrentApp = nullptr;
}

App::App() {
    theCurrentApp = this;
}

App::~App() {
    if (socketsStarted_) WSACleanup();
    // Clears the pointer only if it still refers to this object, so destroying an older App does
    // not unregister one constructed later.
    if (theCurrentApp == this) theCurrentApp = nullptr;
}

App* App::Current() {
    return theCurrentApp;
}

bool App::StartSockets() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    socketsStarted_ = true;
    return true;
}

int App::Run(HINSTANCE instance, int showCommand) {
    instance_ = instance;
    showCommand_ = showCommand;
    try {
        InitInstance();
    } catch (const std::exception& e) {
        ShowMessage(Widen(e.what()), L"", MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

bool StartedHidden() {
    // The show command recorded by the application object is asked first. The start-up information
    // is the fallback, and its wShowWindow counts only when STARTF_USESHOWWINDOW is set, since the
    // field is otherwise meaningless.
    if (App* app = App::Current(); app && app->ShowCommand() == SW_HIDE) return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE;
}

} // namespace fw
