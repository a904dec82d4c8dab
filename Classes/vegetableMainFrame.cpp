// vegetableMainFrame: the challenge stage selection (see the header).
#include "vegetableMainFrame.h"

#include <algorithm>

#include "AnimationManager.h"
#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "Navigator.h"
#include "OverlayPanel.h"
#include "PayStep.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionProgress.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "numProcess.h"

namespace {

// The stage selection of the challenge game: a row of stage trees, the player's jems, coins and
// best score, and at most one alert on top. init builds the trees first, then the purse display,
// and ends with a world announcement if the best score has earned one. A tap on a tree stores its
// stage in chosenStage_, which the later callbacks read: a locked stage leads to the unlock
// question and the payment, an open one to a loading screen whose finished bar opens the shop hub.
// Stage locks and balances live in the shared UserData profile, while the "new" flags are kept in
// UserDefault.
constexpr int kStages[TreeSelectionLayer::kTreeCount] = {101, 102, 103, 104};
// Each row charges in one currency and leaves the other at 0. unlock_menuselector relies on this:
// it tests jems only when the coin price is 0, yet subtracts both amounts.
constexpr vegetableMainFrame::StagePrice kPrices[] = {
    {102, 1000, 0, "New Stage\"Redwood\"\n1000 Coins to unlock?", "Not enough coins!"},
    {103, 3000, 0, "New Stage\"Rain Forrest\"\n3000 Coins to unlock?", "Not enough coins!"},
    {104, 0, 80, "New Stage\"Mystery Valley\"\n80 Jems to unlock?", "Not enough jems!"},
};
// An announcement is due only while its profile key holds exactly 10; 11 or any other value keeps
// it from being shown.
constexpr int kNotAnnounced = 10;
constexpr int kAnnounced = 11;
// The alerts and markers are children of this layer, so alerts at 3 to 5 cover the markers at 2.
// The cover and loading values order children of this layer's parent instead.
constexpr int kUnlockAlertZ = 3;
constexpr int kShortAlertZ = 4;
constexpr int kAnnouncementZ = 5;
constexpr int kMarkerZ = 2;
constexpr int kCoverZ = 5;
constexpr int kLoadingZ = 10;
constexpr float kBobSeconds = 1.5f;
constexpr int kLoadingVegetable = 14;

// Finds the unlock row of a stage. The first stage has none, so callers must handle nullptr.
const vegetableMainFrame::StagePrice* priceOf(int stage) {
    for (const auto& p : kPrices)
        if (p.stage == stage) return &p;
    return nullptr;
}

// Turns a stage number into its tree index. This fits kStages only while the stages stay
// consecutive and start at kFirstStage; with 101 first, stage 103 gives 2.
int indexOf(int stage) {
    return stage - vegetableMainFrame::kFirstStage;
}

// Returns a pointer into the live profile, so writing through it opens the stage there. Stages
// without a lock flag, the first one included, give nullptr.
bool* unlockFlag(int stage) {
    UserData* profile = UserData::getData();
    switch (stage) {
        case 102:
            return &profile->stage2Open;
        case 103:
            return &profile->stage3Open;
        case 104:
            return &profile->stage4Open;
        default:
            return nullptr;
    }
}

}  // namespace

// The order matters, because dueAnnouncement takes the first match: highest world first.
// openMission_selector also relies on the lowest world being last.
const std::array<vegetableMainFrame::WorldAnnouncement, 3>& vegetableMainFrame::announcements() {
    static const std::array<WorldAnnouncement, 3> table = {{
        {4, 80000, UserData::kWorld4ByScore,
         "Congratulation!\nMission\u201cMystery Valley\u201dis open!\nTry it!"},
        {3, 40000, UserData::kWorld3ByScore,
         "Congratulation!\nMission\u201cRain Forrest\u201dis open!\nTry it!"},
        {2, 10000, UserData::kWorld2ByScore,
         "Congratulation!\nMission\u201cRedwood\u201dis open!\nTry it!"},
    }};
    return table;
}

const std::array<const char*, vegetableMainFrame::kTipCount>& vegetableMainFrame::tips() {
    static const std::array<const char*, kTipCount> table = {
        "Tips:Smoke box can protect you from bomb attacks",
        "Tips:Make up box can protect you from spells",
        "Tips:Harmonica will double your coin earnings",
        "Tips:Phone is the longest board",
        "Tips:Get helps from items to reach 3 stars rating",
        "Tips:Press pumpkins long enough to receive 5000 scores",
        "Tips:Press cabbage long enough to receive 10000 scores",
    };
    return table;
}

eng::Scene* vegetableMainFrame::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

vegetableMainFrame* vegetableMainFrame::create() {
    return eng::createAutoreleased<vegetableMainFrame>();
}

// The first stage is open without a flag; a stage number with no flag counts as closed.
bool vegetableMainFrame::isStageOpen(int stage) {
    if (stage == kFirstStage) return true;
    const bool* flag = unlockFlag(stage);
    return flag && *flag;
}

// The key's suffix counts from 1, so the second tree's stage gets the prefix followed by 2.
std::string vegetableMainFrame::newFlagKey(int stage) {
    return UserData::kStageNewKeyPrefix + std::to_string(indexOf(stage) + 1);
}

// Picks the highest world whose score is reached and whose key is still unannounced. With a best
// score of 50000, world 4 fails at 80000 and world 3 is returned; once that one is marked, the
// next call returns world 2 if its key is still 10.
const vegetableMainFrame::WorldAnnouncement* vegetableMainFrame::dueAnnouncement() {
    const float best = UserData::getData()->bestScore;
    for (const WorldAnnouncement& a : announcements())
        if (best >= static_cast<float>(a.minScore) &&
            UserData::getIntegerForKey(a.profileKey) == kNotAnnounced)
            return &a;
    return nullptr;
}

bool vegetableMainFrame::init() {
    if (!initSelection(menu_selector(this, &vegetableMainFrame::StartGame))) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shucai1.plist");
    addSelectMissionMode();
    adddiamond();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sestore.plist");
    return true;
}

// Builds the trees before touching them, since setTreeClosed and addNewMarker work on existing
// trees by index.
void vegetableMainFrame::addSelectMissionMode() {
    std::array<int, kTreeCount> tags{};
    for (int i = 0; i < kTreeCount; ++i) tags[static_cast<size_t>(i)] = kStages[i];
    addTrees(tags, menu_selector(this, &vegetableMainFrame::begin_infiniteGame), true);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const bool challengeOpen = UserData::getData()->challengeOpen;
    for (int i = 0; i < kTreeCount; ++i) {
        const int stage = kStages[i];
        const bool open = isStageOpen(stage);
        setTreeClosed(i, !open);
        // The first stage is never locked, so its marker waits for challengeOpen instead of a lock
        // flag. The default of true below makes a stage whose key was never written count as new.
        const bool counted = stage == kFirstStage ? challengeOpen : open;
        if (counted && store->getBoolForKey(newFlagKey(stage).c_str(), true)) addNewMarker(i);
    }
}

// Places a bobbing marker at the top middle of the tree's plate, one per tree; a second call for
// the same index does nothing.
void vegetableMainFrame::addNewMarker(int index) {
    if (newMarkers_[static_cast<size_t>(index)]) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Tree& t = tree(index);
    eng::Sprite* marker = OverlayPanel::frameSprite(kNewMarker);
    const eng::Size plate = t.plate->getContentSize();
    eng::Vec2 at = t.plate->convertToWorldSpace(eng::Vec2(plate.width / 2, plate.height));
    // The bob's reach each way, scaled with the screen: 20 at a height of 640.
    const float d = 20.f / 640.f * win.height;
    // Where the BONUS stars stand over the plate, the marker bobs above them, never over them.
    if (t.bonus) {
        // Clearance is measured at the bob's lowest point. With a 480 by 640 window, stars ending
        // at 300 and a marker 30 high, the centre goes to 300 + 20 + 15 + 2 = 337; it sinks to
        // 317, leaving the lower edge at 302.
        const float top = t.trunk->convertToWorldSpace(eng::Vec2(0.f, t.bonus->getBoundingBox().getMaxY())).y;
        const float clear = top + d + 0.5f * marker->getContentSize().height + 2.f * win.width / 480.f;
        at.y = std::max(at.y, clear);
    }
    marker->setPosition(at);
    addChild(marker, kMarkerZ);
    marker->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(kBobSeconds, at + eng::Vec2(0, d)),
                              eng::MoveTo::create(kBobSeconds, at - eng::Vec2(0, d)), nullptr)));
    newMarkers_[static_cast<size_t>(index)] = marker;
}

// Returns nullptr both for a stage outside the trees and for a tree without a marker.
eng::Sprite* vegetableMainFrame::getNewMarker(int stage) const {
    const int i = indexOf(stage);
    return i >= 0 && i < kTreeCount ? newMarkers_[static_cast<size_t>(i)] : nullptr;
}

// Draws the head, the purse and the best score. Without the panel batch it stops at once, so the
// number fields stay unset and no announcement is shown.
void vegetableMainFrame::adddiamond() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!batch) return;
    addChild(batch, 1);

    eng::Sprite* head = OverlayPanel::frameSprite("pb_head1.png");
    eng::SpriteFrame* bigJem =
        eng::SpriteFrameCache::getInstance()->findSpriteFrame("pb_bigbs1.png");
    // The head is lowered by 70% of the big jem's untrimmed height; if that frame is missing, it
    // sits on the top edge.
    const float lower = bigJem ? 0.7f * bigJem->getOriginalSize().height : 0.f;
    head->setPosition(win.width / 2, win.height - lower);
    batch->addChild(head);
    OverlayPanel::addWings(head);

    eng::Sprite* jemIcon = OverlayPanel::frameSprite("pb_bs.png");
    const eng::Size icon = jemIcon->getContentSize();
    jemIcon->setPosition(0.8f * win.width, win.height - icon.height / 2);
    batch->addChild(jemIcon);
    eng::Sprite* coinIcon = OverlayPanel::frameSprite("pb_zz.png");
    coinIcon->setPosition(jemIcon->getPositionX(), jemIcon->getPositionY() - icon.height);
    batch->addChild(coinIcon);

    // Anchored at the left middle, a number grows to the right from its position, so more digits
    // never run back over the icon.
    auto number = [this](long long value, const eng::Vec2& at, int tag, int z) {
        numProcess* n = numProcess::create(OverlayPanel::kPanelAtlas, "pb_");
        if (!n) return n;
        n->setAnchPos({0.f, 0.5f});
        n->setNum(value);
        n->setPos(at);
        addChild(n, z, tag);
        return n;
    };
    const UserData* profile = UserData::getData();
    const float numbersX = jemIcon->getPositionX() + icon.width / 2;
    jemsNumber_ = number(profile->jems, {numbersX, jemIcon->getPositionY()}, kJemsTag, 2);
    coinsNumber_ = number(profile->coins, {numbersX, coinIcon->getPositionY()}, kCoinsTag, 2);

    eng::Sprite* bestLabel = OverlayPanel::frameSprite("bestscore1.png");
    bestLabel->setPosition(0.4f * win.width, 0.77f * win.height);
    batch->addChild(bestLabel, 2);
    bestNumber_ = number(static_cast<long long>(profile->bestScore),
                         {bestLabel->getPositionX() + 0.6f * bestLabel->getContentSize().width,
                          bestLabel->getPositionY()},
                         0, 2);

    // One announcement at most is shown per opening of the screen; a further one that is due waits
    // for the next.
    if (const WorldAnnouncement* a = dueAnnouncement()) {
        showAlert(messageAlert(menu_selector(this, &vegetableMainFrame::openMission_selector),
                               "pb_yes.png", a->text),
                  kAnnouncementZ);
    }
}

// Removes the current alert before showing the next, so alert_ never loses track of one still on
// screen. A null alert just closes the old one.
void vegetableMainFrame::showAlert(eng::Layer* alert, int z) {
    closeAlert();
    if (!alert) return;
    alert_ = alert;
    addChild(alert, z);
}

// The parent owns the alert, so the pointer is cleared with the removal; calling this with no
// alert open is harmless.
void vegetableMainFrame::closeAlert() {
    if (!alert_) return;
    alert_->removeFromParentAndCleanup(true);
    alert_ = nullptr;
}

// Handles taps on open and locked trees alike. The tree's tag is its stage number, kept in
// chosenStage_ because the alert's callbacks and the loading screen carry no stage of their own.
void vegetableMainFrame::begin_infiniteGame(eng::Ref* item) {
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    chosenStage_ = node->getTag();
    UserData::getData()->challengeStage = chosenStage_;
    if (!isStageOpen(chosenStage_)) {
        const StagePrice* price = priceOf(chosenStage_);
        if (!price) return;
        showAlert(questionAlert(menu_selector(this, &vegetableMainFrame::unlock_menuselector),
                                menu_selector(this, &vegetableMainFrame::cancel_callBack),
                                price->question),
                  kUnlockAlertZ);
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Entering an open stage ends its "new" state: the key holds false from now on, so the next
    // build of this screen adds no marker.
    store->setBoolForKey(newFlagKey(chosenStage_).c_str(), false);
    store->flush();
    eng::Node* parent = getParent();
    if (!parent) return;
    // The cover and the loading screen hang on the parent, since children of this layer would
    // vanish with it when it is hidden below.
    eng::Layer* cover = eng::Layer::create();
    parent->addChild(cover, kCoverZ, kCoverTag);
    setVisible(false);
    lodingLayer();
}

// The yes of the unlock question. It checks the price, pays and opens the stage inside one
// PayStep, and updates the tree and marker only after a successful commit.
void vegetableMainFrame::unlock_menuselector(eng::Ref*) {
    const StagePrice* price = priceOf(chosenStage_);
    bool* flag = unlockFlag(chosenStage_);
    if (!price || !flag) return;
    UserData* profile = UserData::getData();
    // Stage 102 compares coins with 1000; stage 104 has a coin price of 0, so its 80 jems are
    // compared instead.
    const bool affordable =
        price->coins > 0 ? profile->coins >= price->coins : profile->jems >= price->jems;
    if (!affordable) {
        showAlert(messageAlert(menu_selector(this, &vegetableMainFrame::cancel_callBack),
                               "pb_no.png", price->shortText),
                  kShortAlertZ);
        return;
    }
    // The step is created before the profile changes and committed after them, so keep all three
    // changes between these two points.
    PayStep step;
    profile->coins -= price->coins;
    profile->jems -= price->jems;
    *flag = true;
    // On failure the tree keeps its closed look and gets no marker; the purse is redrawn from
    // whatever the profile then holds.
    if (!step.commit()) {
        closeAlert();
        refreshPurse();
        return;
    }
    const int index = indexOf(chosenStage_);
    setTreeClosed(index, false);
    closeAlert();
    addNewMarker(index);
    refreshPurse();
}

// Either number may be missing if the panel batch or the number itself could not be made, hence
// the checks.
void vegetableMainFrame::refreshPurse() {
    const UserData* profile = UserData::getData();
    if (jemsNumber_) jemsNumber_->setNum(profile->jems);
    if (coinsNumber_) coinsNumber_->setNum(profile->coins);
}

void vegetableMainFrame::cancel_callBack(eng::Ref*) {
    closeAlert();
}

// Looks up the due world again, which must happen before the key is marked: afterwards
// dueAnnouncement would skip this world and could return a lower one. The entry lives in a static
// table, so it stays valid after the alert is gone.
void vegetableMainFrame::openMission_selector(eng::Ref*) {
    const WorldAnnouncement* a = dueAnnouncement();
    // The alert only exists when one is due; should the profile have changed meanwhile, the
    // lowest world is the one the player was told about last.
    const WorldAnnouncement& shown = a ? *a : announcements().back();
    // The world opens with its announcement marked as made, or the announcement stays due.
    PayStep step;
    UserData::storeIntegerForKey(shown.profileKey, kAnnounced);
    // The mission lock is addressed by the world's hundred, so world 3 writes 300.
    step.write({DBTool::Change::Kind::MissionLock, 100 * shown.world, 0, 0});
    step.commit();
    closeAlert();
    Navigator::toMissionWorld(shown.world);
}

// Handed to initSelection as its callback; it starts no stage but leads back to the main menu.
void vegetableMainFrame::StartGame(eng::Ref*) {
    Navigator::toMainMenu(Navigator::Transition::ProgressOutIn);
}

// Shows the loading screen on the parent for kLoadingSeconds, then moves on through
// releaseAnimate. The wait is a timed animation and does not measure any loading.
void vegetableMainFrame::lodingLayer() {
    eng::Node* parent = getParent();
    if (!parent) return;
    if (eng::Node* cover = parent->getChildByTag(kCoverTag)) cover->setVisible(false);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Layer* loading = eng::Layer::create();
    parent->addChild(loading, kLoadingZ, kLoadingTag);

    eng::Sprite* background = eng::Sprite::create(kBackground);
    // An empty sprite stands in for a missing picture, so the positioning and scaling below still
    // have a node to work on.
    if (!background) background = eng::Sprite::create();
    background->setPosition(win.width / 2, win.height / 2);
    setBgScale(background);
    loading->addChild(background);

    eng::Sprite* frame = OverlayPanel::frameSprite("pb_time1.png");
    frame->setPosition(win.width / 2, 0.25f * win.height);
    loading->addChild(frame, 1);
    const eng::Size f = frame->getContentSize();
    loadingBar_ = eng::ProgressTimer::create(OverlayPanel::frameSprite("pb_time2.png"));
    if (loadingBar_) {
        loadingBar_->setPosition(0.5f * f.width, 0.56f * f.height);
        loadingBar_->setAnchorPoint({0.5f, 0.5f});
        loadingBar_->setType(eng::ProgressTimer::Type::Bar);
        // A midpoint at the left edge and a change rate along x only make the bar fill from left
        // to right.
        loadingBar_->setMidpoint({0.f, 0.f});
        loadingBar_->setBarChangeRate({1.f, 0.f});
        loadingBar_->setPercentage(0.f);
        frame->addChild(loadingBar_);
        loadingBar_->runAction(eng::Sequence::create(
            eng::ProgressTo::create(kLoadingSeconds, 100.f),
            eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    } else {
        // Without the bar's picture the shop hub still follows after the same wait.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(kLoadingSeconds),
            eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    }

    // The walker starts at the frame's left edge and crosses its full width in the same time as
    // the bar fills, so both arrive together.
    if (VegetableSprite* walker = VegetableSprite::vegetableFactory(kLoadingVegetable)) {
        walker->setArray(kLoadingVegetable);
        const float left = frame->getPositionX() - f.width / 2;
        walker->setPosition(left, frame->getPositionY() + walker->getContentSize().height);
        loading->addChild(walker, 2);
        walker->runAction(eng::MoveBy::create(kLoadingSeconds, eng::Vec2(f.width, 0.f)));
    }

    const int tip = static_cast<int>(CommonTools::randomValueBetween(0.f, kTipCount));
    // A draw equal to kTipCount would index one past the end, so the clamp turns it into the last
    // tip.
    tip_ = tips()[static_cast<size_t>(std::clamp(tip, 0, kTipCount - 1))];
    if (eng::Label* label = eng::Label::create(tip_, "Arial", 14.f * win.width / 480.f)) {
        label->setColor({0, 0, 0});
        label->setPosition(win.width / 2, 0.15f * win.height);
        loading->addChild(label, 1);
    }
}

// The end of the wait, reached from the bar or, without one, from this layer. The shop hub counts
// stages from 1, so with a first stage of 101, stage 103 is passed as 3.
void vegetableMainFrame::releaseAnimate(eng::Node* node) {
    if (node) node->stopAllActions();
    ENG_INFO("vegetableMainFrame: stage %d chosen", chosenStage_);
    Navigator::toShopHub(chosenStage_ - kFirstStage + 1);
}
