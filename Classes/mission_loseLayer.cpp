// mission_loseLayer: the result of a lost mission level (see the header).
#include "mission_loseLayer.h"

#include <climits>

#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "OverlayPanel.h"
#include "UserData.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "numProcess.h"

namespace {
constexpr int kNumberZ = 2;
// Seconds a piece takes to grow in; the waits given beside it set the order in which the pieces
// appear.
constexpr float kGrow = 0.2f;
const eng::Vec2 kLeftMiddle(0.f, 0.5f);
const eng::Vec2 kRightMiddle(1.f, 0.5f);
}  // namespace

mission_loseLayer::mission_loseLayer() {
    // The interstitial is asked for as soon as the result exists, before it is built.
    NormalCrossTool::callExternal("InsertAD", "gameover", "", "");
}

mission_loseLayer* mission_loseLayer::create(eng::MenuCallback restartSelector, int score,
                                             int livesLeft, int coinsHeld, int spareCount,
                                             int levelId, int bonusCount) {
    return eng::createAutoreleased<mission_loseLayer>(std::move(restartSelector), score, livesLeft,
                                                      coinsHeld, spareCount, levelId, bonusCount);
}

// Builds the whole result in one pass: frame, labels, numbers, stars, buttons, purse. Each part
// that cannot be made ends it with false, before the touch setup and the save at the end. Lives,
// coins and spares are accepted but not used.
bool mission_loseLayer::init(eng::MenuCallback restartSelector, int score, int /*livesLeft*/,
                             int /*coinsHeld*/, int /*spareCount*/, int levelId, int bonusCount_) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    bonusCount = bonusCount_;

    // Shared by the entrances below as their last step, so each piece reports to releaseAnimate
    // once it has arrived.
    auto release = [this](eng::Node* node) { releaseAnimate(node); };
    OverlayPanel::ResultFrame frame =
        OverlayPanel::buildResultFrame(this, "pb_lost.png", kTitleTag, release);
    // A null veil means the frame could not be built. The check must come first, since the menu is
    // later hung on the veil and the stars are placed from the strip.
    if (!frame.veil) return false;
    eng::LayerColor* veil = frame.veil;
    panelBatch = frame.panelBatch;
    labelBatch = frame.labelBatch;
    strip_ = frame.strip;
    head_ = frame.head;
    const OverlayPanel::Strip& strip = strip_;

    eng::Sprite* bestLabel = OverlayPanel::frameSprite("pb_bscore.png");
    // For a label 100 wide in a window 640 wide, x is 320 - 70 = 250, and its number starts at 250
    // + 60 = 310.
    bestLabel->setPosition(win.width / 2 - 0.7f * bestLabel->getContentSize().width,
                           0.6f * win.height);
    labelBatch->addChild(bestLabel);
    OverlayPanel::enter(bestLabel, 0.7f, kGrow, release);
    eng::Sprite* scoreLabel = OverlayPanel::frameSprite("pb_score.png");
    // A little apart: one label's height would make them touch.
    scoreLabel->setPosition(bestLabel->getPositionX(),
                            bestLabel->getPositionY() - 1.15f * bestLabel->getContentSize().height);
    labelBatch->addChild(scoreLabel);
    OverlayPanel::enter(scoreLabel, 1.0f, kGrow, release);

    const int best = DBTool::getdata()->getBestScoreOfMission(levelId);
    bestDisplay = OverlayPanel::number(best);
    scoreDisplay = OverlayPanel::number(score);
    if (!bestDisplay || !scoreDisplay) return false;
    // A level never won has no best to show.
    if (best <= 0) {
        // Hidden rather than left out: the score label and both numbers take their positions from
        // this label.
        bestLabel->setVisible(false);
        bestDisplay->setVisible(false);
    }
    struct Entrance {
        numProcess* number;
        eng::Vec2 at;
        float wait;
    };
    for (const Entrance& e :
         {Entrance{bestDisplay,
                   eng::Vec2(bestLabel->getPositionX() + 0.6f * bestLabel->getContentSize().width,
                             bestLabel->getPositionY()),
                   0.8f},
          Entrance{scoreDisplay,
                   eng::Vec2(bestLabel->getPositionX() + 0.6f * scoreLabel->getContentSize().width,
                             scoreLabel->getPositionY()),
                   1.0f}}) {
        e.number->setAnchPos(kLeftMiddle);
        e.number->setPos(e.at);
        // Starting from scale zero keeps the number unseen through its wait. The best score,
        // waiting 0.8 s, is at full size after 1.0 s.
        e.number->set_Scale(0.f);
        // The wait is copied into the action maker, because the entry it comes from lives only as
        // long as this loop.
        e.number->run_Action([wait = e.wait, release]() -> eng::Action* {
            return eng::Sequence::create(eng::DelayTime::create(wait),
                                         eng::ScaleTo::create(kGrow, 1.f),
                                         eng::CallFuncN::create(release), nullptr);
        });
        addChild(e.number, kNumberZ);
    }

    // Left edge of the first star. Each next one starts one and a half widths further on, so stars
    // 40 wide stand 20 apart. All three are the empty picture, whatever the score, and they wait
    // 1.0, 1.2 and 1.4.
    float starX = strip.left->getPositionX() + 3.f * strip.left->getContentSize().width;
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* empty = OverlayPanel::frameSprite("pb_big_nstar.png");
        empty->setAnchorPoint(kLeftMiddle);
        empty->setPosition(starX, 0.4f * win.height);
        labelBatch->addChild(empty, 1);
        OverlayPanel::enter(empty, 1.0f + 0.2f * static_cast<float>(k), kGrow, release);
        starX += 1.5f * empty->getContentSize().width;
    }

    const float buttonY = 0.12f * win.height;
    // The callback is moved into the button here, so restartSelector must not be used after this
    // line.
    restartButton = OverlayPanel::button("pb_bt_restart.png", std::move(restartSelector));
    menuButton = OverlayPanel::button("pb_bt_menu.png",
                                      menu_selector(this, &mission_loseLayer::main_menuSelector));
    OverlayPanel::ShellButtons shell = OverlayPanel::shellButtons(
        strip, menu_selector(this, &mission_loseLayer::selectItemSelector),
        menu_selector(this, &mission_loseLayer::share_menuSelector));
    if (!restartButton || !menuButton || !shell.more) return false;
    // The tag carries the level id, which the restart callback can read from its sender.
    restartButton->setTag(levelId);
    // The two buttons are anchored at their inner edges, each a quarter of its own width from the
    // middle. Two buttons 120 wide leave a gap of 60.
    restartButton->setAnchorPoint(kLeftMiddle);
    restartButton->setPosition(win.width / 2 + 0.25f * restartButton->getContentSize().width,
                               buttonY);
    menuButton->setAnchorPoint(kRightMiddle);
    menuButton->setPosition(win.width / 2 - 0.25f * menuButton->getContentSize().width, buttonY);
    OverlayPanel::enter(restartButton, 1.5f, kGrow, release);
    OverlayPanel::enter(menuButton, 1.5f, kGrow, release);
    // The item list ends at the first null, so the restart and menu buttons have to be checked
    // before this call.
    menu = alertMenu::menuWithItems(restartButton, menuButton, shell.more, shell.rate, shell.share,
                                    nullptr);
    if (!menu) return false;
    menu->setBackItem(menuButton);
    // The keys start on playing again, once the button has come in.
    menu->setFocusedItem(restartButton);
    menu->setPosition(0, 0);
    veil->addChild(menu, 1);

    OverlayPanel::Purse purse = OverlayPanel::addPurse(this, panelBatch);
    purse_ = purse.frame;
    coinDisplay = purse.coins;
    jemDisplay = purse.jems;
    if (!coinDisplay || !jemDisplay) return false;

    // Asked after the menu and without swallowing: the finished game below still hears.
    setTouchPriority(INT_MIN + 1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // Reached only when every part above was built; an earlier return leaves the profile unsaved
    // here.
    UserData::getData()->saveData();
    return true;
}

// Claims the touch, but as swallowing is off, this does not keep it from the layers beneath.
bool mission_loseLayer::onTouchBegan(eng::Touch* /*touch*/) {
    return true;
}

// Ends a piece's entrance by clearing its remaining actions and timers. The result sound hangs on
// the title's tag, so it is heard when the title has arrived, not when the layer is built.
void mission_loseLayer::releaseAnimate(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->unscheduleAllSelectors();
    if (node->getTag() == kTitleTag) playSoundEffect(SoundCue::ResultShown);
}

void mission_loseLayer::main_menuSelector(eng::Ref* /*sender*/) {
    playMusicEffect(Music::Menu);
    Navigator::toWorldSelection();
}

void mission_loseLayer::selectItemSelector(eng::Ref* sender) {
    OverlayPanel::askShell(sender);
}

// Sharing takes two steps: shareScreen gets a callback, and share_callBack then does the sending
// when it is called.
void mission_loseLayer::share_menuSelector(eng::Ref* /*sender*/) {
    OverlayPanel::shareScreen(this, [this](float dt) { share_callBack(dt); });
}

void mission_loseLayer::share_callBack(float /*dt*/) {
    OverlayPanel::sendShare();
}
