// HeadlessBackend: the machine-free backend. Draws offscreen with the same renderer code as
// the desktop (so screenshots show what a player would see), advances a virtual clock by a
// fixed step, delivers scripted input at exact frames and records what the game played.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/Backend.h"
#include "engine/Log.h"

namespace eng {

namespace {

struct TypeName {
    InputEvent::Type type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {InputEvent::Type::TouchDown, "down"},
    {InputEvent::Type::TouchMove, "move"},
    {InputEvent::Type::TouchUp, "up"},
    {InputEvent::Type::TouchCancel, "cancel"},
    {InputEvent::Type::Key, "key-down"},
    {InputEvent::Type::KeyUp, "key-up"},
    {InputEvent::Type::Stick, "stick"},
    {InputEvent::Type::Quit, "quit"},
    {InputEvent::Type::Background, "background"},
    {InputEvent::Type::Foreground, "foreground"},
    {InputEvent::Type::Resize, "resize"},
    {InputEvent::Type::ContextLost, "context-lost"},
};

struct KeyName {
    KeyCode key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {KeyCode::Back, "back"},   {KeyCode::Menu, "menu"},   {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},   {KeyCode::Enter, "enter"}, {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
};

bool isTouch(InputEvent::Type t) {
    return t == InputEvent::Type::TouchDown || t == InputEvent::Type::TouchMove ||
           t == InputEvent::Type::TouchUp || t == InputEvent::Type::TouchCancel;
}

// The offscreen video system is started once and kept for the life of the process: starting
// it loads the GL driver and its EGL display, which costs a tenth of a second per harness,
// and the driver keeps allocations that look leaked once it is unloaded.
bool offscreenVideo() {
    static const bool up = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // SDL unloads the GL library with the last GL window; holding one reference keeps
        // it (and its EGL display) for the next harness.
        if (ok) SDL_GL_LoadLibrary(nullptr);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        return ok;
    }();
    return up;
}

}  // namespace

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
    close();
}

bool HeadlessBackend::open(const BackendConfig& config) {
    close();
    width_ = std::max(1, config.width);
    height_ = std::max(1, config.height);
    if (config.fixedDt > 0.0) dt_ = config.fixedDt;
    now_ = 0.0;
    frame_ = 0;
    // No sound device is ever opened; tell SDL too, in case another module initialises
    // its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!config.render) {
        rendererKind_ = "none";
        return true;
    }
    return makeRenderer(config);
}

HeadlessBackend::Renderer HeadlessBackend::chosenRenderer() const {
    if (renderer_choice_ != Renderer::Default) return renderer_choice_;
    if (const char* v = std::getenv("VEGETABLE_HEADLESS_RENDERER")) {
        if (std::strcmp(v, "opengl") == 0) return Renderer::OpenGL;
        if (std::strcmp(v, "sdl-software") == 0) return Renderer::SdlSoftware;
        if (std::strcmp(v, "software") != 0)
            ENG_LOG(
                "headless: VEGETABLE_HEADLESS_RENDERER=%s is none of opengl, software and "
                "sdl-software; drawing in software",
                v);
    }
    return Renderer::Software;
}

bool HeadlessBackend::makeRenderer(const BackendConfig& config) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (chosenRenderer() == Renderer::OpenGL) {
        // The offscreen driver draws with OpenGL through EGL (llvmpipe without a GPU).
        if (offscreenVideo()) {
            sdlVideo_ = true;
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, width_, height_,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
            SDL_RendererInfo info;
            if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                std::string(info.name) != "software") {
                rendererKind_ = "opengl";
                gl_.load();
                return true;
            }
            if (renderer_) SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
            ENG_LOG("headless: no OpenGL offscreen renderer (%s); drawing in software",
                    SDL_GetError());
        } else {
            ENG_LOG("headless: no offscreen video (%s); drawing in software", SDL_GetError());
        }
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        ENG_LOG("headless: cannot make a software renderer: %s", SDL_GetError());
        close();
        return false;
    }
    ownPixels_ = chosenRenderer() != Renderer::SdlSoftware;
    rendererKind_ = ownPixels_ ? "software" : "sdl-software";
    return true;
}

void HeadlessBackend::close() {
    // The fence belongs to the renderer's context, which is still current here.
    gl_.release();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    ownPixels_ = false;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    sdlVideo_ = false;
    rendererKind_ = "none";
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
    // The offscreen driver posts window events nobody reads; keep SDL's queue empty.
    if (sdlVideo_) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    while (!script_.empty() && script_.front().frame <= frame_) {
        InputEvent e = script_.front().event;
        script_.pop_front();
        if (e.type == InputEvent::Type::Resize && e.width > 0 && e.height > 0) {
            if (surface_) {
                ENG_LOG("headless: the software surface keeps its size %dx%d", width_, height_);
                continue;
            }
            width_ = e.width;
            height_ = e.height;
            if (window_) SDL_SetWindowSize(window_, width_, height_);
        }
        out.push_back(e);
    }
    ++frame_;
}

double HeadlessBackend::frameDelta() {
    now_ += dt_;
    return dt_;
}

void HeadlessBackend::present(const FrameDamage&) {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    gl_.frameDone();
}

void HeadlessBackend::windowSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void HeadlessBackend::setFixedDt(double seconds) {
    if (seconds > 0.0) dt_ = seconds;
}

void HeadlessBackend::schedule(uint64_t frame, const InputEvent& event) {
    Scripted s{frame, order_++, event};
    auto at = std::upper_bound(
        script_.begin(), script_.end(), s, [](const Scripted& a, const Scripted& b) {
            return a.frame < b.frame || (a.frame == b.frame && a.order < b.order);
        });
    script_.insert(at, s);
}

void HeadlessBackend::inject(const InputEvent& event) {
    schedule(frame_, event);
}

bool HeadlessBackend::loadReplay(const std::string& path) {
    std::vector<std::pair<uint64_t, InputEvent>> events;
    if (!readJournal(path, events)) return false;
    for (const auto& [frame, e] : events) schedule(frame, e);
    return true;
}

bool HeadlessBackend::readJournal(const std::string& path,
                                  std::vector<std::pair<uint64_t, InputEvent>>& out) {
    // Not blocking, so a FIFO with no writer fails the regular-file check instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ENG_LOG("headless: cannot read the input file %s", path.c_str());
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxReplayBytes) {
        ::close(fd);
        ENG_LOG("headless: %s is not a regular input file of at most %lld MB; refused",
                path.c_str(), kMaxReplayBytes >> 20);
        return false;
    }
    std::FILE* in = fdopen(fd, "r");
    if (!in) {
        ::close(fd);
        ENG_LOG("headless: cannot read the input file %s", path.c_str());
        return false;
    }
    // All or nothing: a refused file schedules none of its lines.
    std::vector<std::pair<uint64_t, InputEvent>> events;
    std::string line;
    int lineNo = 0;
    long long total = 0;
    bool refused = false;
    for (int c = 0; !refused && c != EOF;) {
        line.clear();
        while ((c = std::fgetc(in)) != EOF && c != '\n' && line.size() <= kMaxReplayLine)
            line.push_back(char(c));
        if (c == EOF && line.empty()) break;
        ++lineNo;
        // A file that grows while it is read (or says it is empty, as /proc files do) is
        // held to the same limit.
        total += static_cast<long long>(line.size()) + 1;
        if (line.size() > kMaxReplayLine || total > kMaxReplayBytes + 1) {
            ENG_LOG(
                "headless: %s:%d: %s; the input file is refused", path.c_str(), lineNo,
                line.size() > kMaxReplayLine ? "a line longer than 4096 bytes" : "more than 64 MB");
            refused = true;
        }
        if (refused || line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        unsigned long long frame = 0;
        std::string rest;
        InputEvent e;
        if (!(ls >> frame) || !std::getline(ls >> std::ws, rest) || !parseEvent(rest, e)) {
            ENG_LOG("headless: %s:%d: not an input line, skipped", path.c_str(), lineNo);
            continue;
        }
        events.emplace_back(frame, e);
    }
    std::fclose(in);
    if (refused) return false;
    out = std::move(events);
    return true;
}

std::string HeadlessBackend::formatEvent(const InputEvent& e) {
    const char* type = "quit";
    for (const auto& t : kTypeNames)
        if (t.type == e.type) type = t.name;
    char buf[96];
    if (isTouch(e.type)) {
        // %.9g keeps every float exactly, so a replay lands on the same pixels.
        std::snprintf(buf, sizeof buf, "%s %d %.9g %.9g", type, e.id, double(e.x), double(e.y));
    } else if (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::KeyUp) {
        const char* key = "back";
        for (const auto& k : kKeyNames)
            if (k.key == e.key) key = k.name;
        std::snprintf(buf, sizeof buf, "%s %s", type, key);
    } else if (e.type == InputEvent::Type::Stick) {
        std::snprintf(buf, sizeof buf, "stick %.9g", double(e.x));
    } else if (e.type == InputEvent::Type::Resize) {
        std::snprintf(buf, sizeof buf, "resize %d %d", e.width, e.height);
    } else {
        std::snprintf(buf, sizeof buf, "%s", type);
    }
    return buf;
}

bool HeadlessBackend::parseEvent(const std::string& text, InputEvent& out) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) return false;
    // Files written before releases were recorded name a press "key".
    if (word == "key") word = "key-down";
    const TypeName* type = nullptr;
    for (const auto& t : kTypeNames)
        if (word == t.name) type = &t;
    if (!type) return false;
    InputEvent e;
    e.type = type->type;
    if (isTouch(e.type)) {
        if (!(in >> e.id >> e.x >> e.y)) return false;
    } else if (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::KeyUp) {
        std::string key;
        if (!(in >> key)) return false;
        const KeyName* found = nullptr;
        for (const auto& k : kKeyNames)
            if (key == k.name) found = &k;
        if (!found) return false;
        e.key = found->key;
    } else if (e.type == InputEvent::Type::Stick) {
        if (!(in >> e.x) || !(e.x >= -1.f && e.x <= 1.f)) return false;
    } else if (e.type == InputEvent::Type::Resize) {
        if (!(in >> e.width >> e.height) || e.width <= 0 || e.height <= 0) return false;
    }
    std::string extra;
    if (in >> extra) return false;
    out = e;
    return true;
}

}  // namespace eng
