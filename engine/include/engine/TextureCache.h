// TextureCache: one texture per file, shared by every sprite, atlas and particle system
// that names it. Files are found through FileUtils (.png, .jpg, .pvr, .pvr.ccz).
#pragma once

#include <map>
#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"

namespace eng {

class Texture2D;

class TextureCache {
  public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of the file (loaded on first use); null and a log line when the file is
    // missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // A texture made from pixels under a key of the caller's choice (embedded particle
    // images); an existing key returns the cached texture.
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* textureForKey(const std::string& path) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Remakes every texture for the active renderer (after a lost graphics context).
    void reloadAllTextures();
    std::size_t size() const { return textures_.size(); }

    // Decodes any supported file into pixels (also used by tools and tests).
    static bool loadImageFile(const std::string& fullPath, Image& out);

  private:
    std::string keyFor(const std::string& path) const;
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace eng
