#include "programs/gaskor/RecognizerSupervisor.h"
#include "programs/gaskor/TestSettings.h"

#include <gtest/gtest.h>

namespace qenta {
namespace {

// What a test may set, and what the controller makes of it.
TEST(TestSettings, OnlyPlainNumbersInRangeAreTaken) {
    const struct {
        const wchar_t* text;
        unsigned long least, normal, expected;
    } cases[] = {
        {nullptr, 0, 10000, 10000},    {L"", 0, 10000, 10000},        {L"0", 0, 10000, 0},
        {L"3000", 0, 10000, 3000},     {L"3000", 5000, 10000, 10000}, {L"5000", 5000, 10000, 5000},
        {L"600000", 0, 10000, 600000}, {L"600001", 0, 10000, 10000},  {L"99999999999999999999999", 0, 10000, 10000},
        {L"3000ms", 0, 10000, 10000},  {L" 3000", 0, 10000, 10000},   {L"+3000", 0, 10000, 10000},
        {L"-1", 0, 10000, 10000},      {L"0x3000", 0, 10000, 10000},
    };
    for (const auto& k : cases)
        EXPECT_EQ(TestMilliseconds(k.text, k.least, k.normal), k.expected) << (k.text ? k.text : L"(none)");
}

// The hang deadline is only ever lengthened: 0, or anything shorter than the usual
// deadline, would end recognizers that are only slow.
TEST(TestSettings, AHangDeadlineIsTakenOnlyWhenItIsLongerThanTheUsualOne) {
    const struct {
        const wchar_t* text;
        Ticks expected;
    } cases[] = {
        {nullptr, HangDeadlineMs},  {L"0", HangDeadlineMs},      {L"250", HangDeadlineMs},
        {L"19999", HangDeadlineMs}, {L"20000", 20000},           {L"300000", 300000},
        {L"600000", 600000},        {L"600001", HangDeadlineMs}, {L"-20000", HangDeadlineMs},
    };
    for (const auto& k : cases) EXPECT_EQ(TestHangDeadline(k.text), k.expected) << (k.text ? k.text : L"(none)");
}

} // namespace
} // namespace qenta
