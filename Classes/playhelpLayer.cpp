// playhelpLayer: the six-page help book and the frame it shares with the information page
// (see the header).
#include "playhelpLayer.h"

#include <cstdio>

#include "BuyInfoLayer.h"
#include "OverlayPanel.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Touch.h"

namespace {
// Builds a book of pages inside a scroll view and turns it one page at a time. The frame, its
// close button and the menu come from buildHelpFrame; init then adds the pages, the dots and the
// two arrows, which join the same menu. Arrow presses and long enough swipes both end in
// adjustScrollView, the one place where the page number changes and where the dots, the arrows and
// the scroll offset are brought in line with it. The scroll view takes no touches itself, so it
// cannot drift away from the page number.
constexpr const char* kAtlas = "help.pvr.ccz";
constexpr const char* kLitDot = "help_dian1.png";
constexpr const char* kPlainDot = "help_dian0.png";
constexpr float kOpenSeconds = 0.2f;
}  // namespace

// Lays the frame out from left to right: the left end, tiles until the run covers 0.58 of the
// window's width, then the same end picture mirrored. The tiles decide where the right end stands,
// and the close button sits on that end's top edge. The menu in the result is null if it could not
// be made, so callers must check it before use.
HelpFrame buildHelpFrame(eng::Node* owner, eng::SpriteBatchNode* batch, eng::MenuCallback close,
                         int tag) {
    HelpFrame frame;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    frame.left = OverlayPanel::frameSprite("help_t0.png");
    frame.left->setPosition(0.19f * W, H / 2);
    batch->addChild(frame.left);
    const float leftWidth = frame.left->getContentSize().width;
    float run = 0.f;
    while (0.58f * W > run) {
        eng::Sprite* tile = OverlayPanel::frameSprite("help_t1.png");
        const float tileWidth = tile->getContentSize().width;
        tile->setPosition(run + frame.left->getPositionX() + leftWidth, H / 2);
        batch->addChild(tile);
        // A tile without size would never end the strip.
        if (tileWidth <= 0.05f) break;
        // Neighbouring tiles overlap by 0.05. With W = 1000 and tiles 100 wide, run grows by 99.95
        // and passes 580 after the sixth tile, at 599.7.
        run += tileWidth - 0.05f;
    }
    frame.right = OverlayPanel::frameSprite("help_t0.png");
    frame.right->setFlipX(true);
    frame.right->setPosition(
        run + frame.left->getPositionX() + frame.right->getContentSize().width / 2, H / 2);
    batch->addChild(frame.right);

    frame.close = OverlayPanel::button("help_cha.png", std::move(close));
    frame.close->setTag(tag);
    frame.close->setPosition(
        frame.right->getPositionX(),
        frame.right->getPositionY() + frame.right->getContentSize().height / 2);
    frame.menu = alertMenu::menuWithItem(frame.close);
    if (frame.menu) {
        // Back on a remote or keyboard presses the close button.
        frame.menu->setBackItem(frame.close);
        frame.menu->setPosition(0, 0);
        owner->addChild(frame.menu, 2);
    }
    return frame;
}

playhelpLayer* playhelpLayer::create(eng::MenuCallback closeSelector, int tag) {
    return eng::createAutoreleased<playhelpLayer>(std::move(closeSelector), tag);
}

playhelpLayer::~playhelpLayer() {
    // Either may still be null here, since init can fail before the dots are made.
    if (litDot_) litDot_->release();
    if (plainDot_) plainDot_->release();
}

bool playhelpLayer::init(eng::MenuCallback closeSelector, int tag) {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();

    // The book starts flat and unfolds to full height.
    setScaleY(0.f);
    runAction(eng::ScaleTo::create(kOpenSeconds, 1.f, 1.f));

    frameBatch_ = OverlayPanel::makeBatch(kAtlas);
    if (!frameBatch_) return false;
    addChild(frameBatch_);
    frame_ = buildHelpFrame(this, frameBatch_, std::move(closeSelector), tag);
    const HelpFrame& frame = frame_;
    // The arrows are added to this menu further down, so the book cannot be built without it.
    if (!frame.menu) return false;
    menu_ = frame.menu;
    close_ = frame.close;

    // The pages side by side, half a screen apart, seen through a half-screen window.
    eng::Layer* container = eng::Layer::create();
    eng::SpriteBatchNode* pages = OverlayPanel::makeBatch(kAtlas);
    if (!container || !pages) return false;
    container->addChild(pages);
    for (int i = 1; i <= kPages; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "help%d.png", i);
        eng::Sprite* pageSprite = OverlayPanel::frameSprite(name);
        // Page i is centred in its own half-screen slot: on a screen 1000 wide, pages 1, 2 and 3
        // stand at 250, 750 and 1250.
        pageSprite->setPosition(0.5f * visible.width * (i - 0.5f), 0.5f * visible.height);
        pages->addChild(pageSprite);
    }
    scroll_ = eng::ScrollView::create(eng::Size(win.width / 2, win.height), container);
    if (!scroll_) return false;
    scroll_->setDirection(eng::ScrollViewDirection::Horizontal);
    scroll_->setPosition(0.25f * win.width, 0.f);
    scroll_->setContentOffset(eng::Vec2(0.f, 0.f));
    // Swipes are judged by this layer's own touch handlers, which turn whole pages only.
    scroll_->setTouchEnabled(false);
    scroll_->setDelegate(this);
    // Wide enough for every page, so that the last one can be scrolled into the window.
    scroll_->setContentSize(eng::Size(0.5f * visible.width * kPages, 0.5f * visible.height));
    addChild(scroll_);

    litDot_ = OverlayPanel::frameSprite(kLitDot);
    plainDot_ = OverlayPanel::frameSprite(kPlainDot);
    // These two are never added to the tree, so without a retain nothing would keep them alive for
    // lightDot; the destructor releases them.
    litDot_->retain();
    plainDot_->retain();
    const float dotWidth = plainDot_->getContentSize().width;
    for (int i = 1; i <= kPages; ++i) {
        eng::Sprite* dot = OverlayPanel::frameSprite(kPlainDot);
        dot->setPosition(0.45f * visible.width - dotWidth + (i - 1) * dotWidth,
                         origin.y + 0.25f * visible.height);
        // The tag is the page number, by which getDot finds the dot again.
        frameBatch_->addChild(dot, 1, i);
    }
    // Matches the initial page, 1; from here on adjustScrollView moves the light.
    lightDot(1, true);

    // Both arrows use one picture, mirrored for the back arrow, and differ in their tag, by which
    // selectSelector tells them apart.
    auto arrow = [this](bool mirrored, int arrowTag) {
        eng::Sprite* normal = OverlayPanel::frameSprite("help_jt.png");
        eng::Sprite* pressed = OverlayPanel::frameSprite("help_jt.png");
        normal->setFlipX(mirrored);
        pressed->setFlipX(mirrored);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            normal, pressed, [this](eng::Ref* sender) { selectSelector(sender); });
        if (item) item->setTag(arrowTag);
        return item;
    };
    eng::MenuItemSprite* back = arrow(true, kBackArrowTag);
    eng::MenuItemSprite* forward = arrow(false, kForwardArrowTag);
    if (!back || !forward) return false;
    back->setPosition(frame.left->getPositionX() + back->getContentSize().width / 2,
                      frame.left->getPositionY());
    // The book opens on page 1, where there is nothing to go back to.
    back->setVisible(false);
    forward->setPosition(frame.right->getPositionX() - forward->getContentSize().width / 2,
                         frame.right->getPositionY());
    menu_->addChild(back);
    menu_->addChild(forward);
    back_ = back;
    forward_ = forward;
    // The keys start on turning the page; on the last page, where the arrow goes, they fall
    // back on the close button.
    menu_->setFocusedItem(forward_);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// Null before the frame batch exists or when no sprite carries the tag; isDotLit and lightDot both
// allow for that.
eng::Sprite* playhelpLayer::getDot(int n) const {
    return frameBatch_ ? dynamic_cast<eng::Sprite*>(frameBatch_->getChildByTag(n)) : nullptr;
}

bool playhelpLayer::isDotLit(int n) const {
    eng::Sprite* dot = getDot(n);
    return dot && litDot_ && dot->isFrameDisplayed(litDot_->displayFrame());
}

// Swaps only the picture, by copying the frame of one of the two retained sprites; the dot keeps
// its place and tag.
void playhelpLayer::lightDot(int n, bool lit) {
    eng::Sprite* dot = getDot(n);
    eng::Sprite* source = lit ? litDot_ : plainDot_;
    if (dot && source) dot->setDisplayFrame(source->displayFrame());
}

// Only the sign of the distance counts, and 0 turns back. The old dot is put out before the page
// changes and the new one lit after the page has been limited to 1 to kPages. A swipe can ask for
// a page beyond either end: back from page 1 gives 0, which becomes 1 again, and the same dot is
// relit.
void playhelpLayer::adjustScrollView(float distance) {
    lightDot(page, false);
    if (distance < 0) {
        ++page;
        back_->setVisible(true);
    } else {
        --page;
        forward_->setVisible(true);
    }
    if (page <= 1) {
        page = 1;
        back_->setVisible(false);
        forward_->setVisible(true);
    }
    // True for 6, the last page, as well as for 7, the step beyond it, so the forward arrow goes
    // as soon as the last page is reached.
    if (page > kPages - 1) {
        page = kPages;
        forward_->setVisible(false);
        back_->setVisible(true);
    }
    lightDot(page, true);
    const eng::Director* director = eng::Director::getInstance();
    // The strip moves left by half a screen for each page turned: on a screen 1000 wide with
    // origin 0, page 3 gives -1000, which brings the slot from 1000 to 1500 into the window.
    const float x =
        director->getVisibleOrigin().x - 0.5f * director->getVisibleSize().width * (page - 1);
    scroll_->setContentOffset(eng::Vec2(x, 0.f), true);
}

void playhelpLayer::selectSelector(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    if (item->getTag() == kBackArrowTag) {
        // The 10 is not measured against kSwipeDistance, which only onTouchEnded checks; the sign
        // alone picks the direction.
        adjustScrollView(10.f);
    } else if (item->getTag() == kForwardArrowTag) {
        adjustScrollView(-10.f);
    }
}

bool playhelpLayer::onTouchBegan(eng::Touch* touch) {
    swipeStart_ = touch->getLocation();
    // Claims the touch, so that its end is reported here and can be compared with the start.
    return true;
}

void playhelpLayer::onTouchEnded(eng::Touch* touch) {
    const float distance = touch->getLocation().x - swipeStart_.x;
    // A drag to the right is positive and turns back. Exactly 50 points does nothing, 51 turns one
    // page, and a longer swipe still turns only one.
    if (distance > kSwipeDistance || distance < -kSwipeDistance) adjustScrollView(distance);
}

// An interrupted swipe counts as a finished one and turns the page if it had gone far enough.
void playhelpLayer::onTouchCancelled(eng::Touch* touch) {
    onTouchEnded(touch);
}
