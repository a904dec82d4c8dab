// The table of the four challenge stages' scenery.
#include "StageScenery.h"

#include "infiniteScene.h"
#include "infiniteScene2.h"
#include "infiniteScene3.h"
#include "infiniteScene4.h"

namespace {

// Holds the fixed looks of the challenge stages and starts their scenes. The rows are built once
// during static initialisation, with a helper filling in each stage's cloud list, and callers then
// read them by reference. Scenes are picked separately by number, and the two lookups treat a bad
// number differently: the scenery falls back to stage 1, while the scene comes back null.
const std::vector<StageCloud> kBackClouds(int stage) {
    static const char* const kNames[4][4] = {
        {"cj1_yun10.png", "cj1_yun11.png", "cj1_yun12.png", "cj1_yun13.png"},
        {"cj2_yun10.png", "cj2_yun11.png", "cj2_yun12.png", "cj2_yun13.png"},
        {"cj3_yun10.png", "cj3_yun11.png", "cj3_yun12.png", "cj3_yun13.png"},
        {"cj4_yun10.png", "cj4_yun11.png", "cj4_yun12.png", "cj4_yun13.png"},
    };
    // The stage counts from 1 and is not checked, so callers must pass 1 to 4; stage 3 reads row
    // 2, the cj3 names.
    const auto& n = kNames[stage - 1];
    std::vector<StageCloud> clouds = {{n[0], 0.05f, 0.9f, 0},
                                      {n[1], 0.1f, 0.6f, 0},
                                      {n[2], 0.15f, 0.7f, 0},
                                      {n[3], 0.12f, 0.8f, 0}};
    // Stage 1 ends with seven clouds instead of four: three of its frames appear again one level
    // forward and lower, at 0.3 to 0.5 of the window height.
    if (stage == 1) {
        clouds.push_back({"cj1_yun10.png", 0.15f, 0.3f, 1});
        clouds.push_back({"cj1_yun11.png", 0.1f, 0.4f, 1});
        clouds.push_back({"cj1_yun12.png", 0.12f, 0.5f, 1});
    }
    return clouds;
}

// Row order matters, because lookups use stage - 1 as the index and do not search the stage field.
const StageScenery kStages[4] = {
    {1, "cj1.plist", "cj1_bg.pvr.ccz", "cj1.pvr.ccz", "cj1_shan.png", "cj1_yun20.png",
     "cj1_yun21.png", 1.1f, false, kBackClouds(1), StageDecoration::FloatingStones,
     "leaf_cj1.plist", "flower_cj1.plist"},
    {2, "cj2.plist", "cj2_bg.pvr.ccz", "cj2.pvr.ccz", "cj2_shan.png", "cj2_yun20.png",
     "cj2_yun21.png", 1.0f, true, kBackClouds(2), StageDecoration::Volcano, "leaf_cj2.plist",
     "flower_cj2.plist"},
    {3, "cj3.plist", "cj3_bg2.pvr.ccz", "cj3.pvr.ccz", "cj3_shan.png", nullptr, nullptr, 1.0f, true,
     kBackClouds(3), StageDecoration::CloudPlatforms, "leaf_cj3.plist", "flower_cj3.plist"},
    {4, "cj4.plist", "cj4_bg2.pvr.ccz", "cj4.pvr.ccz", "cj4_shan.png", nullptr, nullptr, 1.0f, true,
     kBackClouds(4), StageDecoration::TallBackdrop, nullptr, nullptr},
};

}  // namespace

const StageScenery& stageScenery(int stage) {
    return kStages[(stage >= 1 && stage <= 4) ? stage - 1 : 0];
}

eng::Scene* makeChallengeScene(int stage) {
    switch (stage) {
        case 1:
            return infiniteScene::scene();
        case 2:
            return infiniteScene2::scene();
        case 3:
            return infiniteScene3::scene();
        case 4:
            return infiniteScene4::scene();
        default:
            return nullptr;
    }
}
