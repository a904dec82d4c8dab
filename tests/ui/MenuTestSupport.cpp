// The menu tests' pieces (MenuTestSupport.h).
#include "MenuTestSupport.h"

#include <climits>

#include "engine/Director.h"
#include "engine/MenuItem.h"

namespace uitest {

// Buttons and touch handlers that count what reaches them, so a test can tell who got a touch. A
// button adds one under its sender's tag in the caller's Presses, which it holds by reference: the
// Presses must outlive the button.
eng::MenuItem* makeButton(Presses& presses, int tag, eng::Vec2 at, eng::Size size) {
    eng::MenuItem* item = eng::MenuItem::create([&presses](eng::Ref* sender) {
        presses.byTag[static_cast<eng::Node*>(sender)->getTag()]++;
    });
    item->setContentSize(size);
    item->setPosition(at);
    item->setTag(tag);
    return item;
}

Probe::Probe(int priority, bool swallows) {
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, priority,
                                                                           swallows);
}

Probe::~Probe() {
    // A probe may outlive the director; then there is no dispatcher left to leave.
    if (eng::Director* d = eng::Director::getInstance())
        d->getTouchDispatcher()->removeHandler(this);
}

Eater* Eater::create() {
    auto* e = new Eater();
    e->init();
    e->setTouchPriority(INT_MIN);
    e->setTouchEnabled(true);
    e->autorelease();
    return e;
}

bool Eater::onTouchBegan(eng::Touch*) {
    ++eaten;
    return true;
}

}  // namespace uitest
