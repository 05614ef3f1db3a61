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

// A map is handed out by a named edit only: one that ends with its expression would
// hand out a map that is written after the edit has ended.
template <typename Edit, typename = void> struct HandsOutEdges : std::false_type {};
template <typename Edit>
struct HandsOutEdges<Edit, std::void_t<decltype(std::declval<Edit>().EdgesMap())>> : std::true_type {};
template <typename Edit, typename = void> struct HandsOutWork : std::false_type {};
template <typename Edit>
struct HandsOutWork<Edit, std::void_t<decltype(std::declval<Edit>().WorkMap())>> : std::true_type {};
static_assert(HandsOutEdges<const EdgeMapEdit&>::value && HandsOutWork<const EdgeMapEdit&>::value,
              "a named edit hands out its maps");
static_assert(!HandsOutEdges<EdgeMapEdit>::value && !HandsOutWork<EdgeMapEdit>::value,
              "an edit that ends with its expression hands out nothing");

void EditEdges() {
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    edit.EdgesMap()[3][4] = 1;
}
void EditWork() {
    const EdgeMapEdit edit(EdgeMapEdit::Work);
    edit.WorkMap()[3][4] = 1;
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

#if QENTA_ENGINE_CHECKS
// A mark or a load while an edit is open would miss what the edit writes after it:
// the test builds stop there. Each case opens the edit for one map or both, then
// takes the mark or the load, nested edits too; the same step between edits is fine.
TEST(EdgeMapOwnerDeathTest, NoMarkOrLoadWhileAnEditIsOpen) {
    const KeptEdgeMaps kept;
    struct Case {
        const char* what;
        void (*step)();
    };
    const Case cases[] = {
        {"a mark", [] { static_cast<void>(EdgeMapEdit::Now()); }},
        {"a load", Load},
        {"a question since a mark", [] { static_cast<void>(EdgeMapEdit::LoadedOnceSince(EdgeMapsMark{})); }},
    };
    for (const Case& c : cases) {
        for (const EdgeMapEdit::Maps maps : {EdgeMapEdit::Edges, EdgeMapEdit::Work, EdgeMapEdit::Both}) {
            EXPECT_DEATH(
                {
                    const EdgeMapEdit edit(maps);
                    c.step();
                },
                "waits until no edit of them is open")
                << c.what << ", maps " << maps;
        }
        EXPECT_DEATH(
            {
                const EdgeMapEdit outer(EdgeMapEdit::Work);
                { const EdgeMapEdit inner(EdgeMapEdit::Edges); }
                c.step();
            },
            "waits until no edit of them is open")
            << c.what << " after a nested edit ended";
        c.step(); // between edits
    }
}
#endif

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
