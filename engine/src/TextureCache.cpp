// TextureCache: one shared texture per file, found through FileUtils.
#include "engine/TextureCache.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PVR.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {
TextureCache* gInstance = nullptr;

bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
        return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
    });
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!gInstance) gInstance = new TextureCache();
    return gInstance;
}

void TextureCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

bool TextureCache::loadImageFile(const std::string& fullPath, Image& out) {
    if (endsWith(fullPath, ".pvr.ccz") || endsWith(fullPath, ".pvr") || endsWith(fullPath, ".ccz"))
        return PVR::loadFile(fullPath, out);
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getFileData(fullPath, bytes)) return false;
    // A .png that is really a PVR (or the reverse) still loads: the content decides.
    if (bytes.size() >= 4 && (std::equal(bytes.begin(), bytes.begin() + 3, "CCZ") ||
                              (bytes[0] == 'P' && bytes[1] == 'V' && bytes[2] == 'R')))
        return PVR::decode(bytes.data(), bytes.size(), out, fullPath);
    if (!out.initWithData(bytes.data(), bytes.size())) {
        Log::print("TextureCache: cannot decode %s", fullPath.c_str());
        return false;
    }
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
    if (!loadImageFile(full, image)) {
        Log::print("TextureCache: cannot load %s", path.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithImage(image, full);
    if (!t) return nullptr;
    textures_[full] = t;
    return t;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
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
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (textures_.erase(path) == 0) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (!full.empty()) textures_.erase(full);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reloadAllTextures() {
    for (auto& [key, texture] : textures_) texture->reload();
}

}  // namespace eng
