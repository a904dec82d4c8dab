// DesktopShell: the desktop's answers to the game's host requests.
#include "DesktopShell.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>

#include "BuyInfoLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Creates every missing parent in turn. At each slash and at the end, path holds the part before
// it: "/a/b" tries "/a", then "/a/b", and skips the empty part before the first slash. A folder
// that already exists is no error.
bool makeDirs(const std::string& dir) {
    std::string path;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!path.empty() && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) path += dir[i];
    }
    // EEXIST is also reported when a plain file has the name, so the result is checked to be a
    // directory. An empty name fails here.
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The picture's real kind: the game saves its capture as JPEG whatever the name says.
const char* extensionOf(const std::vector<char>& data) {
    // The casts are needed where char is signed: there 0xFF would read as -1 and never match.
    if (data.size() >= 3 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) return ".jpg";
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG", 4) == 0) return ".png";
    return ".img";
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// What an advert or store page would have been; the desktop has none of them. A request the
// player made by pressing a button is answered with a message box (`told`); adverts, which
// the game asks for on its own, only with a log line.
struct Unavailable {
    const char* command;
    const char* what;
    const char* told;
};
constexpr Unavailable kUnavailable[] = {
    {"MoreGame", "more games", "More games are not available on this computer."},
    {"RateGame", "rating", "Rating the game is not available on this computer."},
    {"InsertAD", "adverts", nullptr},
};

// The running scene, with the panel atlas the game's alerts are drawn from; null when no scene
// runs yet.
eng::Scene* sceneForAlerts() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pb.plist");
    return scene;
}

void closeAlert(int tag) {
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (eng::Node* alert = scene->getChildByTag(tag)) alert->removeFromParentAndCleanup(true);
}

}  // namespace

// The two bridge entries form a chain: the first answers with the activity's class name, under
// which the second is registered. The second and the message box handler capture this, so the
// shell must stay at its address while they are registered.
DesktopShell::DesktopShell(Options options) : options_(std::move(options)) {
    eng::JavaBridge::registerHost(kPluginClass, kActivityMethod, kActivitySignature,
                                  [](const eng::HostCall&) {
                                      eng::HostResult r;
                                      r.object = kActivityClass;
                                      return r;
                                  });
    eng::JavaBridge::registerHost(
        kActivityClass, kCallMethod, kCallSignature, [this](const eng::HostCall& call) {
            auto arg = [&call](std::size_t i) {
                // Missing arguments become empty strings, so handle() can be given four whatever
                // the caller passed.
                return i < call.args.size() ? call.args[i] : std::string();
            };
            handle(arg(0), arg(1), arg(2), arg(3));
            return eng::HostResult{};
        });
    eng::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
        showMessage(message, title);
    });
}

// Removes the handlers that point at this object, using the same class, method and signature they
// were registered with.
DesktopShell::~DesktopShell() {
    eng::JavaBridge::unregisterHost(kPluginClass, kActivityMethod, kActivitySignature);
    eng::JavaBridge::unregisterHost(kActivityClass, kCallMethod, kCallSignature);
    eng::setMessageBoxHandler(nullptr);
}

int DesktopShell::count(const std::string& command) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.command == command) ++n;
    return n;
}

std::string DesktopShell::picturesDir() const {
    // The option wins, then the environment. A relative XDG_PICTURES_DIR is ignored, and without a
    // HOME the folder is "./Pictures".
    if (!options_.picturesDir.empty()) return options_.picturesDir;
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/Pictures";
}

void DesktopShell::handle(const std::string& command, const std::string& a, const std::string& b,
                          const std::string& c) {
    Call call{command, {a, b, c}, ""};
    for (const auto& u : kUnavailable) {
        if (command == u.command) {
            ENG_INFO("desktop: %s (%s) is not available on the desktop", u.what, a.c_str());
            call.result = "unavailable";
            if (u.told) showMessage(u.told, "Vegetable");
        }
    }
    if (command == "Share") {
        call.result = sharePicture(a);
    } else if (command == "exitGame") {
        call.result = askToQuit();
        if (call.result == "quit") quit();
    } else if (call.result.empty()) {
        ENG_LOG("desktop: unknown request \"%s\" ignored", command.c_str());
        call.result = "unknown";
        showMessage("This is not available on this computer.", "Vegetable");
    }
    calls_.push_back(std::move(call));
}

std::string DesktopShell::sharePicture(const std::string& source) {
    // Only the game's own capture is shared: a path from elsewhere is not copied around.
    const std::string writable = eng::FileUtils::getInstance()->getWritablePath();
    if (source.empty() || source.rfind(writable, 0) != 0 ||
        source.find("/../") != std::string::npos) {
        ENG_LOG("desktop: share refused for \"%s\" (not in the game's folder)", source.c_str());
        return "refused";
    }
    std::ifstream in(source, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) data.clear();
    if (data.empty()) {
        ENG_LOG("desktop: share: cannot read the picture %s", source.c_str());
        return "unreadable";
    }
    const std::string dir = picturesDir();
    if (!makeDirs(dir)) {
        ENG_LOG("desktop: share: cannot make the folder %s", dir.c_str());
        return "no folder";
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const char* ext = extensionOf(data);
    std::string target = dir + "/vegetable-" + stamp + ext;
    for (int n = 2; exists(target); ++n)
        target = dir + "/vegetable-" + stamp + "-" + std::to_string(n) + ext;
    // Written beside, then renamed: a half-written picture never carries the final name.
    std::string temp = target + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(data.data(), std::streamsize(data.size()));
        if (!out.good()) {
            std::remove(temp.c_str());
            ENG_LOG("desktop: share: cannot write %s", target.c_str());
            return "write failed";
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        ENG_LOG("desktop: share: cannot write %s", target.c_str());
        return "write failed";
    }
    ENG_INFO("desktop: the picture was saved as %s", target.c_str());
    // The folder and the name on lines of their own: a path is one word the text cannot wrap.
    showMessage("The picture was saved in\n" + dir + "\nas " + target.substr(dir.size() + 1),
                "Share");
    return target;
}

void DesktopShell::quit() {
    if (options_.quit)
        options_.quit();
    else
        eng::Director::getInstance()->end();
}

bool DesktopShell::askInGame() {
    eng::Scene* scene = sceneForAlerts();
    if (!scene) return false;
    if (scene->getChildByTag(kQuitQuestionTag)) return true;  // already asking
    AlertLayer* question = AlertLayer::create(
        [this](eng::Ref*) {
            closeAlert(kQuitQuestionTag);
            ENG_INFO("desktop: quitting, as the player answered");
            quit();
        },
        [](eng::Ref*) { closeAlert(kQuitQuestionTag); }, kQuitQuestion, "pb_yes.png", "pb_no.png");
    if (!question) return false;
    // Enter quits, as the question's main answer; Back keeps playing.
    question->getMenu()->setFocusedItem(question->getFirstButton());
    question->getMenu()->setBackItem(question->getSecondButton());
    // Above whatever the scene shows, the screen's own alerts included.
    scene->addChild(question, std::numeric_limits<int>::max(), kQuitQuestionTag);
    return true;
}

std::string DesktopShell::askToQuit() {
    if (options_.confirmQuit) return options_.confirmQuit() ? "quit" : "stay";
    if (!options_.interactive) {
        ENG_LOG("desktop: quit requested; accepted (no one to ask in a headless run)");
        return "quit";
    }
    // The game's own question takes the keys; a desktop dialog would not get them without a
    // window manager to give it the focus, and the keys pressed meanwhile would reach the game.
    if (askInGame()) return "asked";
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                           nullptr,
                           "Vegetable",
                           "Do you want to quit the game?",
                           2,
                           buttons,
                           nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No way to ask (no display): closing the window is how the player quits then.
        ENG_LOG("desktop: cannot ask before quitting (%s); quitting", SDL_GetError());
        return "quit";
    }
    return pressed == 1 ? "quit" : "stay";
}

bool DesktopShell::tellInGame(const std::string& message) {
    eng::Scene* scene = sceneForAlerts();
    if (!scene) return false;
    AlertLayer* note = AlertLayer::create([](eng::Ref*) { closeAlert(kMessageTag); }, "pb_yes.png",
                                          message.c_str());
    if (!note) return false;
    closeAlert(kMessageTag);  // a newer message takes the place of one still shown
    // Above the screen's own alerts; below a quit question.
    scene->addChild(note, std::numeric_limits<int>::max() - 1, kMessageTag);
    return true;
}

void DesktopShell::showMessage(const std::string& message, const std::string& title) {
    messages_.emplace_back(message, title);
    // In the game's own alert, which takes the keys and the mouse; a desktop dialog stops the
    // game, and the clicks and keys given to the game meanwhile would act once it closed.
    if (options_.interactive && tellInGame(message)) return;
    if (options_.interactive && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                                                         message.c_str(), nullptr) == 0)
        return;
    ENG_LOG("%s: %s", title.c_str(), message.c_str());
}
