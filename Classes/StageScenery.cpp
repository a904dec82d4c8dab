// The table of the four challenge stages' scenery, and the backdrop built from it.
#include "StageScenery.h"

#include "AnimationManager.h"
#include "CommonTools.h"
#include "ParallaxNodeExtras.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/ParticleBatchNode.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

using namespace eng;

namespace {

// Holds the look of the four challenge stages as data and builds a layer's backdrop from one
// entry. kBackClouds supplies the cloud lists while kStages is being filled; stageScenery then
// picks an entry, and addStageBackdrop turns it into nodes: background, cliffs, clouds,
// decorations and particles. Many sprites are looked up by frame name and the entry's atlas is not
// loaded here, so it must be loaded beforehand. Pieces that cannot be created are left out, so a
// backdrop can be incomplete.
const std::vector<StageCloud> kBackClouds(int stage) {
    static const char* const kNames[4][4] = {
        {"cj1_yun10.png", "cj1_yun11.png", "cj1_yun12.png", "cj1_yun13.png"},
        {"cj2_yun10.png", "cj2_yun11.png", "cj2_yun12.png", "cj2_yun13.png"},
        {"cj3_yun10.png", "cj3_yun11.png", "cj3_yun12.png", "cj3_yun13.png"},
        {"cj4_yun10.png", "cj4_yun11.png", "cj4_yun12.png", "cj4_yun13.png"},
    };
    // stage must be 1 to 4, as nothing checks it here; the table below passes literals.
    const auto& n = kNames[stage - 1];
    std::vector<StageCloud> clouds = {{n[0], 0.05f, 0.9f, 0},
                                      {n[1], 0.1f, 0.6f, 0},
                                      {n[2], 0.15f, 0.7f, 0},
                                      {n[3], 0.12f, 0.8f, 0}};
    // Stage 1 reuses three of its frames for a second row at level 1, lower down (0.3 to 0.5 of
    // the height), which makes seven clouds instead of four.
    if (stage == 1) {
        clouds.push_back({"cj1_yun10.png", 0.15f, 0.3f, 1});
        clouds.push_back({"cj1_yun11.png", 0.1f, 0.4f, 1});
        clouds.push_back({"cj1_yun12.png", 0.12f, 0.5f, 1});
    }
    return clouds;
}

// Indexed by stage - 1, so the rows must stay in stage order. A null particle list is skipped when
// the backdrop is built.
const StageScenery kStages[4] = {
    {1, "cj1.plist", "cj1_bg.pvr.ccz", "cj1.pvr.ccz", "cj1_shan.png", "cj1_yun20.png",
     "cj1_yun21.png", 1.1f, false, kBackClouds(1), StageDecoration::FloatingStones,
     "leaf_cj1.plist", "flower_cj1.plist"},
    {2, "cj2.plist", "cj2_bg.pvr.ccz", "cj2.pvr.ccz", "cj2_shan.png", "cj2_yun20.png",
     "cj2_yun21.png", 1.0f, true, kBackClouds(2), StageDecoration::Volcano, "leaf_cj2.plist",
     "flower_cj2.plist"},
    {3, "cj3.plist", "cj3_bg2.pvr.ccz", "cj3.pvr.ccz", "cj3_shan.png", nullptr, nullptr, 1.0f, true,
     kBackClouds(3), StageDecoration::CloudPlatforms, "leaf_cj3.plist", "flower_cj3.plist"},
    {4, "cj4.plist", "cj4_bg2.pvr.ccz", "cj4.pvr.ccz", "cj4_shan.png", nullptr, nullptr, 1.0f, true,
     kBackClouds(4), StageDecoration::TallBackdrop, nullptr, nullptr},
};

Size win() {
    return Director::getInstance()->getWinSize();
}

void addDecorations(SpriteBatchNode* sceneryBatch, const StageScenery& scenery, float cliffHeight) {
    if (!sceneryBatch) return;
    const Size w = win();
    // Adds the sprite before returning it, so callers can still change its anchor or start an
    // action; a missing frame gives null and adds nothing.
    auto place = [sceneryBatch](const char* frame, const Vec2& pos, int z = 0) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        if (s) {
            s->setPosition(pos);
            sceneryBatch->addChild(s, z);
        }
        return s;
    };
    auto stripRows = [&](const char* a, const char* b) {
        if (!a || !b) return;
        for (int row = 0; row < 2; ++row) {
            const char* frame = row == 0 ? a : b;
            for (int i = 0; i < 10; ++i) {
                Sprite* s = Sprite::createWithSpriteFrameName(frame);
                // A missing frame ends both rows, not just this one.
                if (!s) return;
                s->setAnchorPoint({0, 0});
                // The 1% stretch overlaps the next strip, since sw is the unscaled width. With
                // strips of 200 in a window of 1000, the ten start at -500 to 1300 and reach just
                // past 1500.
                s->setScaleX(1.01f);
                const float sw = s->getContentSize().width;
                // The rows drift a third of the screen either way; starting half a screen
                // to the left, ten strips a fifth of the screen wide reach past both edges
                // at either end of the drift.
                s->setPosition(-w.width / 2.f + i * sw, row * s->getContentSize().height * 0.4f);
                s->runAction(RepeatForever::create(
                    static_cast<ActionInterval*>(AnimationManager::createWavOfCould(row == 0))));
                sceneryBatch->addChild(s, 2 + row);
            }
        }
    };
    switch (scenery.decoration) {
        case StageDecoration::FloatingStones: {
            Sprite* a = place("cj1_1.png", {0.5f * w.width, 0.4f * w.height});
            Sprite* b = place("cj1_2.png", {0.7f * w.width, 0.2f * w.height});
            if (a)
                a->runAction(RepeatForever::create(static_cast<ActionInterval*>(
                    AnimationManager::createWavOfStone(3.f, 10.f, true))));
            if (b)
                b->runAction(RepeatForever::create(static_cast<ActionInterval*>(
                    AnimationManager::createWavOfStone(3.f, 10.f, false))));
            stripRows(scenery.strip1, scenery.strip2);
            break;
        }
        case StageDecoration::Volcano: {
            // Smoke rising from the left cliff, and two banks of fog drifting in opposite phase.
            const float cliffW = AnimationManager::cliffWidth();
            // At -1 the smoke is drawn behind the cliffs, which are at 1 in the same batch.
            // Setting the anchor afterwards keeps the position but pins it to the sprite's bottom
            // edge, a fifth in from the left.
            if (Sprite* smoke = place("cj2_1.png", {0.6f * cliffW, 0.64f * w.height}, -1)) {
                smoke->setAnchorPoint({0.2f, 0.f});
                smoke->runAction(RepeatForever::create(static_cast<ActionInterval*>(
                    AnimationManager::createWavOfVolcano(5.f, 100.f, smoke))));
            }
            if (Sprite* fog = place("cj2_2.png", {0.3f * w.width, 0.45f * w.height}))
                fog->runAction(RepeatForever::create(
                    static_cast<ActionInterval*>(AnimationManager::createWavOfFog(true))));
            if (Sprite* fog = place("cj2_3.png", {0.7f * w.width, 0.35f * w.height}))
                fog->runAction(RepeatForever::create(
                    static_cast<ActionInterval*>(AnimationManager::createWavOfFog(false))));
            stripRows(scenery.strip1, scenery.strip2);
            break;
        }
        case StageDecoration::CloudPlatforms: {
            place("cj3_bg1.png", {0.5f * w.width, 0.5f * w.height}, -2);
            // Each platform hangs from the face of the cliff at its height (the end of the
            // lowest ledge above it), its inner end tucked against the rock and drawn in
            // front of it, with a cloud hanging under it; the right cliff's are mirrored.
            const float cliffW = AnimationManager::cliffWidth();
            for (float share : {0.59f, 0.41f, 0.24f}) {
                const float y = share * cliffHeight;
                // The cliff narrows with height. If it is as tall as the window, share 0.59 gives
                // 0.65 of its width, 0.41 gives 0.85 and 0.24 gives the full width.
                const float face =
                    cliffW * (y < 0.32f * w.height ? 1.f : (y < 0.49f * w.height ? 0.85f : 0.65f));
                for (bool right : {false, true}) {
                    Sprite* shelf = place("cj3_yun21.png", {0, 0}, 2);
                    if (!shelf) continue;
                    const Size size = shelf->getContentSize();
                    // With face 200 and a platform 100 wide, inner is 170: the left one spans 170
                    // to 270, and in a window of 1000 the right one, anchored by its right edge,
                    // spans 730 to 830.
                    const float inner = face - 0.3f * size.width;
                    shelf->setAnchorPoint({right ? 1.f : 0.f, 0.5f});
                    shelf->setPosition(right ? w.width - inner : inner, y);
                    shelf->setFlipX(right);
                    const float middle = inner + 0.55f * size.width;
                    if (Sprite* cloud =
                            place("cj3_yun22.png",
                                  {right ? w.width - middle : middle, y - 0.3f * size.height}, 2)) {
                        // Pinned by its top centre, so that it hangs down from the point given to
                        // place.
                        cloud->setAnchorPoint({0.5f, 1.f});
                        cloud->setFlipX(right);
                    }
                }
            }
            break;
        }
        case StageDecoration::TallBackdrop:
            break;
    }
}

}  // namespace

const StageScenery& stageScenery(int stage) {
    // The result refers into the table itself, so callers can keep it without copying.
    return kStages[(stage >= 1 && stage <= 4) ? stage - 1 : 0];
}

StageBackdrop addStageBackdrop(eng::Node* layer, const StageScenery& scenery) {
    StageBackdrop out;
    const Size w = win();
    const bool tall = scenery.decoration == StageDecoration::TallBackdrop;

    if (Sprite* bg = Sprite::create(scenery.background)) {
        bg->setPosition(w.width / 2.f, w.height / 2.f);
        setBgScale(bg);
        // With a tall backdrop the order from the back is the scaled frame at -3, the clouds, also
        // at -3 but added later, then this background at -2. In the other stages the background is
        // rearmost at -4.
        layer->addChild(bg, tall ? -2 : -4);
    }
    if (tall) {
        if (Sprite* back = Sprite::createWithSpriteFrameName("cj4_bg1.png")) {
            back->setAnchorPoint({0, 0});
            // One factor for both axes fills the width and keeps the proportions, so the height
            // follows from the image.
            back->setScale(w.width / back->getContentSize().width);
            layer->addChild(back, -3);
        }
    }

    SpriteBatchNode* sceneryBatch = SpriteBatchNode::create(scenery.sceneryTexture, 29);
    out.sceneryBatch = sceneryBatch;
    float cliffHeight = 0.f;
    // Without the batch there are no cliffs or decorations, but the clouds and particles below are
    // still added.
    if (sceneryBatch) {
        layer->addChild(sceneryBatch, 0);
        Sprite* leftCliff = Sprite::createWithSpriteFrameName(scenery.cliff);
        Sprite* rightCliff = Sprite::createWithSpriteFrameName(scenery.cliff);
        // Both cliffs are added or neither; in the second case cliffHeight stays 0.
        if (leftCliff && rightCliff) {
            leftCliff->setAnchorPoint({0, 0});
            leftCliff->setPosition(0, 0);
            rightCliff->setAnchorPoint({0, 0});
            rightCliff->setFlipX(true);
            // The flip does not move the anchor, so it is the left edge that is placed: window
            // 1000 and cliff 200 give 800.
            rightCliff->setPosition(w.width - rightCliff->getContentSize().width, 0);
            sceneryBatch->addChild(leftCliff, 1);
            sceneryBatch->addChild(rightCliff, 1);
            cliffHeight = leftCliff->getContentSize().height;
        }
    }

    ParallaxNodeExtras* parallax = ParallaxNodeExtras::node();
    out.parallax = parallax;
    // The clouds drift in front of the cliffs (stage 4 keeps them behind its tall backdrop).
    layer->addChild(parallax, tall ? -3 : 1);
    for (const StageCloud& c : scenery.clouds) {
        Sprite* cloud = Sprite::createWithSpriteFrameName(c.frame);
        // A missing frame is skipped, so positions in out.clouds can differ from those in the
        // table.
        if (!cloud) continue;
        cloud->setFlipX(scenery.mirroredClouds);
        parallax->addChild(cloud, c.level, Vec2(c.ratio, c.ratio),
                           Vec2(scenery.cloudOffsetX * w.width, c.offsetY * w.height));
        out.clouds.push_back(cloud);
    }
    // Comes after the cliffs because the CloudPlatforms shelves are placed by cliffHeight.
    addDecorations(sceneryBatch, scenery, cliffHeight);

    for (const char* list : {scenery.leaves, scenery.flowers}) {
        if (!list) continue;
        ParticleSystemQuad* particles = ParticleSystemQuad::create(list);
        if (!particles) continue;
        // A particle batch draws with one texture, so it takes that of the system it will hold,
        // and each list gets its own batch.
        ParticleBatchNode* batch =
            ParticleBatchNode::createWithTexture(particles->getTexture(), 500);
        if (!batch) continue;
        // The emitter sits past the right edge at half height: x is 1200 in a window of 1000.
        particles->setPosition(1.2f * w.width, 0.5f * w.height);
        batch->addChild(particles);
        layer->addChild(batch, 1);
    }
    return out;
}
