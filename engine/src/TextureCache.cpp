// TextureCache: one shared texture per file, found through FileUtils; a picture asked for
// ahead is decoded on a worker of its own until its first addImage takes it.
#include "engine/TextureCache.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PVR.h"
#include "engine/Png.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {
// Shares one texture per resolved path or given key through textures_. A load resolves the name,
// looks in the map and, on a miss, reads the file into an Image, complete or as a bare size, from
// which Texture2D makes the texture. Texture2D comes back to loadImageFile to rebuild a lost
// texture from its path, so that method leaves the map alone. The instance is made on first use
// and lasts until destroyInstance.
TextureCache* gInstance = nullptr;

// Compares backwards from the last character, ignoring case, so HERO.PVR ends with .pvr. The
// length test keeps std::equal from reading past the start of a shorter s.
bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
        return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
    });
}
}  // namespace

// A picture decoded ahead: the file's bytes, read on the game thread, and their pixels,
// decoded by the worker or, when the game needs them before the worker has started (a busy
// machine), by the game thread itself; whoever comes second waits for the first, or finds
// the work done. The worker is joined when the cache lets go of the picture.
struct TextureCache::Ahead {
    std::vector<uint8_t> bytes;
    std::mutex mutex;
    bool started = false;  // guarded by mutex, as are the results below
    bool decoded = false;
    int width = 0, height = 0;
    std::vector<uint32_t> texels;  // converted for the texture, too
    bool opaque = false;
    std::thread worker;

    void decode() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (started) return;
        started = true;
        std::string why;  // a damaged file is said by addImage's own decoding
        // Decoded straight into the texture's memory, and converted there.
        decoded = png::decodeInto(
            bytes.data(), bytes.size(),
            [this](int w, int h) {
                width = w;
                height = h;
                texels.resize(std::size_t(w) * std::size_t(h));
                return reinterpret_cast<uint8_t*>(texels.data());
            },
            why);
        if (decoded)
            opaque = Texture2D::toTexels(reinterpret_cast<const uint8_t*>(texels.data()),
                                         texels.data(), texels.size());
        std::vector<uint8_t>().swap(bytes);
    }
    ~Ahead() {
        if (worker.joinable()) worker.join();
    }
};

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache* TextureCache::getInstance() {
    if (!gInstance) gInstance = new TextureCache();
    return gInstance;
}

void TextureCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

namespace {
bool isPvrName(const std::string& path) {
    return endsWith(path, ".pvr.ccz") || endsWith(path, ".pvr") || endsWith(path, ".ccz");
}
// A .png that is really a PVR (or the reverse) still loads: the content decides.
bool isPvrData(const std::vector<uint8_t>& bytes) {
    // The length is tested first, so a tiny or empty file is not read past its end.
    return bytes.size() >= 4 && (std::equal(bytes.begin(), bytes.begin() + 3, "CCZ") ||
                                 (bytes[0] == 'P' && bytes[1] == 'V' && bytes[2] == 'R'));
}
}  // namespace

bool TextureCache::loadImageFile(const std::string& fullPath, Image& out) {
    if (isPvrName(fullPath)) return PVR::loadFile(fullPath, out);
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getFileData(fullPath, bytes)) return false;
    if (isPvrData(bytes)) return PVR::decode(bytes.data(), bytes.size(), out, fullPath);
    if (!out.initWithData(bytes.data(), bytes.size())) {
        Log::print("TextureCache: cannot decode %s", fullPath.c_str());
        return false;
    }
    return true;
}

// Reads the file but decodes pixels only in the fallback below. When Texture2D needs the pixels
// later, it reads them through loadImageFile from its path.
bool TextureCache::loadImageSize(const std::string& fullPath, Image& out) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getFileData(fullPath, bytes)) return false;
    uint32_t w = 0, h = 0;
    if (isPvrName(fullPath) || isPvrData(bytes)) {
        if (!PVR::sizeOf(bytes.data(), bytes.size(), w, h, fullPath)) return false;
    } else if (!Image::sizeFromHeader(bytes.data(), bytes.size(), w, h)) {
        // Not a header it knows (a damaged file): the decoder says what it is.
        return loadImageFile(fullPath, out);
    } else if (!Image::sizeAccepted(w, h)) {
        Log::print("Image: %s is %ux%u, outside the sizes accepted; not decoded", fullPath.c_str(),
                   w, h);
        Log::print("TextureCache: cannot decode %s", fullPath.c_str());
        return false;
    }
    out.initSizeOnly(int(w), int(h));
    return true;
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        Log::print("TextureCache: no file name given");
        return nullptr;
    }
    std::string full = keyFor(path);
    if (full.empty()) {
        Log::print("TextureCache: %s not found", path.c_str());
        return nullptr;
    }
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second.get();
    Image image;
    // A renderer without an SDL renderer draws nothing (a run without drawing has one).
    const Renderer* drawing = Renderer::active();
    const bool sizeOnly = !decodePixels_ && !(drawing && drawing->sdl());
    Texture2D* t = nullptr;
    if (auto ahead = ahead_.find(full); ahead != ahead_.end()) {
        Ahead& a = *ahead->second;
        a.decode();
        const std::lock_guard<std::mutex> lock(a.mutex);
        if (a.decoded && !sizeOnly)
            t = Texture2D::createWithTexels(a.width, a.height, std::move(a.texels), a.opaque, full);
        spent_.push_back(std::move(ahead->second));  // its worker may not have run yet
        ahead_.erase(ahead);
    }
    if (!t) {
        if (!(sizeOnly ? loadImageSize(full, image) : loadImageFile(full, image))) {
            Log::print("TextureCache: cannot load %s", path.c_str());
            return nullptr;
        }
        t = Texture2D::createWithImage(image, full);
    }
    if (!t) return nullptr;
    textures_[full] = t;
    return t;
}

void TextureCache::decodeAhead(const std::string& path) {
    // A missing file is left to addImage to report.
    if (!decodePixels_ || path.empty() || !FileUtils::getInstance()->isFileExist(path)) return;
    const std::string full = keyFor(path);
    if (full.empty() || isPvrName(full) || textures_.count(full) || ahead_.count(full)) return;
    auto ahead = std::make_unique<Ahead>();
    std::vector<uint8_t>& bytes = ahead->bytes;
    uint32_t w = 0, h = 0;
    // The reader says nothing, so only a picture it may read goes to the worker.
    if (!FileUtils::getInstance()->getFileData(full, bytes) ||
        !png::isPng(bytes.data(), bytes.size()) ||
        !Image::sizeFromHeader(bytes.data(), bytes.size(), w, h) || !Image::sizeAccepted(w, h))
        return;
    Ahead* a = ahead.get();
    try {
        a->worker = std::thread([a] { a->decode(); });
    } catch (const std::system_error&) {
        return;  // no thread: addImage decodes it
    }
    ahead_[full] = std::move(ahead);
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    // The key is not passed on as a source path, because it need not name a file that a reload
    // could read.
    Texture2D* t = Texture2D::createWithImage(image);
    if (!t) return nullptr;
    textures_[key] = t;
    return t;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    // A key that names no file (an embedded image's) must not be reported as a missing file.
    if (it == textures_.end() && FileUtils::getInstance()->isFileExist(path)) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        it = full.empty() ? textures_.end() : textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Erasing gives the next entry, so the loop steps forward itself only when it keeps one.
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

// The key as given goes first, which covers embedded images; the path is resolved only if that
// erased nothing. A texture retained elsewhere outlives its entry.
void TextureCache::removeTextureForKey(const std::string& path) {
    if (textures_.erase(path) == 0) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (!full.empty()) textures_.erase(full);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference, so nobody else retains the texture.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    ahead_.clear();
    spent_.clear();
}

void TextureCache::reloadAllTextures() {
    // Each texture is remade in place, so pointers handed out earlier stay valid.
    for (auto& [key, texture] : textures_) texture->reload();
}

}  // namespace eng
