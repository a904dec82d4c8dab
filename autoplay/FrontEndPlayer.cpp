// FrontEndPlayer: the screens around the games, played by taps (see the header).
#include "FrontEndPlayer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "BaseMissionScene.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangplankShopScene.h"
#include "MissionTable.h"
#include "PropsShopScene.h"
#include "VegetableShopScene.h"
#include "MyMenu.h"
#include "UserData.h"
#include "dayLoginLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"
#include "gameOverLayer.h"
#include "mission_loseLayer.h"
#include "mission_winLayer.h"
#include "recommendLayer.h"
#include "reward_Layer.h"
#include "selectMissionScene.h"
#include "shopScene.h"
#include "vegetableMainFrame.h"

using namespace eng;

namespace {
// Frames between two screen actions: a message opens in 0.2 s, a transition takes 0.5 s.
constexpr int kActionPause = 30;
// A result is left once its buttons have come in (1.6 s).
constexpr int kResultFrames = 150;
// A challenge game ends only when it is lost: after this many frames (five minutes) of one,
// the player tires and reacts late, so a long run goes on to the result and the screens
// after it.
constexpr int kChallengeFrames = 60 * 60 * 5;
// A result's chest is waited for this long at most.
constexpr int kChestWaitFrames = 600;
// A screen without a rule gets a tap after this long.
constexpr int kUnknownScreenFrames = 600;
// Main menu items: challenge and mission mode; shell requests never pressed.
constexpr int kChallengeItem = 1;
constexpr int kMissionItem = 2;
constexpr int kShellTags[] = {6, 7, 8};
// Boards from this one on stay owned once bought.
constexpr int kFirstLastingBoard = 6;

// The first child of `parent` of kind T.
template <class T>
T* childOf(Node* parent) {
    for (Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

bool isShellRequest(int tag) {
    for (int t : kShellTags)
        if (t == tag) return true;
    return false;
}
}  // namespace

FrontEndPlayer::FrontEndPlayer(Options options) : options_(options), player_(options.play) {}

std::string FrontEndPlayer::className(const Node* node) {
    if (!node) return "";
    // Asked every frame: a type's name is worked out once.
    static std::unordered_map<const char*, std::string> known;
    const char* mangled = typeid(*node).name();
    if (auto it = known.find(mangled); it != known.end()) return it->second;
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    known.emplace(mangled, name);
    return name;
}

int FrontEndPlayer::nextMissionLevel() {
    DBTool* db = DBTool::getdata();
    int last = missionLevelIds().front();
    for (int level : missionLevelIds()) {
        if (!selectMissionScene::isWorldOpen(level / 100)) break;
        if (db->getStateOfMission(level) == 0) continue;
        if (db->getStarOfMission(level) == 0) return level;
        last = level;
    }
    return last;
}

bool FrontEndPlayer::shown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

MenuItem* FrontEndPlayer::findItem(Node* root, int tag) {
    if (!root || !root->isVisible()) return nullptr;
    if (auto* item = dynamic_cast<MenuItem*>(root))
        if (item->getTag() == tag && item->isEnabled() && dynamic_cast<Menu*>(item->getParent()))
            return item;
    for (Node* child : root->getChildren())
        if (MenuItem* found = findItem(child, tag)) return found;
    return nullptr;
}

Node* FrontEndPlayer::findMessage(Node* root) {
    if (!root || !root->isVisible()) return nullptr;
    // The last child is drawn on top: look there first.
    const auto& children = root->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Node* found = findMessage(*it)) return found;
    return dynamic_cast<AlertLayer*>(root) ? root : nullptr;
}

bool FrontEndPlayer::pressable(const MenuItem* item) {
    if (!item || !shown(item) || !item->isEnabled()) return false;
    // A button in a switched-off menu (a pop-up over it) answers nothing.
    if (auto* menu = dynamic_cast<const Menu*>(item->getParent()); menu && !menu->isEnabled())
        return false;
    // A button still growing in (or shrunk by a press) is not pressed yet.
    return item->getScale() >= 0.99f;
}

void FrontEndPlayer::drag(const Vec2& from, const Vec2& to, int frames) {
    Director* d = Director::getInstance();
    ++touchId_;
    pending_.clear();
    pending_.push_back({InputEvent::touch(InputEvent::Type::TouchDown, d->convertToUI(from).x,
                                          d->convertToUI(from).y, touchId_)});
    for (int i = 1; i <= frames; ++i) {
        const Vec2 at = d->convertToUI(from + (to - from) * (float(i) / float(frames)));
        pending_.push_back({InputEvent::touch(InputEvent::Type::TouchMove, at.x, at.y, touchId_)});
    }
    const Vec2 end = d->convertToUI(to);
    pending_.push_back({InputEvent::touch(InputEvent::Type::TouchUp, end.x, end.y, touchId_)});
}

bool FrontEndPlayer::tap(MenuItem* item) {
    if (!pressable(item)) return false;
    const Size s = item->getContentSize();
    const Vec2 px = Director::getInstance()->convertToUI(
        item->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f)));
    ++touchId_;
    out_->push_back(InputEvent::touch(InputEvent::Type::TouchDown, px.x, px.y, touchId_));
    out_->push_back(InputEvent::touch(InputEvent::Type::TouchUp, px.x, px.y, touchId_));
    rest(kActionPause);
    return true;
}

void FrontEndPlayer::step(std::vector<InputEvent>& out) {
    out_ = &out;
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.front().begin(), pending_.front().end());
        pending_.erase(pending_.begin());
        return;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<TransitionScene*>(scene) || scene->getChildren().empty()) return;
    Node* layer = scene->getChildren().front();
    const std::string name = className(layer);
    if (name != screen_) {
        screen_ = name;
        framesOnScreen_ = 0;
        screenLevel_ = 0;
        if (name == "gameMainScene") ++mainMenuVisits_;
        if (name == "vegetableMainFrame") ++stageVisits_;
    }
    ++framesOnScreen_;

    // A world map is a play layer without a board: it is played as a screen.
    if (BaseScene* game = AutoPlayer::findGame(); game && game->board) {
        onGame(out);
        return;
    }
    framesEnded_ = 0;
    framesInGame_ = 0;
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (Node* message = findMessage(scene)) {
        // Yes, or the only button: it sits at the right.
        MenuItem* right = nullptr;
        std::vector<Node*> stack{message};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* item = dynamic_cast<MenuItem*>(n); item && item->isEnabled() && shown(item))
                if (!right || item->convertToWorldSpace({}).x > right->convertToWorldSpace({}).x)
                    right = item;
            for (Node* c : n->getChildren()) stack.push_back(c);
        }
        tap(right);
        return;
    }
    if (name == "gameMainScene") return onMainMenu(layer);
    if (name == "vegetableMainFrame") return onStageSelection(layer);
    if (name == "selectMissionScene") return onWorldSelection(layer);
    if (name == "shopScene") return onShopHub(layer);
    if (auto* login = dynamic_cast<dayLoginLayer*>(layer)) {
        for (int day = 0; day < dayLoginLayer::kDays; ++day)
            if (tap(login->getDayItem(day))) return;
    }
    onUnknown(layer);
}

void FrontEndPlayer::onGame(std::vector<InputEvent>& out) {
    BaseScene* game = AutoPlayer::findGame();
    const BaseScene::GameState state = game->getGameState();
    const bool playing =
        state == BaseScene::GameState::Waiting || state == BaseScene::GameState::Running ||
        state == BaseScene::GameState::Revive || state == BaseScene::GameState::Paused;
    const bool tired =
        playing && !dynamic_cast<BaseMissionScene*>(game) && ++framesInGame_ > kChallengeFrames;
    player_.setSkill(tired ? AutoPlayer::Skill::Careless : options_.play.skill);
    // A run of one level ends on its result (the game player quits a while after it).
    if (playing || options_.play.endAfterMission) {
        framesEnded_ = 0;
        player_.step(out);
        return;
    }
    if (framesEnded_++ == 0) {
        chestTried_ = false;
        ++gamesPlayed_;
        ++gamesThisTrip_;
    }
    // A challenge result: again (through the shop hub) or back to the stage selection.
    for (Node* child : game->getChildren()) {
        auto* result = dynamic_cast<gameOverLayer*>(child);
        if (!result || !result->getMenu()) continue;
        if (framesEnded_ < kResultFrames || cooldown_-- > 0) return;
        const auto& items = result->getMenu()->getChildren();
        if (items.size() < 2) return;
        const bool again = gamesThisTrip_ < options_.gamesPerTrip;
        tap(dynamic_cast<MenuItem*>(items[again ? 0 : 1]));
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    // A mission result. The first level's chest (and the reward it pays) comes first; then
    // the next level, the same level again after a loss, or back once the trip is done.
    const bool tripDone = gamesThisTrip_ >= options_.gamesPerTrip;
    if (auto* win = childOf<mission_winLayer>(game)) {
        if (reward_Layer* popup = win->getRewardPopup(); popup && shown(popup))
            if (tapFirst(popup)) return;
        // The chest of a level rated three stars pays once: open it (once it has come in).
        MenuItem* chest = win->getRewardButton();
        const bool earned = chest && win->getRewardTaken() == 0 &&
                            (win->getStars() == 3 || win->getStoredStars() == 3);
        if (earned && !chestTried_ && framesEnded_ < kChestWaitFrames) {
            if (tap(chest)) chestTried_ = true;
            return;
        }
        tap(tripDone ? win->getMenuButton() : win->getNextButton());
        return;
    }
    if (auto* lose = childOf<mission_loseLayer>(game)) {
        tap(tripDone ? lose->getMenuButton() : lose->getRestartButton());
        return;
    }
    player_.step(out);
}

void FrontEndPlayer::onMainMenu(Node* layer) {
    gamesThisTrip_ = 0;
    const bool challengeOpen = DBTool::getdata()->getStarOfMission(missionChallengeOpener()) > 0;
    inMissionTrip_ = !challengeOpen || mainMenuVisits_ % 2 == 1;
    tap(findItem(layer, inMissionTrip_ ? kMissionItem : kChallengeItem));
}

void FrontEndPlayer::onStageSelection(Node* node) {
    auto* frame = dynamic_cast<vegetableMainFrame*>(node);
    if (!frame || !frame->isVisible()) return;  // loading
    if (gamesThisTrip_ >= options_.gamesPerTrip) {
        tap(frame->getBackItem());
        return;
    }
    // Now and then, a stage the purse can pay for; the question that follows is answered yes.
    const UserData* profile = UserData::getData();
    if (stageVisits_ % 3 == 0 && framesOnScreen_ < 2 * kActionPause) {
        struct Price {
            int stage, coins, jems;
        };
        for (const Price& p : {Price{102, 1000, 0}, Price{103, 3000, 0}, Price{104, 0, 80}}) {
            if (vegetableMainFrame::isStageOpen(p.stage)) continue;
            if (profile->coins >= p.coins && profile->jems >= p.jems) {
                tap(frame->tree(p.stage - vegetableMainFrame::kFirstStage).item);
                return;
            }
        }
    }
    std::vector<int> open;
    for (int stage = 101; stage <= 104; ++stage)
        if (vegetableMainFrame::isStageOpen(stage)) open.push_back(stage);
    const int stage = open[static_cast<size_t>(gamesPlayed_) % open.size()];
    tap(frame->tree(stage - vegetableMainFrame::kFirstStage).item);
}

void FrontEndPlayer::onWorldSelection(Node* node) {
    auto* worlds = dynamic_cast<selectMissionScene*>(node);
    if (!worlds) return;
    if (gamesThisTrip_ >= options_.gamesPerTrip || !inMissionTrip_) {
        tap(worlds->getBackItem());
        return;
    }
    const int world = nextMissionLevel() / 100;
    tap(worlds->tree(world - 1).item);
}

void FrontEndPlayer::onShopHub(Node* layer) {
    auto* hub = dynamic_cast<shopScene*>(layer);
    Node* scene = layer->getParent();
    if (!hub || !scene) return;
    // Every visit looks into one shop, the vegetables, boards and props in turn.
    if (framesOnScreen_ == 1) shopping_ = true, ++hubVisits_;
    // An open shop: buy something the purse pays for, then back to the hub.
    for (Node* child : scene->getChildren()) {
        auto* shop = dynamic_cast<shopScene*>(child);
        if (!shop || shop == hub || !shown(shop)) continue;
        if (!boughtInShop_ && shopFor(shop)) return;
        if (shop->getBackMenu() && !shop->getBackMenu()->getChildren().empty())
            tap(dynamic_cast<MenuItem*>(shop->getBackMenu()->getChildren().front()));
        return;
    }
    if (shopping_) {
        shopping_ = false;
        boughtInShop_ = false;
        shopScrolls_ = 0;
        const int entry = shopScene::kVegetableShopTag + (hubVisits_ - 1) % 3;
        if (tap(hub->getEntry(entry))) return;
    }
    // The start item carries the stage chosen in the stage selection.
    tap(hub->getStartItem());
}

bool FrontEndPlayer::shopFor(shopScene* shop) {
    // What to buy: the cheapest thing not owned yet that the purse pays for; of the boards only
    // those that stay (a single-use board is spent in one game).
    const ShopTable* table = nullptr;
    bool boards = false;
    if (dynamic_cast<VegetableShopScene*>(shop)) table = &VegetableShopScene::table();
    if (dynamic_cast<PropsShopScene*>(shop)) table = &PropsShopScene::table();
    if (dynamic_cast<GangplankShopScene*>(shop)) table = &GangplankShopScene::table(), boards = true;
    if (!table) return false;
    const UserData* profile = UserData::getData();
    const ShopPrice* best = nullptr;
    for (const ShopPrice& price : table->prices) {
        if (boards && price.id < kFirstLastingBoard) continue;
        if (!shop->isPriceButton(shop->controlOf(price.id))) continue;  // owned
        const int cost = shopScene::priceOf(price);
        const int purse = price.currency == ShopPrice::Coins ? profile->coins : profile->jems;
        if (cost <= 0 || cost > purse) continue;
        if (!best || cost < shopScene::priceOf(*best)) best = &price;
    }
    if (!best) {
        boughtInShop_ = true;
        return false;
    }
    MenuItem* button = shop->controlOf(best->id);
    const Size win = Director::getInstance()->getWinSize();
    const float x = button->convertToWorldSpace({}).x;
    if (x > 0.1f * win.width && x < 0.7f * win.width) {
        if (!tap(button)) return true;  // still coming in: wait
        boughtInShop_ = true;           // the question that follows is answered yes
        return true;
    }
    if (++shopScrolls_ > 20) {  // it will not come into view
        boughtInShop_ = true;
        return false;
    }
    // Bring its page into view: a drag across the pages, then a moment to settle.
    const float dx = x > 0.5f * win.width ? -0.1f : 0.1f;
    drag(Vec2(0.5f * win.width, 0.75f * win.height),
         Vec2((0.5f + dx) * win.width, 0.75f * win.height), 8);
    rest(kActionPause);
    return true;
}

bool FrontEndPlayer::tapFirst(Node* root) {
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* item = dynamic_cast<MenuItem*>(n);
            item && item->isEnabled() && shown(item) && !isShellRequest(item->getTag()) &&
            dynamic_cast<Menu*>(item->getParent()) && item->getScale() >= 0.99f)
            return tap(item);
        const auto& children = n->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return false;
}

void FrontEndPlayer::onUnknown(Node* layer) {
    // A level's recommendation on a world map: play it (the game player may rent the board).
    if (auto* offer = childOf<recommendLayer>(layer); offer && shown(offer)) {
        const size_t before = out_->size();
        player_.step(*out_);
        if (out_->size() == before) tap(offer->getStartButton());
        return;
    }
    // What the game player knows (a world map, a level's offer) it answers itself.
    const size_t before = out_->size();
    player_.step(*out_);
    if (out_->size() != before) return;
    // Asked once a screen: it costs two dozen database reads, and nothing on a map or an offer
    // changes the levels' state (only games and the stage selection write it).
    if (screenLevel_ == 0) screenLevel_ = nextMissionLevel();
    if (MenuItem* level = findItem(layer, screenLevel_)) {
        tap(level);
        return;
    }
    if (framesOnScreen_ < kUnknownScreenFrames) return;
    // Stuck: the first thing a player could press, shell requests aside.
    if (tapFirst(layer)) framesOnScreen_ = 0;
}
