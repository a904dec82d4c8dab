// The desktop shell answering the game's host requests, reached the way the game reaches the
// phone's shell: NormalCrossTool through the Java bridge's in-process registry.
#include "DesktopShell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "BuyInfoLayer.h"
#include "NormalCrossTool.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "harness/Harness.h"

namespace {

// Each test gets its own harness, whose shell answers callExternal and keeps the calls and
// messages that the tests read back.
class DesktopShellTest : public ::testing::Test {
  protected:
    vt::Harness h{[] {
        vt::HarnessOptions o;
        o.render = false;
        return o;
    }()};
};

TEST_F(DesktopShellTest, StoreAndAdvertRequestsAreLoggedAsUnavailable) {
    NormalCrossTool::callExternal("MoreGame", "pointWall", "", "");
    NormalCrossTool::callExternal("RateGame", "pointWall", "", "");
    NormalCrossTool::callExternal("InsertAD", "gameover", "", "");
    ASSERT_EQ(h.shell().calls().size(), 3u);
    // The request name is not among the arguments, so args[0] is the second parameter of
    // callExternal.
    EXPECT_EQ(h.shell().calls()[2].args[0], "gameover");
    for (const auto& c : h.shell().calls()) EXPECT_EQ(c.result, "unavailable");
    EXPECT_EQ(h.log().count("is not available on the desktop"), 3);
    EXPECT_TRUE(h.log().contains("jni-callExternal is finished"));
    // The two the player pressed for are told in a message box; the advert is not.
    ASSERT_EQ(h.shell().messages().size(), 2u);
    for (const auto& [message, title] : h.shell().messages())
        EXPECT_NE(message.find("not available on this computer"), std::string::npos) << message;
    // Messages are kept in the order of the calls, so the first belongs to MoreGame.
    EXPECT_NE(h.shell().messages()[0].first.find("More games"), std::string::npos);
    // So is a request the desktop does not know.
    NormalCrossTool::callExternal("OpenOfferWall", "", "", "");
    EXPECT_EQ(h.shell().calls().back().result, "unknown");
    EXPECT_EQ(h.shell().messages().size(), 3u);
}

TEST_F(DesktopShellTest, SharedPictureIsCopiedToThePicturesFolder) {
    const std::string source = h.dir() + "share.png";
    {
        std::ofstream out(source, std::ios::binary);
        out << "\xFF\xD8\xFF\xE0 a jpeg body";
    }
    NormalCrossTool::callExternal("Share", source.c_str(), "", "");
    NormalCrossTool::callExternal("Share", source.c_str(), "", "");
    ASSERT_EQ(h.shell().count("Share"), 2);
    const std::string first = h.shell().calls()[0].result, second = h.shell().calls()[1].result;
    EXPECT_EQ(first.rfind(h.dir() + "Pictures/vegetable-", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".jpg");  // named for what it really is
    EXPECT_NE(first, second);                           // a second share keeps the first
    std::ifstream copy(first, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body, "\xFF\xD8\xFF\xE0 a jpeg body");
    ASSERT_EQ(h.shell().messages().size(), 2u);
    // The folder and the file's name, each on a line of its own.
    const std::string& told = h.shell().messages()[0].first;
    const std::size_t slash = first.rfind('/');
    EXPECT_NE(told.find("\n" + first.substr(0, slash) + "\n"), std::string::npos) << told;
    EXPECT_NE(told.find(first.substr(slash + 1)), std::string::npos) << told;
}

TEST_F(DesktopShellTest, ShareRefusesFilesOutsideTheGamesFolder) {
    // The four cases are an absolute path elsewhere, a path that starts in the game's folder and
    // climbs out, an empty path, and a file that does not exist.
    for (const std::string& path : {std::string("/etc/passwd"), h.dir() + "../../etc/passwd",
                                    std::string(""), h.dir() + "missing.png"}) {
        NormalCrossTool::callExternal("Share", path.c_str(), "", "");
    }
    // A successful share answers with a path, so a result without a slash means that no copy was
    // made.
    for (const auto& c : h.shell().calls()) EXPECT_EQ(c.result.find('/'), std::string::npos);
    struct stat st {};
    EXPECT_NE(stat((h.dir() + "Pictures").c_str(), &st), 0);  // nothing was written
}

TEST_F(DesktopShellTest, QuitAsksThenEndsTheDirector) {
    DesktopShell::Options o;
    o.interactive = false;
    o.picturesDir = h.dir();
    // Captured by reference, so changing it later changes what the same callback answers.
    bool answer = false;
    int asked = 0;
    o.confirmQuit = [&] {
        ++asked;
        return answer;
    };
    {
        // The harness already has a shell; the one built later receives the requests, as the
        // counter and its own calls() show. The block ends it before the harness goes.
        DesktopShell shell(o);
        NormalCrossTool::callExternal("exitGame", "", "", "");
        EXPECT_EQ(asked, 1);
        // A refused quit must leave the game running, and the request can be made again.
        EXPECT_FALSE(eng::Director::getInstance()->isEnded());
        answer = true;
        NormalCrossTool::callExternal("exitGame", "", "", "");
        EXPECT_TRUE(eng::Director::getInstance()->isEnded());
        EXPECT_EQ(shell.calls().back().result, "quit");
    }
}

// In a window the question is the game's own alert: it takes the keys as the game's alerts do
// (Back keeps playing, Enter on the focused yes quits), and asking again while it is up adds
// no second one.
TEST_F(DesktopShellTest, QuitAsksInTheGameAndTheKeysAnswer) {
    DesktopShell::Options o;
    o.interactive = true;
    o.picturesDir = h.dir();
    int quits = 0;
    o.quit = [&] { ++quits; };
    DesktopShell shell(o);
    h.run(eng::Scene::create());
    auto question = [] {
        return eng::Director::getInstance()->getRunningScene()->getChildByTag(
            DesktopShell::kQuitQuestionTag);
    };
    auto pressKey = [&](eng::KeyCode key) {
        h.key(key);
        h.stepSeconds(0.5);
    };
    NormalCrossTool::callExternal("exitGame", "", "", "");
    h.step();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(shell.calls().back().result, "asked");
    auto* alert = dynamic_cast<AlertLayer*>(question());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getText()->getString(), DesktopShell::kQuitQuestion);
    NormalCrossTool::callExternal("exitGame", "", "", "");
    int asked = 0;
    for (const eng::Node* c : eng::Director::getInstance()->getRunningScene()->getChildren())
        asked += c->getTag() == DesktopShell::kQuitQuestionTag;
    EXPECT_EQ(asked, 1);

    pressKey(eng::KeyCode::Back);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(quits, 0);

    NormalCrossTool::callExternal("exitGame", "", "", "");
    h.stepSeconds(0.5);
    ASSERT_NE(question(), nullptr);
    pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(question(), nullptr);
}

// In a window a message is the game's own alert too: the game goes on under it, a newer one
// takes its place, and Back (or its button) closes it, so nothing pressed meanwhile waits to act.
TEST_F(DesktopShellTest, MessagesAreTheGamesOwnAlertsThatTheKeysClose) {
    DesktopShell::Options o;
    o.interactive = true;
    o.picturesDir = h.dir();
    DesktopShell shell(o);
    h.run(eng::Scene::create());
    auto shown = [] {
        std::vector<std::string> texts;
        for (eng::Node* c : eng::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* a = dynamic_cast<AlertLayer*>(c);
                a && c->getTag() == DesktopShell::kMessageTag)
                texts.push_back(a->getText()->getString());
        return texts;
    };
    NormalCrossTool::callExternal("MoreGame", "", "", "");
    NormalCrossTool::callExternal("RateGame", "", "", "");
    h.stepSeconds(0.5);
    EXPECT_EQ(shown(),
              std::vector<std::string>{"Rating the game is not available on this computer."});
    EXPECT_EQ(shell.messages().size(), 2u);
    h.key(eng::KeyCode::Back);
    h.stepSeconds(0.5);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
}

TEST_F(DesktopShellTest, HeadlessQuitIsLoggedAndAccepted) {
    NormalCrossTool::callExternal("exitGame", "", "", "");
    EXPECT_TRUE(h.log().contains("quit requested; accepted"));
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // Once the director has ended, the frame loop reports that it is finished.
    EXPECT_FALSE(h.app().step());
}

}  // namespace
