// Pieces of the menu tests: plain buttons that count their activations, and a probe touch
// handler at a chosen priority that claims (and swallows) every touch it is asked about.
// Compiled once (MenuTestSupport.cpp).
#pragma once

#include <map>

#include "UiTestSupport.h"
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"

namespace eng {
class MenuItem;
}

namespace uitest {

// Activation counts by item tag.
struct Presses {
    std::map<int, int> byTag;
    int total() const {
        int n = 0;
        for (auto& [tag, count] : byTag) n += count;
        return n;
    }
    int of(int tag) const {
        auto it = byTag.find(tag);
        return it == byTag.end() ? 0 : it->second;
    }
};

// A w x h button centred at `at` (in its menu's space) with `tag`, counting into `presses`.
eng::MenuItem* makeButton(Presses& presses, int tag, eng::Vec2 at,
                          eng::Size size = eng::Size(60, 40));

// Claims every touch it is asked about; registered directly with the dispatcher.
class Probe : public eng::TouchHandler {
  public:
    Probe(int priority, bool swallows = true);
    ~Probe() override;
    bool onTouchBegan(eng::Touch*) override {
        ++began;
        return true;
    }
    void onTouchEnded(eng::Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

// A layer that eats every touch at the lowest priority, as the alerts' veil does.
class Eater : public eng::Layer {
  public:
    static Eater* create();
    bool onTouchBegan(eng::Touch*) override;
    int eaten = 0;
};

}  // namespace uitest
