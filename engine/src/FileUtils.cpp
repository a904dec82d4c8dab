// Where files are: the shipped resources (a root with one size folder tried first) and the
// app's writable folder. Every operation reports failure by its result and a log line; none
// throws, since a missing file must never stop the game.
#include "engine/FileUtils.h"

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

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

// $XDG_DATA_HOME/vegetable, else ~/.local/share/vegetable, else a folder in the working
// directory when neither is known (a bare service account).
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return join(xdg, "vegetable");
    const char* home = std::getenv("HOME");
    if (home && *home) return join(home, ".local/share/vegetable");
    return "vegetable-data";
}
}  // namespace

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

void FileUtils::setSearchPath(const std::string& entry) {
    searchPath_ = entry;
    while (!searchPath_.empty() && searchPath_.back() == '/') searchPath_.pop_back();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        ENG_LOG("FileUtils: empty file name");
        return "";
    }
    if (name.front() == '/') return name;
    if (!searchPath_.empty()) {
        std::string inEntry = join(join(root_, searchPath_), name);
        if (isRegularFile(inEntry)) return inEntry;
    }
    std::string inRoot = join(root_, name);
    if (isRegularFile(inRoot)) return inRoot;
    ENG_LOG("FileUtils: file not found: %s", name.c_str());
    return "";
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
    if (path.empty()) return false;
    if (path.front() == '/') return isRegularFile(path);
    if (!searchPath_.empty() && isRegularFile(join(join(root_, searchPath_), path))) return true;
    return isRegularFile(join(root_, path));
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writable_.empty() ? withSlash(defaultWritablePath()) : writable_;
    std::error_code ec;
    if (!fs::is_directory(fs::path(dir), ec)) {
        fs::create_directories(fs::path(dir), ec);
        if (ec)
            ENG_LOG("FileUtils: cannot create the writable folder %s: %s", dir.c_str(),
                    ec.message().c_str());
    }
    return dir;
}

bool FileUtils::getFileData(const std::string& path, std::vector<uint8_t>& out) const {
    out.clear();
    std::string full = (!path.empty() && path.front() == '/') ? path : fullPathForFilename(path);
    if (full.empty()) return false;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        ENG_LOG("FileUtils: cannot open %s", full.c_str());
        return false;
    }
    bool ok = true;
    try {
        // Room for the whole file at once (a texture is megabytes): no regrowth on the way.
        std::error_code ec;
        const auto size = std::filesystem::file_size(full, ec);
        if (!ec && size < (std::uintmax_t(1) << 30)) out.reserve(std::size_t(size));
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            out.insert(out.end(), chunk, chunk + n);
        if (std::ferror(f)) ok = false;
    } catch (const std::exception&) {  // out of memory on an absurd file
        ok = false;
    }
    std::fclose(f);
    if (!ok) {
        out.clear();
        ENG_LOG("FileUtils: cannot read %s", full.c_str());
    }
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<uint8_t> data;
    if (!getFileData(path, data)) return "";
    return std::string(data.begin(), data.end());
}

}  // namespace eng
