// Log levels: every line reaches a capture sink, stderr shows only the lines at or above its
// level, and the texts stay exactly as the callers wrote them.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <memory>

using eng::LogLevel;

// Sends the same three lines with the stderr level at Info, Warning and Assert. At Warning, for
// example, the info line is missing from stderr and the other two appear, yet the capture holds
// three lines in every case.
TEST(LogTest, StderrShowsLinesAtOrAboveItsLevelAndTheSinkGetsThemAll) {
    // The level is shared by the whole process, so it is saved here and put back after the loop
    // for the tests that follow.
    const LogLevel before = eng::Log::stderrLevel();
    struct Case {
        LogLevel level;
        bool infoShown, warningShown, assertShown;
    };
    for (const Case& c :
         {Case{LogLevel::Info, true, true, true}, Case{LogLevel::Warning, false, true, true},
          Case{LogLevel::Assert, false, false, true}}) {
        eng::Log::setStderrLevel(c.level);
        // Built anew for each case, so the count of three below starts from nothing.
        eng::LogCapture log;
        testing::internal::CaptureStderr();
        ENG_INFO("sound_control:%d", 1);
        ENG_LOG("Fun[DBTool::updateMission_lock] Run Error! Msg=%s", "disk full");
        ENG_ASSERT(false, "Invalid spriteFrameName: %s", "pb_x.png");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("sound_control:1") != std::string::npos, c.infoShown) << err;
        EXPECT_EQ(err.find("Run Error! Msg=disk full") != std::string::npos, c.warningShown) << err;
        EXPECT_EQ(err.find("Invalid spriteFrameName: pb_x.png") != std::string::npos, c.assertShown)
            << err;
        // A wrong count ends the test here, before the list is indexed.
        ASSERT_EQ(log.lines().size(), 3u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
        EXPECT_EQ(log.lines()[0].text, "sound_control:1");
        EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
        EXPECT_EQ(log.lines()[2].level, LogLevel::Assert);
    }
    eng::Log::setStderrLevel(before);
}

// A harness's capture and a test's own may end in either order (a test that starts a new
// harness ends the first one while its own capture lives): each keeps every line of its
// lifetime, and a line after one has ended never reaches it.
TEST(LogTest, CapturesEndedInAnyOrderEachKeepTheirLines) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst);
        auto first = std::make_unique<eng::LogCapture>();
        ENG_INFO("before the second");
        auto second = std::make_unique<eng::LogCapture>();
        ENG_INFO("while both live");
        (firstEndsFirst ? first : second).reset();
        ENG_INFO("one left");
        eng::LogCapture& left = first ? *first : *second;
        EXPECT_EQ(left.count("while both live"), 1);
        EXPECT_EQ(left.count("one left"), 1);
        EXPECT_EQ(left.count("before the second"), firstEndsFirst ? 0 : 1);
        first.reset();
        second.reset();
        ENG_INFO("none left");  // under AddressSanitizer: no capture already gone is touched
    }
}
