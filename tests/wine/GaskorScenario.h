// What the controller test sends through Gaskor and what comes back: the photographs
// of each round (name, size) and the canned answer of each recognizer to each of them.
// Shared by the driver and the recognizer stand-in.
#pragma once

#include "tests/wine/HandoffRecords.h"

#include <string>
#include <windows.h>

namespace harness {

// The test build of the controller (gaskor_lock_failure.exe) cannot lock the pixels of
// a photograph of exactly this size.
inline const int LockFailureWidth = 58;
inline const int LockFailureHeight = 74;

struct ScenarioPhoto {
    const wchar_t* name;
    int width, height;      // 0 x 0: a file that is no JPEG at all
    int camera, imageIndex; // the task it must give
    qenta::ResultRecord answer;
    bool held;    // the stand-in, once it has read the photograph, answers only when released
    bool refused; // the controller refuses the answer: a text that no code holds
};

inline const int ScenarioRoundCount = 8;

// The event that releases the held answer of a camera's stand-in (manual reset, set by the driver).
inline std::wstring ReleaseEventName(int camera) {
    return L"QentaStandInRelease" + std::to_wstring(camera);
}

// The photographs of each round and the answer the stand-in of their camera gives.
// The stand-in knows a photograph by its camera, index and size, which no two rounds
// share unless their answers are the same, so that an answer always tells which
// photograph was read.
inline const ScenarioPhoto* ScenarioRound(int round, int& count) {
    // Round 1, four photographs: one sure front result with its size type; the merge
    // gives that code and size type whatever order the results arrive in.
    static const ScenarioPhoto four[] = {
        {L"L1_Sidel_01.jpg", 75, 100, 2, 0, MakeRecord(2, 0, "", "", 0, 0), false, false},
        {L"L1_Front.jpg", 160, 120, 4, 0, MakeRecord(4, 0, "ABLU1234567", "22G1", 1, 1), false, false},
        {L"L1_Sider_01.jpg", 90, 120, 3, 0, MakeRecord(3, 0, "ABLU12345?7", "", 2, 0), false, false},
        {L"L1_Rearx.jpg", 200, 150, 1, 0, MakeRecord(1, 0, "", "", 0, 0), false, false},
    };
    // Round 2, six photographs: two short containers, the rear one read sure by camera
    // 1 and the front one by camera 2 (index 0), each with a size type beginning with 2.
    static const ScenarioPhoto six[] = {
        {L"L2_Sider_02.jpg", 62, 84, 3, 1, MakeRecord(3, 1, "", "", 0, 0), false, false},
        {L"L2_Front.jpg", 120, 90, 4, 0, MakeRecord(4, 0, "", "", 0, 0), false, false},
        {L"L2_Sidel_01.jpg", 66, 88, 2, 0, MakeRecord(2, 0, "ABLU1234567", "22G1", 1, 1), false, false},
        {L"L2_Rearx.jpg", 160, 120, 1, 0, MakeRecord(1, 0, "CSQU3054383", "22G1", 1, 1), false, false},
        {L"L2_Sidel_02.jpg", 70, 90, 2, 1, MakeRecord(2, 1, "CSQU30543?3", "", 2, 0), false, false},
        {L"L2_Sider_01.jpg", 60, 80, 3, 0, MakeRecord(3, 0, "ABLU1234567", "", 2, 0), false, false},
    };
    // Round 3, five photographs: refused as a whole. Round 4, six photographs but none
    // holds "Sidel_02": the first three rows are taken, then the sequence stops; its
    // front photograph is too wide to be handed over, its rear one is no JPEG.
    static const ScenarioPhoto five[] = {six[0], six[1], six[2], six[3], six[5]};
    static const ScenarioPhoto noSidel02[] = {
        {L"L4_Front.jpg", 1030, 16, 4, 0, MakeRecord(4, 0, "", "", 0, 0), false, false},
        {L"L4_Rearx.jpg", 0, 0, 1, 0, MakeRecord(1, 0, "", "", 0, 0), false, false},
        {L"L4_Sider_01.jpg", 30, 40, 3, 0, MakeRecord(3, 0, "", "", 0, 0), false, false},
        {L"L4_Sider_02.jpg", 30, 40, 3, 1, MakeRecord(3, 1, "", "", 0, 0), false, false},
        {L"L4_Sidel_01.jpg", 30, 40, 2, 0, MakeRecord(2, 0, "", "", 0, 0), false, false},
        {L"L4_Sidel_03.jpg", 30, 40, 2, 1, MakeRecord(2, 1, "", "", 0, 0), false, false},
    };
    // Round 5, round 2 again, but the pixels of the left side's second photograph
    // cannot be locked (test build only): five tasks, the same merge.
    static const ScenarioPhoto lockFails[] = {
        {L"L5_Sider_02.jpg", 64, 86, 3, 1, six[0].answer, false, false},
        {L"L5_Front.jpg", 122, 92, 4, 0, six[1].answer, false, false},
        {L"L5_Sidel_01.jpg", 68, 86, 2, 0, six[2].answer, false, false},
        {L"L5_Rearx.jpg", 162, 122, 1, 0, six[3].answer, false, false},
        {L"L5_Sidel_02.jpg", LockFailureWidth, LockFailureHeight, 2, 1, six[4].answer, false, false},
        {L"L5_Sider_01.jpg", 62, 82, 3, 0, six[5].answer, false, false},
    };
    // Round 6, four photographs whose side photographs are read and then held: the
    // driver releases the left side while the controller waits for it, the right side
    // once round 7 is dispatched. Every answer shows in the log as no answer of round 7 does.
    static const ScenarioPhoto slow[] = {
        {L"L6_Front.jpg", 124, 94, 4, 0, MakeRecord(4, 0, "TRIU0000006", "", 2, 0), false, false},
        {L"L6_Rearx.jpg", 164, 124, 1, 0, MakeRecord(1, 0, "TRIU0000016", "", 2, 0), false, false},
        {L"L6_Sider_01.jpg", 64, 84, 3, 0, MakeRecord(3, 0, "TRIU0000026", "", 2, 0), true, false},
        {L"L6_Sidel_01.jpg", 70, 92, 2, 0, MakeRecord(2, 0, "TRIU0000036", "", 2, 0), true, false},
    };
    // Round 7, chosen while round 6 is still read: round 2 again.
    static const ScenarioPhoto afterSlow[] = {
        {L"L7_Sider_02.jpg", 66, 82, 3, 1, six[0].answer, false, false},
        {L"L7_Front.jpg", 126, 96, 4, 0, six[1].answer, false, false},
        {L"L7_Sidel_01.jpg", 72, 94, 2, 0, six[2].answer, false, false},
        {L"L7_Rearx.jpg", 166, 126, 1, 0, six[3].answer, false, false},
        {L"L7_Sidel_02.jpg", 74, 96, 2, 1, six[4].answer, false, false},
        {L"L7_Sider_01.jpg", 68, 90, 3, 0, six[5].answer, false, false},
    };
    // Round 8, four photographs answered as no recognizer of this system would: a code
    // marked confirmed whose check digit is wrong, which is kept but not taken as sure,
    // and two texts that no code holds, which are refused. The rear's sure code is taken.
    static const ScenarioPhoto malformed[] = {
        {L"L8_Front.jpg", 128, 98, 4, 0, MakeRecord(4, 0, "ABLU1234568", "22G1", 1, 1), false, false},
        {L"L8_Sider_01.jpg", 70, 86, 3, 0, MakeRecord(3, 0, "ABLU\x80\x81\x82\x83\x84\x85\x86", "", 1, 0), false, true},
        {L"L8_Rearx.jpg", 168, 128, 1, 0, MakeRecord(1, 0, "CSQU3054383", "", 1, 0), false, false},
        {L"L8_Sidel_01.jpg", 76, 98, 2, 0, MakeRecord(2, 0, "csqu3054383", "22G1\x1b[", 1, 1), false, true},
    };
    switch (round) {
    case 1:
        count = 4;
        return four;
    case 2:
        count = 6;
        return six;
    case 3:
        count = 5;
        return five;
    case 4:
        count = 6;
        return noSidel02;
    case 5:
        count = 6;
        return lockFails;
    case 6:
        count = 4;
        return slow;
    case 7:
        count = 6;
        return afterSlow;
    default:
        count = 4;
        return malformed;
    }
}

// Whether the controller hands the photograph over and posts its task: not when it is
// no JPEG, too large for the hand-over buffers or its pixels cannot be locked.
inline bool HandedOver(const ScenarioPhoto& p) {
    return p.width > 0 && p.height > 0 && p.width <= 1024 && p.height <= 1024 &&
           !(p.width == LockFailureWidth && p.height == LockFailureHeight);
}

// The photograph of any round that the stand-in of `camera` read; nullptr for none.
inline const ScenarioPhoto* FindScenarioPhoto(int camera, int imageIndex, int width, int height) {
    for (int round = 1; round <= ScenarioRoundCount; ++round) {
        int count = 0;
        const ScenarioPhoto* photos = ScenarioRound(round, count);
        for (int i = 0; i < count; ++i)
            if (photos[i].camera == camera && photos[i].imageIndex == imageIndex && photos[i].width == width &&
                photos[i].height == height)
                return &photos[i];
    }
    return nullptr;
}

struct ScenarioOutcome {
    const char* frontCode;
    const char* frontSizeType;
    const char* rearCode;
    const char* rearSizeType;
};

// Rounds 2, 5 and 7: two containers.
inline ScenarioOutcome ScenarioMerge(int round) {
    if (round == 1) return {"ABLU1234567", "22G1", "", ""};
    if (round == 8) return {"CSQU3054383", "22G1", "", ""};
    return {"ABLU1234567", "22G1", "CSQU3054383", "22G1"};
}

} // namespace harness
