// The headless backend: its virtual clock, scripted input at exact frames, and the
// record/replay text format.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/InputJournal.h"
#include "harness/Harness.h"

namespace {

using T = eng::InputEvent::Type;

// Tests the headless backend through its clock, its queue of input events and its loader for
// recorded input. Time moves by one fixed step per frame, and a scheduled event waits until the
// poll of its frame hands it out. The loader leaves what it has read pending, so the replay tests
// judge the parser by the pending count and the log without polling. The clock test goes through
// the harness, while the others open a bare backend, which has to be opened before it is polled or
// loaded.
TEST(HeadlessBackend, ClockAdvancesByTheFixedStepExactly) {
    vt::HarnessOptions o;
    o.render = false;
    o.dt = 0.25;  // a binary fraction: any drift would show as an inexact sum
    vt::Harness h(o);
    h.step(40);
    EXPECT_EQ(h.now(), 10.0);
    EXPECT_EQ(h.app().simulatedSeconds(), 10.0);
    EXPECT_EQ(eng::Director::getInstance()->getDeltaTime(), 0.25f);
    EXPECT_EQ(h.frames(), 40u);

    h.backend().setFixedDt(1.0 / 60.0);
    // 1/60 has no exact binary form, so sixty additions may land slightly off 1.0. The count must
    // still be 60 and not 59 or 61, which makes 40 + 60 = 100 in all.
    h.stepSeconds(1.0);
    EXPECT_EQ(h.frames(), 100u);   // exactly 60 more frames for one second
    h.backend().setFixedDt(-1.0);  // refused: the step stays
    EXPECT_EQ(h.backend().fixedDt(), 1.0 / 60.0);
}

TEST(HeadlessBackend, ScheduledEventsArriveAtTheirFrameInOrder) {
    eng::HeadlessBackend b;
    eng::BackendConfig c;
    c.render = false;
    ASSERT_TRUE(b.open(c));
    // Scheduled out of order on purpose: frames 2, 0, 2, 0. Events are sorted by frame, and those
    // of one frame keep the order of their schedule calls, so the move comes before the up.
    b.schedule(2, eng::InputEvent::touch(T::TouchMove, 5, 6));
    b.schedule(0, eng::InputEvent::touch(T::TouchDown, 1, 2));
    b.schedule(2, eng::InputEvent::touch(T::TouchUp, 7, 8));
    b.schedule(0, eng::InputEvent::keyPress(eng::KeyCode::Enter));
    std::vector<std::vector<eng::InputEvent>> frames(4);
    // Each poll stands for one frame, counted from 0, so these four cover frames 0 to 3.
    for (auto& f : frames) b.pollEvents(f);
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(frames[0][0].type, T::TouchDown);
    EXPECT_EQ(frames[0][1].type, T::Key);
    EXPECT_TRUE(frames[1].empty());
    ASSERT_EQ(frames[2].size(), 2u);
    EXPECT_EQ(frames[2][0].type, T::TouchMove);
    EXPECT_EQ(frames[2][1].type, T::TouchUp);
    EXPECT_TRUE(frames[3].empty());
    // A frame already past is delivered at the next poll rather than lost.
    b.schedule(1, eng::InputEvent::of(T::Quit));
    std::vector<eng::InputEvent> late;
    b.pollEvents(late);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].type, T::Quit);
}

TEST(HeadlessBackend, ReplaySkipsBadLinesAndRefusesMissingFiles) {
    std::string dir = vt::makeTempDir();
    {
        // The inner scope closes the stream, so the text is on disk before the loader opens it.
        std::ofstream out(dir + "bad.txt");
        // Of these fifteen lines the comment and the blank one pass silently, eight are logged as
        // bad and five are queued. Each bad line fails in its own way, such as a frame that is no
        // number, an unknown verb, a missing coordinate or an extra word at the end.
        out << "# comment\n"
               "3 down 0 10 20\n"
               "x down 0 1 2\n"
               "4 jump 0 1 2\n"
               "4 down 0 1\n"
               "4 key sideways\n"
               "4 resize 0 10\n"
               "4 up 0 1 2 extra\n"
               "4 stick 1.5\n"
               "4 key-up\n"
               "\n"
               "5 key enter\n"
               "5 key-down left\n"
               "6 key-up left\n"
               "6 stick -0.25\n";
    }
    eng::LogCapture log;
    eng::HeadlessBackend b;
    eng::BackendConfig c;
    c.render = false;
    ASSERT_TRUE(b.open(c));
    ASSERT_TRUE(b.loadReplay(dir + "bad.txt"));
    EXPECT_EQ(b.pendingEvents(), 5u);  // "key NAME", the older form of a press, still reads
    EXPECT_EQ(log.count("not an input line"), 8);
    EXPECT_FALSE(b.loadReplay(dir + "missing.txt"));
    vt::removeTree(dir);
}

// Unlike a single bad line, which is skipped, these faults refuse the whole file. The regular
// files start with a good line, so a loader that queued events while still reading would leave one
// pending.
TEST(HeadlessBackend, ReplayRefusesWhatIsNoRecordedInputAndQueuesNothingOfIt) {
    const std::string dir = vt::makeTempDir();
    // Each temporary stream closes at the end of its statement. The second file's long line has no
    // line end, so its length must be noticed without waiting for one.
    std::ofstream(dir + "long.txt") << "1 key back\n2 " << std::string(5000, 'x') << "\n";
    std::ofstream(dir + "unended.txt") << "1 key back\n" << std::string(5000, '1');
    {
        std::ofstream big(dir + "big.txt");
        big << "1 key back\n";
    }
    // Growing the file by truncate gives it a size one byte over the limit without writing all
    // those bytes.
    ASSERT_EQ(truncate((dir + "big.txt").c_str(), eng::InputJournal::kMaxBytes + 1), 0);
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);  // no writer: a read would wait
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"long.txt", "long.txt:2: a line longer than 4096 bytes; the input file is refused"},
        {"unended.txt", "unended.txt:2: a line longer than 4096 bytes"},
        {"big.txt", "big.txt is not a regular input file of at most 64 MB"},
        {"fifo", "fifo is not a regular input file"},
        {"/dev/zero", "/dev/zero is not a regular input file"},
    };
    eng::BackendConfig c;
    c.render = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const std::string path = k.path[0] == '/' ? k.path : dir + k.path;
        eng::LogCapture log;
        eng::Log::setQuiet(true);
        // A new backend and a new log capture for each case keep one case's events and messages
        // out of the next.
        eng::HeadlessBackend b;
        ASSERT_TRUE(b.open(c));
        EXPECT_FALSE(b.loadReplay(path));
        eng::Log::setQuiet(false);
        EXPECT_EQ(b.pendingEvents(), 0u);  // not even the good first line
        EXPECT_TRUE(log.contains(k.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
    vt::removeTree(dir);
}

}  // namespace
