// MissionWorld: a mission world in its two roles. Made on its own it is the world's map: the
// scenery, a back button and six level icons; choosing a level starts it, through the
// recommendation of a rental board from level 103 on. As the base of its six levels it gives
// them the world's play scenery and its throwing rules: how often a vegetable or a prop ball
// comes, from which side. The four worlds differ only in data (MissionTable), so Mission1 to
// Mission4 only name their world.
#pragma once

#include "BaseMissionScene.h"
#include "engine/Scene.h"

class MissionWorld : public BaseMissionScene {
  public:
    static constexpr int kIconBatchZ = 2;
    // The depth in worldBatch of the map's decorations that stand among the level icons.
    static constexpr int kDecorationZ = 0;

    // The map.
    void initRescourseData();
    void addMissionIcon();
    void chooseMissionLevel(eng::Ref* item);
    // Chooses level `levelId` as its icon would, locked or not (the launcher's start target).
    void chooseLevel(int levelId);

    // For the levels.
    void addBackground();
    void updateVegetables(float dt, int kind);
    void updateBall(float dt, int kind);

    // A level of this world: its set-up and its per-frame handler (the level's shares, then
    // the win check).
    bool initLevel(int levelId);
    void gameUpdate(float dt) override;
    // Ends the hint of level 102 that holds back the start.
    void deleteLayer_sel(eng::Node* node);

    static constexpr int kHintTag = 1001;

    float ballTimer = 0;
    eng::SpriteBatchNode* worldBatch = nullptr;
    eng::SpriteBatchNode* iconBatch = nullptr;  // the map's level icons

  protected:
    explicit MissionWorld(int worldNumber);
    // The map of this world.
    bool initMap();

  private:
    int worldNumber_;
};

// The map of world 1 to 4 in a new scene; none for another number.
eng::Scene* makeMissionWorldScene(int world);

template <class Self, int World>
class MissionWorldOf : public MissionWorld {
  public:
    static constexpr int kWorld = World;
    static eng::Scene* scene() { return makeMissionWorldScene(World); }
    static Self* create() { return eng::createAutoreleased<Self>(); }
    bool init() override { return BaseMissionScene::init() && initMap(); }

  protected:
    MissionWorldOf() : MissionWorld(World) {}
};

class Mission1 : public MissionWorldOf<Mission1, 1> {};
class Mission2 : public MissionWorldOf<Mission2, 2> {};
class Mission3 : public MissionWorldOf<Mission3, 3> {};
class Mission4 : public MissionWorldOf<Mission4, 4> {};
