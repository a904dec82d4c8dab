// StartTargets: what --start opens. The game registers a scene maker for each screen it has
// ("logo", "menu", "stages", "worlds", "shop", "challenge" taking the stage 1..4, "mission"
// taking the level id 101..406); a screen nobody registered opens the engine demo scene, so
// the launcher always has something to run; "demo" always opens it.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng {
class Scene;
}

class StartTargets {
  public:
    // `number` is the value after ':' in the --start text (0 for the plain names).
    using Factory = std::function<eng::Scene*(int number)>;

    static StartTargets& shared();

    // Replaces an earlier maker of the same name.
    void add(const std::string& name, Factory factory);
    bool has(const std::string& name) const;
    void clear() { factories_.clear(); }

    // The scene for a --start text ("mission:203"); the demo scene when the name has no
    // maker; null only when the text is malformed or a registered maker fails.
    eng::Scene* make(const std::string& start) const;

  private:
    std::map<std::string, Factory> factories_;
};
