// mission_winLayer: the result of a won mission level (see the header).
#include "mission_winLayer.h"

#include <algorithm>
#include <climits>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "OverlayPanel.h"
#include "PayStep.h"
#include "UserData.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "numProcess.h"
#include "reward_Layer.h"

namespace {
constexpr uint8_t kVeilOpacity = 150;
constexpr int kNumberZ = 2;
constexpr int kFlyingZ = 3;
constexpr int kFingerZ = 3;
constexpr int kSparks = 50;
constexpr int kFireworks = 5;
// A score this many thousands and above pays the flat award.
constexpr int kFlatFromThousands = 200;
constexpr int kFlatAward = 100;
constexpr const char* kUpdateScoreKey = "updateScore";
const eng::Vec2 kLeftMiddle(0.f, 0.5f);


// Adds in 64 bits and then clamps, so a sum past the int range cannot wrap: holding INT_MAX - 5
// and gaining 10 gives INT_MAX, and a negative sum gives 0.
int addCapped(int held, int more) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(held) + more, 0, INT_MAX));
}

float unit() {
    return CommonTools::randomValueBetween(0.f, 1.f);
}
// A draw below one half gives -1, the rest +1, so a caller can pick a direction separately for
// each axis.
float sign() {
    return CommonTools::randomValueBetween(0.f, 1.f) < 0.5f ? -1.f : 1.f;
}
}  // namespace

mission_winLayer::mission_winLayer() {
    // The interstitial is asked for as soon as the result exists, before it is built.
    NormalCrossTool::callExternal("InsertAD", "gameover", "", "");
}

mission_winLayer::~mission_winLayer() = default;

mission_winLayer* mission_winLayer::create(eng::MenuCallback restartSelector,
                                           eng::MenuCallback nextSelector, int goalScore, int score,
                                           int livesLeft, int levelId, int bonusCount) {
    return eng::createAutoreleased<mission_winLayer>(std::move(restartSelector),
                                                     std::move(nextSelector), goalScore, score,
                                                     livesLeft, levelId, bonusCount);
}

// One star for the win, one for reaching the goal score and one for exactly three lives left. With
// a goal of 5000, a score of 5200 and 2 lives the result is 2. The first level skips the test and
// rates 3, which also meets the star condition in rewardSelector.
int mission_winLayer::rating(int goalScore, int score, int livesLeft, int levelId) {
    if (levelId == kFirstLevel) return 3;
    int rated = 1;
    if (score >= goalScore) ++rated;
    if (livesLeft == 3) ++rated;
    return rated;
}

// One coin per full thousand of score plus two per bonus, with negative inputs counted as 0. A
// score of 37,500 with 4 bonuses pays 37 + 8 = 45; from 200,000 on it pays 100 whatever the bonus
// count. The 2LL makes the sum 64-bit before it is clamped to the int range.
int mission_winLayer::coinReward(int score, int bonusCount) {
    const int thousands = std::max(score, 0) / 1000;
    if (thousands >= kFlatFromThousands) return kFlatAward;
    return static_cast<int>(
        std::clamp<long long>(thousands + 2LL * std::max(bonusCount, 0), 0, INT_MAX));
}

// An id without level data gets the fallback reward, so callers never have to handle a null level.
mission_winLayer::Reward mission_winLayer::rewardOf(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    return level ? level->reward : kMissionRewardOfNoLevel;
}

// Builds the whole screen at once but leaves the buttons, chest, rating and finger hidden, tiny or
// off screen. playUpdateScore, handed to the result frame, starts the score count, and the last
// tick of updateScore brings those pieces in and pays the coins. Returns false as soon as a
// required piece cannot be made.
bool mission_winLayer::init(eng::MenuCallback restartSelector, eng::MenuCallback nextSelector,
                            int goalScore, int score_, int livesLeft, int levelId_,
                            int bonusCount_) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    UserData* profile = UserData::getData();
    DBTool* db = DBTool::getdata();

    bonusCount = bonusCount_;
    score = std::max(score_, 0);
    levelId = levelId_;
    // Read before this game's stars are written below, so it keeps the earlier result;
    // rewardSelector accepts three stars from either one.
    storedStars = db->getStarOfMission(levelId);
    // Either record is enough to count the chest as taken: the database row or the flag kept in
    // the profile.
    rewardTaken = db->getRewardOfMission(levelId) == 1 || UserData::isChestTaken(levelId) ? 1 : 0;

    OverlayPanel::ResultFrame frame = OverlayPanel::buildResultFrame(
        this, "pb_win.png", 0, [this](eng::Node* n) { playUpdateScore(n); });
    if (!frame.veil) return false;
    veil = frame.veil;
    panelBatch = frame.panelBatch;
    labelBatch = frame.labelBatch;
    head = frame.head;
    strip_ = frame.strip;
    const OverlayPanel::Strip& strip = strip_;

    eng::Sprite* scoreLabel = OverlayPanel::frameSprite("pb_score.png");
    scoreLabel->setAnchorPoint(kLeftMiddle);
    scoreLabel->setPosition(strip.left->getPositionX() + strip.left->getContentSize().width,
                            0.6f * win.height);
    labelBatch->addChild(scoreLabel);
    scoreLabel_ = scoreLabel;
    scoreDisplay = OverlayPanel::number(0);
    if (!scoreDisplay) return false;
    scoreDisplay->setAnchPos(kLeftMiddle);
    scoreDisplay->setPos(eng::Vec2(win.width / 2, scoreLabel->getPositionY()));
    addChild(scoreDisplay, kNumberZ);

    const float buttonY = 0.12f * win.height;
    menuButton = OverlayPanel::button("pb_bt_menu.png",
                                      menu_selector(this, &mission_winLayer::main_menuSelector));
    restartButton = OverlayPanel::button("pb_bt_restart.png", std::move(restartSelector));
    nextButton = OverlayPanel::button("pb_bt_next.png", std::move(nextSelector));
    OverlayPanel::ShellButtons shell = OverlayPanel::shellButtons(
        strip, menu_selector(this, &mission_winLayer::selectItemSelector),
        menu_selector(this, &mission_winLayer::share_menuSelector));
    if (!menuButton || !restartButton || !nextButton || !shell.more) return false;
    // The three buttons side by side inside the panel's border, a little apart: at their
    // full size they would touch and the outer two would cross the panel's edges.
    const float border = strip.left->getContentSize().width;
    const float inner = strip.right->getBoundingBox().getMaxX() -
                        strip.left->getBoundingBox().getMinX() - 2.f * border;
    const float buttonGap = 0.02f * win.width;
    const float buttonWidth = restartButton->getContentSize().width;
    // Never enlarges, only shrinks. With an inner width of 560, a gap of 10 and buttons 200 wide,
    // share is (560 - 20) / 600 = 0.9, and the centres end up 0.9 * 200 + 10 = 190 apart.
    const float share = std::min(1.f, (inner - 2.f * buttonGap) / (3.f * buttonWidth));
    // The pictures are drawn smaller, not the buttons: a press scales a button to 1.
    for (eng::MenuItemSprite* b : {menuButton, restartButton, nextButton}) {
        for (eng::Node* image : {b->getNormalImage(), b->getSelectedImage()})
            if (image) image->setScale(share);
        // The content size shrinks together with the pictures, so the button's own bounds match
        // what is drawn. The chest's position below is worked out from this reduced height, so
        // this has to come first.
        const eng::Size size = b->getContentSize();
        b->setContentSize(eng::Size(share * size.width, share * size.height));
    }
    const float step = share * buttonWidth + buttonGap;
    menuButton->setPosition(win.width / 2 - step, buttonY);
    restartButton->setPosition(win.width / 2, buttonY);
    nextButton->setPosition(win.width / 2 + step, buttonY);
    // The handlers receive the button as sender and can read the level from its tag. The next
    // button also carries this level's id, not the following one's.
    restartButton->setTag(levelId);
    nextButton->setTag(levelId);
    // Scale 0 keeps the three buttons out of sight until updateScore grows them to 1.
    for (eng::MenuItemSprite* b : {menuButton, restartButton, nextButton}) b->setScale(0.f);
    menu = alertMenu::menuWithItems(menuButton, restartButton, nextButton, shell.more, shell.rate,
                                    shell.share, nullptr);
    // Starts empty and gets the chest only when the first level's hint is shown; otherwise it
    // stays empty.
    rewardMenu = alertMenu::menuWithItems(nullptr);
    if (!menu || !rewardMenu) return false;
    menu->setBackItem(menuButton);
    // The keys start on the next level, once the button has come in.
    menu->setFocusedItem(nextButton);
    menu->setPosition(0, 0);
    veil->addChild(menu, 1);
    rewardMenu->setPosition(0, 0);
    addChild(rewardMenu);

    // The chest stands just above the restart button.
    eng::Sprite* chestSize = OverlayPanel::frameSprite("pb_reward1.png");
    const eng::Vec2 chestAt(
        win.width / 2, restartButton->getPositionY() + restartButton->getContentSize().height / 2 +
                           0.01f * win.height + chestSize->getContentSize().height / 2);
    // The first win of the first level teaches the chest: everything else waits under a
    // veil until it has been opened. The veil registers after the buttons' menu and before
    // the chest's, so it eats every touch but the chest's.
    if (levelId == kFirstLevel && rewardTaken == 0) {
        hintVeil = EatTouchLayer::create(eng::Color4B{10, 10, 10, kVeilOpacity});
        finger = OverlayPanel::frameSprite("finger_1.png");
        if (!hintVeil) return false;
        // Stays hidden while the score counts; visible_sel shows it once the chest has grown to
        // full size.
        hintVeil->setVisible(false);
        veil->addChild(hintVeil, 1);
        finger->setVisible(false);
        finger->setPosition(chestAt);
        addChild(finger, kFingerZ);
    }

    // A taken reward is never granted again: its chest shows open and has no action.
    if (rewardTaken == 1) {
        rewardButton = OverlayPanel::button("pb_reward2.png", {});
    } else {
        rewardButton = OverlayPanel::button("pb_reward1.png",
                                            menu_selector(this, &mission_winLayer::rewardSelector));
    }
    if (!rewardButton) return false;
    rewardButton->setPosition(chestAt);
    rewardButton->setScale(0.f);
    rewardButton->setTag(levelId);
    // Keys reach only the topmost menu: the chest has a menu of its own while it is the one
    // thing to press (the first level's hint); otherwise it sits with the other buttons so
    // keys reach them all.
    (hintVeil ? rewardMenu : menu)->addChild(rewardButton);

    // Uses the member score, already raised to at least 0, not the raw argument.
    stars = rating(goalScore, score, livesLeft, levelId);
    // Stars are written only when they beat the stored number, so a poor replay cannot lower an
    // earlier result.
    if (stars > storedStars) db->updateMission_star(levelId, stars);

    // The empty row, and the stars earned falling onto it one a second.
    float starX = head->getPositionX() - head->getContentSize().width / 2;
    for (int k = 1; k <= 3; ++k) {
        eng::Sprite* empty = OverlayPanel::frameSprite("pb_big_nstar.png");
        empty->setPosition(starX, 0.45f * win.height);
        // Kept for markNewBest, which measures the free space above this row.
        starRowY_ = empty->getPositionY();
        starHeight_ = empty->getContentSize().height;
        labelBatch->addChild(empty, 1);
        starX += 1.5f * empty->getContentSize().width;
        if (k > stars) continue;
        eng::Sprite* full = OverlayPanel::frameSprite("pb_big_star.png");
        // Starts one window height above the top edge and five times its size, then drops in 0.05
        // s. Star k waits k seconds, so the landings come at about 1.05, 2.05 and 3.05 s. The tag
        // k picks the sound in playParticle.
        full->setPosition(win.width / 2, 2.f * win.height);
        full->setScale(5.f);
        labelBatch->addChild(full, 1, k);
        full->runAction(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(k)),
            eng::Spawn::create(eng::MoveTo::create(0.05f, empty->getPosition()),
                               eng::ScaleTo::create(0.05f, 1.2f), nullptr),
            // The landed star covers its empty one whole.
            eng::CallFuncN::create([empty](eng::Node*) { empty->setVisible(false); }),
            eng::CallFuncN::create([this](eng::Node* n) { playParticle(n); }),
            eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    }

    const char* ratingFrame = stars == 3   ? "pb_yc_1.png"
                              : stars == 2 ? "pb_yc_2.png"
                                           : "pb_yc_3.png";
    ratingPicture = OverlayPanel::frameSprite(ratingFrame);
    ratingPicture->setScale(10.f);
    // Waits well beyond the right edge at ten times its size. updateScore later moves it to
    // ratingX_ at this same height, so the y set here is also its resting height.
    ratingPicture->setPosition(strip.right->getPositionX() + 1.5f * win.width, 0.3f * win.height);
    // It comes to rest right of the middle, inside the panel's border.
    ratingX_ = std::min(0.75f * win.width + 0.25f * ratingPicture->getContentSize().width,
                        strip.right->getBoundingBox().getMaxX() - border -
                            0.5f * ratingPicture->getContentSize().width);
    labelBatch->addChild(ratingPicture, 2, kRatingTag);
    if (stars >= 2) createStar(ratingPicture);

    if (levelId == kLastLevel) {
        // The rockets are never seen: each only marks a random spot where playParticle throws its
        // sparks. They go off half a second apart, at 5.5, 6, 6.5, 7 and 7.5 s, and no tag is set
        // on them to choose a star or rating sound.
        for (int k = 0; k < kFireworks; ++k) {
            eng::Sprite* rocket = OverlayPanel::frameSprite("pb_small_star.png");
            rocket->setVisible(false);
            rocket->setPosition(
                CommonTools::randomValueBetween(0.25f * win.width, 0.8f * win.width),
                CommonTools::randomValueBetween(0.25f * win.height, 0.8f * win.height));
            panelBatch->addChild(rocket);
            rocket->runAction(eng::Sequence::create(
                eng::DelayTime::create(5.5f + 0.5f * static_cast<float>(k)),
                eng::CallFuncN::create([this](eng::Node* n) { playParticle(n); }), nullptr));
        }
    }

    OverlayPanel::Purse purse = OverlayPanel::addPurse(this, panelBatch);
    purse_ = purse.frame;
    coinDisplay = purse.coins;
    jemDisplay = purse.jems;
    if (!coinDisplay || !jemDisplay) return false;

    // Asked after the menus and without swallowing: the finished game below still hears.
    setTouchPriority(INT_MIN + 1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    profile->saveData();
    return true;
}

bool mission_winLayer::onTouchBegan(eng::Touch* /*touch*/) {
    ENG_INFO("mission_winLayer::ccTouchBegan");
    return true;
}

// Stops the music so the counting sound is heard alone, then repeats updateScore until that method
// unschedules itself.
void mission_winLayer::playUpdateScore(eng::Node* /*node*/) {
    eng::AudioEngine::getInstance()->stopBackgroundMusic();
    playSoundEffect(SoundCue::ScoreCountsUp);
    schedule([this](float dt) { updateScore(dt); }, kUpdateScoreKey);
}

// Adds the same fraction of the score at each tick, so a large score takes as many ticks as a
// small one. The running value is a float and may be slightly off, so the last tick shows the
// exact score. A score of 0 finishes on the first tick.
void mission_winLayer::updateScore(float /*dt*/) {
    shownScore += static_cast<float>(score) / kCountFrames;
    if (shownScore < static_cast<float>(score)) {
        scoreDisplay->setNum(static_cast<long long>(shownScore));
        return;
    }
    scoreDisplay->setNum(score);
    // The count must stop here, before the award: shownScore stays at or above score, so another
    // tick would come through this branch again and pay the coins a second time.
    unscheduleAllSelectors();
    // Ends the counting sound before the sounds of the rating and the win are started below.
    eng::AudioEngine::getInstance()->stopAllEffects();

    UserData* profile = UserData::getData();
    const int reward = coinReward(score, bonusCount);
    // The coins join the profile now, but the purse shows them only when the flying number arrives
    // in playScoreAnimate.
    profile->coins = addCapped(profile->coins, reward);
    flyingNumber = OverlayPanel::number(reward);
    if (flyingNumber) {
        flyingNumber->setAnchPos(kLeftMiddle);
        flyingNumber->setPos(scoreDisplay->getPos());
        addChild(flyingNumber, kFlyingZ);
    }

    // The picture slides in and shrinks from 10 to 1 within 0.1 s, throws sparks as it lands, and
    // 0.4 s later calls playWinSound.
    ratingPicture->runAction(eng::Sequence::create(
        eng::Spawn::create(
            eng::MoveTo::create(0.1f, eng::Vec2(ratingX_, ratingPicture->getPositionY())),
            eng::ScaleTo::create(0.1f, 1.f), nullptr),
        eng::CallFuncN::create([this](eng::Node* n) { playParticle(n); }),
        eng::DelayTime::create(0.4f),
        eng::CallFuncN::create([this](eng::Node* n) { playWinSound(n); }), nullptr));

    // The entrances are staggered: the buttons are full size at 0.3 s, the chest at 0.5 s with the
    // hint veil right after it, and the finger appears at 0.6 s, so it points at a chest that is
    // already there.
    if (rewardButton) {
        rewardButton->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.4f), eng::ScaleTo::create(0.1f, 1.f),
            eng::CallFuncN::create([this](eng::Node* n) { visible_sel(n); }), nullptr));
    }
    if (finger) {
        eng::ActionInterval* wiggle = AnimationManager::playFinger();
        // An endless action never finishes and so does not fit as a step of a sequence; the
        // callback starts the wiggle on the finger separately. If no animation is available a zero
        // delay takes its place and the finger just stands still.
        finger->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.6f), eng::Show::create(),
            wiggle ? static_cast<eng::FiniteTimeAction*>(eng::CallFuncN::create([](eng::Node* n) {
                if (eng::ActionInterval* w = AnimationManager::playFinger())
                    n->runAction(eng::RepeatForever::create(w));
            }))
                   : eng::DelayTime::create(0.f),
            nullptr));
    }
    for (eng::MenuItemSprite* b : {nextButton, restartButton, menuButton}) {
        b->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                           eng::ScaleTo::create(0.1f, 1.f), nullptr));
    }

    // With nothing to fly there is no landing to save the profile, so it is saved here.
    if (reward == 0 || !flyingNumber) {
        if (flyingNumber) flyingNumber->setVisible(false);
        profile->saveData();
        return;
    }
    // The digits sit at the display's position inside its own batch, so the display node
    // itself travels the distance from the score to the purse.
    const eng::Vec2 distance = coinDisplay->getPos() - scoreDisplay->getPos();
    flyingNumber->runAction(eng::Sequence::create(
        eng::MoveBy::create(1.f, distance),
        eng::CallFuncN::create([this](eng::Node* n) { playScoreAnimate(n); }), nullptr));
}

// Runs when the flying number reaches the purse. It shows the profile's current total rather than
// adding the award, so a chest opened during the flight is already included and the two can finish
// in either order.
void mission_winLayer::playScoreAnimate(eng::Node* node) {
    if (node) node->setVisible(false);
    UserData* profile = UserData::getData();
    coinDisplay->setNum(profile->coins);
    coinDisplay->run_Action([]() -> eng::Action* {
        return eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.2f),
                                     eng::ScaleTo::create(0.1f, 1.f), nullptr);
    });
    profile->saveData();
}

// Plays the sound chosen by the node's tag, then throws kSparks small stars from its position. The
// position is used unchanged inside panelBatch, so the node's parent must share that batch's
// origin.
void mission_winLayer::playParticle(eng::Node* node) {
    if (!node) return;
    switch (node->getTag()) {
        case 1:
            playSoundEffect(SoundCue::FirstStar);
            break;
        case 2:
            playSoundEffect(SoundCue::SecondStar);
            break;
        case 3:
            playSoundEffect(SoundCue::ThirdStar);
            break;
        case kRatingTag:
            playSoundEffect(SoundCue::WinSparks);
            break;
        default:
            break;
    }
    eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 from = node->getPosition();
    for (int i = 0; i < kSparks; ++i) {
        eng::Sprite* spark = OverlayPanel::frameSprite("pb_small_star.png");
        spark->setPosition(from);
        spark->setScale(0.5f + 0.3f * unit());
        panelBatch->addChild(spark, 2, kSparkTag);
        // Each spark lives between 0.5 and 1.5 s and travels 0.05 to 1.05 window sizes along each
        // axis; the fixed part keeps it from staying on the spot.
        const float life = unit() + 0.5f;
        const eng::Vec2 by(sign() * (0.05f * win.width + unit() * win.width),
                           sign() * (0.05f * win.height + unit() * win.height));
        spark->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::EaseSineOut::create(eng::MoveBy::create(life, by)),
                               eng::FadeOut::create(life), nullptr),
            eng::CallFuncN::create([this](eng::Node* n) { releaseAnimate(n); }), nullptr));
    }
}

// The closing step for both sparks and landed stars. Both have their actions stopped, but only a
// node tagged kSparkTag is removed, so the 50 sparks of a burst do not pile up in the batch.
void mission_winLayer::releaseAnimate(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->unscheduleAllSelectors();
    if (node->getTag() == kSparkTag) node->removeFromParentAndCleanup(true);
}

void mission_winLayer::playWinSound(eng::Node* /*node*/) {
    if (stars == 3) playSoundEffect(SoundCue::MissionWon);
}

void mission_winLayer::createStar(eng::Node* picture) {
    if (!picture) return;
    const eng::Size size = picture->getContentSize();
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* sparkle = OverlayPanel::frameSprite("pb_tx_star1.png");
        sparkle->setPosition(0.23f * size.width * static_cast<float>(i + i % 2),
                             0.7f * size.height - 0.36f * size.height * static_cast<float>(i / 2));
        picture->addChild(sparkle);
        eng::ActionInterval* twinkle = AnimationManager::playZhangZiAnimate(0.1f);
        // Waits of 0.1 to 0.4 s keep the sparkles out of step. The wait is part of the repeated
        // sequence, so it also separates one twinkle from the next.
        eng::FiniteTimeAction* wait = eng::DelayTime::create(static_cast<float>(i) / 10.f + 0.1f);
        sparkle->runAction(
            eng::RepeatForever::create(twinkle ? eng::Sequence::create(wait, twinkle, nullptr)
                                               : static_cast<eng::FiniteTimeAction*>(wait)));
    }
}

void mission_winLayer::visible_sel(eng::Node* /*node*/) {
    if (hintVeil) hintVeil->setVisible(true);
}

// Switches both menus because the chest may sit in either one.
void mission_winLayer::setMenusEnabled(bool enabled) {
    menu->setEnabled(enabled);
    rewardMenu->setEnabled(enabled);
}

void mission_winLayer::rewardSelector(eng::Ref* sender) {
    // The first press ends the hint whatever the pop-up will say. Both pointers are cleared
    // because the removed nodes may be gone, and later code tests them for null.
    if (hintVeil) {
        rewardButton->setEnabled(true);
        if (finger) finger->removeFromParentAndCleanup(true);
        hintVeil->removeFromParentAndCleanup(true);
        finger = nullptr;
        hintVeil = nullptr;
    }
    if (rewardPopup) return;  // one pop-up at a time
    // Keeps the buttons beneath the pop-up from being pressed. They must be enabled again on each
    // way out: in rewardClose_sel, or below when no pop-up could be made.
    setMenusEnabled(false);
    auto* item = dynamic_cast<eng::Node*>(sender);
    const int id = item ? item->getTag() : levelId;
    // Three stars from this game or from an earlier one will do, so a one-star replay can still
    // open a chest earned before.
    if (stars == 3 || storedStars == 3) {
        const std::optional<std::string> text = whichMissionReward(id);
        // A reward the disk refused is not given; the chest stays for another try.
        rewardPopup =
            text ? reward_Layer::create(this, text->c_str(), "pb_yes.png",
                                        &mission_winLayer::rewardClose_sel, kRewardGrantedTag)
                 : reward_Layer::create(this, "The reward could not be saved.", "pb_no.png",
                                        &mission_winLayer::rewardClose_sel, kRewardRefusedTag);
    } else {
        rewardPopup = reward_Layer::create(this, "Get 3 stars to receive rewards!", "pb_no.png",
                                           &mission_winLayer::rewardClose_sel, kRewardRefusedTag);
    }
    if (rewardPopup) {
        addChild(rewardPopup, 5);
    } else {
        setMenusEnabled(true);
    }
}

// Closes the pop-up and frees the menus. The granted tag swaps the chest button for a plain open
// picture; with the refused tag the button stays and can be pressed again.
void mission_winLayer::rewardClose_sel(eng::Ref* sender) {
    if (rewardPopup) rewardPopup->removeFromParentAndCleanup(true);
    rewardPopup = nullptr;
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item && item->getTag() == kRewardGrantedTag && rewardButton) {
        rewardButton->removeFromParentAndCleanup(true);
        rewardButton = nullptr;
        eng::Size win = eng::Director::getInstance()->getWinSize();
        openedChest = OverlayPanel::frameSprite("pb_reward2.png");
        openedChest->setPosition(win.width / 2,
                                 0.12f * win.height + openedChest->getContentSize().height);
        labelBatch->addChild(openedChest);
    }
    setMenusEnabled(true);
}

// Pays the level's chest and returns the text for the pop-up, or nullopt when the commit fails. If
// the chest is already recorded as taken it pays nothing but still returns the text and refreshes
// the purse.
std::optional<std::string> mission_winLayer::whichMissionReward(int id) {
    UserData* profile = UserData::getData();
    DBTool* db = DBTool::getdata();
    const Reward reward = rewardOf(id);
    // The chest's action may only pay once, whatever the pop-ups did in between. The coins
    // and the chest's flag go together (the flag is kept in the profile too, so that a
    // database set up again from the shipped one never pays the chest twice).
    if (db->getRewardOfMission(id) != 1 && !UserData::isChestTaken(id)) {
        // Opened before the first change and committed after the last, so coins, jems, the
        // profile's flag and the database row belong to one step.
        PayStep step;
        profile->coins = addCapped(profile->coins, reward.coins);
        profile->jems = addCapped(profile->jems, reward.jems);
        UserData::storeChestTaken(id);
        step.write({DBTool::Change::Kind::MissionReward, id, 1, 0});
        // Leaves before rewardTaken and the purse displays are touched, so the screen does not
        // show a reward that was not stored.
        if (!step.commit()) return std::nullopt;
    }
    rewardTaken = 1;
    coinDisplay->setNum(profile->coins);
    jemDisplay->setNum(profile->jems);
    return reward.text;
}

void mission_winLayer::main_menuSelector(eng::Ref* /*sender*/) {
    playMusicEffect(Music::Menu);
    Navigator::toWorldSelection();
}

void mission_winLayer::selectItemSelector(eng::Ref* sender) {
    OverlayPanel::askShell(sender);
}

// Sharing takes two stages: shareScreen receives a callback, and share_callBack then does the
// sending.
void mission_winLayer::share_menuSelector(eng::Ref* /*sender*/) {
    OverlayPanel::shareScreen(this, [this](float dt) { share_callBack(dt); });
}

void mission_winLayer::share_callBack(float /*dt*/) {
    OverlayPanel::sendShare();
}

// Does nothing before init has made the score label, when a mark already exists, or when the rows
// leave no room. With the label's bottom at 400, the star row at 270 and stars 100 high, above is
// 270 + 60 = 330, the gap is 70 and the mark is centred at 365.
void mission_winLayer::markNewBest() {
    if (newBest_ || !scoreLabel_) return;
    // In the space between the score row and the landed stars (drawn at 1.2 times their size).
    const float below = scoreLabel_->getPositionY() - scoreLabel_->getContentSize().height / 2;
    const float above = starRowY_ + 0.6f * starHeight_;
    const float gap = below - above;
    if (gap <= 0.f) return;
    // The middle term turns the count's ticks into seconds at 60 ticks a second; the other two add
    // 0.6 s, so that the mark comes after the counting.
    const float wait = 0.4f + kCountFrames / 60.f + 0.2f;
    newBest_ = OverlayPanel::newBestMark(
        this, eng::Vec2(getContentSize().width / 2, above + gap / 2), 0.7f * gap, wait);
}
