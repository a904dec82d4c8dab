// DemoLayer: drawn entirely from engine nodes and a texture made in memory, so it runs with
// no shipped resources at all (fresh checkouts, engine tests, benchmarks).
#include "DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

namespace {
constexpr eng::Color4B kSky{70, 150, 215, 255};
constexpr eng::Color4B kBoard{250, 240, 200, 255};
// The speed is multiplied by the same scale as the sprites: a width of 960 gives scale 2 and 240
// points per second, so crossing the screen takes equally long at any width.
constexpr float kSpeed = 120.f;  // design points per second at the small design size
}  // namespace

eng::Texture2D* DemoLayer::vegetableTexture() {
    static const char* const kKey = "demo:vegetable";
    // Drawn every time (1024 pixels); the cache hands back the texture it already has.
    constexpr int kSide = 32;
    eng::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Measured from the pixel's centre, so the picture is symmetric: dx runs from -15.5 at
            // x = 0 to 15.5 at x = 31.
            float dx = x + 0.5f - kSide / 2.f, dy = y + 0.5f - kSide / 2.f;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &image.pixels()[(std::size_t(y) * kSide + x) * 4];
            // Tested before the body so that the leaves cover its top: columns 13 to 18 of rows 0
            // to 6, where the body alone would begin at row 3.
            if (y < 7 && std::abs(dx) < 3.f) {  // the leaves
                p[0] = 40, p[1] = 170, p[2] = 60, p[3] = 255;
            } else if (d < 13.f) {  // an orange body, lighter at the top left
                // The shade reaches its cap of 1.2 at dx + dy = -4 and its floor of 0.7 at 16. Red
                // then needs the limit below, as 240 * 1.2 is 288 and would not fit a byte.
                float shade = std::clamp(1.1f - (dx + dy) / 40.f, 0.7f, 1.2f);
                p[0] = uint8_t(std::min(255.f, 240 * shade));
                p[1] = uint8_t(std::min(255.f, 120 * shade));
                p[2] = 30;
                // Opaque up to d = 12, then fading over the last pixel: d = 12.5 gives 127. This
                // smooths the round edge.
                p[3] = uint8_t(std::clamp((13.f - d) * 255.f, 0.f, 255.f));
            }
        }
    }
    return eng::TextureCache::getInstance()->addImage(image, kKey);
}

DemoLayer* DemoLayer::create(const std::string& title) {
    return eng::createAutoreleasedWith<DemoLayer>(
        [&](DemoLayer& obj) { return obj.initWithTitle(title); });
}

eng::Scene* DemoLayer::scene(const std::string& title) {
    eng::Scene* scene = eng::Scene::create();
    DemoLayer* layer = create(title);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool DemoLayer::initWithTitle(const std::string& title) {
    if (!Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float scale = win.width / 480.f;
    addChild(eng::LayerColor::create(kSky), -1);

    eng::Texture2D* texture = vegetableTexture();
    auto& random = eng::Random::instance();
    for (int i = 0; i < kSpriteCount; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(texture);
        if (!s) return false;
        s->setScale(scale);
        // Sprites start in the upper part of the screen, clear of the board, whose top is at 0.11
        // of the height.
        s->setPosition(random.range(0.1f, 0.9f) * win.width,
                       random.range(0.25f, 0.9f) * win.height);
        // A random heading on the unit circle: the sprites differ in direction but share one
        // speed.
        float angle = random.range(0.f, 6.2831853f);
        movers_.push_back({s, eng::Vec2(std::cos(angle), std::sin(angle)) * (kSpeed * scale)});
        addChild(s, 1);
    }

    // A fifth of the width, placed with its left edge at 0.4, so the board starts centred.
    board_ = eng::LayerColor::create(kBoard, 0.2f * win.width, 0.03f * win.height);
    board_->setPosition(0.4f * win.width, 0.08f * win.height);
    addChild(board_, 2, kBoardTag);

    eng::Label* label = eng::Label::create("Vegetable engine demo - " + title, "Arial", 18 * scale);
    if (label) {
        label->setPosition(win.width / 2, win.height - 20 * scale);
        addChild(label, 3, kLabelTag);
    }
    // Enabled after the board exists, because onTouchMoved uses board_ without a null check.
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void DemoLayer::update(float dt) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (auto& m : movers_) {
        eng::Vec2 p = m.sprite->getPosition() + m.velocity * dt;
        // Bounce off the edges, as testsprite2's sprites do.
        if (p.x < 0.f || p.x > win.width) {
            m.velocity.x = -m.velocity.x;
            p.x = std::clamp(p.x, 0.f, win.width);
        }
        if (p.y < 0.f || p.y > win.height) {
            m.velocity.y = -m.velocity.y;
            p.y = std::clamp(p.y, 0.f, win.height);
        }
        m.sprite->setPosition(p);
        m.sprite->setRotation(m.sprite->getRotation() + 90.f * dt);
    }
}

bool DemoLayer::onTouchBegan(eng::Touch*) {
    // Counts touches begun, so a long drag adds one. Any position is accepted; the drag need not
    // start on the board.
    ++touches_;
    return true;
}

void DemoLayer::onTouchMoved(eng::Touch* touch) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Moved by the finger's delta, not to its position, so the board never jumps to the finger.
    float x = board_->getPositionX() + touch->getDelta().x;
    // The board keeps inside the middle of the screen, like the game's.
    x = std::clamp(x, 0.22f * win.width, 0.78f * win.width - board_->getContentSize().width);
    board_->setPositionX(x);
}

void DemoLayer::onTouchEnded(eng::Touch*) {}

float DemoLayer::boardX() const {
    return board_->getPositionX();
}

eng::Vec2 DemoLayer::spritePosition(int i) const {
    // An index outside the sprites made gives a default Vec2 instead of an error; valid ones
    // follow creation order.
    if (i < 0 || i >= int(movers_.size())) return {};
    return movers_[std::size_t(i)].sprite->getPosition();
}
