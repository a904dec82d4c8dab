// The scenery of the four challenge stages as a player sees it: every layer a stage promises
// shows on the screen (nothing opaque is drawn over it), and the cloud strips along the
// bottom of stages 1 and 2 cover the whole width through their drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BaseScene.h"
#include "PlayFixture.h"
#include "UserData.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

using eng::Vec2;

namespace {

// The sprites among `parent`'s children that show `frame`.
std::vector<eng::Node*> showing(eng::Node* parent, const char* frame) {
    std::vector<eng::Node*> found;
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!parent || !f) return found;
    for (eng::Node* c : parent->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->isFrameDisplayed(f))
            found.push_back(s);
    return found;
}

// The node's box in window coordinates (y up).
eng::Rect worldBox(eng::Node* n) {
    const eng::Rect local = n->getBoundingBox();  // in the parent's space
    eng::Node* parent = n->getParent();
    const Vec2 a = parent->convertToWorldSpace(local.origin);
    const Vec2 b = parent->convertToWorldSpace(
        Vec2(local.origin.x + local.size.width, local.origin.y + local.size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

// Share of the pixels inside `box` (window coordinates, clipped to the frame) that differ
// clearly between two frames; -1 when less than a third of the box is on the screen.
float changedShare(const eng::Image& a, const eng::Image& b, const eng::Rect& box) {
    const int H = a.height();
    const int x0 = std::max(0, static_cast<int>(std::ceil(box.origin.x)));
    const int x1 = std::min(a.width(), static_cast<int>(box.origin.x + box.size.width));
    const int y0 = std::max(0, static_cast<int>(std::ceil(H - box.origin.y - box.size.height)));
    const int y1 = std::min(H, static_cast<int>(H - box.origin.y));
    const float area = box.size.width * box.size.height;
    if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) < area / 3.f) return -1.f;
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.pixelAt(x, y);
            const uint8_t* q = b.pixelAt(x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - q[c]));
            changed += d > 24 ? 1 : 0;
        }
    return static_cast<float>(changed) / static_cast<float>((x1 - x0) * (y1 - y0));
}

}  // namespace

class StageSceneryTest : public PlayFixture {
  protected:
    // The scenery alone: the play, the heads-up display and the overlays (everything the
    // layer draws from z-order 2 up) are hidden, and no vegetable is thrown.
    void startScenery(int stage, int width, int height) {
        render = true;
        start(stage, width, height, [](UserData&) {});
        firstTouch();
        game->spawnInterval = 1e6f;
        for (eng::Node* c : game->getChildren())
            if (c->getZOrder() >= 2) c->setVisible(false);
        // Five seconds of drift bring every sky cloud well into the window.
        game->playBack_could(5.f);
        harness->step();
    }

    // For each node of `layer`: the share of its box that changes when the whole layer is
    // hidden for one frame, so what is drawn in front of it shows through where it is clear.
    std::vector<float> sharesShown(const std::vector<eng::Node*>& layer) {
        harness->step();
        const eng::Image with = harness->frame();
        for (eng::Node* n : layer) n->setVisible(false);
        harness->step();
        const eng::Image without = harness->frame();
        for (eng::Node* n : layer) n->setVisible(true);
        std::vector<float> shares;
        for (eng::Node* n : layer) shares.push_back(changedShare(with, without, worldBox(n)));
        return shares;
    }
};

// The sky clouds drift in front of every background; stage 3's cloud platforms (a shelf with
// a cloud under it) hang in front of both cliffs; stage 4's far view (sky and mountains)
// shows through the near valley drawn over it.
TEST_F(StageSceneryTest, EveryLayerOfEveryStageShows) {
    for (auto [width, height] : {std::pair{480, 320}, std::pair{960, 640}}) {
        for (int stage = 1; stage <= 4; ++stage) {
            SCOPED_TRACE("stage " + std::to_string(stage) + " at " + std::to_string(width));
            startScenery(stage, width, height);
            struct Layer {
                std::string name;
                std::vector<eng::Node*> nodes;
                size_t atLeast;  // nodes that must be on the screen and checked
            };
            std::vector<Layer> layers;
            layers.push_back(
                {"sky clouds", {game->clouds.begin(), game->clouds.end()}, stage == 1 ? 7u : 4u});
            if (stage == 3) {
                layers.push_back(
                    {"cloud platforms", showing(game->sceneryBatch, "cj3_yun21.png"), 6});
                layers.push_back(
                    {"clouds under them", showing(game->sceneryBatch, "cj3_yun22.png"), 6});
            }
            if (stage == 4) layers.push_back({"far view", showing(game, "cj4_bg1.png"), 1});

            for (const Layer& layer : layers) {
                EXPECT_EQ(layer.nodes.size(), layer.atLeast) << layer.name;
                if (layer.nodes.size() != layer.atLeast) continue;
                size_t checked = 0;
                const std::vector<float> shares = sharesShown(layer.nodes);
                for (size_t i = 0; i < shares.size(); ++i) {
                    if (shares[i] < 0.f) continue;  // mostly off the screen
                    ++checked;
                    EXPECT_GT(shares[i], 0.3f) << layer.name << " #" << i;
                }
                EXPECT_GE(checked, std::min<size_t>(layer.atLeast, 4)) << layer.name;
            }
            if (stage == 4) {
                // The far mountains in particular: between the cliffs, the band between a
                // quarter and half of the height, above the near hills and below the clouds.
                auto far = showing(game, "cj4_bg1.png");
                ASSERT_EQ(far.size(), 1u);
                harness->step();
                const eng::Image with = harness->frame();
                far[0]->setVisible(false);
                harness->step();
                const eng::Image without = harness->frame();
                const eng::Size w = win();
                EXPECT_GT(changedShare(with, without,
                                       eng::Rect(0.22f * w.width, 0.25f * w.height, 0.56f * w.width,
                                                 0.25f * w.height)),
                          0.9f);
            }
            TearDown();
        }
    }
}

// The two rows of cloud strips along the bottom of stages 1 and 2 drift a third of the
// screen either way and back in 20 seconds; at every moment each row spans the whole width
// without a gap between strips.
TEST_F(StageSceneryTest, TheBottomCloudStripsCoverTheWidthAsTheyDrift) {
    for (auto [width, height] : {std::pair{480, 320}, std::pair{960, 640}}) {
        for (int stage : {1, 2}) {
            start(stage, width, height, [](UserData&) {});
            const char* rows[2] = {stage == 1 ? "cj1_yun20.png" : "cj2_yun20.png",
                                   stage == 1 ? "cj1_yun21.png" : "cj2_yun21.png"};
            const float W = win().width;
            for (int quarter = 0; quarter <= 8; ++quarter) {
                for (int row = 0; row < 2; ++row) {
                    std::vector<eng::Node*> strips = showing(game->sceneryBatch, rows[row]);
                    ASSERT_EQ(strips.size(), 10u) << rows[row];
                    std::vector<std::pair<float, float>> spans;
                    for (eng::Node* s : strips) {
                        const eng::Rect b = worldBox(s);
                        spans.push_back({b.origin.x, b.origin.x + b.size.width});
                    }
                    std::sort(spans.begin(), spans.end());
                    float reach = spans.front().first;
                    EXPECT_LE(reach, 0.f)
                        << "stage " << stage << " row " << row << " at " << quarter * 2.5 << " s";
                    for (const auto& [from, to] : spans) {
                        EXPECT_LE(from, reach + 0.01f) << "a gap between strips, stage " << stage;
                        reach = std::max(reach, to);
                    }
                    EXPECT_GE(reach, W)
                        << "stage " << stage << " row " << row << " at " << quarter * 2.5 << " s";
                }
                harness->stepSeconds(2.5);
            }
            TearDown();
        }
    }
}
