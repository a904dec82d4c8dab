// GameStats: the provider slot, the scene's class name and the JSON line of --stats.
#include "GameStats.h"

#include <cxxabi.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace {
// The function-local static is built on the first call, so a provider can be set from any static
// initialiser without depending on construction order.
std::unique_ptr<GameStats>& slot() {
    static std::unique_ptr<GameStats> provider;
    return provider;
}

// The cache is keyed by the address of the name, not its text, which works because a type_info's
// name stays in place for the whole program.
std::string demangle(const char* name) {
    // Asked every frame for the screen shown: a type's name is worked out once.
    static std::unordered_map<const char*, std::string> known;
    if (auto it = known.find(name); it != known.end()) return it->second;
    int status = 0;
    // With a null buffer the demangler allocates the result with malloc, so it is copied into out
    // and then released with free. On failure the mangled name is kept.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && plain) ? plain : name;
    std::free(plain);
    // The engine's own classes are reported without their namespace, like the game's.
    if (out.rfind("eng::", 0) == 0) out = out.substr(5);
    known.emplace(name, out);
    return out;
}

// Returns the text with its surrounding quotes, so callers insert it without adding any. Bytes
// from 0x80 up pass through unchanged, which keeps UTF-8 intact.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

// Replacing the provider destroys the previous one, so a pointer obtained earlier from provider()
// must not be kept across this call. Passing null goes back to the defaults.
void GameStats::setProvider(std::unique_ptr<GameStats> provider) {
    slot() = std::move(provider);
}

const GameStats* GameStats::provider() {
    return slot().get();
}

std::string runningLayerName() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return "";
    const eng::Node* shown = scene;
    // A transition shows its incoming scene; the layer the game built is the first child.
    if (!scene->getChildren().empty()) shown = scene->getChildren().front();
    // typeid of the dereferenced node gives its dynamic class, not Node, because the type is
    // polymorphic.
    return demangle(typeid(*shown).name());
}

GameStatsSnapshot currentGameStats() {
    GameStatsSnapshot s;
    // The provider fills the snapshot first, so a scene name it sets wins over the running layer's
    // class.
    if (const GameStats* p = GameStats::provider()) p->fill(s);
    if (s.scene.empty()) s.scene = runningLayerName();
    return s;
}

long peakRssKb() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kB on Linux
}

double cpuSeconds() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The optional groups are built first as fragments that each start with a comma, or stay empty.
// They can then be dropped between fixed fields without breaking the JSON.
std::string statsJson(const RunFigures& run, const GameStatsSnapshot& g) {
    char mission[160] = "";
    if (g.level)
        std::snprintf(mission, sizeof mission,
                      ",\"level\":%d,\"target\":%d,\"stars\":%d,\"won\":%s,\"play_seconds\":%.2f",
                      g.level, g.target, g.stars, g.won ? "true" : "false", g.playSeconds);
    char window[200] = "";
    if (run.presents)
        std::snprintf(window, sizeof window,
                      ",\"presents\":%llu,\"presented_fps\":%.2f,\"refresh_hz\":%.1f,"
                      "\"vsync\":%s,\"pace_late_median_ms\":%.3f,\"pace_late_p99_ms\":%.3f",
                      (unsigned long long)run.presents, run.presentedFps, run.refreshHz,
                      run.vsync ? "true" : "false", run.paceLateMedianMs, run.paceLateP99Ms);
    char redrawn[40] = "";
    // A share of 0.0 is a real figure and is printed; only a negative one leaves the field out.
    if (run.redrawnShare >= 0.0)
        std::snprintf(redrawn, sizeof redrawn, ",\"redrawn_share\":%.3f", run.redrawnShare);
    char buf[840];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%llu,\"sim_seconds\":%.6f,\"wall_seconds\":%.6f,\"scene\":%s,"
                  "\"state\":%s,\"score\":%lld,\"lives\":%d,\"coins\":%d,\"jems\":%d,"
                  "\"wave\":%d,\"thrown\":%d,\"saved\":%d,\"lost\":%d%s,\"draw_calls\":%d,"
                  "\"peak_rss_kb\":%ld,\"cpu_seconds\":%.3f%s%s}",
                  (unsigned long long)run.frames, run.simSeconds, run.wallSeconds,
                  jsonString(g.scene).c_str(), jsonString(g.state).c_str(), g.score, g.lives,
                  g.coins, g.jems, g.wave, g.thrown, g.saved, g.lost, mission, run.drawCalls,
                  run.peakRssKb, run.cpuSeconds, redrawn, window);
    return buf;
}

namespace {
std::vector<std::string>& visited() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

void noteSceneShown() {
    const std::string name = runningLayerName();
    // A bare Scene has no layer to name, and a transition is only a passage between screens, so
    // neither enters the list.
    if (name.empty() || name == "Scene" || name.rfind("Transition", 0) == 0) return;
    std::vector<std::string>& names = visited();
    // Scenes change rarely: the last one seen answers almost every frame.
    if (!names.empty() && names.back() == name) return;
    // Going back to an earlier screen adds nothing: A, B, A is kept as A, B.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

const std::vector<std::string>& scenesVisited() {
    return visited();
}

void clearScenesVisited() {
    visited().clear();
}

// Splices the list in before the last closing brace; text without one is returned unchanged.
std::string withScenesVisited(const std::string& json) {
    const size_t end = json.rfind('}');
    if (end == std::string::npos) return json;
    std::string list = "\"scenes_visited\":[";
    for (size_t i = 0; i < visited().size(); ++i) {
        if (i) list += ',';
        list += jsonString(visited()[i]);
    }
    list += ']';
    // An object without a colon has no fields, so no comma is needed: {} becomes
    // {"scenes_visited":[]}, while {"a":1} gets a comma before the list.
    const bool empty = json.find(':') == std::string::npos;
    return json.substr(0, end) + (empty ? "" : ",") + list + json.substr(end);
}

// The line carries no newline; the caller adds it when printing.
std::string soakLine(int minute) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "soak: minute %d nodes %zu objects %zu textures %zu scene %s",
                  minute, eng::Node::liveNodeCount(), eng::Ref::liveCount(),
                  eng::TextureCache::getInstance()->size(), runningLayerName().c_str());
    return buf;
}
