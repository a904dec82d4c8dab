// TreeSelectionLayer: the trees, clouds, background and back button of the two selection
// screens (see the header).
#include "TreeSelectionLayer.h"

#include <utility>

#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "OverlayPanel.h"
#include "ParallaxNodeExtras.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Builds the parts that two tree selection screens share and keeps their clouds moving.
// initSelection comes first and makes the background, Back button, sprite batch, empty menu and
// clouds; addTrees then fills the batch and the menu. After that, setTreeClosed changes the look
// of a tree through the pointers kept in trees_. Once scheduled, update runs each frame, shifting
// clouds_ and sending back the clouds that have drifted out. The places in the tables are shares
// of the window or of a sprite, so the layout follows their sizes.
struct TreePlace {
    eng::Vec2 at;    // fractions of the window
    eng::Vec2 lock;  // fractions of the crown's size (tree 1 has no lock)
};
constexpr TreePlace kPlaces[TreeSelectionLayer::kTreeCount] = {
    {{0.15f, 0.2f}, {0.f, 0.f}},
    {{0.38f, 0.05f}, {0.5f, 1.0f}},
    {{0.62f, 0.2f}, {0.5f, 0.72f}},
    {{0.85f, 0.05f}, {0.5f, 0.9f}},
};

struct CloudPlace {
    const char* frame;
    float ratio;
    float widthShare;  // the cloud starts this share of its width left of the edge
    float height;      // fraction of the window height
};
// Read with the index of cloudSprites_, so that array must not be longer than this one.
constexpr CloudPlace kClouds[3] = {
    {"selv_yun1.png", 0.06f, 1.f / 2.f, 0.9f},
    {"selv_yun2.png", 0.08f, 1.f / 3.f, 0.85f},
    {"selv_yun3.png", 0.1f, 1.f / 4.f, 0.85f},
};

// Also used as the turning point in update, so a new speed moves the place where clouds wrap.
constexpr float kCloudSpeed = 1.1f;  // window widths a second, before the parallax ratio
constexpr int kCloudZ = -2;
constexpr int kBackgroundZ = -3;
constexpr int kMenuZ = 1;
constexpr eng::Color3B kWhite{255, 255, 255};

eng::Sprite* treeSprite(const std::string& frame) {
    return OverlayPanel::frameSprite(frame.c_str());
}

// For example, numbered(2, "_shu.png") gives "selv_2_shu.png".
std::string numbered(int n, const char* suffix) {
    return "selv_" + std::to_string(n) + suffix;
}

}  // namespace

// index counts from 0; tree 1, an index out of range or a null crown gives (0, 0). Index 2 on a
// crown of 200 by 300 gives (100, 216).
eng::Vec2 TreeSelectionLayer::lockPlace(int index, const eng::Sprite* crown) {
    if (index < 1 || index >= kTreeCount || !crown) return {};
    const eng::Size s = crown->getContentSize();
    return {kPlaces[index].lock.x * s.width, kPlaces[index].lock.y * s.height};
}

bool TreeSelectionLayer::initSelection(eng::MenuCallback back) {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTreeAtlas);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pb.plist");

    eng::Sprite* background = eng::Sprite::create(kBackground);
    // A missing image is replaced by an empty sprite, so the steps below have one to work on.
    if (!background) background = eng::Sprite::create();
    background->setPosition(win.width / 2, win.height / 2);
    setBgScale(background);
    addChild(background, kBackgroundZ);

    // Made here but put into the menu by addTrees, after the trees.
    backItem_ = OverlayPanel::button("pb_bt_back.png", std::move(back));
    backItem_->setTag(kBackTag);
    const eng::Size b = backItem_->getContentSize();
    backItem_->setPosition(0.7f * b.width, 0.9f * b.height);
    treeBatch_ = eng::SpriteBatchNode::create("selv.png");
    if (!treeBatch_) return false;
    addChild(treeBatch_);
    treeMenu_ = missionSelMenu::createWithArray({});
    // At the origin, so that menu items and trunks can be given the same coordinates.
    treeMenu_->setPosition(0, 0);
    addChild(treeMenu_, kMenuZ);

    addcould();
    scheduleUpdate();
    return true;
}

void TreeSelectionLayer::addcould() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    clouds_ = ParallaxNodeExtras::node();
    for (size_t i = 0; i < cloudSprites_.size(); ++i) {
        const CloudPlace& c = kClouds[i];
        eng::Sprite* cloud = treeSprite(c.frame);
        const float width = cloud->getContentSize().width;
        // A cloud 200 wide with a share of 1/4 starts at x = -50.
        clouds_->addChild(cloud, 0, eng::Vec2(c.ratio, c.ratio),
                          eng::Vec2(-c.widthShare * width, c.height * win.height));
        cloudSprites_[i] = cloud;
    }
    addChild(clouds_, kCloudZ);
}

void TreeSelectionLayer::update(float dt) {
    if (!clouds_) return;
    const float w = eng::Director::getInstance()->getWinSize().width;
    // The parallax ratio slows the clouds down: in a window of 1000 the node moves 1100 a second,
    // and a cloud with ratio 0.06 moves 66.
    clouds_->setPosition(clouds_->getPosition() + eng::Vec2(kCloudSpeed * w * dt, 0.f));
    for (eng::Sprite* cloud : cloudSprites_) {
        // Past 1.1 window widths a cloud goes back by two, to about -0.9, and drifts in again from
        // the left. Its own offset alone changes, so the others are not disturbed.
        if (clouds_->convertToWorldSpace(cloud->getPosition()).x > kCloudSpeed * w)
            clouds_->incrementOffset(eng::Vec2(-2.f * w, 0.f), cloud);
    }
}

// Needs initSelection to have succeeded, as it fills the batch and menu made there. tags[i] goes
// to tree i + 1, and choose can read it from the pressed item to tell the trees apart.
void TreeSelectionLayer::addTrees(const std::array<int, kTreeCount>& tags, eng::MenuCallback choose,
                                  bool badges) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (int i = 0; i < kTreeCount; ++i) {
        const int n = i + 1;
        Tree& t = trees_[static_cast<size_t>(i)];
        t.tag = tags[static_cast<size_t>(i)];
        // Trunk and menu item both use this point with a bottom-centre anchor, so that they line
        // up.
        const eng::Vec2 at(kPlaces[i].at.x * win.width, kPlaces[i].at.y * win.height);

        t.trunk = treeSprite("selv_zuo.png");
        t.trunk->setAnchorPoint({0.5f, 0.f});
        t.trunk->setPosition(at);
        treeBatch_->addChild(t.trunk);
        const eng::Size trunk = t.trunk->getContentSize();

        t.crown = treeSprite(numbered(n, "_shu.png"));
        t.crown->setAnchorPoint({0.5f, 0.f});
        // The crown is a child of the trunk, so this is in the trunk's coordinates, 0.6 of its
        // height up.
        t.crown->setPosition(0.5f * trunk.width, 0.6f * trunk.height);
        t.trunk->addChild(t.crown);

        if (badges && i > 0) {
            eng::Sprite* bonus = treeSprite("selv_bonus.png");
            bonus->setPosition(0.25f * trunk.width, 0.55f * trunk.height);
            t.trunk->addChild(bonus, 1);
            // Trees 2 to 4 take selv_bonus1 to selv_bonus3, hence i and not n.
            eng::Sprite* badge = treeSprite("selv_bonus" + std::to_string(i) + ".png");
            badge->setAnchorPoint({0.f, 0.5f});
            badge->setPosition(bonus->getPositionX() + bonus->getContentSize().width / 2,
                               bonus->getPositionY());
            t.trunk->addChild(badge, 1);
            t.bonus = bonus;
            t.badge = badge;
        }

        t.plate = treeSprite(numbered(n, "_bg.png"));
        const eng::Size plate = t.plate->getContentSize();
        t.glow = treeSprite("selv_yuan.png");
        t.glow->setPosition(plate.width / 2, plate.height / 2);
        // -1 puts the glow behind the plate, while the name goes in front at 1.
        t.plate->addChild(t.glow, -1);
        t.name = treeSprite(numbered(n, "_name.png"));
        t.name->setAnchorPoint({0.5f, 0.f});
        t.name->setPosition(0.4f * trunk.width, 0.f);
        t.plate->addChild(t.name, 1);

        t.item = eng::MenuItemSprite::create(t.plate, nullptr, choose);
        t.item->setTag(t.tag);
        t.item->setAnchorPoint({0.5f, 0.f});
        t.item->setPosition(at);
        treeMenu_->addChild(t.item);

        if (i > 0) {
            t.lock = treeSprite("selv_lock.png");
            t.lock->setPosition(lockPlace(i, t.crown));
            // Hidden until setTreeClosed shows it.
            t.lock->setVisible(false);
            t.crown->addChild(t.lock, 1);
        }
    }
    // After the trees, so that the keys' focus starts on the first tree; Back presses it.
    treeMenu_->addChild(backItem_);
    treeMenu_->setBackItem(backItem_);
}

// index counts from 0. Out of range, or before addTrees has made the items, nothing changes;
// passing false undoes an earlier true by hiding the lock and tinting back to white.
void TreeSelectionLayer::setTreeClosed(int index, bool closed) {
    if (index < 0 || index >= kTreeCount) return;
    Tree& t = trees_[static_cast<size_t>(index)];
    if (!t.item) return;
    if (t.lock) t.lock->setVisible(closed);
    // The name keeps its white word and dark outline: grey on the greyed plate could hardly be
    // read, and the lock and the grey tree already say the world is closed.
    const eng::Color3B tint = closed ? kClosedTint : kWhite;
    for (eng::Node* node : {static_cast<eng::Node*>(t.crown), static_cast<eng::Node*>(t.plate),
                            static_cast<eng::Node*>(t.glow), static_cast<eng::Node*>(t.item)})
        if (node) node->setColor(tint);
    // Set last, so that a tint the plate might pass down to its children cannot stay on the name.
    if (t.name) t.name->setColor(kWhite);
}

eng::Layer* TreeSelectionLayer::messageAlert(eng::MenuCallback press, const char* button,
                                             const std::string& text, const eng::Color3B* colour) {
    // A null colour selects the create overload without one. The alert is returned without being
    // added to this layer, so showing it is up to the caller.
    if (colour) return AlertLayer::create(std::move(press), button, text.c_str(), *colour);
    return AlertLayer::create(std::move(press), button, text.c_str());
}

eng::Layer* TreeSelectionLayer::questionAlert(eng::MenuCallback yes, eng::MenuCallback no,
                                              const std::string& text) {
    // Also returned unattached; both callbacks are moved into the call.
    return AlertLayer::create(std::move(yes), std::move(no), text.c_str(), "pb_yes.png",
                              "pb_no.png");
}
