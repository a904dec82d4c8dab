// FrontEndPlayer: the built-in player across the whole game. In a game it hands every frame
// to AutoPlayer; on the screens around the games it taps what a player would, through the
// same touch path: it answers messages, takes the daily reward, chooses the next open
// mission level or a challenge stage (unlocking one now and then when the purse allows),
// starts it from the shop hub (buying in one shop on the way), opens every chest it earns,
// leaves the result, and now and then walks back through the
// menus, so a long run keeps visiting every screen.
#pragma once

#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "engine/Backend.h"
#include "engine/Types.h"

namespace eng {
class MenuItem;
class Node;
class Scene;
}  // namespace eng

class FrontEndPlayer {
  public:
    struct Options {
        AutoPlayer::Options play;
        // Games of one mode in a row before the player walks back to the main menu.
        int gamesPerTrip = 2;
    };

    explicit FrontEndPlayer(Options options);

    // This frame's touches (window pixels), appended to `out`.
    void step(std::vector<eng::InputEvent>& out);

    // The first open mission level without a star, or the last open level when every open
    // one has a star (what the player plays next).
    static int nextMissionLevel();
    // The class name of a node, without namespaces.
    static std::string className(const eng::Node* node);

  private:
    // Waits `frames` before the next screen action (messages open, scenes change).
    void rest(int frames) { cooldown_ = frames; }
    // Taps the centre of a shown item; false when it is not there to tap.
    bool tap(eng::MenuItem* item);
    // An item a finger could press now: shown, enabled, in an enabled menu, grown in.
    static bool pressable(const eng::MenuItem* item);
    // A drag across the screen (design points), one move a frame from the next frame on.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int frames);
    // In an open shop: the price button of what to buy, scrolled into view first; false when
    // there is nothing to buy (or it is on its way into view).
    bool shopFor(class shopScene* shop);
    // The running scene's first shown, enabled item with that tag (any depth), or null.
    static eng::MenuItem* findItem(eng::Node* root, int tag);
    // The topmost shown message of the scene, or null.
    static eng::Node* findMessage(eng::Node* root);
    static bool shown(const eng::Node* node);
    // Taps the first thing a player could press under `root` (shell requests aside).
    bool tapFirst(eng::Node* root);

    void onGame(std::vector<eng::InputEvent>& out);
    void onMainMenu(eng::Node* layer);
    void onStageSelection(eng::Node* layer);
    void onWorldSelection(eng::Node* layer);
    void onShopHub(eng::Node* layer);
    // A screen it has no rule for: after a while, the first thing it can press.
    void onUnknown(eng::Node* layer);

    Options options_;
    AutoPlayer player_;
    std::vector<eng::InputEvent>* out_ = nullptr;
    std::vector<std::vector<eng::InputEvent>> pending_;  // events of the coming frames, in order
    int touchId_ = 1000;
    int cooldown_ = 0;
    std::string screen_;      // class name of the layer shown
    int framesOnScreen_ = 0;  // frames since it changed
    int screenLevel_ = 0;     // nextMissionLevel() as it was on this screen (0: not asked yet)
    int framesEnded_ = 0;     // frames since the game shown ended
    int framesInGame_ = 0;    // frames of the challenge game shown
    int mainMenuVisits_ = 0;
    int stageVisits_ = 0;
    int gamesThisTrip_ = 0;
    int gamesPlayed_ = 0;
    bool inMissionTrip_ = false;
    bool chestTried_ = false;  // the win layer's chest, once a result
    int hubVisits_ = 0;
    bool shopping_ = false;      // this hub visit opens a shop first
    bool boughtInShop_ = false;  // the open shop's purchase was tried
    int shopScrolls_ = 0;        // drags made in the open shop
};
