// The system message box goes to the host's handler, or to the log when there is none.
#include "engine/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace {

TEST(MessageBox, GoesToTheInstalledHandlerOrElseTheLog) {
    std::vector<std::pair<std::string, std::string>> shown;
    // The setter hands back the handler it replaces, kept here so that it can be reinstalled at
    // the end. The lambda holds shown by reference, so it must be uninstalled before shown goes
    // out of scope.
    eng::MessageBoxHandler previous = eng::setMessageBoxHandler(
        [&](const std::string& msg, const std::string& title) { shown.emplace_back(msg, title); });
    eng::MessageBox("Congratulation,you got 50 jems", "Alert");
    // Null arguments still reach the handler, and the message arrives as an empty string.
    eng::MessageBox(nullptr, nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "Congratulation,you got 50 jems");
    EXPECT_EQ(shown[0].second, "Alert");
    EXPECT_EQ(shown[1].first, "");

    eng::setMessageBoxHandler(nullptr);
    {
        eng::LogCapture log;
        eng::MessageBox("Congratulation,you got 3 jems", "Alert");
        EXPECT_TRUE(log.contains("Congratulation,you got 3 jems"));
        EXPECT_TRUE(log.contains("Alert"));
    }
    // Still two: the third box did not reach the replaced handler.
    EXPECT_EQ(shown.size(), 2u);
    eng::setMessageBoxHandler(previous);
}

}  // namespace
