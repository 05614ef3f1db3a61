// The records the hand-off test sends and expects, shared by both of its sides.
#pragma once

#include "contract/ResultRecord.h"

#include <cstring>

namespace harness {

struct HandoffCase {
    qenta::ResultRecord sent;
    const char* expectedCode; // what the receipt must yield
    const char* expectedSizeType;
};

inline qenta::ResultRecord MakeRecord(int camera, int index, const char* code, const char* sizeType, int status,
                                      int sizeTypeFound) {
    qenta::ResultRecord record;
    std::memset(&record, 0, sizeof record);
    record.camera = static_cast<std::uint8_t>(camera);
    record.imageIndex = static_cast<std::uint8_t>(index);
    std::memcpy(record.code, code, std::strlen(code) < 16 ? std::strlen(code) : 16);
    std::memcpy(record.sizeType, sizeType, std::strlen(sizeType) < 8 ? std::strlen(sizeType) : 8);
    record.codeStatus = static_cast<std::uint8_t>(status);
    record.sizeTypeFound = static_cast<std::uint8_t>(sizeTypeFound);
    return record;
}

inline const HandoffCase* HandoffCases(int& count) {
    static const HandoffCase cases[] = {
        // A full code and a size type with one unread place.
        {MakeRecord(2, 1, "ABLU1234567", "22G?", 1, 1), "ABLU1234567", "22G?"},
        // Nothing found still goes out.
        {MakeRecord(1, 0, "", "", 0, 0), "", ""},
        // Unconfirmed code with unread characters, from an outside recognizer.
        {MakeRecord(3, 1, "MSKU?23456?", "45G1", 2, 1), "MSKU?23456?", "45G1"},
        // Unterminated strings: the receipt cuts them inside their fields.
        {MakeRecord(4, 0, "ABCDEFGHIJKLMNOP", "QRSTUVWX", 1, 0), "ABCDEFGHIJKLMNO", "QRSTUVW"},
    };
    count = static_cast<int>(sizeof cases / sizeof cases[0]);
    return cases;
}

} // namespace harness
