// App: the application object. A program defines one global object of a class
// derived from App and overrides InitInstance; the framework's WinMain calls it
// once and the program ends when it returns (normally after running the main
// dialog modally). Started hidden (SW_HIDE from the starter) is remembered here so
// that dialogs without WS_VISIBLE stay hidden.
#pragma once

#include <windows.h>

namespace fw {

class Dialog;

class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Returns false to end the program; its result is not used otherwise.
    virtual bool InitInstance() = 0;

    static App* Current();
    HINSTANCE Instance() const { return instance_; }
    int ShowCommand() const { return showCommand_; }
    Dialog* MainDialog() const { return mainDialog_; }
    void SetMainDialog(Dialog* dialog) { mainDialog_ = dialog; }

    // Windows Sockets 1.1 start-up; cleaned up when the application object goes.
    bool StartSockets();

    // Called by WinMain; returns the process exit code.
    int Run(HINSTANCE instance, int showCommand);

private:
    HINSTANCE instance_ = nullptr;
    int showCommand_ = SW_SHOWNORMAL;
    Dialog* mainDialog_ = nullptr;
    bool socketsStarted_ = false;
};

// True when the starter asked for a hidden window (WinMain's show command or the
// process's start-up information says SW_HIDE).
bool StartedHidden();

} // namespace fw
