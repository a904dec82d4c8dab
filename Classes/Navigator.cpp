// Navigator: scene replacements towards the screens the overlays lead to (see the header).
#include "Navigator.h"

#include <map>

#include "UserData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

namespace {
// The map is created on first use, so a maker can be registered even while other static objects
// are still being set up.
std::map<std::string, Navigator::Maker, std::less<>>& makers() {
    static std::map<std::string, Navigator::Maker, std::less<>> registry;
    return registry;
}
Navigator::BeforeMove beforeMove;
// Raised by prepare and consumed by the next replacement that has a scene to show.
bool designChanged = false;

// Used for worlds as well as stages, since both run from 1 to 4: 3 stays 3, while 0 and 7 become
// 1.
int validStage(int stage) {
    return stage >= 1 && stage <= 4 ? stage : 1;
}

// The stage is kept in one place, the profile's `challengeStage` (101 to 104), which the stage
// selection, the hub and the game over read and write too.
int storedStage() {
    // A stored 103 gives stage 3. A profile still holding 0 gives -100, which falls back to stage
    // 1.
    return validStage(UserData::getData()->challengeStage - 100);
}
// Returns the stage actually stored, so the screen is made with the same number: 9 stores 101 and
// returns 1.
int storeStage(int stage) {
    stage = validStage(stage);
    UserData::getData()->challengeStage = 100 + stage;
    return stage;
}
}  // namespace

void Navigator::addScreen(const std::string& name, Maker maker) {
    makers()[name] = std::move(maker);
}

void Navigator::addScreen(const std::string& name, ScreenFactory maker) {
    // An empty factory is registered as an empty Maker. Wrapped in the lambda, it would look like
    // a real maker to hasScreen and throw when called.
    addScreen(name, maker ? Maker([maker = std::move(maker)](int) { return maker(); }) : Maker());
}

bool Navigator::hasScreen(const std::string& name) {
    auto it = makers().find(name);
    return it != makers().end() && it->second;
}

eng::Scene* Navigator::makeScreen(const std::string& name, int number) {
    // Looked up with find, because the index operator would add an empty entry for each unknown
    // name.
    auto it = makers().find(name);
    return it != makers().end() && it->second ? it->second(number) : nullptr;
}

void Navigator::setBeforeMove(BeforeMove hook) {
    beforeMove = std::move(hook);
}

// Each move calls this before it makes its screen, so the new scene is built in the final design
// size. It cannot move into replaceWith, whose scene argument is already made by then. The flag is
// only raised here, so calling it twice in one move loses nothing.
void Navigator::prepare() {
    if (beforeMove && beforeMove()) designChanged = true;
}

void Navigator::reset() {
    beforeMove = {};
    designChanged = false;
    makers().clear();
}

int Navigator::lastStage() {
    return storedStage();
}

// Without a scene it returns before touching designChanged, so a size change noticed in a failed
// move still suppresses the transition of the next one that succeeds.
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
    // If the transition could not be created, the scene is shown directly.
    eng::Director::getInstance()->replaceScene(shown ? shown : scene);
    return true;
}

// The stage is stored before the game is made, so it stays the last stage even if the making
// fails.
bool Navigator::restartChallenge(int stage, Transition transition) {
    prepare();
    stage = storeStage(stage);
    return replaceWith(makeScreen(kChallenge, stage), "the challenge game", transition);
}

bool Navigator::toShopHub(int stage) {
    prepare();
    stage = storeStage(stage);
    // Only a missing maker leads on to the challenge. A hub maker that returns null leaves the
    // player on the current screen.
    if (hasScreen(kShopHub)) return replaceWith(makeScreen(kShopHub, stage), "the shop hub");
    return restartChallenge(stage);
}

bool Navigator::toChallengeStageSelection(Transition transition) {
    prepare();
    if (hasScreen(kStageSelection)) {
        return replaceWith(makeScreen(kStageSelection), "the challenge stage selection",
                           transition);
    }
    return restartChallenge(storedStage());
}

bool Navigator::toMainMenu(Transition transition) {
    prepare();
    return replaceWith(makeScreen(kMainMenu), "the main menu", transition);
}

bool Navigator::toWorldSelection(Transition transition) {
    prepare();
    return replaceWith(makeScreen(kWorldSelection), "the mission world selection", transition);
}

bool Navigator::toMissionWorld(int world, Transition transition) {
    prepare();
    return replaceWith(makeScreen(kMissionWorld, validStage(world)), "the mission world map",
                       transition);
}

// The id is passed on unchecked, unlike a stage or world number; its maker has to refuse a wrong
// one by returning null.
bool Navigator::startMissionLevel(int levelId) {
    prepare();
    return replaceWith(makeScreen(kMissionLevel, levelId), "the mission level");
}

bool Navigator::toScreen(const ScreenFactory& make, const char* where, Transition transition) {
    prepare();
    return replaceWith(make ? make() : nullptr, where, transition);
}
