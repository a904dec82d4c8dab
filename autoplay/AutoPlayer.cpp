// The built-in player: prediction of falling objects and board dragging through real touches.
#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "GangPlankSprite.h"
#include "MissionWorld.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "buyRecommend_Layer.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "magicBottle.h"
#include "mission_loseLayer.h"
#include "mission_reliveLayer.h"
#include "mission_winLayer.h"
#include "recommendLayer.h"
#include "reward_Layer.h"

using namespace eng;

namespace {
constexpr int kReviveCost = 15;
// Objects meeting the board's height within this many frames of each other are caught together.
constexpr float kTogether = 3.f;
// Frames a pan takes to shake off.
constexpr float kShakeFrames = 8.f;
// How far ahead a flight is followed (a throw lasts at most a few seconds).
constexpr int kHorizon = 400;

// The skills, in the order of Skill. Still moves only to shake off a pan.
constexpr AutoPlayer::Limits kLimits[] = {
    {12, 3.7f, 0.19f, 0.f},    // strong
    {15, 2.6f, 0.24f, 0.01f},  // medium
    {24, 1.6f, 0.30f, 0.03f},  // careless
    {12, 3.7f, 0.f, 0.f},      // still
};
}  // namespace

const AutoPlayer::Limits& AutoPlayer::limitsOf(Skill skill) {
    return kLimits[static_cast<int>(skill)];
}

AutoPlayer::AutoPlayer(Options options)
    : options_(options), draws_(eng::Random::instance().split(eng::Random::StreamKey::Player)) {}

float AutoPlayer::unit() {
    // (0, 1]: the logarithm of Box-Muller never sees 0.
    return static_cast<float>((draws_.next() >> 40) + 1) / static_cast<float>(1ull << 24);
}

float AutoPlayer::gaussian() {
    // Box-Muller.
    const float u = unit(), v = unit();
    return std::sqrt(-2.f * std::log(u)) * std::cos(6.2831853f * v);
}

BaseScene* AutoPlayer::findGame() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<BaseScene*>(child); game && game->board) return game;
    return nullptr;
}

MissionWorld* AutoPlayer::findMissionMap() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<MissionWorld*>(child); map && !map->board) return map;
    return nullptr;
}

void AutoPlayer::emit(InputEvent::Type type, const Vec2& design) {
    const Vec2 px = Director::getInstance()->convertToUI(design);
    if (out_) out_->push_back(InputEvent::touch(type, px.x, px.y, touchId_));
}

void AutoPlayer::touchDown(const Vec2& design) {
    finger_ = design;
    ++touchId_;
    emit(InputEvent::Type::TouchDown, design);
    down_ = true;
}

void AutoPlayer::touchMove(const Vec2& design) {
    finger_ = design;
    emit(InputEvent::Type::TouchMove, design);
}

void AutoPlayer::touchUp() {
    if (!down_) return;
    emit(InputEvent::Type::TouchUp, finger_);
    down_ = false;
}

void AutoPlayer::tap(const Vec2& design) {
    touchUp();
    touchDown(design);
    touchUp();
}

bool AutoPlayer::track(const Node* node) {
    Track& t = tracks_[node];
    if (t.lastFrame != frame_ - 1) {
        // New, or an address reused by another node: it is noticed (or not) and judged anew.
        t.samples = 0;
        const Limits& l = limitsOf(options_.skill);
        t.aimOffset = l.aimSpread * gaussian();
        t.ignored = unit() < l.ignoreChance;
    }
    t.p2 = t.p1;
    t.p1 = t.p0;
    t.p0 = node->getPosition();
    t.samples = std::min(t.samples + 1, 3);
    t.lastFrame = frame_;
    return !t.ignored;
}

bool AutoPlayer::predict(const Node* node, float low, float high, float bandLow, float bandHigh,
                         Target& out) {
    const Track& t = tracks_[node];
    if (t.samples < 2) return false;
    const Vec2 v = t.p0 - t.p1;
    const Vec2 a = t.samples >= 3 ? (t.p0 - t.p1 * 2.f + t.p2) : Vec2();
    // Not falling and not pulled down (walking in, waiting, rising at a steady rate): each
    // frame is as high as the last or higher, so if the next one is above the board's height
    // none is, and the frames need not be stepped through.
    if (v.y >= 0.f && a.y >= 0.f && t.p0.y + v.y + 0.5f * a.y + low > bandHigh) return false;
    // Step the flight frame by frame until its box has crossed the board's height: the first
    // and last frames it can touch the board. An object already below the board is gone.
    int enter = -1, exit = -1;
    for (int f = 1; f <= kHorizon; ++f) {
        const float ff = static_cast<float>(f);
        const float y = t.p0.y + v.y * ff + 0.5f * a.y * ff * ff;
        const bool in = y + low <= bandHigh && y + high >= bandLow;
        if (in) {
            if (enter < 0) enter = f;
            exit = f;
        } else if (enter >= 0 || y + high < bandLow) {
            break;
        }
    }
    if (enter < 0) return false;
    out.enter = static_cast<float>(enter);
    out.exit = static_cast<float>(exit);
    out.x = t.p0.x + v.x * out.enter;
    out.vx = v.x;
    return true;
}

float AutoPlayer::chooseBoardX(BaseScene* game) {
    GangPlankSprite* board = game->board;
    const Size win = Director::getInstance()->getWinSize();
    const float boardHalfHeight = board->getContentSize().height * 0.5f;
    const float bandLow = board->baseY - boardHalfHeight, bandHigh = board->baseY + boardHalfHeight;
    const float boardHalf = board->getContentSize().width * 0.5f;
    const bool bombSafe = board->isProtected || board->kind == GANGPLANK_3;
    const bool spellSafe = board->isProtected || board->kind == GANGPLANK_5;

    // A landing pushes the board down for the rest of its frame: a hazard just below it still
    // meets it.
    const float hazardLow = bandLow - 0.04f * win.height;
    std::vector<Target>& wanted = wanted_;
    std::vector<Target>& hazards = hazards_;
    wanted.clear();
    hazards.clear();
    // What is decided now moves the board `delay` frames later: plan for then, and leave what
    // is gone by then to the earlier decisions.
    const Limits& limits = limitsOf(options_.skill);
    const float delay = static_cast<float>(limits.reactionFrames);
    const float boardWidth = 2.f * boardHalf;
    auto consider = [&](const Node* node, float low, float high, bool isWanted, bool isVegetable,
                        float halfWidth, bool isBottle = false, bool isBomb = false) {
        if (!track(node)) return;
        Target t;
        if (!predict(node, low, high, isWanted ? bandLow : hazardLow, bandHigh, t)) return;
        t.enter -= delay;
        t.exit -= delay;
        if (t.exit < 1.f) return;
        // The aim is off where the board is put to catch; what must be dodged is given room.
        if (isWanted) t.x += tracks_[node].aimOffset * boardWidth;
        t.wanted = isWanted;
        t.vegetable = isVegetable;
        t.bottle = isBottle;
        t.bomb = isBomb;
        t.halfWidth = halfWidth;
        (isWanted ? wanted : hazards).push_back(t);
    };
    for (VegetableSprite* v : game->vegetables) {
        if (v->isSaved) continue;
        const Size s = v->getContentSize();
        const bool spoiled = v->kind == VEGETABLE_15;
        consider(v, 0.f, 0.25f * s.height, !spoiled, !spoiled, s.width * 0.5f);
    }
    for (ballSprite* b : game->balls) {
        if (b->isCaught) continue;
        const float r = b->radius();
        const bool bomb = b->kind == BALL_5 && !bombSafe;
        consider(b, -r, r, !bomb, false, r, false, bomb);
    }
    for (magicBottle* m : game->bottles) {
        if (m->isCaught || spellSafe) continue;
        const Rect box = m->getBoundingBox();
        const float y = m->getPositionY();
        consider(m, box.getMinY() - y, box.getMaxY() - y, false, false, box.size.width * 0.5f,
                 true);
    }

    // What is caught first: whatever can touch the board on the next frame, vegetables before
    // balls (a lost vegetable costs a heart) and the soonest gone first; else the next to come.
    const float lo = 0.22f * win.width + 1.f, hi = 0.78f * win.width - 1.f;
    const float margin = 0.008f * win.width;  // the prediction is a point or two off
    std::sort(wanted.begin(), wanted.end(), [](const Target& a, const Target& b) {
        const bool nowA = a.enter <= 1.f, nowB = b.enter <= 1.f;
        if (nowA != nowB) return nowA;
        if (nowA && a.vegetable != b.vegetable) return a.vegetable;
        return nowA ? a.exit < b.exit : a.enter < b.enter;
    });
    float left = lo, right = hi;
    if (!wanted.empty()) {
        const Target& first = wanted.front();
        const bool now = first.enter <= 1.f;
        auto window = [&](const Target& t, float& l, float& r) {
            const float at = now ? t.x + t.vx * (1.f - t.enter) : t.x;
            const float reach = std::max(1.f, (boardHalf + t.halfWidth) * (now ? 0.75f : 0.6f));
            l = at - reach, r = at + reach;
        };
        window(first, left, right);
        for (size_t i = 1; i < wanted.size(); ++i) {
            const Target& t = wanted[i];
            if (now ? t.enter > 1.f : t.enter - first.enter >= kTogether) break;
            float l2, r2;
            window(t, l2, r2);
            l2 = std::max(left, l2), r2 = std::min(right, r2);
            if (l2 <= r2) left = l2, right = r2;
        }
        left = std::clamp(left, lo, hi);
        right = std::clamp(right, lo, hi);
        if (left > right) std::swap(left, right);
    }
    // Candidates across the catch window first, then across the whole drag range. A hazard that
    // can touch the board on the coming frames outweighs any catch, except a bottle when a
    // vegetable is caught now and the pan can be shaken off before the next one comes: a pan
    // for a moment costs nothing, a lost vegetable a heart.
    const bool catchingNow = !wanted.empty() && wanted.front().enter <= 1.f;
    // Every skill keeps the board clear of what it sees coming in the next half second (from
    // what it sees now: the frames of its reaction are already decided).
    const float lookAhead = static_cast<float>(kLookAheadFrames) - delay;
    bool panIsCheap = catchingNow && wanted.front().vegetable;
    for (const Target& t : wanted)
        if (t.vegetable && t.enter > 1.f && t.enter <= kShakeFrames) panIsCheap = false;
    const float centre = (left + right) * 0.5f;
    const float current = board->getPositionX();
    // Where the board will be when this decision moves it: where the decisions before it are
    // taking it. From there it moves at the hand's speed, under whatever falls on its way.
    const float start = aims_.empty() ? current : std::clamp(aims_.back(), lo, hi);
    const float speed = handSpeed(win.width);
    // Where the board may stand: across the catch window, across the drag range, and just
    // clear of each hazard on either side.
    std::vector<float>& candidates = candidates_;
    candidates.clear();
    for (int i = 0; i <= 16; ++i)
        candidates.push_back(left + (right - left) * static_cast<float>(i) / 16.f);
    const size_t inWindowCount = candidates.size();
    for (int i = 0; i <= 15; ++i)
        candidates.push_back(lo + (hi - lo) * static_cast<float>(i) / 15.f);
    for (const Target& h : hazards) {
        if (h.enter > lookAhead) continue;
        const float x = h.x + h.vx * (std::max(1.f, h.enter) - h.enter);
        const float clear = boardHalf + h.halfWidth + 2.f * margin;
        for (float c : {x - clear, x + clear})
            if (c >= lo && c <= hi) candidates.push_back(c);
    }
    float best = centre, bestScore = -1e9f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float x = candidates[i];
        const bool inWindow = i < inWindowCount || (x >= left && x <= right);
        float score = 0.f;
        for (const Target& h : hazards) {
            float clearance = 1e6f;
            for (float f = std::max(1.f, h.enter); f <= std::min(h.exit, lookAhead); ++f) {
                const float hx = h.x + h.vx * (f - h.enter);
                const float reach = boardHalf + h.halfWidth;
                const float at = start + std::clamp(x - start, -speed * f, speed * f);
                const float gap = std::fabs(hx - at) - reach;
                clearance = std::min(clearance, gap);
            }
            // Between two hazards, the one met least deeply; a bomb ends the game.
            if (clearance < margin)
                score -= h.bottle && panIsCheap ? 500.f : (h.bomb ? 1e7f : 1e6f) - 1e3f * clearance;
        }
        if (!wanted.empty()) {
            // Where the board is when the first catch comes: within its window if it can be.
            const float f = std::max(1.f, wanted.front().enter);
            const float at = start + std::clamp(x - start, -speed * f, speed * f);
            const bool inTime = at >= left && at <= right;
            score += (inWindow && inTime ? 1000.f : 0.f) - std::fabs(at - centre) -
                     0.01f * std::fabs(x - centre);
        }
        if (wanted.empty()) score -= std::fabs(x - current) * 0.1f;  // idle: stay put
        if (score > bestScore) bestScore = score, best = x;
    }
    return best;
}

float AutoPlayer::handSpeed(float width) const {
    float speed = limitsOf(options_.skill).topSpeed;
    if (options_.input == Input::Keys) speed = std::min(speed, BaseScene::kKeyTopSpeed);
    return speed * width / 60.f;
}

void AutoPlayer::pressKey(KeyCode key) {
    if (!out_) return;
    out_->push_back(InputEvent::keyPress(key));
    out_->push_back(InputEvent::keyRelease(key));
}

void AutoPlayer::holdKey(int dir) {
    if (dir == heldKey_) {
        if (dir != 0) ++heldFrames_;
        return;
    }
    if (out_ && heldKey_ != 0)
        out_->push_back(InputEvent::keyRelease(heldKey_ < 0 ? KeyCode::Left : KeyCode::Right));
    if (out_ && dir != 0)
        out_->push_back(InputEvent::keyPress(dir < 0 ? KeyCode::Left : KeyCode::Right));
    heldKey_ = dir;
    heldFrames_ = dir != 0 ? 1 : 0;
}

void AutoPlayer::steerByKeys(float delta, float width) {
    // The board's step in the coming frame if the key is (still, or newly) held: it starts at a
    // share of the top speed and speeds up (BaseScene's key drive).
    const int dir = delta > 0.f ? 1 : -1;
    const int frames = dir == heldKey_ ? heldFrames_ : 0;
    const float ramp = static_cast<float>(frames) / 60.f / BaseScene::kKeyRamp;
    const float share =
        std::min(1.f, BaseScene::kKeyStartShare + (1.f - BaseScene::kKeyStartShare) * ramp);
    const float step = share * BaseScene::kKeyTopSpeed * width / 60.f;
    // Held while the step brings the board nearer; let go when it would overshoot by more.
    holdKey(std::fabs(delta) > 0.5f * step ? dir : 0);
}

bool AutoPlayer::tapItem(MenuItem* item) {
    if (!item || !item->isEnabled()) return false;
    for (const Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // A button in a switched-off menu (a pop-up over it) answers nothing.
    if (auto* menu = dynamic_cast<const Menu*>(item->getParent()); menu && !menu->isEnabled())
        return false;
    const Size s = item->getContentSize();
    tap(item->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f)));
    cooldown_ = 20;
    return true;
}

void AutoPlayer::answerMap(MissionWorld* map) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* alert =
            dynamic_cast<AlertLayer*>(scene->getChildByTag(BaseMissionScene::kNoCoinsAlertTag))) {
        tapItem(alert->getFirstButton());
        return;
    }
    if (buyRecommend_Layer* buy = map->buyRecommendPopup) {
        // The first recommendation ever is not to be refused: it waits for the board.
        MenuItem* no = buy->getNoButton();
        const bool refuse = !options_.takeRecommendation && !forcedOffer_ && no && no->isEnabled();
        tapItem(refuse ? no : buy->getYesButton());
        return;
    }
    if (recommendLayer* offer = map->recommendPopup) {
        // The first recommendation ever wants its board looked at: the start waits for it.
        const bool forced = offer->getMenu() && !offer->getMenu()->isEnabled();
        if (options_.takeRecommendation || forced) {
            if (tapItem(offer->getBoardButton())) forcedOffer_ = forced;
            return;
        }
        tapItem(offer->getStartButton());
    }
}

void AutoPlayer::answerResult(BaseScene* game) {
    for (Node* child : game->getChildren()) {
        if (auto* win = dynamic_cast<mission_winLayer*>(child)) {
            if (reward_Layer* popup = win->getRewardPopup()) {
                tapItem(popup->getButton());
            } else if (win->getHintVeil() && win->getHintVeil()->isVisible()) {
                tapItem(win->getRewardButton());  // the first level's chest comes first
            } else {
                tapItem(win->getNextButton());
            }
            return;
        }
        if (auto* lose = dynamic_cast<mission_loseLayer*>(child)) {
            tapItem(lose->getRestartButton());
            return;
        }
    }
}

void AutoPlayer::step(std::vector<InputEvent>& out) {
    out_ = &out;
    ++frame_;
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    BaseScene* game = findGame();
    if (!game || game->getGameState() != BaseScene::GameState::Running) holdKey(0);
    if (!game) {
        touchUp();
        if (MissionWorld* map = findMissionMap()) answerMap(map);
        return;
    }
    GangPlankSprite* board = game->board;
    const Size win = Director::getInstance()->getWinSize();
    switch (game->getGameState()) {
        case BaseScene::GameState::Waiting:
            aims_.clear();
            if (options_.input == Input::Keys) {
                // Enter starts the game once its hint is up.
                if (frame_ % 30 == 0) pressKey(KeyCode::Enter);
                return;
            }
            // A hint may eat the first touches: lift the finger and try again now and then.
            if (down_ && frame_ % 30 == 0) touchUp();
            if (!down_) touchDown(board->getPosition());
            return;
        case BaseScene::GameState::Running:
            break;
        case BaseScene::GameState::Revive: {
            touchUp();
            mission_reliveLayer* offer = game->reliveLayer;
            if (!offer) return;
            const bool revive = options_.takeRevive && UserData::getData()->jems >= kReviveCost;
            MenuItem* button = revive ? offer->getReviveItem() : offer->getSkipItem();
            if (!button) return;
            const Size s = button->getContentSize();
            tap(button->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f)));
            cooldown_ = 10;
            return;
        }
        case BaseScene::GameState::Won:
        case BaseScene::GameState::Lost:
            touchUp();
            if (++resultFrames_ < kResultFrames) return;
            if (options_.endAfterMission) {
                if (Application* app = Application::getInstance()) app->quit();
                return;
            }
            answerResult(game);
            return;
        case BaseScene::GameState::Paused:
        case BaseScene::GameState::Ended:
            touchUp();
            return;
    }
    const bool keys = options_.input == Input::Keys;
    if (!keys) {
        // Keep the finger on the board; put it back down if a drag ran into the bounds.
        if (!down_ || std::fabs(finger_.x - board->getPositionX()) > 0.1f * win.width)
            touchUp(), touchDown(board->getPosition());
    }

    if (board->isPan) {
        // Shake it off: every move reverses the direction.
        shakeStep_ = shakeStep_ > 0 ? -1 : 1;
        if (keys)
            holdKey(shakeStep_);
        else
            touchMove(finger_ + Vec2(static_cast<float>(shakeStep_) * 0.04f * win.width, 0));
        return;
    }
    if (options_.skill == Skill::Still) {
        if (keys) holdKey(0);
        return;
    }
    // What was decided `reaction` frames ago moves the board now.
    aims_.push_back(chooseBoardX(game));
    const size_t reaction = static_cast<size_t>(limitsOf(options_.skill).reactionFrames);
    while (aims_.size() > reaction + 1) aims_.erase(aims_.begin());
    const float target = aims_.front();
    const float most = handSpeed(win.width);
    const float delta = std::clamp(target - board->getPositionX(), -most, most);
    if (keys)
        steerByKeys(delta, win.width);
    else if (std::fabs(delta) > 0.25f)
        touchMove(finger_ + Vec2(delta, 0));
    // Forget objects that are gone.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.lastFrame < frame_ - 1 ? tracks_.erase(it) : std::next(it);
}
