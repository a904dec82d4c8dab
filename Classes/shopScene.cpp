// shopScene: the shop hub and the page layout of the three shops (see the header).
#include "shopScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MyMenu.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "OverlayPanel.h"
#include "PayStep.h"
#include "Selector.h"
#include "UserData.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "numProcess.h"

namespace {
// Runs the shop hub and, in the same class, the card pages of a single shop. The hub's entries
// lead to exchangeScene, which calls the maker registered for that tag and puts the new shop
// beside the hidden hub; closeShop undoes this. initShop sets table_, and a null table_ marks the
// hub. In a shop, addPage draws the cards into a scrolling container while arrows, title and
// amounts stay fixed in hudBatch_. A purchase runs from buy_state through the question to
// buyRemembered, which swaps the price button for a use toggle.
shopScene::PageMaker pageMakers[3] = {};  // by entry tag, from kVegetableShopTag on
const eng::Color3B kGrey{166, 166, 166};
const eng::Color3B kWhite{255, 255, 255};
constexpr unsigned kPageBatchCapacity = 1000;
constexpr int kFirstStageTag = 101;
constexpr int kLastStageTag = 104;
// The use toggle's positions.
constexpr unsigned kChosen = 0;
// These two values are positions in the picture list that addUseControl passes to the toggle;
// reordering that list would turn the meaning round.
constexpr unsigned kNotChosen = 1;
// A card's width, a share of the window's: a page is 0.25 W wide.
constexpr float kCardShare = 0.235f;
// The item texts, dark on the light panel.
const eng::Color3B kTextColour{70, 40, 20};
// Card text: its size at the 320-point-high design (its capitals 10 pixels tall at 480 x 320),
// its margin inside the panel (a share of the panel's width, clear of the inner rim), and the
// lowest the panel may reach (the top of the price or use button).
constexpr float kTextSize = 14.f;
// Room kept between the corner buttons, the window's edge and the title bar (of W or H).
constexpr float kHudMargin = 0.01f;
constexpr float kTextMargin = 0.08f;
// A share of the window's height: 54.4 points in a 320-point window, where the buttons are centred
// at 32.
constexpr float kPanelFloor = 0.17f;

// The card's text with the item's effect ("Score+15") on a line of its own after one blank
// line, as most descriptions write it; the words themselves stay as they are.
std::string cardText(const char* description) {
    std::string text = description ? description : "";
    // One blank line sets the effect apart; more would push the text out of its panel.
    for (std::size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);
    const std::size_t at = text.rfind("Score+");
    // Nothing changes when there is no effect, when the text begins with it, or when it already
    // starts a line.
    if (at == std::string::npos || at == 0 || text[at - 1] == '\n') return text;
    // One space before the effect is dropped so the line above does not end in a blank: "Grows
    // fast Score+15" becomes "Grows fast", an empty line, "Score+15".
    const std::size_t cut = text[at - 1] == ' ' ? at - 1 : at;
    return text.substr(0, cut) + "\n\n" + text.substr(at);
}

eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

// A full-window picture under everything else.
eng::Sprite* addScreenPicture(eng::Node* parent, const char* file) {
    eng::Sprite* picture = eng::Sprite::create(file);
    // A missing picture is logged and the screen is built without it.
    if (!picture) {
        ENG_LOG("shopScene: the picture %s is missing", file);
        return nullptr;
    }
    const eng::Size win = winSize();
    const eng::Size size = picture->getContentSize();
    picture->setPosition(win.width / 2, win.height / 2);
    // Width and height are scaled separately so the window is filled whatever its shape: a 960 x
    // 640 picture in a 640 x 320 window gets about 0.67 across and 0.5 up. An empty size is left
    // unscaled to avoid dividing by zero.
    if (size.width > 0 && size.height > 0)
        picture->setScaleX(win.width / size.width), picture->setScaleY(win.height / size.height);
    parent->addChild(picture, -1);
    return picture;
}

// Returns nullptr after logging, and the caller decides what that means: the hub does without its
// captions, a shop fails to initialise.
eng::SpriteBatchNode* makeBatch(const char* file, unsigned capacity) {
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(file, capacity);
    if (!batch) ENG_LOG("shopScene: the atlas texture %s is missing", file);
    return batch;
}

// The frame lists the hub and its shops draw from.
void loadFrames() {
    // Both the hub and initShop come here before they look up a frame by name, so a shop does not
    // depend on the hub having loaded the lists.
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* list : {"pb.plist", "sestore.plist", "shucai1.plist", "banzi.plist"})
        frames->addSpriteFramesWithFile(list);
}

// Where the price's digits begin inside the price button, as a share of its width.
float digitsStartShare(int price) {
    // Longer prices start further left to leave room for their digits: 5 starts at 0.48 of the
    // width, 250 at a third, 1200 at a quarter.
    if (price < 10) return 0.48f;
    if (price < 1000) return 1.f / 3.f;
    return 0.25f;
}
}  // namespace

// --- prices --------------------------------------------------------------------------------

int shopScene::priceOf(const ShopPrice& price) {
    // Rounds to the nearest whole amount; a plain cast would turn a product that lands just under
    // 300 into 299.
    return static_cast<int>(std::lround(price.units * kPriceUnit));
}

// The result points at the table's own entry, so it is good for as long as the table is. An id
// without a price gives nullptr, which addPage takes as a card with no button.
const ShopPrice* shopScene::findPrice(const ShopTable& table, int id) {
    for (const ShopPrice& p : table.prices)
        if (p.id == id) return &p;
    return nullptr;
}

// --- the hub -------------------------------------------------------------------------------

void shopScene::setPageMaker(int tag, PageMaker make) {
    // A tag outside the range is ignored, and a second maker for the same tag replaces the first.
    // The three shop tags must stay consecutive, as they index a three-slot array.
    if (tag >= kVegetableShopTag && tag <= kPropsShopTag) pageMakers[tag - kVegetableShopTag] = make;
}

eng::Scene* shopScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    shopScene* hub = shopScene::create();
    if (!scene || !hub) return nullptr;
    // closeShop finds the hub by this tag when it has to show it again.
    scene->addChild(hub, 0, kHubTag);
    return scene;
}

shopScene* shopScene::create() {
    return eng::createAutoreleased<shopScene>();
}

bool shopScene::init() {
    if (!eng::Layer::init()) return false;
    initRescourseData();
    setKeypadEnabled(true);
    // The building steps return nothing; a menu they could not make is left null, and that is how
    // their failure is noticed here.
    return backMenu_ && shopMenu_;
}

void shopScene::initRescourseData() {
    loadFrames();
    // Music that is already playing goes on instead of starting over.
    if (!eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) playMusicEffect(Music::Menu);
    addBackGround();
}

// The two states use one picture and differ in tint. Each needs a sprite of its own, since tinting
// a shared one would grey the normal state too.
eng::MenuItemSprite* shopScene::tintedButton(const char* frame, eng::MenuCallback callback) {
    eng::Sprite* normal = OverlayPanel::frameSprite(frame);
    eng::Sprite* selected = OverlayPanel::frameSprite(frame);
    selected->setColor(kGrey);
    return eng::MenuItemSprite::create(normal, selected, std::move(callback));
}

void shopScene::addBackGround() {
    const eng::Size win = winSize();
    background_ = addScreenPicture(this, "sestore_bg.pvr.ccz");

    eng::MenuItemSprite* back =
        tintedButton("pb_bt_back.png", menu_selector(this, &shopScene::backMainFrame));
    back->setTag(1);
    back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size backSize = back->getContentSize();
    back->setPosition(0.7f * backSize.width, 0.9f * backSize.height);

    startItem_ =
        OverlayPanel::button("pb_bt_start.png", menu_selector(this, &shopScene::StartGame));
    // The start button carries the player's stage as its tag, and StartGame reads it from there.
    startItem_->setTag(UserData::getData()->challengeStage);
    startItem_->setPosition(0.5f * win.width, startItem_->getContentSize().height / 2);

    backMenu_ = alertMenu::menuWithItems(back, startItem_, nullptr);
    // Returning here leaves shopMenu_ null as well, so init fails.
    if (!backMenu_) return;
    backMenu_->setPosition(0, 0);
    // The keys start on the next game.
    backMenu_->setFocusedItem(startItem_);
    addChild(backMenu_, 1);
    addSelectShop();
}

void shopScene::addSelectShop() {
    const eng::Size win = winSize();
    struct Entry {
        const char* image;
        int tag;
        float x;
        float scale;
        const char* caption;
    };
    static const Entry kEntries[] = {
        {"sestore_sc.png", kVegetableShopTag, 0.2f, 1.f, "sestore_vegetable.png"},
        {"sestore_bz.png", kBoardShopTag, 0.5f, 1.f, "sestore_gangplank.png"},
        {"sestore_dj.png", kPropsShopTag, 0.8f, 1.1f, "sestore_prop.png"},
    };
    // A batch draws from one texture, so the captions' frames have to belong to this atlas.
    // Without it the entries work, uncaptioned.
    captionBatch_ = makeBatch("sestore.pvr.ccz", eng::SpriteBatchNode::kDefaultCapacity);
    if (captionBatch_) addChild(captionBatch_, 0);
    std::vector<eng::MenuItem*> items;
    for (const Entry& e : kEntries) {
        eng::MenuItemSprite* item =
            tintedButton(e.image, menu_selector(this, &shopScene::exchangeScene));
        item->setTag(e.tag);
        item->setScale(e.scale);
        // The menu itself is raised to 0.4 of the window's height below, so an entry's own height
        // is 0.
        item->setPosition(e.x * win.width, 0.f);
        items.push_back(item);
        if (captionBatch_) {
            eng::Sprite* caption = OverlayPanel::frameSprite(e.caption);
            caption->setPosition(e.x * win.width, 0.7f * win.height);
            captionBatch_->addChild(caption);
        }
    }
    shopMenu_ = normalMenu::createWithArray(items);
    if (!shopMenu_) return;
    shopMenu_->setPosition(0, 0.4f * win.height);
    addChild(shopMenu_, 1);

    // A player who has never scored is shown the vegetable shop first.
    if (UserData::getIntegerForKey(UserData::kBestScore) == 0) {
        // These two entries stay grey and disabled until exchangeScene runs, which switches them
        // on again and removes the finger.
        for (int tag : {kBoardShopTag, kPropsShopTag}) {
            eng::MenuItem* entry = getEntry(tag);
            entry->setColor(kGrey);
            entry->setEnabled(false);
        }
        eng::Sprite* finger = OverlayPanel::frameSprite("finger_1.png");
        // The same spot as the vegetable entry: 0.2 across, and the menu's 0.4 up.
        finger->setPosition(0.2f * win.width, 0.4f * win.height);
        if (eng::ActionInterval* point = AnimationManager::playFinger())
            finger->runAction(eng::RepeatForever::create(point));
        addChild(finger, 1, kGuideTag);
    }
}

void shopScene::onEnter() {
    eng::Layer::onEnter();
    // The hub credits offer-wall points, as the main menu does; not the shops above it.
    if (!table_) NormalCrossTool::creditWhileShown(this);
}

void shopScene::keyBackClicked() {
    // The hub stays registered behind an open shop; only what is shown answers.
    if (!isVisible() || !getParent()) return;
    // Back closes the innermost thing first: the purchase question, then the shop, and from the
    // hub itself it leaves for the stage selection.
    if (alert_) {
        cancel_callBack(nullptr);
    } else if (table_) {
        closeShop(nullptr);
    } else {
        backMainFrame(nullptr);
    }
}

// Gives nullptr while the menu has not been built or when no entry has this tag, so it can be
// asked at any time.
eng::MenuItem* shopScene::getEntry(int tag) const {
    return shopMenu_ ? dynamic_cast<eng::MenuItem*>(shopMenu_->getChildByTag(tag)) : nullptr;
}

void shopScene::exchangeScene(eng::Ref* sender) {
    auto* entry = dynamic_cast<eng::MenuItem*>(sender);
    if (!entry) return;
    // The first-use limits are lifted as soon as an entry is pressed, before it is known whether
    // the shop can be built.
    for (int tag : {kBoardShopTag, kPropsShopTag}) {
        if (eng::MenuItem* other = getEntry(tag)) {
            other->setColor(kWhite);
            other->setEnabled(true);
        }
    }
    if (getChildByTag(kGuideTag)) removeChildByTag(kGuideTag, true);

    const int tag = entry->getTag();
    // Keeps the index below within pageMakers.
    if (tag < kVegetableShopTag || tag > kPropsShopTag) return;
    const PageMaker make = pageMakers[tag - kVegetableShopTag];
    shopScene* shop = make ? make() : nullptr;
    // With no maker registered, or a maker that fails, the hub simply stays on screen.
    if (!shop || !getParent()) {
        ENG_LOG("shopScene: the shop %d could not be built", entry->getTag());
        return;
    }
    // The shop becomes the hub's sibling, not its child: hiding the hub would hide its children
    // too.
    getParent()->addChild(shop, 2, entry->getTag());
    setVisible(false);
}

void shopScene::StartGame(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    // The tag is the stage number plus 100: 103 restarts stage 3. Anything outside 101 to 104 does
    // nothing.
    if (tag < kFirstStageTag || tag > kLastStageTag) return;
    Navigator::restartChallenge(tag - 100, Navigator::Transition::MoveInFromTop);
}

void shopScene::backMainFrame(eng::Ref*) {
    Navigator::toChallengeStageSelection();
}

// --- the shop pages --------------------------------------------------------------------------

void shopScene::addChildBackground() {
    background_ = addScreenPicture(this, "selv_bg.pvr.ccz");
    const UserData* profile = UserData::getData();
    // The shop shows its own copies of the amounts. buyRemembered reads the profile again before
    // it charges, so an old copy here cannot decide a purchase.
    coins_ = profile->coins;
    jems_ = profile->jems;
    ENG_INFO("shopScene::addChildBackground");
}

// Left edge of a page inside the container. In a 480-point window pages start at 0, 120, 240 and
// so on, four to a screenful; pageX(1) also serves as the scrolling step.
float shopScene::pageX(int index) const {
    return static_cast<float>(index) * 0.25f * winSize().width;
}

bool shopScene::initShop(const ShopTable& table) {
    if (!eng::Layer::init()) return false;
    // The shop keeps a pointer, not a copy, so the table has to outlive it.
    table_ = &table;
    loadFrames();
    const eng::Size win = winSize();
    addChildBackground();

    panelBatch_ = makeBatch(OverlayPanel::kPanelAtlas, kPageBatchCapacity);
    // A table without a picture atlas is allowed: addPage then puts the pictures into the panel
    // batch.
    pictureBatch_ =
        table.pictureAtlas ? makeBatch(table.pictureAtlas, kPageBatchCapacity) : nullptr;
    if (!panelBatch_ || (table.pictureAtlas && !pictureBatch_)) return false;

    container_ = eng::Layer::create();
    itemMenu_ = MyMenu::create(eng::Rect(0, 0, win.width, win.height));
    scrollView_ = eng::ScrollView::create(win, container_);
    if (!container_ || !itemMenu_ || !scrollView_) return false;
    // Layers inside the container, from the back: panels at 0, pictures at 1, buttons at 2, and
    // the card texts that addPage adds at 3.
    container_->addChild(panelBatch_, 0);
    if (pictureBatch_) container_->addChild(pictureBatch_, 1);
    itemMenu_->setPosition(0, 0);
    container_->addChild(itemMenu_, 2);
    scrollView_->setDirection(eng::ScrollViewDirection::Horizontal);
    scrollView_->setEntryStep(eng::Vec2(pageX(1), 0.f));
    // From here on scrolling reports to scrollViewDidScroll, which may come before the arrows
    // exist; adjustScrollView allows for that.
    scrollView_->setDelegate(this);
    addChild(scrollView_, 0, kScrollViewTag);

    hudBatch_ = makeBatch(OverlayPanel::kPanelAtlas, eng::SpriteBatchNode::kDefaultCapacity);
    if (!hudBatch_) return false;
    addChild(hudBatch_, 2);
    // The arrows go before the title bar, whose left end is measured from the left arrow.
    addArrows();
    setTouchPriority(kArrowTouchPriority);
    setTouchEnabled(true);
    addTitleBar();

    const std::vector<ShopRow> rows = readRows();
    // A table may fix its page count; otherwise there is one page per row read. With a fixed count
    // of 6 and 4 rows, the last two pages get a null row and show a card that cannot be bought.
    pageCount_ = table.pages > 0 ? table.pages : static_cast<int>(rows.size());
    for (int i = 0; i < pageCount_; ++i)
        addPage(i,
                i < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(i)] : nullptr);
    // The content is as wide as its pages: 6 pages in a 480-point window make 720, of which 240
    // can be scrolled.
    const eng::Size content(pageX(pageCount_), win.height);
    container_->setContentSize(content);
    scrollView_->setContentSize(content);
    DBTool::shareddatarelease();

    // Back in the top-left corner, above the first card (lower down it covered its text).
    eng::MenuItemSprite* back =
        tintedButton("pb_bt_back.png", menu_selector(this, &shopScene::closeShop));
    const eng::Size backSize = back->getContentSize();
    back->setPosition(0.6f * backSize.width,
                      win.height - 0.5f * backSize.height - kHudMargin * win.height);
    backMenu_ = alertMenu::menuWithItem(back);
    if (!backMenu_) return false;
    backMenu_->setPosition(0, 0);
    addChild(backMenu_, 3);
    // The keys start on the first card's button (buy or use), not on the way out.
    for (const ShopRow& row : rows) {
        eng::MenuItem* first = controlOf(row.id);
        auto* menu = first ? dynamic_cast<eng::Menu*>(first->getParent()) : nullptr;
        // A row whose card got no button is passed over, and the next one is tried.
        if (!menu) continue;
        menu->setFocusedItem(first);
        break;
    }

    addStatus();
    // Sets the arrows for the starting position, now that the content's size is known.
    adjustScrollView();
    setKeypadEnabled(true);
    return true;
}

void shopScene::addArrows() {
    // In the top corners, above the cards, where they cover no card's text: the left one
    // just right of the back button, the right one past the title bar's end.
    const eng::Size win = winSize();
    // This sprite is just measured, to leave room for the back button that initShop adds later.
    eng::Sprite* probe = OverlayPanel::frameSprite("pb_bt_back.png");
    const eng::Size back = probe->getContentSize();
    eng::Sprite* left = OverlayPanel::frameSprite("pb_bt_zy.png");
    const float y = win.height - 0.5f * left->getContentSize().height - kHudMargin * win.height;
    left->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    left->setFlipX(true);
    left->setPosition(1.2f * back.width + kHudMargin * win.width, y);
    // The view opens on the first page, with nothing to its left; adjustScrollView shows the arrow
    // once there is.
    left->setVisible(false);
    hudBatch_->addChild(left, 0, kLeftArrowTag);
    eng::Sprite* right = OverlayPanel::frameSprite("pb_bt_zy.png");
    right->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    right->setPosition(win.width, y);
    hudBatch_->addChild(right, 0, kRightArrowTag);
}

eng::Sprite* shopScene::getArrow(int tag) const {
    return hudBatch_ ? dynamic_cast<eng::Sprite*>(hudBatch_->getChildByTag(tag)) : nullptr;
}

eng::Sprite* shopScene::arrowAt(const eng::Vec2& point) const {
    for (const int tag : {kLeftArrowTag, kRightArrowTag}) {
        eng::Sprite* arrow = getArrow(tag);
        // A hidden arrow cannot be hit, so a tap at its place is not claimed at either end of the
        // list.
        if (!arrow || !arrow->isVisible()) continue;
        const eng::Size size = arrow->getContentSize();
        // The point is tested in the arrow's own space, whose rectangle starts at 0, 0; the
        // arrows' different anchors then play no part.
        if (eng::Rect(0, 0, size.width, size.height)
                .containsPoint(arrow->convertToNodeSpace(point)))
            return arrow;
    }
    return nullptr;
}

bool shopScene::onTouchBegan(eng::Touch* touch) {
    // The arrow is remembered so the release can be compared with it. A touch that misses both
    // arrows is not claimed.
    tappedArrow_ = isVisible() ? arrowAt(touch->getLocation()) : nullptr;
    return tappedArrow_ != nullptr;
}

void shopScene::onTouchEnded(eng::Touch* touch) {
    eng::Sprite* arrow = tappedArrow_;
    tappedArrow_ = nullptr;
    // The finger must lift on the arrow it pressed. Sliding off cancels the tap, and so does the
    // arrow being hidden in the meantime.
    if (!arrow || arrowAt(touch->getLocation()) != arrow) return;
    playSoundEffect(SoundCue::Button);
    pageBy(arrow->getTag() == kRightArrowTag ? 1 : -1);
}

void shopScene::addTitleBar() {
    const eng::Size win = winSize();
    eng::Sprite* start = OverlayPanel::frameSprite("store_t10.png");
    const eng::Size end = start->getContentSize();
    const float y = win.height - 0.7f * end.height;
    // The bar starts after the back button and the left arrow in the top-left corner.
    float x = 0.f;
    if (eng::Sprite* arrow = getArrow(kLeftArrowTag))
        x = arrow->getPositionX() + arrow->getContentSize().width + kHudMargin * win.width;
    // The end piece is placed by its centre, hence the half width; the tiles below are placed by
    // their left edge.
    start->setPosition(x + end.width / 2, y);
    hudBatch_->addChild(start, -1);
    x += end.width;
    // Tiles are laid while their start is short of 0.9 of the width, so the last may reach past
    // it. With x at 100, tiles 50 wide and a 480-point window the limit is 432: the last tile
    // starts at 400 and the closing piece at 450.
    while (x < 0.9f * win.width) {
        eng::Sprite* tile = OverlayPanel::frameSprite("store_t11.png");
        const float w = tile->getContentSize().width;
        tile->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        tile->setPosition(x, y);
        hudBatch_->addChild(tile, -1);
        // A tile without width would never move x on, and the loop would not end.
        if (w <= 0.f) break;
        x += w;
    }
    eng::Sprite* close = OverlayPanel::frameSprite("store_t10.png");
    close->setFlipX(true);
    close->setPosition(x + end.width / 2, y);
    hudBatch_->addChild(close, -1);
}

void shopScene::addStatus() {
    const eng::Size win = winSize();
    eng::Sprite* head = OverlayPanel::frameSprite("pb_head1.png");
    const eng::Size headSize = head->getContentSize();
    const float y = win.height - 0.7f * headSize.height;
    head->setPosition(win.width / 2, y);
    hudBatch_->addChild(head, 1);
    for (bool side : {true, false}) {
        eng::Sprite* wing = OverlayPanel::frameSprite("pb_head2.png");
        const float half = wing->getContentSize().width / 2;
        // One wing picture serves both sides, mirrored for the right one. The wings are the head's
        // children, so their positions count from its lower left corner, and -1 puts them behind
        // it.
        wing->setFlipX(!side);
        wing->setAnchorPoint(side ? eng::Vec2(0.8f, 0.5f) : eng::Vec2(0.2f, 0.5f));
        wing->setPosition(side ? half : headSize.width - half, headSize.height / 2);
        head->addChild(wing, -1);
        if (eng::ActionInterval* flap = AnimationManager::playDaimondWing(0.7f, side, 10.f))
            wing->runAction(eng::RepeatForever::create(flap));
    }

    eng::Sprite* jemsIcon = OverlayPanel::frameSprite("pb_bs.png");
    // The icons stand 0.23 of the width either side of the middle: at 129.6 and 350.4 in a
    // 480-point window.
    jemsIcon->setPosition(win.width / 2 - 0.23f * win.width, y);
    hudBatch_->addChild(jemsIcon, 1);
    eng::Sprite* coinsIcon = OverlayPanel::frameSprite("pb_zz.png");
    coinsIcon->setPosition(win.width / 2 + 0.23f * win.width, y);
    hudBatch_->addChild(coinsIcon, 1);

    jemsNumber_ = numProcess::create(hudBatch_, "pb_");
    coinsNumber_ = numProcess::create(hudBatch_, "pb_");
    if (!jemsNumber_ || !coinsNumber_) return;
    addChild(jemsNumber_, 2, kJemsNumberTag);
    addChild(coinsNumber_, 2, kCoinsNumberTag);
    // Each number after its icon and a little clear of it, so the digits read on their own;
    // the jems too, whose longer amounts ran left past the title bar's start.
    const float gap = 0.5f * kHudMargin * win.width;
    jemsNumber_->setAnchPos(eng::Vec2(0.f, 0.5f));
    jemsNumber_->setPos(
        eng::Vec2(jemsIcon->getPositionX() + jemsIcon->getContentSize().width / 2 + gap, y));
    coinsNumber_->setAnchPos(eng::Vec2(0.f, 0.5f));
    coinsNumber_->setPos(
        eng::Vec2(coinsIcon->getPositionX() + coinsIcon->getContentSize().width / 2 + gap, y));
    refreshNumbers();
}

// Shows the shop's copies, not the profile, so coins_ and jems_ have to be brought up to date
// first.
void shopScene::refreshNumbers() {
    if (jemsNumber_) jemsNumber_->setNum(jems_);
    if (coinsNumber_) coinsNumber_->setNum(coins_);
}

void shopScene::addCard(float x) {
    const eng::Size win = winSize();
    eng::Sprite* left = OverlayPanel::frameSprite("pb_t20.png");
    const float endWidth = left->getContentSize().width;
    eng::Sprite* probe = OverlayPanel::frameSprite("pb_t21.png");
    const float tileWidth = probe->getContentSize().width;
    // Tiles cover about 0.16 W; where whole tiles would make the card wider than its page
    // allows, they overlap a little (drawn at their own size, so no seam shows).
    const int tiles =
        tileWidth > 0.f ? static_cast<int>(std::ceil(0.16f * win.width / tileWidth)) : 0;
    // The natural width is two ends plus the tiles, capped at the card's share. In a 480-point
    // window with ends of 15 and tiles of 30, 76.8 / 30 rounds up to 3 tiles; 120 is then cut to
    // 112.8.
    const float width =
        std::min(2 * endWidth + static_cast<float>(tiles) * tileWidth, kCardShare * win.width);
    // Spreads the tiles so the last one ends where the right end piece begins. In the example
    // above, (112.8 - 30 - 30) / 2 = 26.4, an overlap of 3.6. When the cap does not apply, this
    // comes out as the tile's own width.
    const float step =
        tiles > 1 ? (width - 2 * endWidth - tileWidth) / static_cast<float>(tiles - 1) : tileWidth;
    // Centres the card on 0.12 of the window's width into the page, the same line addPage uses for
    // the picture, text and button.
    const float x0 = x + 0.12f * win.width - width / 2;
    const float y = 0.03f * win.height;
    auto place = [&](eng::Sprite* s, float at, int z) {
        s->setAnchorPoint(eng::Vec2(0.f, 0.f));
        s->setScaleY(1.03f);
        s->setPosition(at, y);
        panelBatch_->addChild(s, z);
    };
    place(left, x0, 0);
    // The measured probe is used as the first tile instead of being thrown away. Tiles lie at -1,
    // so the end pieces cover their outer edges.
    for (int t = 0; t < tiles; ++t)
        place(t == 0 ? probe : OverlayPanel::frameSprite("pb_t21.png"),
              x0 + endWidth + static_cast<float>(t) * step, -1);
    eng::Sprite* right = OverlayPanel::frameSprite("pb_t20.png");
    right->setFlipX(true);
    place(right, x0 + width - endWidth, 0);
}

void shopScene::addPage(int index, const ShopRow* row) {
    const eng::Size win = winSize();
    const float x = pageX(index);
    const float centre = x + 0.12f * win.width;
    // Pages count from 0 and item ids from 1: the first page shows item 1.
    const int kind = index + 1;
    addCard(x);

    const eng::Vec2 picturePosition(centre, table_->pictureY * win.height);
    // Without a picture the panel hangs from the point where the picture would have been anchored.
    float pictureBottom = picturePosition.y;
    if (eng::Sprite* picture = makePicture(kind)) {
        picture->setAnchorPoint(eng::Vec2(0.5f, table_->pictureAnchorY));
        picture->setPosition(picturePosition);
        const float width = picture->getContentSize().width * table_->pictureScale;
        const float widest = table_->pictureMaxWidth * win.width;
        // A picture too wide for its card is shrunk to the limit. One 100 wide at scale 1.5 would
        // take 150; with a limit of 96 the scale becomes 1.5 x 96 / 150 = 0.96, and it is drawn 96
        // wide.
        picture->setScale(width > widest && width > 0.f ? table_->pictureScale * widest / width
                                                        : table_->pictureScale);
        // In the panel batch the picture needs level 2, to lie above the text panel at 1.
        if (pictureBatch_)
            pictureBatch_->addChild(picture, 0);
        else
            panelBatch_->addChild(picture, 2);
        pictureBottom = std::min(pictureBottom, picture->getBoundingBox().getMinY());
    }

    // The panel below the picture, clear of it even where the picture reaches below its
    // anchor (the balls are drawn round their centres).
    eng::Sprite* panel = OverlayPanel::frameSprite("store_t2.png");
    // Anchored at its top edge, the panel keeps that edge when its height is changed below.
    panel->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    panel->setScale(1.5f);
    panel->setPosition(centre, pictureBottom - table_->panelGap * win.height);
    panelBatch_->addChild(panel, 1);
    const eng::Size panelSize(1.5f * panel->getContentSize().width,
                              1.5f * panel->getContentSize().height);
    // The text inside the panel's inner rim, at a size that reads on a small screen; the
    // panel grows downwards when the wrapped text needs more room (never past the button).
    const float margin = kTextMargin * panelSize.width;
    if (eng::Label* text = eng::Label::create(
            cardText(descriptionOf(kind)), "Arial", kTextSize * win.height / 320.f,
            eng::Size(panelSize.width - 2.f * margin, 0.f), eng::TextHAlignment::Center)) {
        text->setColor(kTextColour);
        text->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        text->setPosition(centre, panel->getPositionY() - margin);
        // The text goes straight into the container, because a label does not draw from the panel
        // atlas and cannot join its batch.
        container_->addChild(text, 3);
        const float needed = text->getContentSize().height + 2.f * margin;
        const float room = panel->getPositionY() - kPanelFloor * win.height;
        // At least the panel's normal height, more if the text needs it, but no lower than the
        // floor. With a normal height of 90 and room for 125.6, a need of 60 gives 90, 100 gives
        // 100, and 140 is cut to 125.6.
        const float height = std::min(std::max(needed, panelSize.height), room);
        if (panel->getContentSize().height > 0.f)
            panel->setScaleY(height / panel->getContentSize().height);
    }

    const ShopPrice* price = findPrice(*table_, kind);
    // Without a price or a saved row the card is for looking at: picture and text, no button.
    if (!price || !row) return;
    const eng::Vec2 control(centre, 0.1f * win.height);
    // A bought item gets the use toggle, set to chosen when is_open is 1; an unbought one gets its
    // price.
    if (row->is_buy != 0) {
        addUseControl(row->id, row->is_open == 1, false, control);
    } else if (eng::MenuItem* button = makePriceButton(*price)) {
        // The id as tag ties things together: buy_state reads it from the button, and controlOf
        // finds the button by it.
        button->setTag(row->id);
        button->setPosition(control);
        itemMenu_->addChild(button);
    }
}

eng::MenuItem* shopScene::makePriceButton(const ShopPrice& price) {
    eng::MenuItemSprite* button =
        tintedButton("pb_bt_price.png", menu_selector(this, &shopScene::buy_state));
    const eng::Size size = button->getContentSize();
    eng::Sprite* icon =
        OverlayPanel::frameSprite(price.currency == ShopPrice::Coins ? "pb_zz.png" : "pb_bs.png");
    icon->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    icon->setPosition(0.f, size.height / 2);
    button->addChild(icon, 1);
    const int amount = priceOf(price);
    // If the digits cannot be made, the button is returned without a figure and still works.
    if (numProcess* digits = numProcess::create(OverlayPanel::kPanelAtlas, "pb_s")) {
        digits->setAnchPos(eng::Vec2(0.f, 0.5f));
        digits->setPos(eng::Vec2(digitsStartShare(amount) * size.width, size.height / 2));
        digits->setNum(amount);
        button->addChild(digits, 2);
    }
    return button;
}

bool shopScene::isPriceButton(const eng::MenuItem* item) const {
    // A bought item's toggle carries the same id as the price button it replaced, so the tag alone
    // proves nothing. Ruling out toggles keeps buyRemembered from charging for an item twice.
    return item && dynamic_cast<const eng::MenuItemSprite*>(item) &&
           item->getParent() == itemMenu_ && findPrice(*table_, item->getTag()) &&
           !dynamic_cast<const eng::MenuItemToggle*>(item);
}

// Finds the price button or the use toggle, whichever the card has now. An item must never have
// both at once, or the tag would be ambiguous.
eng::MenuItem* shopScene::controlOf(int id) const {
    return itemMenu_ ? dynamic_cast<eng::MenuItem*>(itemMenu_->getChildByTag(id)) : nullptr;
}

void shopScene::addUseControl(int id, bool chosen, bool, const eng::Vec2& position) {
    // The two pictures have empty handlers; the toggle itself reports to usingState. Their order
    // must match kChosen and kNotChosen.
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(
        menu_selector(this, &shopScene::usingState),
        {OverlayPanel::button("pb_bt_use.png", {}), OverlayPanel::button("pb_bt_nouse.png", {})});
    if (!toggle) return;
    toggle->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    toggle->setTag(id);
    toggle->setSelectedIndex(chosen ? kChosen : kNotChosen);
    toggle->setPosition(position);
    itemMenu_->addChild(toggle);
}

void shopScene::usingState(eng::Ref* sender) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    if (!toggle) return;
    // What recording a use means is left to recordUse, which gets the item's id and whether the
    // toggle now stands at kChosen.
    recordUse(toggle->getTag(), toggle->getSelectedIndex() == kChosen);
}

// --- buying ----------------------------------------------------------------------------------

void shopScene::buy_state(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::MenuItem*>(sender);
    // One dialog at a time: a press is ignored while a question or a shortfall message is up.
    if (!button || alert_ || shortfall_) return;
    // The answer arrives from the dialog's own button, which knows nothing of the item, so the id
    // is kept here until then.
    buyingId_ = button->getTag();
    alert_ = AlertLayer::create(menu_selector(this, &shopScene::buyRemembered),
                                menu_selector(this, &shopScene::cancel_callBack), table_->question,
                                "pb_yes.png", "pb_no.png");
    if (!alert_) return;
    addChild(alert_, kAlertZ);
    // The way out is blocked while the question is open; closeAlert frees it again.
    backMenu_->setEnabled(false);
}

// Used for both answers. It copes with there being no question, and turns the back menu on in
// either case.
void shopScene::closeAlert() {
    if (alert_) {
        alert_->removeFromParentAndCleanup(true);
        alert_ = nullptr;
    }
    if (backMenu_) backMenu_->setEnabled(true);
}

void shopScene::showShortfall(ShopPrice::Currency currency) {
    shortfall_ = AlertLayer::create(
        [this](eng::Ref*) {
            // The message removes itself and clears the pointer, which lets buy_state accept a
            // press again.
            if (shortfall_) shortfall_->removeFromParentAndCleanup(true);
            shortfall_ = nullptr;
            if (backMenu_) backMenu_->setEnabled(true);
        },
        "pb_no.png", currency == ShopPrice::Coins ? "Not enough coins!" : "Not enough jems!");
    if (!shortfall_) return;
    addChild(shortfall_, kAlertZ);
    if (backMenu_) backMenu_->setEnabled(false);
}

void shopScene::cancel_callBack(eng::Ref*) {
    closeAlert();
}

void shopScene::buyRemembered(eng::Ref*) {
    const ShopPrice* price = findPrice(*table_, buyingId_);
    eng::MenuItem* button = controlOf(buyingId_);
    const std::optional<DBTool::Change> purchase = purchaseOf(buyingId_);
    // Everything is looked up afresh when the answer comes. If the item has no price, its button
    // is no longer a price button or there is no change to store, the question closes and nothing
    // is paid.
    if (!price || !isPriceButton(button) || !purchase) {
        closeAlert();
        return;
    }
    UserData* profile = UserData::getData();
    // The balance may have changed since the shop was opened, so the profile's amounts are the
    // ones that count.
    coins_ = profile->coins;
    jems_ = profile->jems;
    // A reference to the purse being used, so the subtraction below changes coins_ or jems_
    // itself.
    int& purse = price->currency == ShopPrice::Coins ? coins_ : jems_;
    const int amount = priceOf(*price);
    // Having exactly the price is enough: 300 coins buy an item for 300 and leave 0.
    if (purse < amount) {
        ENG_LOG("shopScene: %d costs %d, the player has %d", buyingId_, amount, purse);
        // The question has to close first, as closeAlert enables the back menu that showShortfall
        // then disables.
        closeAlert();
        showShortfall(price->currency);
        return;
    }
    purse -= amount;
    closeAlert();
    // The price and the item go together or not at all.
    PayStep step;
    profile->coins = coins_;
    profile->jems = jems_;
    // The item's change joins the same step as the new amounts; nothing on the card changes before
    // commit succeeds.
    step.write(*purchase);
    if (!step.commit()) {
        ENG_LOG("shopScene: %d could not be bought; nothing was charged", buyingId_);
        // The copies were already reduced, so they are taken from the profile again before being
        // shown. The price button stays, and the player can try once more.
        coins_ = profile->coins;
        jems_ = profile->jems;
        refreshNumbers();
        return;
    }
    // Read before the button is removed, since it may not exist afterwards.
    const eng::Vec2 position = button->getPosition();
    itemMenu_->removeChild(button, true);
    // A newly bought item appears as chosen straight away.
    addUseControl(buyingId_, true, true, position);
    // The keys stay on the card just bought, now on its use control.
    if (eng::MenuItem* control = controlOf(buyingId_))
        if (auto* menu = dynamic_cast<eng::Menu*>(control->getParent()))
            menu->setFocusedItem(control);
    refreshNumbers();
}

void shopScene::closeShop(eng::Ref*) {
    eng::Node* scene = getParent();
    if (!scene) return;
    // The hub is looked up through the parent before the shop leaves it; after the removal there
    // is no parent to ask, and the shop itself may be gone.
    if (eng::Node* hub = scene->getChildByTag(kHubTag)) hub->setVisible(true);
    removeFromParentAndCleanup(true);
}

// --- scrolling -------------------------------------------------------------------------------

void shopScene::scrollViewDidScroll(eng::ScrollView*) {
    adjustScrollView();
}

void shopScene::pageBy(int direction) {
    if (!scrollView_ || pageCount_ < 2) return;
    const float step = pageX(1);
    // A jump is as many whole cards as fit the window, and at least one. The small addition keeps
    // a quotient of 3.9999 from counting as 3 cards instead of 4.
    const float screenful = std::max(1.f, std::floor(winSize().width / step + 1e-3f)) * step;
    // Further on is further left: the container's offset goes down.
    const float to = scrollView_->getContentOffset().x - static_cast<float>(direction) * screenful;
    // Lands on a card's edge, rounding in the direction of travel. With steps of 120 and a jump of
    // 480, going on from -50 aims at -530 and settles at -600; going back from -530 aims at -50
    // and settles at 0.
    const float cards =
        direction > 0 ? std::floor(to / step + 1e-3f) : std::ceil(to / step - 1e-3f);
    // Near either end the jump is cut short at the view's bounds.
    const float x = std::clamp(cards * step, scrollView_->minContainerOffset().x,
                               scrollView_->maxContainerOffset().x);
    scrollView_->setContentOffsetInDuration(eng::Vec2(x, 0.f), eng::ScrollView::kAnimationDuration);
}

void shopScene::adjustScrollView() {
    eng::Sprite* left = getArrow(kLeftArrowTag);
    eng::Sprite* right = getArrow(kRightArrowTag);
    // Nothing to adjust while the shop is still being built.
    if (!scrollView_ || !left || !right) return;
    const float x = scrollView_->getContentOffset().x;
    // The offset with the last page at the right edge. For 720 of content in a 480-point window it
    // is -240: at 0 just the right arrow shows, at -120 both, at -240 just the left.
    const float end = -(scrollView_->getContentSize().width - winSize().width);
    constexpr float kNear = 0.5f;  // a settled view rests on its bounds, give or take rounding
    left->setVisible(x < -kNear);
    right->setVisible(x > end + kNear);
}
