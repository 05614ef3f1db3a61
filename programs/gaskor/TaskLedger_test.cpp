#include "programs/gaskor/TaskLedger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta {
namespace {

// The dialog's deadline for a recognizer that owes something.
constexpr Ticks Deadline = 20000;

// One step of the controller and its recognizers, as the dialog drives the ledger:
//   'L'  a new load is chosen: `expected` 1 when it has to wait for answers first
//   'h'  a photograph of the load for (camera, index): handed over, its task noted and a
//        copy kept (`expected` 1), or held back in the ledger (0)
//   'x'  a post that fails: noted, then undone
//   'a'  an answer for (camera, index): `expected` is the AnswerUse; the photographs it
//        releases are handed over at once, as the dialog does
//   'u'  `expected` 1 while tasks of the current load are unanswered
//   'T'  `expected` milliseconds pass
//   'H'  `expected` 1 when the camera's recognizer is hung
//   'E'  the camera's recognizer has ended: `expected` 1 when photographs of the load
//        wait for the one started next
//   'R'  the camera's recognizer is stopped and started again; `expected` as for 'E'
//   'S'  the camera's recognizer is started
//   'W'  its window is up: `expected` 1 when photographs held for it go now
//   'U'  the camera's recognizer could not be stopped
//   'n'  `expected` photographs handed over so far for (camera, index)
//   'g'  the photograph handed over last for (camera, index) is of load `expected` (the
//        first 'L' is load 1)
//   'w'  `expected` 1 while some recognizer owes an answer or its window
//   'k'  `expected` 1 while a copy of the photograph handed over for (camera, index) is kept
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

// A photograph of load `load`, 3 x 2 pixels of that value in rows 4 bytes apart; the pad
// bytes must not be kept.
struct Photograph {
    std::uint8_t rows[2][4];
    explicit Photograph(int load) {
        for (auto& row : rows) {
            row[0] = row[1] = row[2] = static_cast<std::uint8_t>(load);
            row[3] = 0xEE;
        }
    }
};

// The load a handed-over photograph is of; 0 when it is not one whole photograph.
int LoadOf(const HeldPhoto& photo) {
    if (photo.width != 3 || photo.height != 2 || photo.gray.size() != 6) return 0;
    for (std::uint8_t pixel : photo.gray)
        if (pixel != photo.gray[0]) return 0;
    return photo.gray[0];
}

void Replay(const Case& c) {
    TaskLedger ledger;
    ClearTaskLedger(ledger);
    Ticks now = 1000;
    int load = 0;
    int handedOver[5][2] = {};
    int handedLoad[5][2] = {}; // the load of the photograph handed over last
    // What the dialog does with photographs released from the ledger.
    const auto handOverHeld = [&](int camera) {
        for (int index = 0; index < 2; ++index) {
            HeldPhoto photo;
            if (!TakeHeldPhoto(ledger, camera, index, photo)) continue;
            ++handedOver[camera][index];
            handedLoad[camera][index] = LoadOf(photo);
            NoteTaskPosted(ledger, camera, index, now);
            NoteGiven(ledger, camera, index, photo.gray.data(), photo.width, photo.height, photo.width);
        }
    };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const std::string where = std::string(c.what) + ", step " + std::to_string(i);
        switch (s.op) {
        case 'L':
            EXPECT_EQ(HasUnansweredTasks(ledger), s.expected != 0) << where;
            BeginLoad(ledger);
            ++load;
            break;
        case 'h': {
            EXPECT_EQ(!MustHoldPhoto(ledger, s.camera), s.expected != 0) << where;
            const Photograph photo(load);
            if (MustHoldPhoto(ledger, s.camera)) {
                NoteHeld(ledger, s.camera, s.index, &photo.rows[0][0], 3, 2, 4);
            } else {
                NoteTaskPosted(ledger, s.camera, s.index, now);
                NoteGiven(ledger, s.camera, s.index, &photo.rows[0][0], 3, 2, 4);
                ++handedOver[s.camera][s.index];
                handedLoad[s.camera][s.index] = load;
            }
            break;
        }
        case 'x':
            NoteTaskPosted(ledger, s.camera, s.index, now);
            UndoTaskPosted(ledger, s.camera, s.index);
            break;
        case 'u':
            EXPECT_EQ(HasUnansweredTasks(ledger), s.expected != 0) << where;
            break;
        case 'T':
            now += static_cast<Ticks>(s.expected);
            break;
        case 'H':
            EXPECT_EQ(IsRecognizerHung(ledger, s.camera, now, Deadline), s.expected != 0) << where;
            break;
        case 'E':
            EXPECT_EQ(ForgetRecognizer(ledger, s.camera), s.expected != 0) << where;
            break;
        case 'R':
            EXPECT_EQ(ForgetRecognizer(ledger, s.camera), s.expected != 0) << where;
            NoteRecognizerStarted(ledger, s.camera, now);
            break;
        case 'S':
            NoteRecognizerStarted(ledger, s.camera, now);
            break;
        case 'W': {
            const bool release = NoteRecognizerUp(ledger, s.camera);
            EXPECT_EQ(release, s.expected != 0) << where;
            if (release) handOverHeld(s.camera);
            break;
        }
        case 'U':
            NoteRecognizerUnstoppable(ledger, s.camera);
            break;
        case 'n':
            EXPECT_EQ(handedOver[s.camera][s.index], s.expected) << where;
            break;
        case 'g':
            EXPECT_EQ(handedLoad[s.camera][s.index], s.expected) << where;
            break;
        case 'w':
            EXPECT_EQ(HasRecognizerToWatch(ledger), s.expected != 0) << where;
            break;
        case 'k': {
            const HeldPhoto& given = ledger.given[s.camera][s.index];
            EXPECT_EQ(!given.gray.empty(), s.expected != 0) << where;
            if (!given.gray.empty()) {
                EXPECT_EQ(LoadOf(given), load) << where << ": a copy of another load";
            }
            break;
        }
        default: {
            ResultRecord record{};
            record.camera = static_cast<std::uint8_t>(s.camera);
            record.imageIndex = static_cast<std::uint8_t>(s.index);
            const AnswerUse use = TakeAnswer(ledger, record, now);
            EXPECT_EQ(static_cast<int>(use), s.expected) << where;
            if (use == AnswerUse::DropAndRelease) handOverHeld(s.camera);
        }
        }
    }
}

// Camera 2 reads load A's photograph and stalls; loads B and C follow. B waits for it
// and then holds its own photograph back; C must not post behind it either, or the old
// answer would be taken for C's.
TEST(TaskLedger, ATaskThatHasReadItsPhotographOwesItsAnswerToTheEnd) {
    const Case cases[] = {
        {"the late answer comes after load C's dispatch: dropped, C's own merged",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 0, 0},
          {'L', 0, 0, 0},
          {'h', 2, 0, 0},
          {'a', 2, 0, Release},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0},
          {'n', 2, 0, 2}}},
        {"the late answer comes after load D's: only D's photograph goes, once",
         {{'L', 0, 0, 0},       {'h', 2, 0, 1},     {'h', 1, 0, 1},     {'a', 1, 0, Merge}, {'L', 0, 0, 1},
          {'h', 1, 0, 1},       {'h', 2, 0, 0},     {'a', 1, 0, Merge}, {'L', 0, 0, 0},     {'h', 1, 0, 1},
          {'h', 2, 0, 0},       {'a', 1, 0, Merge}, {'L', 0, 0, 0},     {'h', 1, 0, 1},     {'h', 2, 0, 0},
          {'a', 2, 0, Release}, {'a', 1, 0, Merge}, {'a', 2, 0, Merge}, {'u', 0, 0, 0},     {'n', 2, 0, 2},
          {'L', 0, 0, 0}}},
        {"a camera that owes an answer holds its other image too: no load waits for it twice",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 1, 0},
          {'h', 2, 0, 0},
          {'u', 0, 0, 0},
          {'L', 0, 0, 0},
          {'h', 2, 1, 0},
          {'h', 2, 0, 0},
          {'a', 2, 0, Release},
          {'a', 2, 1, Merge},
          {'a', 2, 0, Merge},
          {'n', 2, 1, 1},
          {'n', 2, 0, 2}}},
    };
    for (const Case& c : cases) Replay(c);
}

// A recognizer silent past the deadline is stopped and started again: what it owed is
// gone, and the photograph held by the load on screen goes to the new one once.
TEST(TaskLedger, HungRecognizerIsReplacedAndTheLoadOnScreenGetsItsPhotographOnce) {
    Replay({"camera 2 stalls on load A's task; loads B, C and D follow within the deadline",
            {{'L', 0, 0, 0},
             {'h', 2, 0, 1},
             {'h', 1, 0, 1},
             {'T', 0, 0, 500},
             {'a', 1, 0, Merge},
             {'T', 0, 0, 500},
             // B waits once, the bounded wait of the dialog.
             {'L', 0, 0, 1},
             {'h', 1, 0, 1},
             {'h', 2, 0, 0},
             {'a', 1, 0, Merge},
             {'T', 0, 0, 11000},
             {'L', 0, 0, 0},
             {'h', 1, 0, 1},
             {'h', 2, 0, 0},
             {'a', 1, 0, Merge},
             {'T', 0, 0, 2000},
             {'L', 0, 0, 0},
             {'h', 1, 0, 1},
             {'h', 2, 0, 0},
             {'a', 1, 0, Merge},
             {'w', 0, 0, 1},
             {'T', 0, 0, 5999},
             {'H', 2, 0, 0},
             {'T', 0, 0, 1},
             {'H', 2, 0, 1},
             {'H', 1, 0, 0},
             {'R', 2, 0, 1},
             {'H', 2, 0, 0},
             // An answer of the stopped one still under way is nobody's.
             {'a', 2, 0, Drop},
             {'w', 0, 0, 1},
             {'W', 2, 0, 1},
             {'W', 2, 0, 0},
             {'n', 2, 0, 2},
             {'a', 2, 0, Merge},
             {'u', 0, 0, 0},
             {'w', 0, 0, 0},
             {'L', 0, 0, 0},
             {'h', 2, 0, 1},
             {'a', 2, 0, Merge}}});
}

// A recognizer that ends before it has answered the load on screen (stopped as hung,
// or killed) leaves that load's photographs it was given to the one started in its
// place, once each: only those not answered, only the load on screen's, and never to a
// third recognizer.
TEST(TaskLedger, WhatTheLoadOnScreenGaveAnEndedRecognizerGoesOnceToTheNext) {
    const Case cases[] = {
        {"hung before it took either of its two photographs: both go to the new one, each merged once",
         {{'L', 0, 0, 0},     {'h', 4, 0, 1}, {'h', 1, 0, 1},     {'h', 3, 0, 1},     {'h', 2, 1, 1},
          {'h', 3, 1, 1},     {'h', 2, 0, 1}, {'a', 4, 0, Merge}, {'a', 1, 0, Merge}, {'a', 3, 0, Merge},
          {'a', 3, 1, Merge}, {'k', 2, 1, 1}, {'k', 2, 0, 1},     {'k', 4, 0, 0},     {'T', 0, 0, 20000},
          {'H', 2, 0, 1},     {'R', 2, 0, 1}, {'u', 0, 0, 0},     {'w', 0, 0, 1},     {'n', 2, 0, 1},
          {'n', 2, 1, 1},     {'W', 2, 0, 1}, {'n', 2, 0, 2},     {'n', 2, 1, 2},     {'g', 2, 0, 1},
          {'g', 2, 1, 1},     {'u', 0, 0, 1}, {'k', 2, 0, 1},     {'a', 2, 1, Merge}, {'a', 2, 0, Merge},
          {'u', 0, 0, 0},     {'w', 0, 0, 0}, {'k', 2, 0, 0},     {'k', 2, 1, 0},     {'a', 2, 0, Drop},
          {'a', 2, 1, Drop}}},
        {"hung after answering one and taking the other: only the unanswered one goes again",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'a', 2, 1, Merge},
          {'k', 2, 1, 0},
          {'T', 0, 0, 20000},
          {'H', 2, 0, 1},
          {'R', 2, 0, 1},
          {'W', 2, 0, 1},
          {'n', 2, 1, 1},
          {'n', 2, 0, 2},
          {'g', 2, 0, 1},
          {'a', 2, 0, Merge},
          {'a', 2, 1, Drop},
          {'u', 0, 0, 0}}},
        {"killed while it read the load on screen's photograph: the one started after it takes it",
         {{'L', 0, 0, 0},
          {'h', 1, 0, 1},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'E', 1, 0, 1},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0},
          {'S', 1, 0, 0},
          {'W', 1, 0, 1},
          {'n', 1, 0, 2},
          {'g', 1, 0, 1},
          {'a', 1, 0, Merge},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0}}},
        {"ended after it answered everything: nothing goes again",
         {{'L', 0, 0, 0}, {'h', 3, 0, 1}, {'h', 3, 1, 1}, {'a', 3, 0, Merge}, {'a', 3, 1, Merge}, {'E', 3, 0, 0}}},
        {"the photograph given again is hung on again: no third recognizer gets it, nothing waits for it",
         {{'L', 0, 0, 0}, {'h', 2, 0, 1}, {'h', 1, 0, 1}, {'a', 1, 0, Merge}, {'T', 0, 0, 20000},
          {'R', 2, 0, 1}, {'W', 2, 0, 1}, {'n', 2, 0, 2}, {'T', 0, 0, 19999}, {'H', 2, 0, 0},
          {'T', 0, 0, 1}, {'H', 2, 0, 1}, {'R', 2, 0, 0}, {'k', 2, 0, 0},     {'u', 0, 0, 0},
          {'W', 2, 0, 0}, {'n', 2, 0, 2}, {'w', 0, 0, 0}, {'E', 2, 0, 0},     {'L', 0, 0, 0},
          {'S', 2, 0, 0}, {'h', 2, 0, 0}, {'W', 2, 0, 1}, {'g', 2, 0, 2},     {'a', 2, 0, Merge}}},
        {"the photograph given again kills its recognizer too: not given a third time",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'E', 2, 0, 1},
          {'S', 2, 0, 0},
          {'W', 2, 0, 1},
          {'E', 2, 0, 0},
          {'S', 2, 0, 0},
          {'W', 2, 0, 0},
          {'n', 2, 1, 2},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0}}},
        {"a new load begun while it hangs: the old load's photographs go to no recognizer, the new load's held one "
         "does",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'T', 0, 0, 5000},
          {'L', 0, 0, 1},
          {'k', 2, 0, 0},
          {'k', 2, 1, 0},
          {'h', 2, 0, 0},
          {'T', 0, 0, 15000},
          {'H', 2, 0, 1},
          {'R', 2, 0, 1},
          {'W', 2, 0, 1},
          {'n', 2, 1, 1},
          {'n', 2, 0, 2},
          {'g', 2, 0, 2},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
        {"a new load begun while the photographs given again wait for the new window: only the new load's go",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'R', 2, 0, 1},
          {'L', 0, 0, 0},
          {'h', 2, 0, 0},
          {'W', 2, 0, 1},
          {'n', 2, 1, 1},
          {'n', 2, 0, 2},
          {'g', 2, 0, 2},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0}}},
        {"a new load begun after the photograph went again: its answer is dropped, the new load's "
         "photograph follows and, should it be hung on, goes once to the next recognizer",
         {{'L', 0, 0, 0}, {'h', 2, 0, 1},     {'T', 0, 0, 20000}, {'R', 2, 0, 1}, {'W', 2, 0, 1}, {'n', 2, 0, 2},
          {'L', 0, 0, 1}, {'h', 2, 0, 0},     {'k', 2, 0, 0},     {'E', 2, 0, 1}, {'S', 2, 0, 0}, {'W', 2, 0, 1},
          {'n', 2, 0, 3}, {'g', 2, 0, 2},     {'T', 0, 0, 20000}, {'R', 2, 0, 1}, {'W', 2, 0, 1}, {'n', 2, 0, 4},
          {'g', 2, 0, 2}, {'a', 2, 0, Merge}, {'a', 2, 0, Drop},  {'u', 0, 0, 0}}},
        {"the same, the answer coming before the recognizer ends: dropped, and the new load's photograph follows",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'R', 2, 0, 1},
          {'W', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 0, 0},
          {'a', 2, 0, Release},
          {'n', 2, 0, 3},
          {'g', 2, 0, 2},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
        {"one that could not be stopped ends at last while its load is on screen: the next one takes the photograph",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'T', 0, 0, 20000},
          {'U', 2, 0, 0},
          {'u', 0, 0, 0},
          {'k', 2, 0, 1},
          {'E', 2, 0, 1},
          {'S', 2, 0, 0},
          {'W', 2, 0, 1},
          {'n', 2, 0, 2},
          {'g', 2, 0, 1},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
    };
    for (const Case& c : cases) Replay(c);
}

TEST(TaskLedger, TheDeadlineRunsFromTheRecognizersLastAnswerOrStart) {
    const Case cases[] = {
        {"each answer shows it alive: its next task is reckoned from then",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'T', 0, 0, 15000},
          {'a', 2, 1, Merge},
          {'T', 0, 0, 19999},
          {'H', 2, 0, 0},
          {'T', 0, 0, 1},
          {'H', 2, 0, 1}}},
        {"a task posted to a recognizer that owes one already does not make it younger",
         {{'L', 0, 0, 0}, {'h', 2, 1, 1}, {'T', 0, 0, 15000}, {'h', 2, 0, 1}, {'T', 0, 0, 5000}, {'H', 2, 0, 1}}},
        {"a recognizer whose window does not come up after its start is overdue too",
         {{'S', 3, 0, 0},
          {'L', 0, 0, 0},
          {'h', 3, 0, 0},
          {'T', 0, 0, 19999},
          {'H', 3, 0, 0},
          {'T', 0, 0, 1},
          {'H', 3, 0, 1},
          // The dialog stops waiting for it; the next load hands its photograph over.
          {'E', 3, 0, 1},
          {'w', 0, 0, 0},
          {'L', 0, 0, 0},
          {'h', 3, 0, 1},
          {'n', 3, 0, 1}}},
        {"a recognizer that owes nothing is never hung, however long it is quiet",
         {{'L', 0, 0, 0},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'x', 1, 0, 0},
          {'w', 0, 0, 0},
          {'T', 0, 0, 600000},
          {'H', 4, 0, 0},
          {'H', 1, 0, 0}}},
        {"an answer to no task is no sign of life",
         {{'L', 0, 0, 0}, {'h', 3, 0, 1}, {'T', 0, 0, 15000}, {'a', 3, 1, Drop}, {'T', 0, 0, 5000}, {'H', 3, 0, 1}}},
    };
    for (const Case& c : cases) Replay(c);
}

// A recognizer that ends by itself owes nothing from then on; the dialog starts it again
// at the next load, and that load's photograph waits for its window.
TEST(TaskLedger, AnEndedRecognizerOwesNothing) {
    const Case cases[] = {
        {"ended while it owed the load on screen an answer: the next load does not wait, and only its own goes",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'h', 1, 0, 1},
          {'a', 1, 0, Merge},
          {'E', 2, 0, 1},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0},
          {'L', 0, 0, 0},
          {'S', 2, 0, 0},
          {'h', 1, 0, 1},
          {'h', 2, 0, 0},
          {'a', 1, 0, Merge},
          {'W', 2, 0, 1},
          {'n', 2, 0, 2},
          {'g', 2, 0, 2},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
        {"ended while the load on screen held a photograph for it: the one started after it takes it",
         {{'L', 0, 0, 0},
          {'h', 3, 0, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'E', 3, 0, 1},
          {'S', 3, 0, 0},
          {'W', 3, 0, 1},
          {'n', 3, 0, 2},
          {'a', 3, 0, Merge},
          {'u', 0, 0, 0}}},
        {"ended while idle between two loads",
         {{'L', 0, 0, 0},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'E', 4, 0, 0},
          {'L', 0, 0, 0},
          {'S', 4, 0, 0},
          {'w', 0, 0, 1},
          {'h', 4, 0, 0},
          {'W', 4, 0, 1},
          {'a', 4, 0, Merge},
          {'w', 0, 0, 0}}},
    };
    for (const Case& c : cases) Replay(c);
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
        {"both images of one recognizer late: its last late answer releases both photographs",
         {{'L', 0, 0, 0},
          {'h', 2, 1, 1},
          {'h', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 1, 0},
          {'h', 2, 0, 0},
          {'a', 2, 1, Drop},
          {'a', 2, 0, Release},
          {'n', 2, 1, 2},
          {'n', 2, 0, 2},
          {'a', 2, 1, Merge},
          {'a', 2, 0, Merge},
          {'u', 0, 0, 0}}},
        {"the late answer of one image releases the camera's other image, held behind it",
         {{'L', 0, 0, 0},
          {'h', 3, 1, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'a', 3, 1, Release},
          {'a', 3, 0, Merge},
          {'n', 3, 0, 1}}},
        {"a photograph held by a load that is left is given up: the late answer releases nothing",
         {{'L', 0, 0, 0},
          {'h', 3, 0, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'L', 0, 0, 0},
          {'h', 4, 0, 1},
          {'a', 3, 0, Drop},
          {'n', 3, 0, 1},
          {'a', 4, 0, Merge}}},
        {"a photograph held by a load that is left is never handed over; the newest load's is",
         {{'L', 0, 0, 0},
          {'h', 1, 0, 1},
          {'L', 0, 0, 1},
          {'h', 1, 0, 0},
          {'L', 0, 0, 0},
          {'h', 1, 0, 0},
          {'a', 1, 0, Release},
          {'n', 1, 0, 2},
          {'g', 1, 0, 3},
          {'a', 1, 0, Merge},
          {'u', 0, 0, 0}}},
        // The four-photograph load holds only one of camera 2's images: the six-photograph
        // load's other one must not go with it, or its answer is merged into the load on screen.
        {"six then four photographs held while camera 2 owes: only the four's go, no old answer merged",
         {{'L', 0, 0, 0},
          {'h', 2, 0, 1},
          {'L', 0, 0, 1},
          {'h', 2, 1, 0},
          {'h', 2, 0, 0},
          {'L', 0, 0, 0},
          {'h', 2, 0, 0},
          {'a', 2, 0, Release},
          {'n', 2, 1, 0},
          {'n', 2, 0, 2},
          {'g', 2, 0, 3},
          {'a', 2, 0, Merge},
          {'a', 2, 1, Drop},
          {'u', 0, 0, 0}}},
        {"six then six photographs held: each image the newest load's",
         {{'L', 0, 0, 0},
          {'h', 3, 1, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'h', 3, 1, 0},
          {'L', 0, 0, 0},
          {'h', 3, 0, 0},
          {'h', 3, 1, 0},
          {'a', 3, 1, Release},
          {'g', 3, 0, 3},
          {'g', 3, 1, 3},
          {'n', 3, 1, 2}}},
    };
    for (const Case& c : cases) Replay(c);
}

// A recognizer that could not be stopped may still answer, or read a photograph: what it
// owes stays owed until it has ended, it is handed nothing, and no load waits for it.
TEST(TaskLedger, ARecognizerThatCouldNotBeStoppedKeepsItsDebtsUntilItEnds) {
    const Case cases[] = {
        {"its late answer is dropped and releases nothing; after its end the newest load's photograph goes",
         {{'L', 0, 0, 0}, {'h', 2, 0, 1}, {'L', 0, 0, 1}, {'h', 2, 0, 0},     {'T', 0, 0, 20000},
          {'H', 2, 0, 1}, {'U', 2, 0, 0}, {'H', 2, 0, 0}, {'w', 0, 0, 1},     {'a', 2, 0, Drop},
          {'n', 2, 0, 1}, {'L', 0, 0, 0}, {'h', 2, 0, 0}, {'h', 2, 1, 0},     {'T', 0, 0, 600000},
          {'H', 2, 0, 0}, {'w', 0, 0, 1}, {'E', 2, 0, 1}, {'S', 2, 0, 0},     {'W', 2, 0, 1},
          {'n', 2, 0, 2}, {'g', 2, 0, 3}, {'g', 2, 1, 3}, {'a', 2, 0, Merge}, {'a', 2, 1, Merge},
          {'w', 0, 0, 0}}},
        {"what it owes the load on screen keeps it owed, but the next load does not wait for it",
         {{'L', 0, 0, 0},
          {'h', 4, 0, 1},
          {'h', 1, 0, 1},
          {'U', 4, 0, 0},
          {'u', 0, 0, 1},
          {'a', 1, 0, Merge},
          {'u', 0, 0, 0},
          {'L', 0, 0, 0},
          {'h', 4, 0, 0},
          {'a', 4, 0, Drop},
          {'a', 4, 0, Drop},
          {'n', 4, 0, 1}}},
        {"one that owes nothing is handed nothing either, and watched until it ends",
         {{'U', 3, 0, 0},
          {'w', 0, 0, 1},
          {'L', 0, 0, 0},
          {'h', 3, 1, 0},
          {'a', 3, 1, Drop},
          {'E', 3, 0, 1},
          {'w', 0, 0, 0},
          {'L', 0, 0, 0},
          {'h', 3, 1, 1}}},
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
         {{'L', 0, 0, 0},
          {'x', 4, 0, 0},
          {'u', 0, 0, 0},
          {'w', 0, 0, 0},
          {'L', 0, 0, 0},
          {'h', 4, 0, 1},
          {'a', 4, 0, Merge}}},
        {"only the camera of an open task holds anything back",
         {{'L', 0, 0, 0},
          {'h', 3, 1, 1},
          {'L', 0, 0, 1},
          {'h', 3, 0, 0},
          {'h', 2, 1, 1},
          {'h', 4, 0, 1},
          {'a', 2, 1, Merge},
          {'a', 4, 0, Merge},
          {'a', 3, 1, Release},
          {'a', 3, 0, Merge}}},
    };
    for (const Case& c : cases) Replay(c);
}

} // namespace
} // namespace qenta
