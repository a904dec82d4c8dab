// gameOverLayer: the result of a challenge game (see the header).
#include "gameOverLayer.h"

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BuyInfoLayer.h"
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
#include "engine/SpriteFrameCache.h"
#include "numProcess.h"

namespace {
constexpr int kNumberZ = 2;
// An award this large is paid as kRewardCap instead.
constexpr int kLargeReward = 200;
const eng::Vec2 kLeftMiddle(0.f, 0.5f);
const eng::Vec2 kRightMiddle(1.f, 0.5f);

// Stage factors by the profile's challenge stage; any other value plays unchanged.
struct StageFactor {
    int challengeStage;
    double factor;
};
constexpr StageFactor kStageFactors[] = {{102, 1.1}, {103, 1.15}, {104, 1.2}};

void enter(eng::Node* node, float wait, float grow, const std::function<void(eng::Node*)>& then) {
    OverlayPanel::enter(node, wait, grow, then);
}

numProcess* makeNumber(int value) {
    return OverlayPanel::number(value);
}
}  // namespace

gameOverLayer::gameOverLayer() {
    // The interstitial is asked for as soon as the result exists, before it is built.
    NormalCrossTool::callExternal("InsertAD", "gameover", "", "");
}

gameOverLayer::~gameOverLayer() = default;

gameOverLayer* gameOverLayer::create(eng::MenuCallback menuSelector, int previousBest, int score,
                                     int coinsHeld, int jemsHeld, int stage, int bonusCount) {
    return eng::createAutoreleased<gameOverLayer>(std::move(menuSelector), previousBest, score,
                                                  coinsHeld, jemsHeld, stage, bonusCount);
}

// The product is cut, not rounded: 1005 points at stage 103 give 1155.75 and so 1155. A stage
// missing from the table returns the score as it came.
int gameOverLayer::stageScore(int score, int challengeStage) {
    for (const StageFactor& f : kStageFactors) {
        if (f.challengeStage != challengeStage) continue;
        double raised = static_cast<double>(score) * f.factor;
        // Converting a double outside the int range is undefined behaviour, so both ends are
        // clamped before the cast.
        if (raised >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (raised <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(raised);  // truncated toward zero
    }
    return score;
}

// One coin for each full 1000 points plus two for each bonus: 12999 points and 3 bonuses give 12 +
// 6 = 18. The sum is held in long long so that a large bonus count cannot overflow. A sum of zero
// or less pays nothing; 199 is paid as it is, 200 already gives kRewardCap.
int gameOverLayer::coinReward(int score, int bonusCount) {
    long long reward = static_cast<long long>(score / 1000) + 2LL * bonusCount;
    if (reward <= 0) return 0;
    if (reward >= kLargeReward) return kRewardCap;
    return static_cast<int>(reward);
}

// The pieces come in one after another: the best label at 1.0 s, its number at 1.2 s, the score
// and the two large buttons at 1.4 s. The held coins and jems passed in are not used; the purse
// display comes from addPurse.
bool gameOverLayer::init(eng::MenuCallback menuSelector, int previousBest, int score_,
                         int /*coinsHeld*/, int /*jemsHeld*/, int stage, int bonusCount_) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    UserData* profile = UserData::getData();

    // From here on the raised score is the one that is shown, compared with the best and turned
    // into coins.
    score = stageScore(score_, profile->challengeStage);
    bonusCount = bonusCount_;

    auto release = [this](eng::Node* node) { releaseAnimate(node); };
    OverlayPanel::ResultFrame frame =
        OverlayPanel::buildResultFrame(this, "pb_lost.png", kTitleTag, release);
    if (!frame.veil) return false;
    veil = frame.veil;
    panelBatch = frame.panelBatch;
    labelBatch = frame.labelBatch;
    const OverlayPanel::Strip& strip = frame.strip;
    strip_ = strip;
    head_ = frame.head;

    eng::Sprite* bestLabel = OverlayPanel::frameSprite("pb_bscore.png");
    bestLabel->setPosition(win.width / 2 - 0.7f * bestLabel->getContentSize().width,
                           0.58f * win.height);
    labelBatch->addChild(bestLabel);
    enter(bestLabel, 1.0f, 0.1f, release);

    numProcess* bestNumber = makeNumber(previousBest);
    bestDisplay_ = bestNumber;
    eng::Sprite* scoreLabel = OverlayPanel::frameSprite("pb_score.png");
    scoreLabel->setPosition(bestLabel->getPositionX(),
                            bestLabel->getPositionY() - 2 * bestLabel->getContentSize().height);
    labelBatch->addChild(scoreLabel);
    // The payout hangs on this label: once it has grown in, flyScore credits the coins. It needs
    // scoreDisplay and coinDisplay, both made further down, which exist by then because the
    // callback comes only after the 1.4 s wait.
    enter(scoreLabel, 1.4f, 0.1f, [this](eng::Node* node) {
        flyScore(node);
        releaseAnimate(node);
    });
    scoreDisplay = makeNumber(score);
    if (!bestNumber || !scoreDisplay) return false;
    // 0.6 of a label's width from its centre is a tenth of a width past its right edge: a label
    // 100 wide centred at 330 ends at 380, and its number starts at 390.
    for (auto [number, at, wait] :
         {std::tuple{bestNumber,
                     eng::Vec2(bestLabel->getPositionX() + 0.6f * bestLabel->getContentSize().width,
                               bestLabel->getPositionY()),
                     1.2f},
          std::tuple{
              scoreDisplay,
              eng::Vec2(bestLabel->getPositionX() + 0.6f * scoreLabel->getContentSize().width,
                        scoreLabel->getPositionY()),
              1.4f}}) {
        number->setAnchPos(kLeftMiddle);
        number->setPos(at);
        number->set_Scale(0.f);
        // wait is captured by an explicit copy because C++17 does not let a lambda capture a
        // structured binding by name.
        number->run_Action([wait = wait, release]() -> eng::Action* {
            return eng::Sequence::create(eng::DelayTime::create(wait),
                                         eng::ScaleTo::create(0.1f, 1.f),
                                         eng::CallFuncN::create(release), nullptr);
        });
        addChild(number, kNumberZ);
    }

    const float buttonY = 0.12f * win.height;
    eng::MenuItemSprite* back = OverlayPanel::button("pb_bt_menu.png", std::move(menuSelector));
    eng::MenuItemSprite* restart = OverlayPanel::button(
        "pb_bt_restart.png", menu_selector(this, &gameOverLayer::playAgain_menuSelector));
    OverlayPanel::ShellButtons shell =
        OverlayPanel::shellButtons(strip, menu_selector(this, &gameOverLayer::selectItemSelector),
                                   menu_selector(this, &gameOverLayer::share_menuSelector));
    if (!back || !restart || !shell.more) return false;
    // Both buttons stand on the panel, just inside its two ends.
    const float inside = 0.1f * back->getContentSize().width;
    back->setAnchorPoint(kLeftMiddle);
    // Both buttons are anchored at their outer edges, so the gaps hold for any button width; a
    // back button 80 wide leaves 8 at each end.
    back->setPosition(strip.left->getPositionX() + strip.left->getContentSize().width + inside,
                      buttonY);
    enter(back, 1.4f, 0.2f, release);
    restart->setAnchorPoint(kRightMiddle);
    restart->setPosition(strip.right->getPositionX() - inside, buttonY);
    // The stage travels in the tag; playAgain_menuSelector reads it back from the sender.
    restart->setTag(stage);
    enter(restart, 1.4f, 0.2f, release);
    menu = alertMenu::menuWithItems(restart, back, shell.more, shell.rate, shell.share, nullptr);
    if (!menu) return false;
    menu->setPosition(0, 0);
    // Back leaves as the menu button does (once it has come in).
    menu->setBackItem(back);
    // The keys start on playing again, once the button has come in.
    menu->setFocusedItem(restart);
    veil->addChild(menu, 1);

    OverlayPanel::Purse purse = OverlayPanel::addPurse(this, panelBatch);
    coinDisplay = purse.coins;
    purse_ = purse.frame;
    jemDisplay = purse.jems;
    if (!coinDisplay || !jemDisplay) return false;

    // A first result has no best to show; a better score than the best is marked.
    if (previousBest <= 0) {
        // Hidden rather than left out, since the score label and both numbers take their positions
        // from this label.
        bestLabel->setVisible(false);
        bestNumber->setVisible(false);
    }
    // An equal score is not a new best. The comparison is in float, which is exact for whole
    // numbers up to 16777216; beyond that, neighbouring scores can compare as equal.
    if (static_cast<float>(score) > profile->bestScore) {
        profile->bestScore = static_cast<float>(score);
        const float labelHeight = scoreLabel->getContentSize().height;
        newBest_ = OverlayPanel::newBestMark(
            this, eng::Vec2(win.width / 2, scoreLabel->getPositionY() - 1.5f * labelHeight),
            0.8f * labelHeight, 1.6f);
    }
    profile->saveData();
    return true;
}

// Stops the node but leaves it in the tree, as labels and buttons stay on show. The title's
// arrival is also the cue for the result sound.
void gameOverLayer::releaseAnimate(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->unscheduleAllSelectors();
    if (node->getTag() == kTitleTag) playSoundEffect(SoundCue::ResultShown);
}

// Must run only once per result, since each run would add the reward to the profile again.
void gameOverLayer::flyScore(eng::Node* /*scoreLabel*/) {
    UserData* profile = UserData::getData();
    int reward = coinReward(score, bonusCount);
    flyingNumber = makeNumber(reward);
    if (!flyingNumber) return;
    flyingNumber->setPos(scoreDisplay->getPos());
    addChild(flyingNumber, kNumberZ);
    if (reward == 0) {
        flyingNumber->setVisible(false);
        // With nothing to pay no flight starts and ScoreAnimate is not reached, so the save is
        // made here.
        profile->saveData();
        return;
    }
    // Added in long long and capped: a purse 10 below INT_MAX plus a reward of 18 ends at INT_MAX.
    profile->coins = static_cast<int>(
        std::min<long long>(static_cast<long long>(profile->coins) + reward, INT_MAX));
    // The number's digits sit at its position inside the display node, so the node itself
    // travels the distance from the score to the purse.
    eng::Vec2 distance = coinDisplay->getPos() - scoreDisplay->getPos();
    // The profile already holds the coins; the purse display and the save wait until the number
    // lands after 1 s.
    flyingNumber->runAction(eng::Sequence::create(
        eng::MoveBy::create(1.f, distance),
        eng::CallFuncN::create([this](eng::Node* node) { ScoreAnimate(node); }), nullptr));
}

void gameOverLayer::ScoreAnimate(eng::Node* node) {
    if (node) node->setVisible(false);
    UserData* profile = UserData::getData();
    // Sets the profile's total instead of adding the reward to the shown number; a negative total
    // is shown as 0.
    coinDisplay->setNum(std::max(profile->coins, 0));
    coinDisplay->run_Action([]() -> eng::Action* {
        return eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.2f),
                                     eng::ScaleTo::create(0.1f, 1.f), nullptr);
    });
    profile->saveData();
}

void gameOverLayer::playAgain_menuSelector(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // A sender that is not a node has no tag to read, so the last stage is used.
    Navigator::toShopHub(item ? item->getTag() : Navigator::lastStage());
}

void gameOverLayer::selectItemSelector(eng::Ref* sender) {
    OverlayPanel::askShell(sender);
}

void gameOverLayer::share_menuSelector(eng::Ref* /*sender*/) {
    OverlayPanel::shareScreen(this, [this](float dt) { share_callBack(dt); });
}

void gameOverLayer::share_callBack(float /*dt*/) {
    OverlayPanel::sendShare();
}
