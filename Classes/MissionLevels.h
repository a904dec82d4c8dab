// MissionLevels: the 24 mission levels. Each is its world's play base with the level's own
// numbers (MissionTable): it sets them up, draws one random number a frame to choose what to
// throw by the level's shares, and checks whether the level is won.
#pragma once

#include "MissionWorld.h"
#include "engine/Scene.h"

template <class Self, class World, int Id>
class MissionLevel : public World {
  public:
    static constexpr int kLevelId = Id;
    // None when the level cannot be set up (an empty scene would be a blank screen).
    static eng::Scene* scene() {
        Self* layer = create();
        if (!layer) return nullptr;
        eng::Scene* s = eng::Scene::create();
        s->addChild(layer);
        return s;
    }
    static Self* create() { return eng::createAutoreleased<Self>(); }
    bool init() override { return BaseMissionScene::init() && this->initLevel(Id); }
};

class Mission1_lv1 : public MissionLevel<Mission1_lv1, Mission1, 101> {};
class Mission1_lv2 : public MissionLevel<Mission1_lv2, Mission1, 102> {};
class Mission1_lv3 : public MissionLevel<Mission1_lv3, Mission1, 103> {};
class Mission1_lv4 : public MissionLevel<Mission1_lv4, Mission1, 104> {};
class Mission1_lv5 : public MissionLevel<Mission1_lv5, Mission1, 105> {};
class Mission1_lv6 : public MissionLevel<Mission1_lv6, Mission1, 106> {};
class Mission2_lv1 : public MissionLevel<Mission2_lv1, Mission2, 201> {};
class Mission2_lv2 : public MissionLevel<Mission2_lv2, Mission2, 202> {};
class Mission2_lv3 : public MissionLevel<Mission2_lv3, Mission2, 203> {};
class Mission2_lv4 : public MissionLevel<Mission2_lv4, Mission2, 204> {};
class Mission2_lv5 : public MissionLevel<Mission2_lv5, Mission2, 205> {};
class Mission2_lv6 : public MissionLevel<Mission2_lv6, Mission2, 206> {};
class Mission3_lv1 : public MissionLevel<Mission3_lv1, Mission3, 301> {};
class Mission3_lv2 : public MissionLevel<Mission3_lv2, Mission3, 302> {};
class Mission3_lv3 : public MissionLevel<Mission3_lv3, Mission3, 303> {};
class Mission3_lv4 : public MissionLevel<Mission3_lv4, Mission3, 304> {};
class Mission3_lv5 : public MissionLevel<Mission3_lv5, Mission3, 305> {};
class Mission3_lv6 : public MissionLevel<Mission3_lv6, Mission3, 306> {};
class Mission4_lv1 : public MissionLevel<Mission4_lv1, Mission4, 401> {};
class Mission4_lv2 : public MissionLevel<Mission4_lv2, Mission4, 402> {};
class Mission4_lv3 : public MissionLevel<Mission4_lv3, Mission4, 403> {};
class Mission4_lv4 : public MissionLevel<Mission4_lv4, Mission4, 404> {};
class Mission4_lv5 : public MissionLevel<Mission4_lv5, Mission4, 405> {};
class Mission4_lv6 : public MissionLevel<Mission4_lv6, Mission4, 406> {};

// A new scene playing level `levelId` (101 to 406); none for another id.
eng::Scene* makeMissionLevelScene(int levelId);
