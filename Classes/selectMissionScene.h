// selectMissionScene: the mission world selection. Four trees, one per world; an open world
// leads to its map of six levels, a locked one shakes its lock and says which challenge score
// opens it. The first visit after the last level of world 1 was won also announces that
// challenge mode is open, once, and offers to go there.
#pragma once

#include <array>

#include "TreeSelectionLayer.h"

namespace eng {
class Scene;
}

class selectMissionScene : public TreeSelectionLayer {
  public:
    static constexpr int kLockedAlertTag = 1003;
    static constexpr int kLockedAlertZ = 5;
    static constexpr int kChallengeAlertZ = 5;

    // The message of a locked world 2 to 4 (others: empty).
    static const char* lockedMessage(int world);
    static const char* const kChallengeNews;

    static eng::Scene* scene();
    static selectMissionScene* create();
    bool init() override;

    void initRescourseData();

    // Handlers.
    void choiceMission_Selector(eng::Ref* item);
    void backMenu_Selector(eng::Ref* sender);
    void enterInfiniteCallBack(eng::Ref* sender);
    void cancelEnterInfiniteCallBack(eng::Ref* sender);
    void releaseErrorLabelCallBack(eng::Ref* sender);
    void releaseAnimate(eng::Node* lock);

    // Is world 1 to 4 open in the database?
    static bool isWorldOpen(int world);
    eng::Layer* getChallengeAlert() const { return challengeAlert_; }

    selectMissionScene() = default;

  private:
    void announceChallengeMode();

    eng::Layer* challengeAlert_ = nullptr;  // child while shown
};
