// Where files are: the shipped resources (a root with one size folder tried first) and the
// app's writable folder, both decided per platform here. Every read goes through SDL_RWops.
// Every operation reports failure by its result and a log line; none throws, since a missing
// file must never stop the game.
#include "engine/FileUtils.h"

#include <SDL.h>
#include <SDL_system.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<FileUtils> gInstance;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return withSlash(dir) + name;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}
}  // namespace

std::string FileUtils::platformResourceRoot(const std::string& installed) {
#if defined(__ANDROID__)
    (void)installed;
    return "";  // SDL_RWFromFile reads relative names from the app package's assets
#elif defined(__EMSCRIPTEN__)
    (void)installed;
    return "/Resources";
#else
    if (char* base = SDL_GetBasePath()) {
        const std::string beside = std::string(base) + "Resources";
        SDL_free(base);
        std::error_code ec;
        if (fs::is_directory(beside, ec)) return beside;
    }
    return installed;
#endif
}

std::string FileUtils::platformWritablePath() {
#if defined(__ANDROID__)
    // A folder inside the app's internal storage, not the storage itself: SDL_RWFromFile
    // looks a relative name up there before the package's assets, so the player's copy of
    // the database there would stand in for the shipped one.
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (internal && *internal) return join(internal, "profile");
    ENG_LOG("FileUtils: no internal storage (%s)", SDL_GetError());
    return "";
#elif defined(__EMSCRIPTEN__)
    return "/data";
#else
    // $XDG_DATA_HOME/vegetable (an absolute one only, as the XDG rules say), else
    // ~/.local/share/vegetable, else a folder in the working directory when neither is known
    // (a bare service account).
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return join(xdg, "vegetable");
    const char* home = std::getenv("HOME");
    if (home && *home) return join(home, ".local/share/vegetable");
    return "./vegetable-data";
#endif
}

FileUtils* FileUtils::getInstance() {
    if (!gInstance) gInstance = std::make_unique<FileUtils>();
    return gInstance.get();
}

void FileUtils::destroyInstance() {
    gInstance.reset();
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = dir;
}

void FileUtils::setResourceSource(ResourceSource source) {
    source_ = std::move(source);
}

SDL_RWops* FileUtils::openPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (source_ && !isAbsolute(path)) return source_(path);
    // A folder opens as a file on Linux and fails only at the first read.
    std::error_code ec;
    const fs::file_status st = fs::status(fs::path(path), ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st)) return nullptr;
    return SDL_RWFromFile(path.c_str(), "rb");
}

bool FileUtils::exists(const std::string& path) const {
    // A plain file is looked at rather than opened: every name tries the size folder first,
    // and the sounds and pictures of a start are dozens of names. Only a file of the disk: a
    // relative name is what SDL's reader makes of it (on the phone, the package's assets).
    if (isAbsolute(path)) {
        std::error_code ec;
        return fs::is_regular_file(fs::path(path), ec) && ::access(path.c_str(), R_OK) == 0;
    }
    SDL_RWops* rw = openPath(path);
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

void FileUtils::setSearchPath(const std::string& entry) {
    searchPath_ = entry;
    while (!searchPath_.empty() && searchPath_.back() == '/') searchPath_.pop_back();
}

std::string FileUtils::resolve(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return name;
    if (!searchPath_.empty()) {
        std::string inEntry = join(join(root_, searchPath_), name);
        if (exists(inEntry)) return inEntry;
    }
    std::string inRoot = join(root_, name);
    if (exists(inRoot)) return inRoot;
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        ENG_LOG("FileUtils: empty file name");
        return "";
    }
    std::string full = resolve(name);
    if (full.empty()) ENG_LOG("FileUtils: file not found: %s", name.c_str());
    return full;
}

bool FileUtils::isContainedName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;  // "C:..." from a Windows tool
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (isAbsolute(path)) return exists(path);
    return !resolve(path).empty();
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writable_.empty() ? withSlash(platformWritablePath()) : writable_;
    std::error_code ec;
    if (!fs::is_directory(fs::path(dir), ec)) {
        fs::create_directories(fs::path(dir), ec);
        if (ec)
            ENG_LOG("FileUtils: cannot create the writable folder %s: %s", dir.c_str(),
                    ec.message().c_str());
        // The player's data is theirs alone, whatever the umask.
        else
            fs::permissions(fs::path(dir), fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return dir;
}

SDL_RWops* FileUtils::openForRead(const std::string& path) const {
    if (isAbsolute(path)) {
        SDL_RWops* rw = openPath(path);
        if (!rw) ENG_LOG("FileUtils: cannot open %s", path.c_str());
        return rw;
    }
    // A bare name is looked up; a path that fullPathForFilename already returned (relative
    // when the root is, as on a phone) opens as it is.
    std::string full = resolve(path);
    if (full.empty() && exists(path)) full = path;
    if (full.empty()) {
        ENG_LOG("FileUtils: file not found: %s", path.c_str());
        return nullptr;
    }
    SDL_RWops* rw = openPath(full);
    if (!rw) ENG_LOG("FileUtils: cannot open %s", full.c_str());
    return rw;
}

bool FileUtils::getFileData(const std::string& path, std::vector<uint8_t>& out) const {
    out.clear();
    SDL_RWops* rw = openForRead(path);
    if (!rw) return false;
    bool ok = true;
    try {
        // Room for the whole file at once (a texture is megabytes): no regrowth on the way.
        const Sint64 size = SDL_RWsize(rw);
        if (size >= 0 && size < (Sint64(1) << 30)) out.reserve(std::size_t(size));
        uint8_t chunk[65536];
        size_t n;
        while ((n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0)
            out.insert(out.end(), chunk, chunk + n);
        // SDL's read says 0 both at the end and on an error; a known size tells them apart.
        if (size >= 0 && Sint64(out.size()) != size) ok = false;
    } catch (const std::exception&) {  // out of memory on an absurd file
        ok = false;
    }
    SDL_RWclose(rw);
    if (!ok) {
        out.clear();
        ENG_LOG("FileUtils: cannot read %s", path.c_str());
    }
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<uint8_t> data;
    if (!getFileData(path, data)) return "";
    return std::string(data.begin(), data.end());
}

}  // namespace eng
