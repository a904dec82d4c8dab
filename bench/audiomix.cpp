// Sound mix figures of a whole challenge game: the built-in player plays a stage through a
// bonus phase, then a falling bomb is dropped on the board, the revive offer is skipped and
// the result appears. The sound is really mixed by SDL_mixer, the desktop's sink, into SDL's
// disk audio driver, and the game steps by the sound device's clock, so the same game is
// played three times, each pass in its own process: the whole mix, the music alone and the
// cues alone. It prints the whole mix's peak (dBFS) and its clipped samples (in all, and in
// the worst 50 ms), the music's level, and for every cue its level over the music under it.
//
//   bench_audiomix [--stage N] [--seconds S] [--bomb-after S] [--seed N] [--keep DIR]
//   bench_audiomix --analyse DIR       (figures of three passes kept earlier)
//   bench_audiomix --capture FILE      (peak and clipping of any disk-driver capture)
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../engine/backend/sdl/MixerAudioSink.h"
#include "../engine/backend/sdl/MixerFunctions.h"
#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "BaseScene.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "HeadlessRun.h"
#include "UserData.h"
#include "ballSprite.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "infiniteScene.h"
#include "BenchHelp.h"

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 20;  // 50 ms

struct Options {
    int stage = 1;
    double seconds = 150;   // at most, for the game; the run ends 4 s after the result
    double bombAfter = 32;  // seconds of play before a falling bomb is dropped on the board
    uint64_t seed = 7;
    std::string pass;     // full | music | cues: one pass (the child process)
    std::string dir;      // where the passes write
    std::string analyse;  // a folder of kept passes
    std::string keep;
    std::string capture;  // a raw capture of any run (16-bit stereo at 44.1 kHz)
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--stage")
            o.stage = std::clamp(std::atoi(next()), 1, 4);
        else if (a == "--seconds")
            o.seconds = std::atof(next());
        else if (a == "--bomb-after")
            o.bombAfter = std::atof(next());
        else if (a == "--seed")
            o.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--pass")
            o.pass = next();
        else if (a == "--dir")
            o.dir = next();
        else if (a == "--analyse")
            o.analyse = next();
        else if (a == "--keep")
            o.keep = next();
        else if (a == "--capture")
            o.capture = next();
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

// Frames the mixer has produced since the device opened (the device's clock).
std::atomic<uint64_t> gMixed{0};
void countMixed(void*, Uint8*, int bytes) {
    gMixed += static_cast<uint64_t>(bytes) / 4;  // 16-bit stereo
}

// The desktop sink with the music or the cues muted at the mixer, noting when each cue starts
// (in device frames from the first game frame).
class PassSink : public eng::AudioSink {
  public:
    PassSink(eng::MixerAudioSink& out, bool music, bool cues)
        : out_(out), music_(music ? 1.f : 0.f), cues_(cues ? 1.f : 0.f) {}
    uint64_t start = 0;
    std::vector<std::pair<std::string, uint64_t>> cueStarts;

    bool preloadMusic(const std::string& p) override { return out_.preloadMusic(p); }
    bool playMusic(const std::string& p, bool loop) override { return out_.playMusic(p, loop); }
    void pauseMusic() override { out_.pauseMusic(); }
    void resumeMusic() override { out_.resumeMusic(); }
    void stopMusic() override { out_.stopMusic(); }
    void rewindMusic() override { out_.rewindMusic(); }
    void setMusicVolume(float v) override { out_.setMusicVolume(v * music_); }
    bool isMusicPlaying() const override { return out_.isMusicPlaying(); }
    bool preloadEffect(const std::string& p) override { return out_.preloadEffect(p); }
    void unloadEffect(const std::string& p) override { out_.unloadEffect(p); }
    bool playEffect(unsigned id, const std::string& p, bool loop) override {
        cueStarts.push_back({std::filesystem::path(p).filename().string(), gMixed - start});
        return out_.playEffect(id, p, loop);
    }
    void pauseEffect(unsigned id) override { out_.pauseEffect(id); }
    void resumeEffect(unsigned id) override { out_.resumeEffect(id); }
    void stopEffect(unsigned id) override { out_.stopEffect(id); }
    bool isEffectAlive(unsigned id) const override { return out_.isEffectAlive(id); }
    void setEffectsVolume(float v) override { out_.setEffectsVolume(v * cues_); }

  private:
    eng::MixerAudioSink& out_;
    float music_, cues_;
};

// One pass: plays the game, writes <dir>/<pass>.raw (by the disk driver), <pass>.start (the
// device frame of the first game frame) and, for the full pass, cues.txt.
int runPass(const Options& o) {
    const std::string raw = o.dir + "/" + o.pass + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    const std::string data = startHeadlessRun("veg-audiomix-", o.seed);
    if (data.empty()) return 1;

    eng::HeadlessBackend backend;
    if (!openHeadless(backend, 960, 640, false)) {
        std::fprintf(stderr, "cannot open the headless backend\n");
        return 1;
    }
    eng::MixerAudioSink mixer;
    if (!mixer.open()) {
        std::fprintf(stderr, "cannot open SDL's disk audio driver\n");
        return 1;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    const eng::MixerFunctions* mix = eng::MixerFunctions::get();  // opened by mixer.open()
    mix->QuerySpec(&freq, &format, &channels);
    if (freq != kRate || format != AUDIO_S16LSB || channels != 2) {
        std::fprintf(stderr, "unexpected device format %d Hz, 0x%x, %d channels\n", freq, format,
                     channels);
        return 1;
    }
    mix->SetPostMix(countMixed, nullptr);
    PassSink sink(mixer, o.pass != "cues", o.pass != "music");

    bool resultSeen = false;
    {
        eng::Application app(backend);
        eng::AudioEngine::getInstance()->setSink(&sink);  // in place of the headless recorder
        AppDelegate::setFirstSceneFactory([&o] { return makeChallengeScene(o.stage); });
        AppDelegate delegate;
        if (!delegate.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "the game could not start\n");
            return 1;
        }
        AutoPlayer::Options po;
        po.takeRevive = false;
        AutoPlayer player(po);
        std::vector<eng::InputEvent> events;
        sink.start = gMixed;
        const double frameFrames = kRate / 60.0;
        const uint64_t last = static_cast<uint64_t>(o.seconds * 60.0);
        uint64_t endFrame = last;
        for (uint64_t f = 0; f < endFrame; ++f) {
            // The game keeps pace with the sound device: a frame is due once the device has
            // mixed up to its time.
            while (static_cast<double>(gMixed - sink.start) < static_cast<double>(f) * frameFrames)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            events.clear();
            player.step(events);
            for (const auto& e : events) app.inject(e);
            if (!app.step()) break;
            BaseScene* game = AutoPlayer::findGame();
            if (!game) continue;
            if (game->getGameState() == BaseScene::GameState::Running &&
                static_cast<double>(f) / 60.0 > o.bombAfter) {
                for (ballSprite* b : game->balls)
                    if (b->kind == BALL_5 && b->getPositionY() < 0.6f * 640.f) {
                        b->stopAllActions();
                        b->setPosition(game->board->getPosition());
                    }
            }
            if (!resultSeen && game->getGameState() == BaseScene::GameState::Ended) {
                resultSeen = true;
                endFrame = std::min(last, f + 4 * 60);
            }
        }
        endHeadlessGame();
    }
    // Let the device write out what it has mixed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mix->SetPostMix(nullptr, nullptr);
    mixer.close();
    backend.close();
    finishHeadlessRun(data);

    std::ofstream(o.dir + "/" + o.pass + ".start") << sink.start << "\n" << resultSeen << "\n";
    if (o.pass == "full") {
        std::ofstream cues(o.dir + "/cues.txt");
        for (const auto& [file, at] : sink.cueStarts) cues << file << " " << at << "\n";
    }
    return resultSeen ? 0 : 3;
}

// --- analysis ---------------------------------------------------------------------------

struct Pcm {
    std::vector<int16_t> s;  // interleaved stereo, from the first game frame
    size_t frames() const { return s.size() / 2; }
};

bool load(const std::string& dir, const std::string& pass, Pcm& out) {
    std::ifstream in(dir + "/" + pass + ".raw", std::ios::binary);
    std::ifstream st(dir + "/" + pass + ".start");
    uint64_t start = 0;
    if (!in || !(st >> start)) return false;
    in.seekg(0, std::ios::end);
    const auto bytes = static_cast<uint64_t>(in.tellg());
    if (bytes <= start * 4) return false;
    in.seekg(static_cast<std::streamoff>(start * 4));
    out.s.resize((bytes - start * 4) / 2);
    in.read(reinterpret_cast<char*>(out.s.data()), static_cast<std::streamsize>(out.s.size() * 2));
    return true;
}

double dbfs(double linear) {
    return linear > 0 ? 20.0 * std::log10(linear / 32768.0) : -120.0;
}

// RMS of both channels over frames [from, to).
double rms(const Pcm& p, size_t from, size_t to) {
    to = std::min(to, p.frames());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from * 2; i < to * 2; ++i) sum += double(p.s[i]) * double(p.s[i]);
    return std::sqrt(sum / double((to - from) * 2));
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The peak and the clipped samples (in all, and in the worst 50 ms) of a mix.
void printClipping(const char* what, const Pcm& mix) {
    int peak = 0;
    size_t clipped = 0, worst = 0, worstAt = 0;
    for (size_t w = 0; w * kWindow < mix.frames(); ++w) {
        size_t inWindow = 0;
        const size_t end = std::min(mix.s.size(), (w + 1) * kWindow * 2);
        for (size_t i = w * kWindow * 2; i < end; ++i) {
            const int v = mix.s[i];
            peak = std::max(peak, std::abs(v));
            inWindow += (v >= 32767 || v <= -32768) ? 1 : 0;
        }
        clipped += inWindow;
        if (inWindow > worst) {
            worst = inWindow;
            worstAt = w;
        }
    }
    std::printf(
        "%s: %.1f s, peak %.2f dBFS, %zu clipped samples, worst 50 ms window %zu (at %.2f s)\n",
        what, double(mix.frames()) / kRate, dbfs(peak), clipped, worst,
        double(worstAt * kWindow) / kRate);
}

int analyse(const std::string& dir) {
    Pcm full, music, cues;
    if (!load(dir, "full", full) || !load(dir, "music", music) || !load(dir, "cues", cues)) {
        std::fprintf(stderr, "missing passes in %s\n", dir.c_str());
        return 1;
    }
    std::vector<double> musicWindows;
    int musicPeak = 0, cuesPeak = 0;
    for (int16_t v : music.s) musicPeak = std::max(musicPeak, std::abs(int(v)));
    for (int16_t v : cues.s) cuesPeak = std::max(cuesPeak, std::abs(int(v)));
    for (size_t w = 0; (w + 1) * kWindow <= music.frames(); ++w) {
        const double r = rms(music, w * kWindow, (w + 1) * kWindow);
        if (dbfs(r) > -60) musicWindows.push_back(r);
    }
    std::printf("the game's sound runs from its first frame to 4 s after the result\n");
    printClipping("whole mix", full);
    std::printf("music alone: peak %.2f dBFS, level (median 50 ms RMS) %.1f dBFS\n",
                dbfs(musicPeak), dbfs(median(musicWindows)));
    std::printf("cues alone: peak %.2f dBFS\n", dbfs(cuesPeak));

    // Each cue: its level over its first 250 ms (or less when the next cue starts sooner in
    // the same window, which is then counted with it) against the music in the same frames.
    std::ifstream in(dir + "/cues.txt");
    std::map<std::string, std::vector<double>> over, level;
    std::map<std::string, int> unaccompanied;
    std::string file;
    uint64_t at = 0;
    const size_t span = kRate / 4;
    while (in >> file >> at) {
        const double c = rms(cues, at, at + span);
        const double m = rms(music, at, at + span);
        if (dbfs(c) < -70) continue;  // a cue stopped at once (or not heard at all)
        level[file].push_back(dbfs(c));
        if (dbfs(m) < -60)
            ++unaccompanied[file];
        else
            over[file].push_back(dbfs(c) - dbfs(m));
    }
    std::printf("cue           plays  level dBFS  over the music dB (median, lowest)\n");
    std::vector<double> all;
    for (const auto& [name, levels] : level) {
        const auto& o = over[name];
        if (o.empty()) {
            std::printf("%-13s %5zu  %9.1f   (no music under it: %d)\n", name.c_str(),
                        levels.size(), median(levels), unaccompanied[name]);
            continue;
        }
        all.insert(all.end(), o.begin(), o.end());
        std::printf("%-13s %5zu  %9.1f   %+6.1f  %+6.1f\n", name.c_str(), levels.size(),
                    median(levels), median(o), *std::min_element(o.begin(), o.end()));
    }
    std::printf("cues over the music: median %+.1f dB over %zu plays\n", median(all), all.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_audiomix [--stage N] [--seconds S] [--bomb-after S] [--seed N] [--keep DIR]\n"
    "       bench_audiomix --analyse DIR     figures of three passes kept earlier\n"
    "       bench_audiomix --capture FILE    peak and clipping of any disk-driver capture\n"
    "  --stage N         challenge stage 1 to 4\n"
    "  --seconds S       seconds of play before the bomb\n"
    "  --bomb-after S    when the bomb falls\n"
    "  --seed N          seed of the game\n"
    "  --keep DIR        keep the three passes' captures in DIR\n"))
        return 0;
    Options o = parse(argc, argv);
    if (!o.analyse.empty()) return analyse(o.analyse);
    if (!o.capture.empty()) {
        std::ifstream in(o.capture, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Pcm p;
        p.s.resize(bytes.size() / 2);
        std::memcpy(p.s.data(), bytes.data(), p.s.size() * 2);
        if (p.s.empty()) return 1;
        printClipping(o.capture.c_str(), p);
        return 0;
    }
    if (!o.pass.empty()) return runPass(o);

    std::string dir = o.keep;
    if (dir.empty()) {
        char t[] = "/tmp/veg-audiomix-passes-XXXXXX";
        if (!mkdtemp(t)) return 1;
        dir = t;
    }
    std::filesystem::create_directories(dir);
    for (const char* pass : {"full", "music", "cues"}) {
        const std::string cmd = std::string("'") + argv[0] + "' --pass " + pass + " --dir '" + dir +
                                "' --stage " + std::to_string(o.stage) + " --seconds " +
                                std::to_string(o.seconds) + " --bomb-after " +
                                std::to_string(o.bombAfter) + " --seed " + std::to_string(o.seed);
        std::printf("pass %s ...\n", pass);
        std::fflush(stdout);
        const int rc = std::system(cmd.c_str());
        if (rc != 0) std::printf("pass %s: the game did not reach its result (%d)\n", pass, rc);
    }
    const int rc = analyse(dir);
    if (o.keep.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    return rc;
}
