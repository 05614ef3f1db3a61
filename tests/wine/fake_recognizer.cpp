// Stands in for a recognizer when the real controller is tested: copied as
// QENTA1.dic .. QENTA4.dic, it serves the camera of its file name under that
// camera's window title. For each task it checks the hand-over file strictly
// (header, size, gray ramp, zero pad), keeps a copy for the driver
// (seen_<camera>_<index>.bmp) and deletes the file, then answers with the scenario's
// canned record for that photograph through the real hand-off; a photograph the
// scenario holds is answered only once the driver sets the camera's release event. A
// file that is missing or malformed stays and is answered with nothing found, as the
// real recognizers do. The quit task ends it. Everything goes to fake_recognizer<n>.log
// in the working directory.
#include "contract/ContractWin32.h"
#include "contract/HandoverBitmap.h"
#include "tests/wine/GaskorScenario.h"
#include "tests/wine/Harness.h"

#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace {

int Camera = 0;

int CameraFromFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    if (name.size() == 10 && name.compare(0, 5, L"QENTA") == 0 && name.compare(6, 4, L".DIC") == 0)
        return name[5] - L'0';
    return 0;
}

std::vector<unsigned char> ReadAll(const char* path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* file = std::fopen(path, "rb")) {
        unsigned char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

// "" when the file is a hand-over bitmap as the contract fixes it, else what is wrong.
std::string CheckHandover(const std::vector<unsigned char>& b, int& width, int& height) {
    if (b.size() < 1078) return "shorter than the headers";
    width = static_cast<std::int32_t>(Le(b, 18, 4));
    height = static_cast<std::int32_t>(Le(b, 22, 4));
    if (Le(b, 0, 2) != 0x4D42) return "not BM";
    if (width <= 0 || height <= 0) return "empty or negative size";
    if (Le(b, 2, 4) != qenta::HandoverFileSize(width, height) || b.size() != Le(b, 2, 4)) return "file size";
    if (Le(b, 10, 4) != 1078 || Le(b, 14, 4) != 40 || Le(b, 26, 2) != 1 || Le(b, 28, 2) != 8 || Le(b, 30, 4) != 0)
        return "header fields";
    for (std::size_t at = 34; at < 54; ++at)
        if (b[at] != 0) return "resolution or colour counts not 0";
    for (int i = 0; i < 256; ++i)
        if (b[54 + 4 * i] != i || b[55 + 4 * i] != i || b[56 + 4 * i] != i || b[57 + 4 * i] != 0) return "palette";
    const std::size_t rowBytes = static_cast<std::size_t>(qenta::HandoverRowBytes(width));
    for (int row = 0; row < height; ++row)
        for (std::size_t pad = static_cast<std::size_t>(width); pad < rowBytes; ++pad)
            if (b[1078 + static_cast<std::size_t>(row) * rowBytes + pad] != 0) return "pad bytes not 0";
    return "";
}

void OnTask(WPARAM camera, LPARAM index) {
    harness::Log("task %d %d", static_cast<int>(camera), static_cast<int>(index));
    if (camera == 0 && index == 0) {
        harness::Log("quit");
        std::exit(harness::Finish());
    }
    const int imageIndex = static_cast<int>(index & 0xFF);
    const char* file = qenta::HandoverFileName(Camera, imageIndex);
    if (!file) {
        harness::Log("no hand-over file for index %d", imageIndex);
        return;
    }
    const std::vector<unsigned char> bytes = ReadAll(file);
    int width = 0, height = 0;
    const std::string fault = CheckHandover(bytes, width, height);
    if (!fault.empty()) {
        harness::Log("hand-over %s refused: %s", file, fault.c_str());
        const qenta::HandoffOutcome outcome =
            qenta::SendResultToController(harness::MakeRecord(Camera, imageIndex, "", "", 0, 0));
        harness::Log("answered nothing found (outcome %d)", static_cast<int>(outcome));
        return;
    }
    harness::Log("hand-over %s %dx%d", file, width, height);
    char copy[64];
    std::snprintf(copy, sizeof copy, "seen_%d_%d.bmp", Camera, imageIndex);
    if (std::FILE* out = std::fopen(copy, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    // Gone once read, as the real recognizers do: the controller may write the next
    // photograph under this name while this one is still being read.
    std::remove(file);

    qenta::ResultRecord record = harness::MakeRecord(Camera, imageIndex, "", "", 0, 0);
    if (const harness::ScenarioPhoto* photo = harness::FindScenarioPhoto(Camera, imageIndex, width, height)) {
        record = photo->answer;
        if (photo->held) {
            // Busy as a recognizer over a long photograph: no message is taken meanwhile.
            HANDLE release = CreateEventW(nullptr, TRUE, FALSE, harness::ReleaseEventName(Camera).c_str());
            harness::Log("holding %ls", photo->name);
            const DWORD waited = WaitForSingleObject(release, 120000);
            harness::Log(waited == WAIT_OBJECT_0 ? "released" : "never released");
            CloseHandle(release);
        }
    }
    const qenta::HandoffOutcome outcome = qenta::SendResultToController(record);
    harness::Log("answered \"%s\" \"%s\" (outcome %d)", record.code, record.sizeType, static_cast<int>(outcome));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == qenta::WM_RECOGNIZE_TASK) {
        OnTask(wParam, lParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    Camera = CameraFromFileName();
    harness::OpenLog("fake_recognizer" + std::to_string(Camera));
    if (!qenta::IsCamera(Camera)) {
        harness::Log("not started as QENTA<camera>.dic");
        return 1;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"QentaFakeRecognizer";
    RegisterClassW(&windowClass);
    // Never shown: started hidden, like the real recognizers.
    if (!CreateWindowExW(0, windowClass.lpszClassName, qenta::RecognizerWindowTitleW(Camera), WS_OVERLAPPEDWINDOW, 0, 0,
                         200, 100, nullptr, nullptr, instance, nullptr)) {
        harness::Log("cannot create the window");
        return 1;
    }
    harness::Log("camera %d ready", Camera);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return harness::Finish();
}
