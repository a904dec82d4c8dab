// dayLoginLayer: the five cards of the daily series and their collection (see the header).
#include "dayLoginLayer.h"

#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "Navigator.h"
#include "OverlayPanel.h"
#include "PayStep.h"
#include "UserData.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace {
constexpr const char* kAtlas = "series_pb.pvr.ccz";
constexpr const char* kBackground = "series_back.pvr.ccz";
constexpr const char* kPlateFrame = "series_zd.png";
constexpr const char* kOpenFrame = "series_lq.png";
constexpr const char* kLockedFrame = "series_unlq.png";
constexpr const char* kTakenFrame = "series_ylq.png";
// Indexed from 0 and laid out as coins, then jems: the fifth entry pays 100 coins and 5 jems
// together, the other four pay one kind each. An entry must not be {0, 0}, because
// getSeries_selector takes that value as "no reward" and ignores the tap.
constexpr dayLoginLayer::Reward kRewards[dayLoginLayer::kDays] = {
    {20, 0}, {0, 1}, {50, 0}, {0, 3}, {100, 5}};

// Two sprites are built because a node can have only one parent, so the two states cannot share
// one. Giving both the same frame keeps a press from bringing the old picture back.
void showImage(eng::MenuItemSprite* item, const char* frame) {
    item->setNormalImage(OverlayPanel::frameSprite(frame));
    item->setSelectedImage(OverlayPanel::frameSprite(frame));
}
}  // namespace

// Tag 103 gives index 2 and so 50 coins; 100 and 106 fall outside the table and yield {0, 0}
// instead of reading past its ends.
dayLoginLayer::Reward dayLoginLayer::rewardOf(int tag) {
    const int day = tag - kFirstTag;
    if (day < 0 || day >= kDays) return {0, 0};
    return kRewards[day];
}

eng::Scene* dayLoginLayer::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

dayLoginLayer* dayLoginLayer::create() {
    return eng::createAutoreleased<dayLoginLayer>();
}

dayLoginLayer::~dayLoginLayer() {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    textures->removeTextureForKey(kAtlas);
    textures->removeTextureForKey(kBackground);
}

bool dayLoginLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("series_pb.plist");
    setScale(0.f);
    runAction(eng::ScaleTo::create(kOpenSeconds, 1.f));

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* back = eng::Sprite::create(kBackground);
    if (!back) return false;
    back->setPosition(win.width / 2, win.height / 2);
    setBgScale(back);
    addChild(back, -5);
    const eng::Size b = back->getContentSize();

    menu_ = alertMenu::menuWithItems(nullptr);
    batch_ = OverlayPanel::makeBatch(kAtlas);
    if (!menu_ || !batch_) return false;
    menu_->setPosition(0, 0);
    back->addChild(menu_, 1);
    back->addChild(batch_, 2);

    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const int series = settings->getIntegerForKey(UserData::kSeriesDayKey);
    const int collected = settings->getIntegerForKey(UserData::kCollectedDaysKey);
    const bool paidToday = paidForToday();
    for (int i = 0; i < kDays; ++i) {
        const int tag = kFirstTag + i;
        // The veil lies exactly over its card (a step apart from it, it showed as a plate
        // beside the card).
        eng::Sprite* plate = OverlayPanel::frameSprite(kPlateFrame);
        plate->setPosition(0.1f * b.width + 0.2f * b.width * i, 0.1f * b.height);
        batch_->addChild(plate, 0, tag);

        const bool open = i < series && !paidToday;
        eng::MenuItemSprite* item =
            OverlayPanel::button(open ? kOpenFrame : kLockedFrame,
                                 [this](eng::Ref* sender) { getSeries_selector(sender); });
        item->setPosition(0.1f * b.width + 0.2f * b.width * i, 0.1f * b.height);
        item->setTag(tag);
        item->setEnabled(open);
        plate->setVisible(!open);
        if (i < collected) {
            item->setEnabled(false);
            showImage(item, kTakenFrame);
            plate->setVisible(true);
        }
        menu_->addChild(item);
        items_[i] = item;
        // The keys start on the card there is to collect.
        if (item->isEnabled()) menu_->setFocusedItem(item);
    }
    setKeypadEnabled(true);
    setTouchEnabled(true);
    if (!hasCollectable()) {
        // Nothing to take today (a profile an older game left so, or a day already paid):
        // the cards show a moment, then the way out, so the player is never held here.
        ENG_LOG("dayLoginLayer: nothing to collect today; going on to the menu");
        scheduleOnce([this](float dt) { closeLayer_selector(dt); }, "closeLayer_selector",
                     kOpenSeconds + kNothingToCollectSeconds);
    }
    return true;
}

bool dayLoginLayer::paidForToday() {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const std::string day = settings->getStringForKey(UserData::kLastDateKey);
    return !day.empty() && settings->getStringForKey(UserData::kSeriesPaidKey) == day;
}

bool dayLoginLayer::hasCollectable() const {
    if (collected_) return false;
    for (eng::MenuItemSprite* item : items_)
        if (item && item->isEnabled()) return true;
    return false;
}

void dayLoginLayer::leave() {
    if (leaving_) return;
    leaving_ = true;
    unschedule("closeLayer_selector");
    closeLayer_selector(0.f);
}

void dayLoginLayer::keyBackClicked() {
    // Back takes the day's reward on the way out rather than throwing it away: the day is
    // counted already and would not be offered again.
    if (collected_ || leaving_) return;
    for (eng::MenuItemSprite* item : items_) {
        if (item && item->isEnabled()) {
            getSeries_selector(item);
            return;
        }
    }
    leave();
}

bool dayLoginLayer::onTouchBegan(eng::Touch* /*touch*/) {
    // A touch beside the cards: leaves once nothing is left to take.
    if (hasCollectable() || collected_) return false;
    leave();
    return true;
}

eng::MenuItemSprite* dayLoginLayer::getDayItem(int day) const {
    return day >= 0 && day < kDays ? items_[day] : nullptr;
}

// Returns null before init has made the batch as well as for a day outside 0 to 4; day 2 looks up
// tag 103.
eng::Node* dayLoginLayer::getPlate(int day) const {
    return batch_ && day >= 0 && day < kDays ? batch_->getChildByTag(kFirstTag + day) : nullptr;
}

void dayLoginLayer::getSeries_selector(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item || collected_) return;
    const int tag = item->getTag();
    const Reward reward = rewardOf(tag);
    if (reward.coins == 0 && reward.jems == 0) return;
    // One reward a visit: the way out follows at once.
    collected_ = true;
    if (paidForToday()) {
        ENG_LOG("dayLoginLayer: today's reward was paid already");
        leave();
        return;
    }

    // The reward and the day's count are committed together, or neither.
    PayStep step;
    UserData* profile = UserData::getData();
    profile->coins += reward.coins;
    profile->jems += reward.jems;
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    // The fifth day does not count as collected, so from then on it is collectable daily.
    if (tag < kFirstTag + kDays - 1) {
        settings->setIntegerForKey(UserData::kCollectedDaysKey,
                                   settings->getIntegerForKey(UserData::kCollectedDaysKey) + 1);
    }
    settings->setStringForKey(UserData::kSeriesPaidKey,
                              settings->getStringForKey(UserData::kLastDateKey));
    if (!step.commit()) {
        collected_ = false;  // nothing was paid: the card can be tried again
        return;
    }
    item->setEnabled(false);
    showImage(item, kTakenFrame);
    if (eng::Node* plate = batch_->getChildByTag(tag)) plate->setVisible(true);
    scheduleOnce([this](float dt) { closeLayer_selector(dt); }, "closeLayer_selector", kCloseDelay);
}

void dayLoginLayer::closeLayer_selector(float /*dt*/) {
    leaving_ = true;
    Navigator::toMainMenu();
}
