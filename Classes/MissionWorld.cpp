// MissionWorld: the world maps and the worlds' throwing rules (see the header).
#include "MissionWorld.h"

#include "AnimationManager.h"
#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "MissionTable.h"
#include "StageScenery.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

using namespace eng;

namespace {
constexpr float kBallFlight = 3.f;
constexpr int kBallTag = 321;

Size win() {
    return Director::getInstance()->getWinSize();
}
float rnd(float a, float b) {
    return CommonTools::randomValueBetween(a, b);
}
}  // namespace

// The number starts at 100 times the world, which is no level's id, since levels count from 101,
// 201 and so on. Until a level sets its own missionId, a table lookup with it finds no level.
MissionWorld::MissionWorld(int worldNumber) : worldNumber_(worldNumber) {
    missionId = 100 * worldNumber;
    stage = worldNumber;
}

// Null comes back only for a number outside 1 to 4. If the map itself cannot be created, the
// caller still gets a scene, but an empty one.
eng::Scene* makeMissionWorldScene(int world) {
    Layer* map = nullptr;
    switch (world) {
        case 1:
            map = Mission1::create();
            break;
        case 2:
            map = Mission2::create();
            break;
        case 3:
            map = Mission3::create();
            break;
        case 4:
            map = Mission4::create();
            break;
        default:
            return nullptr;
    }
    Scene* scene = Scene::create();
    if (map) scene->addChild(map);
    return scene;
}

bool MissionWorld::initMap() {
    // A map is no game: no first touch to wait for, only its menu takes touches.
    setTouchEnabled(false);
    // The order matters. The scenery is built from frames looked up by name, so the atlases come
    // first, and initRescourseData makes the pauseMenu that addMissionIcon hangs the level icons
    // on. With the last two swapped, the map would have no icons.
    loadPlayAtlases(worldNumber_);
    initRescourseData();
    addMissionIcon();
    return true;
}

void MissionWorld::initRescourseData() {
    const StageScenery& scenery = stageScenery(worldNumber_);
    const Size w = win();
    if (Sprite* bg = Sprite::create(scenery.background)) {
        bg->setPosition(w.width / 2.f, w.height / 2.f);
        setBgScale(bg);
        addChild(bg, -1);
    }
    worldBatch = SpriteBatchNode::create(scenery.sceneryTexture, 29);
    if (worldBatch) {
        // Either depth lies above the background at -1 and below the level icons at kIconBatchZ.
        addChild(worldBatch, worldNumber_ == 1 ? 1 : 0);
        Sprite* left = Sprite::createWithSpriteFrameName(scenery.cliff);
        Sprite* right = Sprite::createWithSpriteFrameName(scenery.cliff);
        // The cliffs come as a pair: if either frame is missing, neither is added.
        if (left && right) {
            left->setAnchorPoint({0, 0});
            right->setAnchorPoint({0, 0});
            // Both cliffs are anchored at their lower left corner, so the right one starts its own
            // width before the edge: in a window 960 wide, a cliff 200 wide stands at x 760.
            right->setPosition(w.width - right->getContentSize().width, 0);
            right->setFlipX(true);  // both cliffs face the middle
            worldBatch->addChild(left, 1);
            worldBatch->addChild(right, 1);
        }
        // Adds a frame to worldBatch at a position and depth. A missing frame is skipped and gives
        // null, so the map opens without that decoration.
        auto place = [this](const char* frame, const Vec2& pos, int z) {
            Sprite* s = Sprite::createWithSpriteFrameName(frame);
            if (s) {
                s->setPosition(pos);
                worldBatch->addChild(s, z);
            }
            return s;
        };
        // The world's decorations, standing still but for world 2's low clouds. The stones
        // float in the open sky clear of the level icons and their star bars: the big one
        // above the middle icon, the small one between the lower row's last two icons.
        if (scenery.decoration == StageDecoration::FloatingStones) {
            place("cj1_1.png", {0.5f * w.width, 0.88f * w.height}, kDecorationZ);
            place("cj1_2.png", {0.625f * w.width, 0.2f * w.height}, kDecorationZ);
        } else if (scenery.decoration == StageDecoration::CloudPlatforms) {
            // Depth -2 within the batch keeps the platforms behind the cliffs at 1 and the strips
            // at 2 and 3.
            place("cj3_bg1.png", {0.5f * w.width, 0.5f * w.height}, -2);
        } else if (scenery.decoration == StageDecoration::TallBackdrop) {
            if (Sprite* back = Sprite::createWithSpriteFrameName("cj4_bg1.png")) {
                back->setAnchorPoint({0, 0});
                // One factor for both axes fits the width and lets the height follow: a frame 480
                // wide in a window 960 wide is doubled. It is a child of the map itself, not of
                // worldBatch.
                back->setScale(w.width / back->getContentSize().width);
                addChild(back, -1);
            }
        }
        // Two rows of ten tiles, only for a world that names a strip. Row 1 stands 0.4 of a tile's
        // height higher and is drawn in front. The rows begin a third of the window left of the
        // edge: with a width of 960 and tiles 200 wide, they start at x -320 and the tenth tile at
        // 1480.
        for (int row = 0; row < 2 && scenery.strip1; ++row) {
            for (int i = 0; i < 10; ++i) {
                Sprite* s =
                    Sprite::createWithSpriteFrameName(row == 0 ? scenery.strip1 : scenery.strip2);
                if (!s) break;
                s->setAnchorPoint({0, 0});
                // The tiles are spaced by their unscaled width, so the extra hundredth makes
                // neighbours overlap slightly and covers the seam.
                s->setScaleX(1.01f);
                s->setPosition(-w.width / 3.f + i * s->getContentSize().width,
                               row * s->getContentSize().height * 0.4f);
                if (scenery.decoration == StageDecoration::Volcano)
                    s->runAction(
                        RepeatForever::create(AnimationManager::createWavOfCould(row == 0)));
                worldBatch->addChild(s, 2 + row);
            }
        }
    }

    // A node can have only one parent, so the normal and the pressed look each need their own
    // sprite, though they show the same frame.
    Sprite* back = Sprite::createWithSpriteFrameName("pb_bt_back.png");
    Sprite* backSelected = Sprite::createWithSpriteFrameName("pb_bt_back.png");
    if (back && backSelected) {
        MenuItemSprite* item =
            MenuItemSprite::create(back, backSelected, [this](Ref* s) { backSelectMission(s); });
        const Size b = item->getContentSize();
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        item->setPosition(origin.x + 0.7f * b.width, origin.y + 0.9f * b.height);
        // The back button and the level icons share this one menu, so disabling it blocks them
        // all.
        pauseMenu = alertMenu::menuWithItem(item);
        if (pauseMenu) {
            pauseMenu->setPosition(0, 0);
            pauseMenu->setBackItem(item);  // Back leaves the map, as this button does
            addChild(pauseMenu, 1);
        }
    }
}

// Must run after initRescourseData, which makes pauseMenu. Each icon is drawn through iconBatch
// and answers touches through pauseMenu.
void MissionWorld::addMissionIcon() {
    iconBatch = SpriteBatchNode::create("pb.pvr.ccz", 29);
    if (!iconBatch || !pauseMenu) {
        ENG_LOG("MissionWorld: the panel atlas is missing; the map has no level icons");
        return;
    }
    addChild(iconBatch, kIconBatchZ);
    const Size w = win();
    DBTool* db = DBTool::getdata();
    MenuItem* next = nullptr;  // the first open level without a star, else the last open one
    bool nextHasStar = true;
    for (int i = 0; i < 6; ++i) {
        // Two rows of three icons: in world 2, i = 4 gives level 205 in the middle column of the
        // lower row, at half the width and 0.35 of the height.
        const int id = 100 * worldNumber_ + 1 + i;
        const Vec2 pos(0.25f * w.width * static_cast<float>(i % 3 + 1),
                       0.7f * w.height - 0.35f * w.height * static_cast<float>(i / 3));
        const int state = db->getStateOfMission(id);
        MenuItem* icon = createMissionLayer([this](Ref* s) { chooseMissionLevel(s); }, iconBatch,
                                            pauseMenu, "pb_small_selv.png", i, pos, state, id);
        // The first open level without a star sets nextHasStar to false, and that ends the search.
        // With 101 starred and 102 and 103 open without stars, next moves from 101 to 102 and
        // stays there. If every open level has a star, next ends on the last of them.
        if (icon && state == 1 && nextHasStar) {
            next = icon;
            nextHasStar = db->getStarOfMission(id) > 0;
        }
    }
    // The keys start on the level to play next.
    if (next) pauseMenu->setFocusedItem(next);
}

// The level id travels as the node's tag. A choice ends in one of three ways: the notice that the
// level cannot be played, an immediate start, or the rental recommendation.
void MissionWorld::chooseMissionLevel(Ref* item) {
    auto* node = dynamic_cast<Node*>(item);
    if (!node) return;
    // Disabled before anything else, so that a second press cannot choose another level while this
    // choice is being carried out. Nothing in this method enables it again.
    if (pauseMenu) pauseMenu->setEnabled(false);
    const int id = node->getTag();
    if (goalTargetOf(id) == 0) {
        // Before the recommendation: nothing may be bought for a level that cannot start.
        showLevelUnplayable();
        return;
    }
    if (!rentsBoard(id)) {
        playAgain_menuSelector(item);
        return;
    }
    openRecommendation(id);
}

// Takes the same path as an icon press but does not read the level's state, so a locked level goes
// through too.
void MissionWorld::chooseLevel(int levelId) {
    // A bare node stands in for the icon, because only its tag is read here. It is no MenuItem and
    // this reference ends with the call, so code reached from chooseMissionLevel must not rely on
    // either.
    RefPtr<Node> chosen(Node::create());
    chosen->setTag(levelId);
    chooseMissionLevel(chosen.get());
}

// --- the levels' scenery and throwing -------------------------------------------------------

void MissionWorld::addBackground() {
    BaseScene::addBackground();
}

// Called with the kind to throw. Time adds up per call, so a frame whose draw leads elsewhere does
// not bring the next vegetable nearer.
void MissionWorld::updateVegetables(float dt, int kind) {
    const Size w = win();
    const MissionWorldRules& rules = missionWorld(worldNumber_);
    const MissionLevelData* level = missionLevel(missionId);
    const float span = rnd(0.3f * w.width, 0.6f * w.width);
    spawnTimer += dt;
    const float interval = rules.vegetableInterval > 0.f ? rules.vegetableInterval : spawnInterval;
    // No more vegetables are thrown once thrownCount has reached goalTarget.
    if (thrownCount < goalTarget && spawnTimer > interval) {
        if (VegetableSprite* v = makeVegetable(kind, span)) {
            const int left = level ? level->leftPercent : 100;
            // At 100 percent or more, or without level data, the left side is certain, and at 0
            // the right side, both without a draw. At 30, a draw of 25 enters from the left and
            // one of 60 from the right.
            const bool fromLeft = left >= 100 || (left > 0 && rnd(0.f, 100.f) <= left);
            launchVegetable(v, fromLeft, fromLeft ? 1 : 2, 0);
        }
        // The timer restarts at zero and drops the overshoot: with an interval of 1 s and steps of
        // 0.4 s, throws come every 1.2 s. It restarts even if no vegetable could be made, so the
        // next try waits a full interval.
        spawnTimer = 0.f;
    }
    // Runs on every call, thrown or not. updateBall ends with it as well, so a frame should go
    // through just one of the two.
    vegetableHandle(dt);
}

void MissionWorld::updateBall(float dt, int kind) {
    const MissionWorldRules& rules = missionWorld(worldNumber_);
    // A world with balls from one side always throws from the left; otherwise each side has an
    // even chance. The side is drawn on every call but used only when a ball is due.
    const bool left = !rules.ballsFromBothSides || CommonTools::randomValueBetween(0.f, 1.f) > 0.5f;
    ballTimer += dt;
    if (ballTimer > rules.ballInterval) {
        if (ballSprite* ball = throwBall(kind, left, kBallFlight)) {
            if (worldNumber_ >= 2) ENG_INFO("kindOfball_rand_id:%d--%d", kind, ball->kind);
            ball->setTag(kBallTag);
        }
        ballTimer = 0.f;
    }
    vegetableHandle(dt);
}
