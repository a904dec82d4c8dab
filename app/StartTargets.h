// StartTargets: what --start opens. The text names a screen of the navigator's one registry
// of screen makers ("logo", "menu", "stages", "worlds", "shop", "challenge" taking the stage
// 1..4, "mission" taking the level id 101..406), which the game fills; a screen nobody
// registered opens the engine demo scene, so the launcher always has something to run;
// "demo" always opens it.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Scene;
}

class StartTargets {
  public:
    // The scene for a --start text ("mission:203"); the demo scene when the name has no
    // maker; null only when the text is malformed or a registered maker fails.
    static eng::Scene* make(const std::string& start);
    // The pictures the first frame of that scene draws (the logo screen's logo), for the
    // game to decode while it starts; empty for the other screens.
    static std::vector<std::string> firstPictures(const std::string& start);
};
