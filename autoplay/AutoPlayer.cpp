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
#include "engine/MenuItem.h"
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
// Hazards this close in time decide where the board must not be.
constexpr float kHazardFrames = 6.f;
}  // namespace

AutoPlayer::AutoPlayer(Options options) : options_(options) {}

BaseScene* AutoPlayer::findGame() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<BaseScene*>(child); game && game->getBoard()) return game;
    return nullptr;
}

MissionWorld* AutoPlayer::findMissionMap() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<MissionWorld*>(child); map && !map->getBoard()) return map;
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

void AutoPlayer::track(const Node* node) {
    Track& t = tracks_[node];
    if (t.lastFrame != frame_ - 1) t.samples = 0;  // new, or an address reused by another node
    t.p2 = t.p1;
    t.p1 = t.p0;
    t.p0 = node->getPosition();
    t.samples = std::min(t.samples + 1, 3);
    t.lastFrame = frame_;
}

bool AutoPlayer::predict(const Node* node, float bottomOffset, float boardTop, Target& out) {
    const Track& t = tracks_[node];
    if (t.samples < 2) return false;
    const Vec2 v = t.p0 - t.p1;
    const Vec2 a = t.samples >= 3 ? (t.p0 - t.p1 * 2.f + t.p2) : Vec2();
    const float b0 = t.p0.y + bottomOffset;
    float frames = -1.f;
    if (b0 <= boardTop) {
        if (v.y < 0.f) frames = 0.f;  // at the board's height now
    } else if (std::fabs(a.y) < 1e-4f) {
        if (v.y < 0.f) frames = (boardTop - b0) / v.y;
    } else {
        // b0 + v t + a t^2 / 2 = top, descending at the crossing.
        const float A = 0.5f * a.y, B = v.y, C = b0 - boardTop;
        const float disc = B * B - 4.f * A * C;
        if (disc >= 0.f) {
            const float s = std::sqrt(disc);
            float roots[2] = {(-B - s) / (2.f * A), (-B + s) / (2.f * A)};
            std::sort(roots, roots + 2);
            for (float r : roots)
                if (r >= 0.f && v.y + a.y * r < 0.f) {
                    frames = r;
                    break;
                }
        }
    }
    if (frames < 0.f || frames > 600.f) return false;
    out.frames = frames;
    out.x = t.p0.x + v.x * frames;
    return true;
}

float AutoPlayer::chooseBoardX(BaseScene* game) {
    GangPlankSprite* board = game->getBoard();
    const Size win = Director::getInstance()->getWinSize();
    const float boardTop = board->baseY + board->getContentSize().height * 0.5f;
    const float boardHalf = board->getContentSize().width * 0.5f;
    const bool bombSafe = board->isProtected || board->kind == GANGPLANK_3;
    const bool spellSafe = board->isProtected || board->kind == GANGPLANK_5;

    std::vector<Target> wanted, hazards;
    auto consider = [&](const Node* node, float bottomOffset, bool isWanted, float halfWidth) {
        track(node);
        Target t;
        if (!predict(node, bottomOffset, boardTop, t)) return;
        t.wanted = isWanted;
        t.halfWidth = halfWidth;
        (isWanted ? wanted : hazards).push_back(t);
    };
    for (VegetableSprite* v : game->getVegetables()) {
        if (v->isSaved) continue;
        consider(v, 0.f, v->kind != VEGETABLE_15, v->getContentSize().width * 0.5f);
    }
    for (ballSprite* b : game->getBalls()) {
        if (b->isCaught) continue;
        const float r = b->radius();
        const bool good = b->kind != BALL_5 || bombSafe;
        consider(b, -r, good, r);
    }
    for (magicBottle* m : game->getBottles()) {
        if (m->isCaught || spellSafe) continue;
        const Rect box = m->getBoundingBox();
        consider(m, box.getMinY() - m->getPositionY(), false, box.size.width * 0.5f);
    }

    const float lo = 0.22f * win.width + 1.f, hi = 0.78f * win.width - 1.f;
    float left = lo, right = hi;
    if (!wanted.empty()) {
        std::sort(wanted.begin(), wanted.end(),
                  [](const Target& a, const Target& b) { return a.frames < b.frames; });
        const Target& first = wanted.front();
        // Keep a margin inside the catch window: the prediction is a frame or two early or late.
        const float reach = std::max(1.f, (boardHalf + first.halfWidth) * 0.6f);
        left = first.x - reach;
        right = first.x + reach;
        for (size_t i = 1; i < wanted.size() && wanted[i].frames - first.frames < kTogether; ++i) {
            const float r = std::max(1.f, (boardHalf + wanted[i].halfWidth) * 0.6f);
            const float l2 = std::max(left, wanted[i].x - r), r2 = std::min(right, wanted[i].x + r);
            if (l2 <= r2) left = l2, right = r2;
        }
        left = std::clamp(left, lo, hi);
        right = std::clamp(right, lo, hi);
        if (left > right) std::swap(left, right);
    }
    // Candidates across the catch window first, then across the whole drag range: a bomb about
    // to reach the board outweighs any catch.
    const float centre = (left + right) * 0.5f;
    const float current = board->getPositionX();
    float best = centre, bestScore = -1e9f;
    for (int i = 0; i <= 32; ++i) {
        const bool inWindow = i <= 16;
        const float x = inWindow ? left + (right - left) * static_cast<float>(i) / 16.f
                                 : lo + (hi - lo) * static_cast<float>(i - 17) / 15.f;
        float clearance = 1e6f;
        for (const Target& h : hazards) {
            if (h.frames > kHazardFrames) continue;
            clearance = std::min(clearance, std::fabs(h.x - x) - (boardHalf + h.halfWidth));
        }
        float score = clearance < 4.f ? -1e6f + clearance : 0.f;
        if (!wanted.empty() && inWindow) score += 1000.f - std::fabs(x - centre);
        if (wanted.empty()) score -= std::fabs(x - current) * 0.1f;  // idle: stay put
        if (score > bestScore) bestScore = score, best = x;
    }
    return best;
}

bool AutoPlayer::tapItem(MenuItem* item) {
    if (!item || !item->isEnabled()) return false;
    for (const Node* n = item; n; n = n->getParent())
        if (!n->isVisible()) return false;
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
    if (!game) {
        touchUp();
        if (MissionWorld* map = findMissionMap()) answerMap(map);
        return;
    }
    GangPlankSprite* board = game->getBoard();
    const Size win = Director::getInstance()->getWinSize();
    switch (game->getGameState()) {
        case BaseScene::GameState::Waiting:
            // A hint may eat the first touches: lift the finger and try again now and then.
            if (down_ && frame_ % 30 == 0) touchUp();
            if (!down_) touchDown(board->getPosition());
            return;
        case BaseScene::GameState::Running:
            break;
        case BaseScene::GameState::Revive: {
            touchUp();
            mission_reliveLayer* offer = game->getReliveLayer();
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
    // Keep the finger on the board; put it back down if a drag ran into the bounds.
    if (!down_ || std::fabs(finger_.x - board->getPositionX()) > 0.1f * win.width)
        touchUp(), touchDown(board->getPosition());

    if (board->isPan) {
        // Shake it off: every move reverses the direction.
        shakeStep_ = shakeStep_ > 0 ? -1 : 1;
        touchMove(finger_ + Vec2(static_cast<float>(shakeStep_) * 0.04f * win.width, 0));
        return;
    }
    float target = chooseBoardX(game);
    if (options_.skill == Skill::Careless) {
        aims_.push_back(target);
        if (aims_.size() > static_cast<size_t>(kCarelessLag)) aims_.erase(aims_.begin());
        target = aims_.front();
    }
    float delta = target - board->getPositionX();
    if (options_.skill == Skill::Careless) {
        const float most = kCarelessReach * win.width;
        delta = std::clamp(delta, -most, most);
    }
    if (std::fabs(delta) > 0.25f) touchMove(finger_ + Vec2(delta, 0));
    // Forget objects that are gone.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.lastFrame < frame_ - 1 ? tracks_.erase(it) : std::next(it);
}
