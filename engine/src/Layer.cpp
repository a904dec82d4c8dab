// Layer: registers its touch and key handlers while it is on the stage.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Layer::~Layer() {
    // Normally done on exit; a layer destroyed on the stage must not stay registered.
    Director* director = Director::instanceIfAny();
    if (!director) return;
    if (touchEnabled_ || touchRegistered_) director->getTouchDispatcher()->removeHandler(this);
    if (keypadRegistered_) director->getKeypadDispatcher()->removeHandler(this);
}

void Layer::onEnter() {
    // Before the children, so a parent layer registers ahead of the layers it holds.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->addHandler(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Also when a subclass registered its own way (without the base's bookkeeping).
    if (touchEnabled_ || touchRegistered_) unregisterWithTouchDispatcher();
    if (keypadRegistered_) {
        Director::getInstance()->getKeypadDispatcher()->removeHandler(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, touchPriority_,
                                                                      swallowsTouches_);
    touchRegistered_ = true;
}

void Layer::unregisterWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->removeHandler(this);
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (touchRegistered_) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!running_) return;
    KeypadDispatcher* d = Director::getInstance()->getKeypadDispatcher();
    if (enabled && !keypadRegistered_) {
        d->addHandler(this);
        keypadRegistered_ = true;
    } else if (!enabled && keypadRegistered_) {
        d->removeHandler(this);
        keypadRegistered_ = false;
    }
}

bool Layer::onTouchBegan(Touch*) {
    return false;
}
void Layer::onTouchMoved(Touch*) {}
void Layer::onTouchEnded(Touch*) {}
void Layer::onTouchCancelled(Touch*) {}

}  // namespace eng
