// Layer: a window-sized node that can take touches and keys. With touches enabled it
// registers as a single-touch handler (registerWithTouchDispatcher) when it enters the stage
// and unregisters when it leaves; likewise for keys. Opacity and colour cascade to children.
#pragma once

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace eng {

class Layer : public Node, public TouchHandler, public KeypadHandler {
  public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    // Takes effect at once when the layer is on the stage, otherwise when it enters.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Default: a targeted handler at getTouchPriority() that swallows (setSwallowsTouches).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Touch handler defaults: claim nothing.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

  public:
    Layer() = default;

  protected:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

}  // namespace eng
