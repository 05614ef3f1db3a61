#include "engine/image/EdgeMapOwner.h"
#include "tests/support/TestMaps.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

// Every write goes through an edit: the maps' own names do not take one.
static_assert(std::is_const_v<std::remove_reference_t<decltype(BWBuf[0][0])>>, "BWBuf is read-only");
static_assert(std::is_const_v<std::remove_reference_t<decltype(BWWorkBuf[0][0])>>, "BWWorkBuf is read-only");

void EditEdges() {
    EdgeMapEdit(EdgeMapEdit::Edges).EdgesMap()[3][4] = 1;
}
void EditWork() {
    EdgeMapEdit(EdgeMapEdit::Work).WorkMap()[3][4] = 1;
}
void Load() {
    EdgeMapEdit::LoadEdgesFromWork();
}
// An edit that writes nothing still counts: what it may have written is not known.
void OpenBoth() {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
}

TEST(EdgeMapOwner, LoadedOnceSinceOnlyAfterOneLoadAndNothingElse) {
    const KeptEdgeMaps kept; // the tests after, in the same process, find the maps as they were
    struct Case {
        const char* what;
        std::vector<void (*)()> since;
        bool loadedOnce;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"a load", {Load}, true},
        {"two loads", {Load, Load}, false},
        {"an edit of BWWorkBuf, then a load", {EditWork, Load}, false},
        {"a load, then an edit of BWWorkBuf", {Load, EditWork}, false},
        {"an edit of BWBuf, then a load", {EditEdges, Load}, false},
        {"a load, then an edit of BWBuf", {Load, EditEdges}, false},
        {"a load, then an edit that wrote nothing", {Load, OpenBoth}, false},
        {"an edit of BWBuf alone", {EditEdges}, false},
    };
    for (const Case& c : cases) {
        EditWork(); // whatever came before
        const EdgeMapsMark then = EdgeMapEdit::Now();
        for (void (*step)() : c.since) step();
        EXPECT_EQ(EdgeMapEdit::LoadedOnceSince(then), c.loadedOnce) << c.what;
    }
}

// A mark taken while an edit is open: what the edit writes after it is still seen.
TEST(EdgeMapOwner, WriteAfterAMarkWithinOneEditIsSeen) {
    const KeptEdgeMaps kept;
    EdgeMapsMark then{};
    {
        const EdgeMapEdit edit(EdgeMapEdit::Work);
        then = EdgeMapEdit::Now();
        edit.WorkMap()[5][6] = 1;
    }
    Load();
    EXPECT_FALSE(EdgeMapEdit::LoadedOnceSince(then));
}

TEST(EdgeMapOwner, LoadCopiesTheWorkingMap) {
    const KeptEdgeMaps kept;
    {
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        for (int r = 0; r < ImageHeight; ++r)
            for (int c = 0; c < ImageWidth; ++c) {
                edit.WorkMap()[r][c] = static_cast<std::uint8_t>((r * 7 + c) & 1);
                edit.EdgesMap()[r][c] = 5;
            }
    }
    EdgeMapEdit::LoadEdgesFromWork();
    for (int r = 0; r < ImageHeight; r += 13)
        for (int c = 0; c < ImageWidth; c += 11) ASSERT_EQ(BWBuf[r][c], BWWorkBuf[r][c]) << r << "," << c;
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
