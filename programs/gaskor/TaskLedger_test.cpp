#include "programs/gaskor/TaskLedger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta {
namespace {

// One step of the controller and its recognizers, as the dialog drives the ledger:
//   'L'  a new load is chosen: `expected` 1 when it has to wait for answers first
//   'h'  a photograph of the load for (camera, index): handed over and its task noted
//        (`expected` 1), or held back (0) while an earlier task is open
//   'x'  a post that fails: noted, then undone
//   'a'  an answer for (camera, index): `expected` is the AnswerUse; a released
//        photograph is handed over at once, as the dialog does
//   'u'  `expected` 1 while tasks of the current load are unanswered
struct Step {
    char op;
    int camera, index;
    int expected;
};

constexpr int Merge = static_cast<int>(AnswerUse::Merge);
constexpr int Drop = static_cast<int>(AnswerUse::Drop);
constexpr int Release = static_cast<int>(AnswerUse::DropAndRelease);

struct Case {
    const char* what;
    std::vector<Step> steps;
};

void Replay(const Case& c) {
    TaskLedger ledger;
    ClearTaskLedger(ledger);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const std::string where = std::string(c.what) + ", step " + std::to_string(i);
        switch (s.op) {
        case 'L':
            EXPECT_EQ(HasUnansweredTasks(ledger), s.expected != 0) << where;
            BeginLoad(ledger);
            break;
        case 'h':
            EXPECT_EQ(!OwesEarlierAnswer(ledger, s.camera, s.index), s.expected != 0) << where;
            if (OwesEarlierAnswer(ledger, s.camera, s.index))
                NoteHeld(ledger, s.camera, s.index);
            else
                NoteTaskPosted(ledger, s.camera, s.index);
            break;
        case 'x':
            NoteTaskPosted(ledger, s.camera, s.index);
            UndoTaskPosted(ledger, s.camera, s.index);
            break;
        case 'u':
            EXPECT_EQ(HasUnansweredTasks(ledger), s.expected != 0) << where;
            break;
        default: {
            ResultRecord record{};
            record.camera = static_cast<std::uint8_t>(s.camera);
            record.imageIndex = static_cast<std::uint8_t>(s.index);
            const AnswerUse use = TakeAnswer(ledger, record);
            EXPECT_EQ(static_cast<int>(use), s.expected) << where;
            if (use == AnswerUse::DropAndRelease) NoteTaskPosted(ledger, s.camera, s.index);
        }
        }
    }
}

TEST(TaskLedger, OneTaskNeverAnsweredCostsOnlyTheNextLoadThatSlotsAnswer) {
    Replay({"camera 2 image 0 of load A is never answered; loads B, C and D follow",
            {{'L', 0, 0, 0},
             {'h', 1, 0, 1},
             {'h', 2, 0, 1},
             {'a', 1, 0, Merge},
             // Load B waits for it, then holds its own photograph for that slot back.
             {'L', 0, 0, 1},
             {'h', 1, 0, 1},
             {'h', 2, 0, 0},
             {'a', 1, 0, Merge},
             {'u', 0, 0, 0},
             // Load C neither waits nor loses: the task of A is given up.
             {'L', 0, 0, 0},
             {'h', 1, 0, 1},
             {'h', 2, 0, 1},
             {'a', 2, 0, Merge},
             {'a', 1, 0, Merge},
             {'L', 0, 0, 0},
             {'h', 1, 0, 1},
             {'h', 2, 0, 1},
             {'a', 1, 0, Merge},
             {'a', 2, 0, Merge}}});
}

TEST(TaskLedger, LateAnswersAreDroppedAndTheirLoadsPhotographFollows) {
    const Case cases[] = {
        {"a late answer after the next load's dispatch releases that load's photograph",
         {{'L', 0, 0, 0},
          {'h', 3, 0, 1},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'a', 3, 0, Release},
          {'u', 0, 0, 1},
          {'a', 3, 0, Merge},
          {'L', 0, 0, 0},
          {'h', 3, 0, 1},
          {'a', 3, 0, Merge}}},
        {"an answer within the wait is the old load's; the new load waits no more",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'a', 2, 1, Merge},
          {'u', 0, 0, 1},
          {'a', 2, 0, Merge},
          {'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'a', 2, 0, Merge}}},
        {"both images of one recognizer late: each slot releases its own photograph",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 1, 0},
          {'h', 2, 0, 0},
          {'a', 2, 1, Release},
          {'a', 2, 0, Release},
          {'a', 2, 1, Merge},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
        {"a late answer of a slot the new load does not use is dropped, nothing released",
         {{'L', 0, 0, 0}, {'h', 3, 1, 1}, {'L', 0, 0, 1}, {'h', 3, 0, 1}, {'a', 3, 1, Drop}, {'a', 3, 0, Merge}}},
        {"a photograph held by a load that is left is not released later",
         {{'L', 0, 0, 0},
          {'h', 1, 0, 1},
          {'L', 0, 0, 1},
          {'h', 1, 0, 0},
          {'L', 0, 0, 0},
          {'a', 1, 0, Drop},
          {'h', 1, 0, 1},
          {'L', 0, 0, 1},
          {'a', 1, 0, Drop}}},
    };
    for (const Case& c : cases) Replay(c);
}

TEST(TaskLedger, AnswersToNoTaskAndFailedPostsCountNothing) {
    const Case cases[] = {
        {"an answer to no task, or outside the cameras and indexes, is dropped",
         {{'L', 0, 0, 0}, {'a', 4, 0, Drop}, {'a', 0, 0, Drop}, {'a', 2, 2, Drop}, {'a', 5, 1, Drop}}},
        {"a second answer for one task is dropped",
         {{'L', 0, 0, 0}, {'h', 1, 0, 1}, {'a', 1, 0, Merge}, {'a', 1, 0, Drop}}},
        {"a post that failed leaves nothing to wait for or to drop",
         {{'L', 0, 0, 0}, {'x', 4, 0, 0}, {'u', 0, 0, 0}, {'L', 0, 0, 0}, {'h', 4, 0, 1}, {'a', 4, 0, Merge}}},
        {"only the slot of an open task holds anything back",
         {{'L', 0, 0, 0},
          {'h', 3, 1, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 1},
          {'h', 2, 1, 1},
          {'a', 3, 0, Merge},
          {'a', 2, 1, Merge},
          {'a', 3, 1, Drop}}},
    };
    for (const Case& c : cases) Replay(c);
}

} // namespace
} // namespace qenta
