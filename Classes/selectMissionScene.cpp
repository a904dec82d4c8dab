// selectMissionScene: the mission world selection (see the header).
#include "selectMissionScene.h"

#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "MissionTable.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

namespace {
// The locks' tags while they shake, by world 2 to 4.
constexpr int kLockTags[] = {3, 4, 5};
// Seconds for one half of a shake: three shakes of two moves each last 3 x 2 x 0.05 = 0.3 s.
constexpr float kShakeStep = 0.05f;
constexpr int kShakes = 3;
constexpr eng::Color3B kBlack{0, 0, 0};
}  // namespace

const char* const selectMissionScene::kChallengeNews =
    "Challenge mode is turned\nwhether to enter?";

// The scores are wording and nothing more: whether a world is open is read from the database by
// isWorldOpen, so a changed threshold must be changed here as well.
const char* selectMissionScene::lockedMessage(int world) {
    switch (world) {
        case 2:
            return "challenging mode achieves\nscore with the amount of 10000\nopen Redwood!";
        case 3:
            return "challenging mode achieves\nscore with the amount of 40000\nopen Rain Forrest!";
        case 4:
            return "challenging mode achieves\nscore with the amount of 80000\nopen Mystery "
                   "Valley!";
        default:
            return "";
    }
}

// If the layer cannot be made, the caller still gets a scene, an empty one.
eng::Scene* selectMissionScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

selectMissionScene* selectMissionScene::create() {
    return eng::createAutoreleased<selectMissionScene>();
}

// World 1 needs no record. Worlds 2 to 4 are open once their mission 200, 300 or 400 has a
// non-zero state; other numbers count as closed without a query.
bool selectMissionScene::isWorldOpen(int world) {
    if (world == 1) return true;
    if (world < 2 || world > 4) return false;
    return DBTool::getdata()->getStateOfMission(100 * world) != 0;
}

bool selectMissionScene::init() {
    if (!initSelection(menu_selector(this, &selectMissionScene::backMenu_Selector))) return false;
    initRescourseData();
    announceChallengeMode();
    return true;
}

void selectMissionScene::initRescourseData() {
    addTrees({1, 2, 3, 4}, menu_selector(this, &selectMissionScene::choiceMission_Selector), false);
    // Trees count from 0 and worlds from 1, so tree 2 shows the state of world 3. The glow swells
    // for 1 s and shrinks back in 0.5 s, for as long as it runs.
    for (int i = 0; i < kTreeCount; ++i) {
        const Tree& t = tree(i);
        t.glow->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(1.f, 1.1f), eng::ScaleTo::create(0.5f, 1.f), nullptr)));
        setTreeClosed(i, !isWorldOpen(i + 1));
    }
}

void selectMissionScene::announceChallengeMode() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Without a star on the opening level the stored flag is left alone, so the news can still
    // come on a later visit.
    if (DBTool::getdata()->getStarOfMission(missionChallengeOpener()) <= 0 ||
        !store->getBoolForKey(UserData::kChallengeNewsKey, false))
        return;
    // The flag is cleared and flushed before the profile is looked at, so a repeated win uses it
    // up without showing anything.
    store->setBoolForKey(UserData::kChallengeNewsKey, false);
    store->flush();
    // Winning the last level again raises the flag again; challenge mode is news only once.
    UserData* profile = UserData::getData();
    if (profile->challengeOpen) return;
    profile->challengeOpen = true;
    ENG_INFO("selectMissionScene: challenge mode is open");
    challengeAlert_ = questionAlert(
        menu_selector(this, &selectMissionScene::enterInfiniteCallBack),
        menu_selector(this, &selectMissionScene::cancelEnterInfiniteCallBack), kChallengeNews);
    if (challengeAlert_) addChild(challengeAlert_, kChallengeAlertZ);
    profile->saveData();
}

void selectMissionScene::choiceMission_Selector(eng::Ref* item) {
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    const int world = node->getTag();
    // The item's tag is the world number given to addTrees.
    if (isWorldOpen(world)) {
        Navigator::toMissionWorld(world, Navigator::Transition::FadeDown);
        return;
    }
    // World 1 is open by definition and never gets this far, so index is 1 to 3 and index - 1
    // stays inside kLockTags: world 3 gives index 2 and tag 4.
    const int index = world - 1;
    eng::Sprite* lock = tree(index).lock;
    if (!lock) return;
    // A tap during a shake finds the lock off its place. It is stopped and put back first, or the
    // resting point read below would be wrong and the lock would wander with repeated taps.
    lock->stopAllActions();
    lock->setPosition(lockPlace(index, tree(index).crown));
    lock->setTag(kLockTags[index - 1]);
    // Half a lock's width to the right and back, about its resting place on the crown.
    const eng::Vec2 rest = lock->getPosition();
    const float w = lock->getContentSize().width;
    lock->runAction(eng::Sequence::create(
        eng::Repeat::create(
            eng::Sequence::create(eng::MoveTo::create(kShakeStep, rest + eng::Vec2(w / 2, 0.f)),
                                  eng::MoveTo::create(kShakeStep, rest), nullptr),
            kShakes),
        eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    // Repeated taps replace the message instead of stacking a second one.
    removeChildByTag(kLockedAlertTag);
    if (eng::Layer* alert =
            messageAlert(menu_selector(this, &selectMissionScene::releaseErrorLabelCallBack),
                         "pb_yes.png", lockedMessage(world), &kBlack))
        addChild(alert, kLockedAlertZ, kLockedAlertTag);
    playSoundEffect(SoundCue::Choose);
}

// Ends a shake by finding the tree from the lock's tag, so the tag must be set before the shake
// starts. Tag 4 matches i = 2, the tree of world 3. The position is worked out afresh from the
// crown.
void selectMissionScene::releaseAnimate(eng::Node* lock) {
    if (!lock) return;
    lock->stopAllActions();
    for (int i = 1; i < kTreeCount; ++i)
        if (lock->getTag() == kLockTags[i - 1]) lock->setPosition(lockPlace(i, tree(i).crown));
}

void selectMissionScene::releaseErrorLabelCallBack(eng::Ref*) {
    removeChildByTag(kLockedAlertTag);
}

void selectMissionScene::enterInfiniteCallBack(eng::Ref*) {
    Navigator::toChallengeStageSelection();
}

void selectMissionScene::cancelEnterInfiniteCallBack(eng::Ref*) {
    // The pointer is cleared with the alert, so a second call finds nothing to remove.
    if (!challengeAlert_) return;
    challengeAlert_->removeFromParentAndCleanup(true);
    challengeAlert_ = nullptr;
}

void selectMissionScene::backMenu_Selector(eng::Ref*) {
    Navigator::toMainMenu(Navigator::Transition::ProgressOutIn);
}
