// DesktopShell: plays the phone's Java shell on the desktop. It answers the game's host
// requests through the Java bridge's in-process registry ("com/vornik/utils/PluginManager"
// .getActivity, then the activity's callExternal): adverts, more games and rating are not
// available here: the log says so, and a message tells the player when they pressed for it
// (more games, rating, any request the desktop does not know); a shared picture is copied to the
// user's pictures folder and its path shown; quitting asks for confirmation first. It also shows
// the game's message boxes. Messages and the quit question are the game's own alerts on the
// running scene, which take the keys and the mouse as every alert does (a desktop dialog only
// where such an alert cannot be made). Headless runs answer without dialogs: quitting is logged
// and accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DesktopShell {
  public:
    static constexpr const char* kPluginClass = "com/vornik/utils/PluginManager";
    static constexpr const char* kActivityClass = "com/vornik/vegetable/VegetableActivity";
    static constexpr const char* kActivityMethod = "getActivity";
    static constexpr const char* kActivitySignature = "()Ljava/lang/Object;";
    static constexpr const char* kCallMethod = "callExternal";
    static constexpr const char* kCallSignature =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    struct Options {
        bool interactive = true;  // SDL dialogs (desktop) or log lines (headless)
        // Where shared pictures go; "" : $XDG_PICTURES_DIR, else ~/Pictures.
        std::string picturesDir;
        // Asked before quitting when set (tests); otherwise a dialog or, headless, yes.
        std::function<bool()> confirmQuit;
        // Called once quitting was confirmed; default: the director ends (the loop stops).
        std::function<void()> quit;
    };

    // One request the game made, as the shell saw it.
    struct Call {
        std::string command;
        std::vector<std::string> args;  // the three arguments after the command
        std::string result;             // what the shell did ("unavailable", the copy's path ...)
    };

    // The tag of the quit question on the running scene, and its text.
    static constexpr int kQuitQuestionTag = 0x51554954;
    static constexpr const char* kQuitQuestion = "Do you want to quit the game?";
    // The tag of a message on the running scene.
    static constexpr int kMessageTag = 0x4d534721;

    explicit DesktopShell(Options options);
    ~DesktopShell();  // unregisters itself and its message box handler
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    // Calls whose command is `command`.
    int count(const std::string& command) const;
    // The folder pictures are copied to.
    std::string picturesDir() const;
    // The message boxes shown so far (message, title).
    const std::vector<std::pair<std::string, std::string>>& messages() const { return messages_; }

    // The answer to one callExternal (also called by the bridge's handler).
    void handle(const std::string& command, const std::string& a, const std::string& b,
                const std::string& c);

  private:
    std::string sharePicture(const std::string& source);
    // "quit", "stay", or "asked" while the question in the game waits for its answer.
    std::string askToQuit();
    // The question in the game; false when it cannot be shown there.
    bool askInGame();
    void quit();
    void showMessage(const std::string& message, const std::string& title);
    // The message in the game; false when it cannot be shown there.
    bool tellInGame(const std::string& message);

    Options options_;
    std::vector<Call> calls_;
    std::vector<std::pair<std::string, std::string>> messages_;
};
