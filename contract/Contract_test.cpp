/*
 * Pins down what separate programs have to agree on: the hand-over file for a camera and image
 * index, the window titles and program files by camera number, and the state of a result record
 * after a reset. The expected texts are spelled out here, not taken from the contract's constants,
 * so a changed name fails a test.
 */
#include "contract/Contract.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qenta {
namespace {

TEST(Contract, HandoverFileNamePerCameraAndIndex) {
    struct Case {
        int camera;
        int index;
        const char* expected; // nullptr: no such file
    } cases[] = {
        {1, 0, "c:\\1.qnt"}, {1, 1, "c:\\1.qnt"}, // rear and front take no index
        {4, 0, "c:\\4.qnt"}, {2, 0, "c:\\2_0.qnt"}, {2, 1, "c:\\2_1.qnt"}, {3, 0, "c:\\3_0.qnt"}, {3, 1, "c:\\3_1.qnt"},
        {2, 2, nullptr},     {3, -1, nullptr},      {0, 0, nullptr},       {5, 0, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = HandoverFileName(c.camera, c.index);
        if (!c.expected)
            EXPECT_EQ(name, nullptr) << c.camera << "/" << c.index;
        else
            EXPECT_STREQ(name, c.expected) << c.camera << "/" << c.index;
    }
}

TEST(Contract, TitlesAndProgramFilesFollowTheCameraNumber) {
    for (int camera = 1; camera <= CameraCount; ++camera) {
        EXPECT_EQ(std::string(RecognizerWindowTitle(camera)), "QENTA-VIDEO-CAM" + std::to_string(camera));
        EXPECT_EQ(std::string(RecognizerProgramFile(camera)), "QENTA" + std::to_string(camera) + ".dic");
        // The wide forms must name the same windows and files.
        const wchar_t* wide = RecognizerWindowTitleW(camera);
        const char* narrow = RecognizerWindowTitle(camera);
        // Fatal on purpose: the loop below runs to the end of the narrow title and would index
        // past the end of a shorter wide one.
        ASSERT_EQ(std::wcslen(wide), std::strlen(narrow));
        for (std::size_t i = 0; narrow[i]; ++i) EXPECT_EQ(wide[i], static_cast<wchar_t>(narrow[i]));
        // The controller must never be mistaken for a recognizer.
        EXPECT_STRNE(ControllerWindowTitle, narrow);
    }
    EXPECT_EQ(RecognizerWindowTitle(0), nullptr);
    EXPECT_EQ(RecognizerProgramFile(5), nullptr);
    EXPECT_EQ(std::wstring(ControllerWindowTitleW), std::wstring(L"QENTA-VIDEO-GASKOR"));
}

TEST(Contract, ResetClearsEverythingButCameraAndIndex) {
    ResultRecord record;
    // With 'X' in every byte no field is zero or terminated beforehand, so the checks below pass
    // only if the reset wrote each field.
    std::memset(&record, 'X', sizeof record);
    ResetResultRecord(record, CAMERA_SIDE_L, 1);
    EXPECT_EQ(record.camera, 2);
    EXPECT_EQ(record.imageIndex, 1);
    EXPECT_STREQ(record.code, "");
    EXPECT_STREQ(record.sizeType, "");
    EXPECT_EQ(record.codeStatus, CODE_NONE);
    EXPECT_EQ(record.sizeTypeFound, 0);
}

} // namespace
} // namespace qenta
