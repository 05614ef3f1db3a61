// What the controller test sends through Gaskor and what comes back: the photographs
// of each round (name, size) and the canned answer of each recognizer per round.
// Shared by the driver and the recognizer stand-in.
#pragma once

#include "tests/wine/HandoffRecords.h"

#include <cstdio>

namespace harness {

// The driver names the round in this file (in the working directory) before each
// directory choice; the recognizer stand-ins read it for every task.
inline const char* const RoundFile = "gaskor_round.txt";

struct ScenarioPhoto {
    const wchar_t* name;
    int width, height;
    int camera, imageIndex; // the task it must give
    qenta::ResultRecord answer;
};

// Round 1, four photographs: one sure front result with its size type; the merge
// gives that code and size type whatever order the results arrive in.
inline const ScenarioPhoto* ScenarioRound(int round, int& count) {
    static const ScenarioPhoto four[] = {
        {L"L1_Sidel_01.jpg", 75, 100, 2, 0, MakeRecord(2, 0, "", "", 0, 0)},
        {L"L1_Front.jpg", 160, 120, 4, 0, MakeRecord(4, 0, "ABLU1234567", "22G1", 1, 1)},
        {L"L1_Sider_01.jpg", 90, 120, 3, 0, MakeRecord(3, 0, "ABLU12345?7", "", 2, 0)},
        {L"L1_Rearx.jpg", 200, 150, 1, 0, MakeRecord(1, 0, "", "", 0, 0)},
    };
    // Round 2, six photographs: two short containers, the rear one read sure by camera
    // 1 and the front one by camera 2 (index 0), each with a size type beginning with 2.
    static const ScenarioPhoto six[] = {
        {L"L2_Sider_02.jpg", 62, 84, 3, 1, MakeRecord(3, 1, "", "", 0, 0)},
        {L"L2_Front.jpg", 120, 90, 4, 0, MakeRecord(4, 0, "", "", 0, 0)},
        {L"L2_Sidel_01.jpg", 66, 88, 2, 0, MakeRecord(2, 0, "ABLU1234567", "22G1", 1, 1)},
        {L"L2_Rearx.jpg", 160, 120, 1, 0, MakeRecord(1, 0, "CSQU3054383", "22G1", 1, 1)},
        {L"L2_Sidel_02.jpg", 70, 90, 2, 1, MakeRecord(2, 1, "CSQU30543?3", "", 2, 0)},
        {L"L2_Sider_01.jpg", 60, 80, 3, 0, MakeRecord(3, 0, "ABLU1234567", "", 2, 0)},
    };
    // Round 3, five photographs: refused as a whole. Round 4, six photographs but none
    // holds "Sidel_02": the first three rows are taken, then the sequence stops; its
    // front photograph is too wide to be handed over.
    static const ScenarioPhoto five[] = {six[0], six[1], six[2], six[3], six[5]};
    static const ScenarioPhoto noSidel02[] = {
        {L"L4_Front.jpg", 1030, 16, 4, 0, MakeRecord(4, 0, "", "", 0, 0)},
        {L"L4_Rearx.jpg", 40, 30, 1, 0, MakeRecord(1, 0, "", "", 0, 0)},
        {L"L4_Sider_01.jpg", 30, 40, 3, 0, MakeRecord(3, 0, "", "", 0, 0)},
        {L"L4_Sider_02.jpg", 30, 40, 3, 1, MakeRecord(3, 1, "", "", 0, 0)},
        {L"L4_Sidel_01.jpg", 30, 40, 2, 0, MakeRecord(2, 0, "", "", 0, 0)},
        {L"L4_Sidel_03.jpg", 30, 40, 2, 1, MakeRecord(2, 1, "", "", 0, 0)},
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
    default:
        count = 6;
        return noSidel02;
    }
}

struct ScenarioOutcome {
    const char* frontCode;
    const char* frontSizeType;
    const char* rearCode;
    const char* rearSizeType;
};

inline ScenarioOutcome ScenarioMerge(int round) {
    return round == 1 ? ScenarioOutcome{"ABLU1234567", "22G1", "", ""}
                      : ScenarioOutcome{"ABLU1234567", "22G1", "CSQU3054383", "22G1"};
}

inline int ReadRound() {
    int round = 0;
    if (std::FILE* file = std::fopen(RoundFile, "r")) {
        if (std::fscanf(file, "%d", &round) != 1) round = 0;
        std::fclose(file);
    }
    return round;
}

} // namespace harness
