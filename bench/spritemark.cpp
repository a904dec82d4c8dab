// spritemark: SDL's testsprite2 rebuilt on our engine, to compare the cost of drawing through
// the node tree and the batching renderer with SDL drawing the same sprites by hand. Same
// defaults as testsprite2: a 640x480 window, 100 sprites (first free argument), the 32x32
// icon.bmp with its top-left pixel as the transparent colour, speeds of up to one pixel a
// frame on each axis, a grey background with a white square and the sprite in each corner,
// "--renderer software|opengl|opengles2", and "%2.2f frames per second" every five seconds
// and at the end.
//
// It counts frames drawn: after each present it waits for the frame before the last (one
// frame in flight), because on SDL's offscreen driver nothing waits for a frame and llvmpipe
// would queue them without end, counting frames handed over and growing by the gigabyte.
// `--no-wait` measures that unpaced mode (its figure is not a frame rate). testsprite2 does
// not wait for its frames, so compare the two where the display makes both wait, under Xvfb:
//   Xvfb :5 & export DISPLAY=:5
//   bench_spritemark --renderer opengl 1000
//   /usr/libexec/installed-tests/SDL2/testsprite2 --renderer opengl 1000
// (testsprite2 also draws a few points and lines each frame; they are left out here.) On the
// software renderer nothing queues, so the offscreen driver is fair to both there:
//   SDL_VIDEODRIVER=offscreen bench_spritemark --renderer software 1000
// On the software renderer the engine's rasteriser draws into the window's surface, as the
// game's window does without a GPU; `--sdl-draws` leaves every sprite to SDL instead.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchHelp.h"
#include "engine/Director.h"
#include "engine/FramePacer.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace {

constexpr int kMaxSpeed = 1;
constexpr Uint32 kReportMs = 5000;
const char* const kIconPaths[] = {"icon.bmp", "/usr/libexec/installed-tests/SDL2/icon.bmp",
                                  "/usr/share/installed-tests/SDL2/icon.bmp"};

// icon.bmp as RGBA, its top-left pixel's colour made transparent (what testsprite2 does with
// SDL_SetColorKey). Rows top to bottom.
bool loadIcon(const std::string& path, eng::Image& out) {
    SDL_Surface* bmp = SDL_LoadBMP(path.c_str());
    if (!bmp) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(bmp);
    if (!rgba) return false;
    std::vector<uint8_t> px(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[std::size_t(y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    const uint8_t key[3] = {px[0], px[1], px[2]};
    for (std::size_t i = 0; i < px.size(); i += 4)
        px[i + 3] = (px[i] == key[0] && px[i + 1] == key[1] && px[i + 2] == key[2]) ? 0 : 255;
    out.initWithPixels(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return true;
}

struct Mover {
    eng::Sprite* sprite;
    float x, y;  // top-left corner in window pixels, as testsprite2 keeps it
    int vx, vy;
};

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_spritemark [--renderer software|opengl|opengles2] [--iterations N]\n"
    "                       [--seconds S] [--no-wait] [--geometry WxH] [--screenshot FILE.png]\n"
    "                       [num_sprites] [icon.bmp]\n"))
        return 0;
    int width = 640, height = 480, count = 100;
    long iterations = -1;
    double seconds = 0.0;
    std::string rendererName, icon, shot;
    bool wait = true, sdlDraws = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--renderer" && i + 1 < argc) {
            rendererName = argv[++i];
        } else if (a == "--iterations" && i + 1 < argc) {
            iterations = std::atol(argv[++i]);
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--sdl-draws") {
            sdlDraws = true;
        } else if (a == "--no-wait") {
            wait = false;
        } else if (a == "--finish") {
            wait = true;  // the default; kept so older command lines still run
        } else if (a == "--screenshot" && i + 1 < argc) {
            shot = argv[++i];
        } else if (a == "--geometry" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 1;
        } else if (!a.empty() && a[0] != '-' && std::atoi(a.c_str()) > 0 && icon.empty() &&
                   a.find(".bmp") == std::string::npos) {
            count = std::atoi(a.c_str());
        } else if (a.find(".bmp") != std::string::npos) {
            icon = a;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--renderer software|opengl|opengles2] [--iterations N] "
                         "[--seconds S] [--no-wait] [--sdl-draws] [--geometry WxH] "
                         "[--screenshot FILE.png] "
                         "[num_sprites] [icon.bmp]\n",
                         argv[0]);
            return 1;
        }
    }

    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (!rendererName.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, rendererName.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("spritemark", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    const bool ownPixels = !sdlDraws && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_Log("spritemark: %d sprites, %dx%d, renderer %s%s", count, width, height, info.name,
            ownPixels ? ", drawn by the engine's rasteriser into the window's surface" : "");

    eng::Image iconImage;
    bool loaded = false;
    if (!icon.empty()) loaded = loadIcon(icon, iconImage);
    for (const char* p : kIconPaths)
        if (!loaded) loaded = loadIcon(p, iconImage);
    if (!loaded) {
        std::fprintf(stderr, "cannot find icon.bmp (install libsdl2-tests)\n");
        return 2;
    }

    {
        eng::Renderer renderer(sdl, ownPixels ? SDL_GetWindowSurface(window) : nullptr);
        auto* director = eng::Director::getInstance();
        // One design point per pixel, so positions mean the same as in testsprite2.
        director->setDesignResolutionSize(float(width), float(height));
        director->setFrameSize(float(width), float(height));
        renderer.setDesignSize(eng::Size(float(width), float(height)));
        renderer.setOutputSize(width, height);

        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(iconImage, "icon.bmp");
        // testsprite2's texture samples the nearest texel (SDL's default scale quality).
        texture->setAliasTexParameters();
        const float sw = float(iconImage.width()), sh = float(iconImage.height());
        eng::Scene* scene = eng::Scene::create();
        // The grey background is the frame's clear, as SDL_RenderClear is in testsprite2.
        director->setClearColor(eng::Color4B{0xA0, 0xA0, 0xA0, 0xFF});
        // The corner squares: white, with the sprite drawn on top.
        const float corners[4][2] = {{1, 1},
                                     {float(width) - sw - 1, 1},
                                     {1, float(height) - sh - 1},
                                     {float(width) - sw - 1, float(height) - sh - 1}};
        for (const auto& c : corners) {
            auto* square = eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, sw, sh);
            square->setPosition(c[0], float(height) - c[1] - sh);
            scene->addChild(square);
            auto* s = eng::Sprite::createWithTexture(texture);
            s->setAnchorPoint(eng::Vec2(0, 0));
            s->setPosition(c[0], float(height) - c[1] - sh);
            scene->addChild(s);
        }
        std::vector<Mover> movers;
        eng::Random& r = eng::Random::instance();
        for (int i = 0; i < count; ++i) {
            auto* s = eng::Sprite::createWithTexture(texture);
            s->setAnchorPoint(eng::Vec2(0, 0));
            Mover m{s, float(r.index(width - int(sw))), float(r.index(height - int(sh))), 0, 0};
            while (m.vx == 0 && m.vy == 0) {
                m.vx = r.index(kMaxSpeed * 2 + 1) - kMaxSpeed;
                m.vy = r.index(kMaxSpeed * 2 + 1) - kMaxSpeed;
            }
            scene->addChild(s);
            movers.push_back(m);
        }
        director->runWithScene(scene);
        eng::FramePacer pacer;
        if (wait && std::string(info.name).rfind("opengl", 0) == 0) pacer.load();

        Uint32 start = SDL_GetTicks(), then = start, nextReport = start + kReportMs;
        long frames = 0, totalFrames = 0;
        bool done = false;
        while (!done) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev))
                if (ev.type == SDL_QUIT ||
                    (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE))
                    done = true;
            for (auto& m : movers) {
                m.x += float(m.vx);
                if (m.x < 0 || m.x >= float(width) - sw) {
                    m.vx = -m.vx;
                    m.x += float(m.vx);
                }
                m.y += float(m.vy);
                if (m.y < 0 || m.y >= float(height) - sh) {
                    m.vy = -m.vy;
                    m.y += float(m.vy);
                }
                m.sprite->setPosition(m.x, float(height) - m.y - sh);
            }
            director->mainLoopStep(1.f / 60.f, &renderer);
            SDL_RenderPresent(sdl);
            pacer.frameDone();
            ++frames;
            ++totalFrames;
            Uint32 now = SDL_GetTicks();
            if (SDL_TICKS_PASSED(now, nextReport)) {
                SDL_Log("%2.2f frames per second", double(frames) * 1000.0 / double(now - then));
                then = now;
                nextReport = now + kReportMs;
                frames = 0;
            }
            if (iterations > 0 && totalFrames >= iterations) done = true;
            if (seconds > 0 && double(now - start) >= seconds * 1000.0) done = true;
        }
        pacer.release();
        Uint32 now = SDL_GetTicks();
        if (now > start)
            SDL_Log("%2.2f frames per second (whole run, %d draw calls a frame)",
                    double(totalFrames) * 1000.0 / double(now - start),
                    renderer.lastFrameDrawCalls());
        if (!shot.empty()) {
            // One more frame, read back before it is presented: proof of what was drawn.
            director->mainLoopStep(1.f / 60.f, &renderer);
            eng::Image image(width, height);
            SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels().data(),
                                 width * 4);
            for (std::size_t i = 3; i < image.pixels().size(); i += 4) image.pixels()[i] = 255;
            image.saveToFile(shot, eng::ImageFormat::PNG);
        }
        eng::Director::destroyInstance();
        eng::TextureCache::destroyInstance();
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
