// Navigator: scene replacements towards the screens the overlays lead to (see the header).
#include "Navigator.h"

#include "UserData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

namespace {
Navigator::StageFactory challengeFactory;
Navigator::ScreenFactory stageSelectionFactory;
Navigator::StageFactory shopHubFactory;
Navigator::ScreenFactory mainMenuFactory;
Navigator::ScreenFactory worldSelectionFactory;
Navigator::StageFactory missionWorldFactory;
Navigator::StageFactory missionLevelFactory;
Navigator::BeforeMove beforeMove;
bool designChanged = false;

int validStage(int stage) {
    return stage >= 1 && stage <= 4 ? stage : 1;
}

// The stage is kept in one place, the profile's `challengeStage` (101 to 104), which the stage
// selection, the hub and the game over read and write too.
int storedStage() {
    return validStage(UserData::getData()->challengeStage - 100);
}
int storeStage(int stage) {
    stage = validStage(stage);
    UserData::getData()->challengeStage = 100 + stage;
    return stage;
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

void Navigator::setMainMenuFactory(ScreenFactory factory) {
    mainMenuFactory = std::move(factory);
}
void Navigator::setWorldSelectionFactory(ScreenFactory factory) {
    worldSelectionFactory = std::move(factory);
}
void Navigator::setMissionWorldFactory(StageFactory factory) {
    missionWorldFactory = std::move(factory);
}

void Navigator::setMissionLevelFactory(StageFactory factory) {
    missionLevelFactory = std::move(factory);
}

void Navigator::setBeforeMove(BeforeMove hook) {
    beforeMove = std::move(hook);
}

void Navigator::prepare() {
    if (beforeMove && beforeMove()) designChanged = true;
}

void Navigator::reset() {
    beforeMove = {};
    designChanged = false;
    missionLevelFactory = {};
    challengeFactory = {};
    stageSelectionFactory = {};
    shopHubFactory = {};
    mainMenuFactory = {};
    worldSelectionFactory = {};
    missionWorldFactory = {};
}

int Navigator::lastStage() {
    return storedStage();
}

bool Navigator::replaceWith(eng::Scene* scene, const char* where, Transition transition) {
    if (!scene) {
        ENG_LOG("Navigator: no scene for %s; staying here", where);
        return false;
    }
    eng::Scene* shown = scene;
    if (designChanged) transition = Transition::None;
    designChanged = false;
    switch (transition) {
        case Transition::None:
            break;
        case Transition::ProgressInOut:
            shown = eng::TransitionProgressInOut::create(kTransitionSeconds, scene);
            break;
        case Transition::ProgressOutIn:
            shown = eng::TransitionProgressOutIn::create(kTransitionSeconds, scene);
            break;
        case Transition::FadeDown:
            shown = eng::TransitionFadeDown::create(kTransitionSeconds, scene);
            break;
        case Transition::FadeUp:
            shown = eng::TransitionFadeUp::create(kTransitionSeconds, scene);
            break;
        case Transition::MoveInFromTop:
            shown = eng::TransitionMoveInT::create(kTransitionSeconds, scene);
            break;
    }
    eng::Director::getInstance()->replaceScene(shown ? shown : scene);
    return true;
}

template <class Factory, class... Args>
static eng::Scene* made(const Factory& factory, Args... args) {
    return factory ? factory(args...) : nullptr;
}

bool Navigator::restartChallenge(int stage, Transition transition) {
    prepare();
    stage = storeStage(stage);
    return replaceWith(challengeFactory ? challengeFactory(stage) : nullptr, "the challenge game",
                       transition);
}

bool Navigator::toShopHub(int stage) {
    prepare();
    stage = storeStage(stage);
    if (shopHubFactory) return replaceWith(shopHubFactory(stage), "the shop hub");
    return restartChallenge(stage);
}

bool Navigator::toChallengeStageSelection(Transition transition) {
    prepare();
    if (stageSelectionFactory) {
        return replaceWith(stageSelectionFactory(), "the challenge stage selection", transition);
    }
    return restartChallenge(storedStage());
}

bool Navigator::toMainMenu(Transition transition) {
    prepare();
    return replaceWith(made(mainMenuFactory), "the main menu", transition);
}

bool Navigator::toWorldSelection(Transition transition) {
    prepare();
    return replaceWith(made(worldSelectionFactory), "the mission world selection", transition);
}

bool Navigator::toMissionWorld(int world, Transition transition) {
    prepare();
    return replaceWith(made(missionWorldFactory, validStage(world)), "the mission world map",
                       transition);
}

bool Navigator::startMissionLevel(int levelId) {
    prepare();
    return replaceWith(made(missionLevelFactory, levelId), "the mission level");
}

bool Navigator::toScreen(const ScreenFactory& make, const char* where, Transition transition) {
    prepare();
    return replaceWith(made(make), where, transition);
}
