// StartTargets: a --start text made through the navigator's registry, falling back to the
// demo scene.
#include "StartTargets.h"

#include "CommandLine.h"
#include "DemoScene.h"
#include "Navigator.h"
#include "engine/Log.h"
#include "logoScene.h"

eng::Scene* StartTargets::make(const std::string& start) {
    std::string name;
    int number = 0;
    // Malformed text gives null rather than the demo, so the launcher can report the failure.
    if (!parseStartTarget(start, name, number)) {
        ENG_LOG("start: \"%s\" is not a screen", start.c_str());
        return nullptr;
    }
    // Tested before the registry, so a registered screen of the same name cannot replace the demo.
    if (name == "demo") return DemoLayer::scene(start);
    if (!Navigator::hasScreen(name)) {
        ENG_LOG("start: the game has no \"%s\" screen yet; running the engine demo", name.c_str());
        return DemoLayer::scene(start);
    }
    eng::Scene* scene = Navigator::makeScreen(name, number);
    if (!scene) ENG_LOG("start: the \"%s\" screen could not be made", start.c_str());
    return scene;
}

std::vector<std::string> StartTargets::firstPictures(const std::string& start) {
    std::string name;
    int number = 0;
    // Only the logo screen has a picture to decode early; malformed text also gives an empty list,
    // leaving make() to log it.
    if (parseStartTarget(start, name, number) && name == Navigator::kLogo)
        return {logoScene::kLogoFile};
    return {};
}
