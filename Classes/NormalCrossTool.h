// NormalCrossTool: every request the game makes of the Java shell (more games, rating,
// sharing, adverts, quitting) and the one report the shell makes of the game (points earned
// on the offer wall). Requests go through the engine's Java bridge on the game thread; the
// screenshot for sharing is taken natively into the writable folder.
//
// The offer-wall report arrives on the shell's own thread. It adds the points to the profile
// store's uncredited count and commits that count before it returns, so a crash or exit
// before the next crediting loses none. The game thread credits the whole part to `jems`
// and clears the count in the same commit, holding the store's lock from read to write, so
// no point is credited twice and no report landing meanwhile is lost.
#pragma once

#include <string>

namespace eng {
class Node;
}

class NormalCrossTool {
  public:
    // The shell's side, fixed by the shell's build.
    static constexpr const char* kPluginClass = "com/vornik/utils/PluginManager";
    static constexpr const char* kActivityMethod = "getActivity";
    static constexpr const char* kActivitySignature = "()Ljava/lang/Object;";
    static constexpr const char* kCallMethod = "callExternal";
    static constexpr const char* kCallSignature =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    static constexpr const char* kShareFile = "share.png";

    static NormalCrossTool* getInstance();
    static void releaseInstance();
    void init() {}

    // Hands the command and its three texts to the shell; null texts are sent empty.
    static void callExternal(const char* command, const char* a, const char* b, const char* c);
    // The steps of the call; 1 when the shell took it, 0 (logged) otherwise.
    static int callExternal_Android(const char* command, const char* a, const char* b,
                                    const char* c);

    // Draws the running scene into a picture and saves it as JPEG under `fileName` in the
    // writable folder. A name with a folder part is refused. False (logged) on failure.
    static bool shareCutScreen(const char* fileName);
    // Where shareCutScreen puts `fileName`: the writable folder followed by the name.
    static std::string sharedFilePath(const char* fileName);

    // Any thread (the shell's): points earned on the offer wall, stored at once.
    // Non-positive reports are ignored.
    static void addEarnedPoints(int points);
    // Any thread: points reported and not yet credited.
    static long long pendingEarnedPoints();
    // Game thread: refreshes the profile's `wallJems` from the store; returns it.
    static float collectEarnedPoints();
    // Game thread: credits the whole part of `wallJems` to `jems`, clears it, saves the
    // profile and shows the player what was credited. Returns the jems credited (0: nothing
    // was waiting and nothing is shown).
    static int creditWallJems();
    // A menu that credits the points: at once, and again whenever points arrive while it
    // shows (a report from the shell, or the game coming back to the foreground after the
    // offer wall), on the game thread. Call from the menu's onEnter.
    static void creditWhileShown(eng::Node* menu);
    static constexpr const char* kCreditKey = "creditWallJems";
    static constexpr float kCreditInterval = 0.25f;

  private:
    NormalCrossTool() = default;
    static NormalCrossTool* instance_;
};
