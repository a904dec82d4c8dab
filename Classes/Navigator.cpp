// Navigator: scene replacements towards the screens the overlays lead to (see the header).
#include "Navigator.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {
Navigator::StageFactory challengeFactory;
Navigator::ScreenFactory stageSelectionFactory;
Navigator::StageFactory shopHubFactory;
int stagePlayedLast = 1;

int validStage(int stage) {
    return stage >= 1 && stage <= 4 ? stage : 1;
}
}  // namespace

void Navigator::setChallengeFactory(StageFactory factory) {
    challengeFactory = std::move(factory);
}
void Navigator::setStageSelectionFactory(ScreenFactory factory) {
    stageSelectionFactory = std::move(factory);
}
void Navigator::setShopHubFactory(StageFactory factory) {
    shopHubFactory = std::move(factory);
}

void Navigator::reset() {
    challengeFactory = {};
    stageSelectionFactory = {};
    shopHubFactory = {};
    stagePlayedLast = 1;
}

int Navigator::lastStage() {
    return stagePlayedLast;
}

bool Navigator::replaceWith(eng::Scene* scene, const char* where) {
    if (!scene) {
        ENG_LOG("Navigator: no scene for %s; staying here", where);
        return false;
    }
    eng::Director::getInstance()->replaceScene(scene);
    return true;
}

bool Navigator::restartChallenge(int stage) {
    stagePlayedLast = validStage(stage);
    return replaceWith(challengeFactory ? challengeFactory(stagePlayedLast) : nullptr,
                       "the challenge game");
}

bool Navigator::toShopHub(int stage) {
    stagePlayedLast = validStage(stage);
    if (shopHubFactory) return replaceWith(shopHubFactory(stagePlayedLast), "the shop hub");
    return restartChallenge(stagePlayedLast);
}

bool Navigator::toChallengeStageSelection() {
    if (stageSelectionFactory) {
        return replaceWith(stageSelectionFactory(), "the challenge stage selection");
    }
    return restartChallenge(stagePlayedLast);
}
