// gameMainScene: the title menu (see the header).
#include "gameMainScene.h"

#include <algorithm>
#include <cstdio>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "MissionTable.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "OverlayPanel.h"
#include "PayStep.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "gameInfoLayer.h"
#include "playhelpLayer.h"

namespace {

constexpr unsigned kOffState = 1;  // toggles: 0 shows "on", 1 shows "off"
// A vegetable starts every 0.5 s and flies for 3 s, so at most about six are in the air at once.
// Each trail step adds one sprite for each of them.
constexpr float kFlyInterval = 0.5f;
constexpr float kTrailInterval = 0.01f;
constexpr float kFlySeconds = 3.f;
constexpr float kTrailSeconds = 1.5f;
constexpr uint8_t kTrailOpacity = 50;
constexpr int kButterflies = 8;
constexpr float kButterflyLeg = 8.f;
constexpr float kPageSeconds = 0.5f;
constexpr float kGiftDelay = 0.05f;
constexpr float kShareDelay = 0.05f;
constexpr int kLockZ = 2;
// The padlock hangs on the challenge button's top right corner, beyond the word's last letter
// and above its capitals (its centre in shares of its own size from that corner).
constexpr float kLockAcross = 0.4f;  // past the button's right edge, less half its width
constexpr float kLockUp = 0.1f;      // below the button's top edge
constexpr float kLockShake = 0.3f;   // the shake's swing, of its width
constexpr int kAlertZ = 4;
constexpr int kGiftZ = 20;
constexpr int kPageZ = 2;
constexpr const char* kLockText = "The Mission of Sunset\npassed and it open";
// The 15 in this text is written out by hand and has to follow kGiftJems.
constexpr const char* kGiftText = "Tomato sister send your gift!\nPlease accept!\nDiamondx15";

// The callback sits on the toggle itself; both faces get an empty one. The order of the faces
// gives the index its meaning, which kOffState relies on.
eng::MenuItemToggle* makeSwitch(const char* onFrame, const char* offFrame,
                                eng::MenuCallback callback) {
    return eng::MenuItemToggle::create(std::move(callback), {OverlayPanel::button(onFrame, {}),
                                                             OverlayPanel::button(offFrame, {})});
}

}  // namespace

eng::Scene* gameMainScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

gameMainScene* gameMainScene::create() {
    return eng::createAutoreleased<gameMainScene>();
}

gameMainScene::~gameMainScene() {
    flying_.clear();
}

void gameMainScene::onEnter() {
    eng::Layer::onEnter();
    // Offer-wall points are credited here as on the hub: a player comes back from the
    // offer wall to the menu long before the hub can be reached.
    NormalCrossTool::creditWhileShown(this);
}

void gameMainScene::onExit() {
    // The show ends with the scene: nothing in flight outlives it.
    if (vegetableBatch_) vegetableBatch_->removeAllChildrenWithCleanup(true);
    // Taking the sprites out of the batch can destroy them, and these are plain pointers, so they
    // are dropped at once, before updateTrail could read one.
    flying_.clear();
    eng::Layer::onExit();
}

// The order matters: the sheets come before the sprites cut from them, the batches before addTitle
// and updateButtery fill them, and challenge_ before the padlock is placed on it.
bool gameMainScene::init() {
    if (!eng::Layer::init()) return false;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"cj1.plist", "fengmian.plist", "pb.plist", "pb1.plist",
                              "shucai1.plist", "banzi.plist", "selv.plist", "help.plist"}) {
        frames->addSpriteFramesWithFile(sheet);
    }
    // Music that is already playing is left to run, so coming back to the menu does not restart
    // it.
    if (!eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) playMusicEffect(Music::Menu);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    if (eng::Sprite* back = eng::Sprite::create("menu.pvr.ccz")) {
        back->setPosition(w / 2, h / 2);
        setBgScale(back);
        addChild(back, -2);
    }
    // Smooth sampling: the title breathes in scale and the decorations turn.
    titleBatch_ = eng::SpriteBatchNode::create("fengmian.pvr.ccz", OverlayPanel::kBatchCapacity);
    vegetableBatch_ = eng::SpriteBatchNode::create("shucai1.png", OverlayPanel::kBatchCapacity);
    if (!titleBatch_ || !vegetableBatch_) return false;
    addChild(titleBatch_, 0);

    addTitle(w, h);

    auto select = [this](eng::Ref* sender) { selectItemSelector(sender); };
    struct Entry {
        const char* frame;
        int tag;
        float fx, fy;
    };
    // Positions are shares of the window: at 800 by 480 the challenge item stands at (400, 72) and
    // the rating item at (736, 244.8).
    static constexpr Entry kEntries[] = {
        {"tzms.png", kChallengeTag, 0.5f, 0.15f}, {"gqms.png", kMissionTag, 0.5f, 0.33f},
        {"about.png", kAboutTag, 0.1f, 0.15f},    {"menu_info.png", kInfoTag, 0.1f, 0.33f},
        {"menu_more.png", kMoreTag, 0.1f, 0.51f}, {"menu_share.png", kShareTag, 0.1f, 0.69f},
        {"menu_rate.png", kRateTag, 0.92f, 0.51f}};
    std::vector<eng::MenuItem*> items;
    for (const Entry& e : kEntries) {
        eng::MenuCallback callback = select;
        // Sharing has its own handler because selectItemSelector has no case for kShareTag and
        // would ignore it.
        if (e.tag == kShareTag) callback = [this](eng::Ref* s) { share_menuSelector(s); };
        eng::MenuItemSprite* item = OverlayPanel::button(e.frame, std::move(callback));
        item->setTag(e.tag);
        item->setPosition(e.fx * w, e.fy * h);
        items.push_back(item);
        if (e.tag == kChallengeTag) challenge_ = item;
    }

    sound_ =
        makeSwitch("menu_bt_yx1.png", "menu_bt_yx2.png", [this](eng::Ref* s) { sound_control(s); });
    music_ = makeSwitch("menu_bt_music1.png", "menu_bt_music2.png",
                        [this](eng::Ref* s) { music_control(s); });
    if (!sound_ || !music_) return false;
    sound_->setPosition(0.92f * w, 0.15f * h);
    music_->setPosition(0.92f * w, 0.33f * h);
    const UserData* profile = UserData::getData();
    if (!profile->soundOn) sound_->setSelectedIndex(kOffState);
    if (!profile->musicOn) music_->setSelectedIndex(kOffState);
    items.push_back(sound_);
    items.push_back(music_);

    eng::MenuItem* mission = nullptr;
    for (eng::MenuItem* item : items)
        if (item->getTag() == kMissionTag) mission = item;
    // No star on the level that missionChallengeOpener() names means challenge mode is locked.
    // Below, a non-null lock_ also decides where the keys start.
    if (DBTool::getdata()->getStarOfMission(missionChallengeOpener()) == 0) {
        lock_ = OverlayPanel::frameSprite("pb_lock.png");
        // lock_ is assigned before this call because lockRest() reads its size. The position is in
        // the button's own space, as the padlock becomes its child.
        lock_->setPosition(lockRest());
        challenge_->addChild(lock_, kLockZ);
    }

    menu_ = alertMenu::createWithArray(items);
    if (!menu_) return false;
    menu_->setPosition(0, 0);
    // The keys start on the way on: challenge mode, or missions while it is locked.
    menu_->setFocusedItem(lock_ ? mission : challenge_);
    addChild(menu_, 1);
    // Drawing order from back to front: background -2, vegetables -1, title batch 0, menu 1, pages
    // 2, lock alert 4, gift 20.
    addChild(vegetableBatch_, -1);

    schedule([this](float dt) { updateFly(dt); }, "updateFly", kFlyInterval);
    schedule([this](float dt) { updateTrail(dt); }, "updateTrail", kTrailInterval);
    updateButtery();
    setKeypadEnabled(true);

    eng::UserDefault* settings = eng::UserDefault::getInstance();
    if (!settings->getBoolForKey(UserData::kReviveNewsKey, false)) {
        // The flag is set now, when the gift is scheduled, so that it comes once whatever
        // happens before it shows.
        settings->setBoolForKey(UserData::kReviveNewsKey, true);
        settings->flush();
        scheduleOnce([this](float dt) { addReviveNewsCallBack(dt); }, "addReviveNewsCallBack",
                     kGiftDelay);
    }
    return true;
}

void gameMainScene::addTitle(float w, float h) {
    eng::Sprite* title = OverlayPanel::frameSprite("Logo.png");
    title->setPosition(0.5f * w, 0.7f * h);
    titleBatch_->addChild(title, 0, kTitleTag);
    // Both sequences last 4 s, so stretching and sinking stay in step: after 2 s the title is
    // widest, flattest and lowest, after 4 s it is back at rest. In a 480 high window it moves
    // between y 336 and 326.4.
    title->runAction(eng::RepeatForever::create(eng::Spawn::create(
        eng::Sequence::create(eng::ScaleTo::create(2.f, 1.05f, 0.9f),
                              eng::ScaleTo::create(2.f, 1.f, 1.f), nullptr),
        eng::Sequence::create(eng::MoveTo::create(2.f, eng::Vec2(0.5f * w, 0.68f * h)),
                              eng::MoveTo::create(2.f, eng::Vec2(0.5f * w, 0.7f * h)), nullptr),
        nullptr)));

    // Each swings about a point under the bottom centre, far below the sprite itself.
    struct Decoration {
        const char* frame;
        float anchorY;
        float degreesPerSecond;
        int z;
        bool halfBelow;
    };
    // These z values lie above the title's 0, so the decorations are drawn over it. A full turn
    // takes 360 / degreesPerSecond: 12 s at 30, 9 s at 40, 7.2 s at 50.
    static constexpr Decoration kDecorations[] = {{"menu_y1.png", -5.f, 30.f, 2, false},
                                                  {"menu_y4.png", -4.5f, 40.f, 1, true},
                                                  {"menu_y3.png", -3.f, 50.f, 1, false},
                                                  {"menu_y4.png", -4.5f, 50.f, 2, false}};
    for (const Decoration& d : kDecorations) {
        eng::Sprite* deco = OverlayPanel::frameSprite(d.frame);
        // A negative anchor puts the pivot below the image: with -5 a sprite 100 high turns about
        // a point 500 under its bottom edge. setPosition places that pivot, not the image, at the
        // screen's bottom, or 50 lower with halfBelow.
        deco->setAnchorPoint(eng::Vec2(0.5f, d.anchorY));
        const float y = d.halfBelow ? -deco->getContentSize().height / 2 : 0.f;
        deco->setPosition(0.5f * w, y);
        titleBatch_->addChild(deco, d.z);
        deco->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, d.degreesPerSecond)));
    }
}

// Needs challenge_. For a button of 200 by 80 and a padlock of 40 by 40 the result is (196, 76):
// the padlock's right edge then lies 16 past the button, 0.4 of its width. lock_ may still be
// null.
eng::Vec2 gameMainScene::lockRest() const {
    const eng::Size button = challenge_->getContentSize();
    const eng::Size lock = lock_ ? lock_->getContentSize() : eng::Size();
    return eng::Vec2(button.width - (0.5f - kLockAcross) * lock.width,
                     button.height - kLockUp * lock.height);
}

eng::MenuItem* gameMainScene::getItem(int tag) const {
    return menu_ ? dynamic_cast<eng::MenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

void gameMainScene::updateButtery() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto point = [&win] {
        const float x = CommonTools::randomValueBetween(0.3f * win.width, 0.7f * win.width);
        const float y = CommonTools::randomValueBetween(0.5f * win.height, 0.9f * win.height);
        return eng::Vec2(x, y);
    };
    for (int i = 0; i < kButterflies; ++i) {
        eng::Sprite* fly = OverlayPanel::frameSprite("hudie_mb1.png");
        fly->setPosition(point());
        // Behind the title, which stays readable whatever flutters past.
        titleBatch_->addChild(fly, -1, kButterflyTag);
        // Truncation turns the random share into a variant: 0.1 gives 0, 0.6 gives 2, 0.9 gives 3.
        const int variant = static_cast<int>(4.f * CommonTools::randomValueBetween(0.f, 1.f));
        fly->runAction(eng::RepeatForever::create(AnimationManager::playButterfly(variant)));
        const eng::Vec2 first = point();
        const eng::Vec2 second = point();
        // Runs beside the butterfly animation on the same sprite. After the first 8 s leg the
        // butterfly shuttles between the two chosen points, 16 s a round, and does not return to
        // its start.
        fly->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveTo::create(kButterflyLeg, first),
                                  eng::MoveTo::create(kButterflyLeg, second), nullptr)));
    }
}

void gameMainScene::updateFly(float /*dt*/) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Picks the side to land on. At 800 wide, x falls in 0 to 320 or in 480 to 800, so the middle
    // fifth of the bottom edge stays free.
    const float start = CommonTools::randomValueBetween(0.f, 1.f) > 0.5f ? 0.f : 0.6f;
    const int kind = static_cast<int>(CommonTools::randomValueBetween(1.f, 15.f));
    VegetableSprite* veg = VegetableSprite::vegetableFactory(kind);
    if (!veg) return;
    veg->setTag(kFlyingTag);
    veg->setPosition(0.5f * win.width, 0.7f * win.height);
    veg->setScale(0.f);
    veg->setArray(kind);
    const float x = CommonTools::randomValueBetween(start * win.width, (start + 0.4f) * win.width);
    // The vegetable grows from nothing to full size while it makes one arc down to the bottom
    // edge. The callback then hands it to releaseAnimate, which undoes the two lines below: it
    // leaves flying_ and the batch.
    veg->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kFlySeconds, 1.f),
                           eng::JumpTo::create(kFlySeconds, eng::Vec2(x, 0.f), win.height / 3, 1),
                           nullptr),
        eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    vegetableBatch_->addChild(veg, -2);
    flying_.push_back(veg);
}

void gameMainScene::updateTrail(float /*dt*/) {
    for (VegetableSprite* veg : flying_) {
        eng::Sprite* trail = OverlayPanel::frameSprite("shucai_fire.png");
        const eng::Size t = trail->getContentSize();
        const eng::Size v = veg->getContentSize();
        // Guards the divisions below. Ending the whole pass loses nothing, as every trail uses the
        // same frame.
        if (t.width <= 0.f || t.height <= 0.f) return;
        trail->setPosition(veg->getPosition());
        // Stretches the glow to the size the vegetable has right now: one 80 wide at scale 0.5
        // covers 40, so a glow 20 wide gets scale 2.
        trail->setScaleX(v.width * veg->getScaleX() / t.width);
        trail->setScaleY(v.height * veg->getScaleY() / t.height);
        trail->setOpacity(kTrailOpacity);
        trail->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(kTrailSeconds, 0.2f),
                               eng::FadeTo::create(kTrailSeconds, 0), nullptr),
            eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
        vegetableBatch_->addChild(trail, -3);
    }
}

// The common end of finished actions and closed pages, told apart by the node's tag. Node tags
// repeat some item tag values (1 is both kFlyingTag and kChallengeTag), so this scene's menu items
// must not be passed here.
void gameMainScene::releaseAnimate(eng::Node* node) {
    if (!node) return;
    // Removal from a batch can drop the last reference, and the node is still used after the
    // switch; this reference keeps it alive until the method returns.
    eng::RefPtr<eng::Node> keep(node);
    switch (node->getTag()) {
        case kFlyingTag:
            flying_.erase(std::remove(flying_.begin(), flying_.end(), node), flying_.end());
            vegetableBatch_->removeChild(node, true);
            break;
        case kButterflyTag:
            titleBatch_->removeChild(node, true);
            break;
        case kHelpTag:
            closePage(helpLayer_);
            break;
        case kInfoPageTag:
            closePage(infoLayer_);
            break;
        case kShakenLockTag:
            break;
        default:
            // Trails carry no tag and end up here. The parent test limits the removal to direct
            // children of the vegetable batch; other nodes stay in the tree.
            if (node->getParent() == vegetableBatch_) vegetableBatch_->removeChild(node, true);
            break;
    }
    node->stopAllActions();
    node->unscheduleAllSelectors();
}

// A null page changes nothing, so the menu stays usable when a page could not be made. A scaling
// still under way is stopped first, so that it does not compete with the new one.
void gameMainScene::openPage(eng::Node* page, int tag) {
    if (!page) return;
    menu_->setEnabled(false);
    menu_->stopAllActions();
    menu_->runAction(eng::ScaleTo::create(kPageSeconds, 0.f));
    addChild(page, kPageZ, tag);
}

// Takes the member by reference and clears it, because helpLayer_ and infoLayer_ must both be null
// before the next page can open. The menu grows back from whatever scale it has reached, even if
// the shrinking was cut short.
void gameMainScene::closePage(eng::Node*& page) {
    if (page) removeChild(page, true);
    page = nullptr;
    menu_->setEnabled(true);
    menu_->stopAllActions();
    menu_->runAction(eng::ScaleTo::create(kPageSeconds, 1.f));
}

void gameMainScene::selectItemSelector(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    auto close = [this](eng::Ref* s) { releaseAnimate(dynamic_cast<eng::Node*>(s)); };
    switch (item->getTag()) {
        case kChallengeTag:
            // The stars are read again on each press, so the database decides, not the padlock
            // drawn when the menu was built.
            if (DBTool::getdata()->getStarOfMission(missionChallengeOpener()) > 0) {
                Navigator::toChallengeStageSelection(Navigator::Transition::ProgressInOut);
            } else if (lock_ && !lockAlert_) {
                lock_->setTag(kShakenLockTag);
                playSoundEffect(SoundCue::Choose);
                // About its corner, never across the word.
                const eng::Vec2 rest = lockRest();
                const eng::Vec2 swing(kLockShake * lock_->getContentSize().width, 0.f);
                // rest is computed, not read from the padlock, so a shake that interrupts another
                // still ends at the right spot.
                lock_->stopAllActions();
                lock_->runAction(eng::Sequence::create(
                    eng::Repeat::create(
                        eng::Sequence::create(eng::MoveTo::create(0.05f, rest - swing),
                                              eng::MoveTo::create(0.05f, rest + swing), nullptr),
                        3),
                    eng::MoveTo::create(0.01f, rest), eng::DelayTime::create(0.4f), nullptr));
                // A non-null lockAlert_ blocks further shakes and alerts until close_lockCallBack
                // clears it.
                lockAlert_ = AlertLayer::create(this, &gameMainScene::close_lockCallBack,
                                                "pb_yes.png", kLockText, eng::Color3B{20, 50, 70});
                if (lockAlert_) addChild(lockAlert_, kAlertZ);
            }
            break;
        case kMissionTag:
            Navigator::toWorldSelection(Navigator::Transition::ProgressInOut);
            break;
        case kAboutTag:
            // One page may be open at a time. If create() returns null, the member stays null and
            // openPage does nothing.
            if (!helpLayer_ && !infoLayer_) {
                helpLayer_ = playhelpLayer::create(close, kHelpTag);
                openPage(helpLayer_, kHelpTag);
            }
            break;
        case kInfoTag:
            if (!helpLayer_ && !infoLayer_) {
                infoLayer_ = gameInfoLayer::create(close, kInfoPageTag);
                openPage(infoLayer_, kInfoPageTag);
            }
            break;
        case kMoreTag:
            NormalCrossTool::callExternal("MoreGame", "pointWall", "", "");
            break;
        case kRateTag:
            NormalCrossTool::callExternal("RateGame", "pointWall", "", "");
            break;
        default:
            break;
    }
}

void gameMainScene::close_lockCallBack(eng::Ref* /*sender*/) {
    if (lockAlert_) removeChild(lockAlert_, true);
    lockAlert_ = nullptr;
}

void gameMainScene::releaseAlertLabelCallBack(eng::Ref* /*sender*/) {
    removeChildByTag(kGiftTag, true);
}

void gameMainScene::addReviveNewsCallBack(float /*dt*/) {
    UserData* profile = UserData::getData();
    // The step is opened before the balances change and committed after. Without a successful
    // commit the method ends there and no gift message appears.
    PayStep step;
    profile->jems += kGiftJems;
    profile->revives += kGiftRevives;
    if (!step.commit()) return;
    if (AlertLayer* gift = AlertLayer::create(this, &gameMainScene::releaseAlertLabelCallBack,
                                              "pb_yes.png", kGiftText, eng::Color3B{0, 0, 0})) {
        addChild(gift, kGiftZ, kGiftTag);
    }
}

void gameMainScene::sound_control(eng::Ref* sender) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    // The index is read after the press has switched it. A sender that is not a toggle counts as
    // 0, which means on.
    const unsigned state = toggle ? toggle->getSelectedIndex() : 0;
    ENG_INFO("sound_control:%u", state);
    UserData* profile = UserData::getData();
    profile->soundOn = state != kOffState;
    profile->saveData();
}

void gameMainScene::music_control(eng::Ref* sender) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    const unsigned state = toggle ? toggle->getSelectedIndex() : 0;
    ENG_INFO("music_control:%u", state);
    setMusicSwitch(state != kOffState, Music::Menu);
    UserData::getData()->saveData();
}

void gameMainScene::share_menuSelector(eng::Ref* /*sender*/) {
    if (!NormalCrossTool::shareCutScreen(NormalCrossTool::kShareFile)) {
        // Nothing was saved: the shell is not asked to share a missing picture.
        return;
    }
    // The picture has been saved at this point; the request to the shell follows from the
    // scheduler 0.05 s later, outside the menu handler.
    scheduleOnce([this](float dt) { share_callBack(dt); }, "share_callBack", kShareDelay);
}

void gameMainScene::share_callBack(float /*dt*/) {
    const std::string path = NormalCrossTool::sharedFilePath(NormalCrossTool::kShareFile);
    NormalCrossTool::callExternal("Share", path.c_str(), "", "");
}

void gameMainScene::adjustMenuSelected(bool up) {
    if (menu_->keyAnswer() == eng::TouchHandler::KeyAnswer::Take)
        menu_->onKey(up ? eng::KeyCode::Up : eng::KeyCode::Down);
}

// One press closes one thing, tested in the order lock alert, help, information, gift. The
// branches use the same closing methods as the on-screen buttons, so pointers and menu state end
// up alike.
void gameMainScene::keyBackClicked() {
    // An open page or alert is closed first; only the bare menu asks the shell to quit.
    if (lockAlert_) {
        close_lockCallBack(nullptr);
    } else if (helpLayer_) {
        closePage(helpLayer_);
    } else if (infoLayer_) {
        closePage(infoLayer_);
    } else if (getChildByTag(kGiftTag)) {
        releaseAlertLabelCallBack(nullptr);
    } else {
        NormalCrossTool::callExternal("exitGame", "", "", "");
    }
}
