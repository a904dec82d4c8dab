// An alert as one screen for the layout check: its panel strip a frame, and the panel's middle
// (between the two ends and their rims) a frame nested in it holding the message.
#pragma once

#include <gtest/gtest.h>

#include "BuyInfoLayer.h"
#include "OverlapCheck.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace overlap {

inline Options alertLayout(const eng::Node* layer) {
    Options layout;
    auto* alert = dynamic_cast<const AlertLayer*>(layer);
    if (!alert) {
        ADD_FAILURE() << "not an alert";
        return layout;
    }
    const Frame panel = stripFrame(alert->getLeftEnd(), "the panel");
    layout.frame(panel);
    if (alert->getText())
        layout.frame(
            stripMiddle(panel, alert->getLeftEnd(), alert->getRightEnd(), {alert->getText()}));
    return layout;
}

}  // namespace overlap
