// Frame cost of a batch of moving sprites: update (positions, spins) and drawing through
// the engine's renderer, for 1,000 and 10,000 sprites at the two design sizes, on SDL's
// OpenGL renderer over the offscreen video driver (EGL, Mesa's llvmpipe here), on the
// software renderer, and with no renderer at all (pure simulation, calls still counted).
// Prints one line per case: wall and CPU milliseconds per frame and draw calls per frame.
// On OpenGL each frame is waited for (one in flight), as the headless backend does: the
// offscreen driver never waits, and unpaced frames only queue up in llvmpipe.
//
//   bench_sprites [--frames N] [--only gl|software|none] [--no-wait]
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "BenchHelp.h"

namespace {

// This counts the CPU time of the whole process, all its threads together, so a renderer that
// rasterises on worker threads can show more CPU than wall time per frame.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
// The clock's epoch is arbitrary, so only the difference between two readings means anything.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The sprite pointer owns nothing: the batch the sprite was added to keeps it alive, so movers
// must not be used after the batch is released. Velocity is in points per second and spin in
// degrees per second; both are scaled by dt each frame, so a spin of 90 turns 1.5 degrees a frame.
struct Mover {
    eng::Sprite* sprite;
    eng::Vec2 velocity;
    float spin;
};

// The SDL renderer under test; `kind` is "gl", "software" or "none".
struct Backend {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::string name;
    eng::FramePacer pacer;

    // For "none" this succeeds with sdl left null, and runCase takes that null as the sign to skip
    // flushing, presenting and pacing. Any kind other than "none" and "software" takes the OpenGL
    // path.
    bool open(const std::string& kind, int w, int h, bool wait) {
        if (kind == "none") {
            name = "none";
            return true;
        }
        if (kind == "software") {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        } else {
            // SDL reads this hint while creating the renderer, so it has to be set first.
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        }
        if (!sdl) {
            std::fprintf(stderr, "bench_sprites: no %s renderer: %s\n", kind.c_str(),
                         SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        name = kind + "(" + info.name + ")";
        // Only the OpenGL path has a window. The software renderer draws into a plain surface,
        // where no frames queue up.
        if (wait && window) pacer.load();
        return true;
    }
    // The order matters: the pacer lets go while the renderer still exists, and the renderer goes
    // before the window or surface it draws into. The null checks let "none" pass through.
    void close() {
        pacer.release();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        window = nullptr;
        surface = nullptr;
        sdl = nullptr;
        name.clear();
    }
};

// Measures one combination and prints its line. If the renderer cannot be opened, the case is
// skipped and the caller goes on with the next.
void runCase(const std::string& kind, int w, int h, int count, bool rotated, int frames,
             bool wait) {
    Backend backend;
    if (!backend.open(kind, w, h, wait)) return;
    {
        eng::Renderer renderer(backend.sdl);
        renderer.setOutputSize(w, h);
        renderer.setDesignSize(eng::Size(float(w), float(h)));
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist");
        eng::RefPtr<eng::SpriteBatchNode> batch = eng::SpriteBatchNode::create("atlas2.png", count);
        eng::Random& rng = eng::Random::instance();
        // Reseeding for each case gives every renderer the same sprites for the same size, count
        // and rotation. Rotated cases draw one more number per sprite, so their layout differs
        // from the upright one after the first sprite.
        rng.seed(42);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        const char* frames3[] = {"plain.png", "turned.png", "trim.png"};
        std::vector<Mover> movers;
        for (int i = 0; i < count; ++i) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frames3[i % 3]);
            s->setPosition(u(rng) * float(w), u(rng) * float(h));
            s->setScale(1.f + u(rng) * 2.f);
            // Green stays within a byte: it runs from 128 (i = 0) to 255 (i = 127), then starts
            // again at 128.
            s->setColor(eng::Color3B{255, uint8_t(128 + i % 128), 255});
            if (rotated) s->setRotation(u(rng) * 360.f);
            batch->addChild(s);
            // Each velocity component lies between -100 and 100 points per second, at most about
            // 1.7 points a frame.
            movers.push_back(
                {s, eng::Vec2(u(rng) - 0.5f, u(rng) - 0.5f) * 200.f, rotated ? 90.f : 0.f});
        }
        // Drops the pool's references from the setup before timing starts; the batch survives
        // through its RefPtr.
        eng::AutoreleasePool::instance().drain();
        const float dt = 1.f / 60.f;
        double updWall = 0, drawWall = 0, cpu = 0;
        int calls = 0;
        // Frames -10 to -1 run in full but are not added up, so the sums cover exactly `frames`
        // frames.
        for (int f = -10; f < frames; ++f) {  // ten frames to warm up
            double c0 = cpuSeconds(), t0 = wallSeconds();
            for (Mover& m : movers) {
                eng::Vec2 p = m.sprite->getPosition() + m.velocity * dt;
                // The position is not clamped, only the velocity turned. At width 480, a sprite at
                // 479.5 moving 60 points per second lands on 480.5, and the next step takes it
                // back to about 479.5.
                if (p.x < 0 || p.x > float(w)) m.velocity.x = -m.velocity.x;
                if (p.y < 0 || p.y > float(h)) m.velocity.y = -m.velocity.y;
                m.sprite->setPosition(p);
                if (m.spin != 0.f) m.sprite->setRotation(m.sprite->getRotation() + m.spin * dt);
            }
            double t1 = wallSeconds();
            renderer.beginFrame(eng::Color4B{30, 40, 60, 255});
            batch->visit(renderer, eng::AffineTransform::identity());
            renderer.endFrame();
            if (backend.sdl) {
                // Batching leaves draw commands queued in SDL, so the flush and present belong
                // inside the timed part. With pacing on, the draw time also includes the wait for
                // an earlier frame.
                SDL_RenderFlush(backend.sdl);
                SDL_RenderPresent(backend.sdl);
                backend.pacer.frameDone();
            }
            double t2 = wallSeconds(), c2 = cpuSeconds();
            if (f >= 0) {
                updWall += t1 - t0;
                drawWall += t2 - t1;
                cpu += c2 - c0;
                // Overwritten each frame, so the printed count is that of the last frame, not an
                // average.
                calls = renderer.lastFrameDrawCalls();
            }
        }
        // Sums in seconds become milliseconds per frame: 0.12 s over 60 frames prints as 2.000.
        // The division relies on main keeping `frames` at 1 or more.
        std::printf(
            "%-22s %4dx%-4d %6d sprites %-8s update %7.3f ms  draw %8.3f ms  frame %8.3f ms  "
            "cpu %8.3f ms  draw calls %d\n",
            backend.name.c_str(), w, h, count, rotated ? "rotated" : "upright",
            updWall * 1e3 / frames, drawWall * 1e3 / frames, (updWall + drawWall) * 1e3 / frames,
            cpu * 1e3 / frames, calls);
        std::fflush(stdout);
        // SDL textures belong to the renderer that made them, so the batch, the pooled objects and
        // both caches go while it still exists. The next case then loads the atlas afresh for its
        // own renderer.
        batch.reset();
        eng::AutoreleasePool::instance().drain();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
    }  // the engine renderer goes before its SDL renderer
    backend.close();
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_sprites [--frames N] [--only gl|software|none] [--no-wait]\n"))
        return 0;
    int frames = 60;
    std::string only;
    bool wait = true;
    // An option that lacks its value falls through to the usage message and exit code 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-wait"))
            wait = false;
        else {
            std::fprintf(stderr,
                         "usage: bench_sprites [--frames N] [--only gl|software|none] "
                         "[--no-wait]\n");
            return 2;
        }
    }
    // The video driver is chosen inside SDL_Init, so this hint must come before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_sprites: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    eng::Log::setQuiet(true);
    // The path is fixed at build time, so the fixtures are found from any working directory.
    eng::FileUtils::getInstance()->setResourceRoot(std::string(VEG_SOURCE_DIR) +
                                                   "/tests/engine/fixtures");
    const std::pair<int, int> sizes[] = {{480, 320}, {960, 640}};
    // Without --only this makes 24 cases: 3 renderers, 2 sizes, 2 sprite counts, each rotated and
    // then upright.
    for (const char* kind : {"gl", "software", "none"}) {
        if (!only.empty() && only != kind) continue;
        for (auto [w, h] : sizes)
            for (int count : {1000, 10000})
                for (bool rotated : {true, false})
                    runCase(kind, w, h, count, rotated, frames, wait);
    }
    SDL_Quit();
    return 0;
}
