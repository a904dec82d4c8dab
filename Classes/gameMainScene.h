// gameMainScene: the title menu. An animated title, decorations sweeping about a point under
// the screen, butterflies and vegetables thrown across for show (each leaving a glowing
// trail), and the items: challenge mode (locked with a padlock until the last level of
// world 1 has a star), mission mode, the help book, the information page, more games,
// sharing, rating, and the sound and music switches. The keys move the focus by screen
// position, starting on challenge mode (on missions while it is locked), enter presses the
// focused item, back asks the shell to quit. The first visit of an installation brings a
// welcome gift.
#pragma once

#include <vector>

#include "engine/Layer.h"

namespace eng {
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;
class AlertLayer;
class VegetableSprite;

class gameMainScene : public eng::Layer {
  public:
    // Item tags: the handler tells the items apart by them.
    static constexpr int kChallengeTag = 1;
    static constexpr int kMissionTag = 2;
    static constexpr int kAboutTag = 3;
    static constexpr int kInfoTag = 5;
    static constexpr int kMoreTag = 6;
    static constexpr int kRateTag = 7;
    static constexpr int kShareTag = 8;
    // Node tags.
    static constexpr int kFlyingTag = 1;
    static constexpr int kButterflyTag = 2;
    static constexpr int kTitleTag = 100;
    static constexpr int kGiftTag = 113;
    static constexpr int kHelpTag = 301;
    static constexpr int kInfoPageTag = 401;
    static constexpr int kShakenLockTag = 400;
    static constexpr int kGiftJems = 15;
    static constexpr int kGiftRevives = 3;

    static eng::Scene* scene();
    static gameMainScene* create();
    bool init() override;
    ~gameMainScene() override;
    void onEnter() override;
    void onExit() override;

    // Menu handlers.
    void selectItemSelector(eng::Ref* sender);
    void share_menuSelector(eng::Ref* sender);
    void sound_control(eng::Ref* sender);
    void music_control(eng::Ref* sender);
    // Callbacks.
    void releaseAnimate(eng::Node* node);
    void close_lockCallBack(eng::Ref* sender);
    void releaseAlertLabelCallBack(eng::Ref* sender);
    void addReviveNewsCallBack(float dt);
    void share_callBack(float dt);
    // Scheduled.
    void updateFly(float dt);
    void updateTrail(float dt);
    void updateButtery();

    // The remote's keys.
    // Back closes what is open, else asks the shell to quit. The arrows and Enter are the
    // menu's: the focus moves by screen position, as on every screen.
    void keyBackClicked() override;
    // Up (true) or down (false): the focus moves to the nearest item that way.
    void adjustMenuSelected(bool up);

    // The built pieces (tests and the built-in player).
    alertMenu* getMenu() const { return menu_; }
    eng::MenuItem* getItem(int tag) const;
    eng::MenuItemToggle* getSoundToggle() const { return sound_; }
    eng::MenuItemToggle* getMusicToggle() const { return music_; }
    eng::Sprite* getLockMarker() const { return lock_; }
    // Where the padlock rests on the challenge button (in the button's space).
    eng::Vec2 lockRest() const;
    eng::Node* getHelpLayer() const { return helpLayer_; }
    eng::Node* getInfoLayer() const { return infoLayer_; }
    AlertLayer* getLockAlert() const { return lockAlert_; }
    const std::vector<VegetableSprite*>& getFlying() const { return flying_; }
    eng::SpriteBatchNode* getVegetableBatch() const { return vegetableBatch_; }
    eng::SpriteBatchNode* getTitleBatch() const { return titleBatch_; }

    gameMainScene() = default;

  private:
    // The title, breathing, and the decorations turning about points below it (in titleBatch_).
    void addTitle(float w, float h);
    void openPage(eng::Node* page, int tag);
    void closePage(eng::Node*& page);

    // Children of the layer's tree; the tree owns them.
    alertMenu* menu_ = nullptr;
    eng::MenuItemSprite* challenge_ = nullptr;
    eng::MenuItemToggle* sound_ = nullptr;
    eng::MenuItemToggle* music_ = nullptr;
    eng::Sprite* lock_ = nullptr;
    eng::Node* helpLayer_ = nullptr;
    eng::Node* infoLayer_ = nullptr;
    AlertLayer* lockAlert_ = nullptr;
    eng::SpriteBatchNode* titleBatch_ = nullptr;      // "fengmian.pvr.ccz"
    eng::SpriteBatchNode* vegetableBatch_ = nullptr;  // "shucai1.png"
    // The vegetables in flight, each also a child of the vegetable batch.
    std::vector<VegetableSprite*> flying_;
};
