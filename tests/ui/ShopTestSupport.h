// What the shop tests share on the headless harness with the shipped resources: a harness
// with a fresh profile and database (or the data left by an earlier one), the hub and its
// shops found on the stage, and presses through the real touch path. Compiled once
// (ShopTestSupport.cpp).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Scene.h"
#include "harness/Harness.h"
#include "shopScene.h"

class ShopFixture {
  protected:
    // A new harness; `fresh` gives it the shipped database and the first-run profile.
    void boot(const vt::HarnessOptions& options, bool fresh = true);
    void shutDown();

    static eng::Scene* running();
    static shopScene* hub();
    template <class Shop>
    static Shop* shop(int tag) {
        return running() ? dynamic_cast<Shop*>(running()->getChildByTag(tag)) : nullptr;
    }

    static eng::Vec2 centreOf(const eng::Node* node);
    // Taps the node, then lets an alert opened in answer finish opening.
    void press(const eng::Node* node);
    template <class Shop>
    Shop* enter(int tag) {
        press(hub()->getEntry(tag));
        Shop* s = shop<Shop>(tag);
        EXPECT_NE(s, nullptr) << "shop " << tag << " did not open";
        return s;
    }
    void leave(shopScene* s);

    // Scrolls so that the page of `id` is on the screen.
    static void reveal(shopScene* s, int id);
    // Taps the price button of `id`, then yes (or no) in the purchase alert.
    void buy(shopScene* s, int id, bool yes = true);

    std::unique_ptr<vt::Harness> harness;
};
