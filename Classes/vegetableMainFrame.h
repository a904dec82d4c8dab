// vegetableMainFrame: the challenge stage selection. Four trees, one per stage, with the
// player's jems, coins and best score. An open stage shows a loading bar with a tip and then
// the shop hub, where the game of that stage starts; a locked one offers to unlock it for
// coins or jems. A best score past 10000, 40000 or 80000 opens mission world 2, 3 or 4 here,
// announced once each, the highest first, one a visit.
#pragma once

#include <array>
#include <string>

#include "TreeSelectionLayer.h"

namespace eng {
class Layer;
class ProgressTimer;
class Scene;
}  // namespace eng

class numProcess;
class VegetableSprite;

class vegetableMainFrame : public TreeSelectionLayer {
  public:
    static constexpr int kFirstStage = 101;
    static constexpr int kJemsTag = 999;
    static constexpr int kCoinsTag = 998;
    static constexpr int kCoverTag = 223;  // the empty layer over the screen once a stage is chosen
    static constexpr int kLoadingTag = 99;  // the loading bar's layer
    static constexpr float kLoadingSeconds = 3.f;
    static constexpr int kTipCount = 7;
    static constexpr const char* kNewMarker = "pb_new.png";

    // What a stage costs to unlock and the world a best score opens.
    struct StagePrice {
        int stage;
        int coins;  // 0 when paid in jems
        int jems;
        const char* question;
        const char* shortText;
    };
    struct WorldAnnouncement {
        int world;
        int minScore;
        int profileKey;  // 10: not announced yet, 11: announced
        const char* text;
    };
    static const std::array<WorldAnnouncement, 3>& announcements();
    static const std::array<const char*, kTipCount>& tips();

    static eng::Scene* scene();
    static vegetableMainFrame* create();
    bool init() override;

    // Building.
    void addSelectMissionMode();
    void adddiamond();

    // Handlers.
    void begin_infiniteGame(eng::Ref* item);
    void unlock_menuselector(eng::Ref* sender);
    void cancel_callBack(eng::Ref* sender);
    void openMission_selector(eng::Ref* sender);
    void StartGame(eng::Ref* sender);
    void lodingLayer();
    void releaseAnimate(eng::Node* node);

    // Is the stage (101 to 104) open in the profile?
    static bool isStageOpen(int stage);
    // The settings-store key of the stage's "new" flag ("infinite1" ...).
    static std::string newFlagKey(int stage);
    // The announcement this visit shows, or null.
    static const WorldAnnouncement* dueAnnouncement();

    int getChosenStage() const { return chosenStage_; }
    eng::Layer* getAlert() const { return alert_; }
    // The bobbing marker over stage 101..104, or null.
    eng::Sprite* getNewMarker(int stage) const;
    numProcess* getJemsNumber() const { return jemsNumber_; }
    numProcess* getCoinsNumber() const { return coinsNumber_; }
    numProcess* getBestNumber() const { return bestNumber_; }
    // The loading bar's parts while it runs.
    eng::ProgressTimer* getLoadingBar() const { return loadingBar_; }
    const std::string& getTip() const { return tip_; }

    vegetableMainFrame() = default;

  private:
    void showAlert(eng::Layer* alert, int z);
    void closeAlert();
    void addNewMarker(int index);
    void refreshPurse();

    int chosenStage_ = kFirstStage;
    eng::Layer* alert_ = nullptr;  // child of the layer while shown
    std::array<eng::Sprite*, kTreeCount> newMarkers_{};
    numProcess* jemsNumber_ = nullptr;
    numProcess* coinsNumber_ = nullptr;
    numProcess* bestNumber_ = nullptr;
    eng::ProgressTimer* loadingBar_ = nullptr;
    std::string tip_;
};
