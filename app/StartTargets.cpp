// StartTargets: the --start registry, falling back to the demo scene.
#include "StartTargets.h"

#include "CommandLine.h"
#include "DemoScene.h"
#include "engine/Log.h"

// Built on the first call and kept until the process exits, so a maker added through this one
// registry is there for a later make().
StartTargets& StartTargets::shared() {
    static StartTargets targets;
    return targets;
}

void StartTargets::add(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

bool StartTargets::has(const std::string& name) const {
    return factories_.count(name) != 0;
}

eng::Scene* StartTargets::make(const std::string& start) const {
    std::string name;
    int number = 0;
    if (!parseStartTarget(start, name, number)) {
        ENG_LOG("start: \"%s\" is not a screen", start.c_str());
        return nullptr;
    }
    auto it = factories_.find(name);
    // Tested before the lookup result is used, so a maker registered as "demo" is never run.
    if (name == "demo") return DemoLayer::scene(start);
    if (it == factories_.end()) {
        ENG_LOG("start: the game has no \"%s\" screen yet; running the engine demo", name.c_str());
        return DemoLayer::scene(start);
    }
    // For "mission:203" the maker stored under "mission" is called with 203.
    eng::Scene* scene = it->second(number);
    if (!scene) ENG_LOG("start: the \"%s\" screen could not be made", start.c_str());
    return scene;
}
