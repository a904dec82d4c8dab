// TextureCache: one texture per file, shared by every sprite, atlas and particle system
// that names it. Files are found through FileUtils (.png, .jpg, .pvr, .pvr.ccz); the first
// pictures of a start can be decoded ahead, on a worker (decodeAhead).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"

namespace eng {

class Texture2D;

class TextureCache {
  public:
    static TextureCache* getInstance();
    static void destroyInstance();
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the file (loaded on first use); null and a log line when the file is
    // missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // A texture made from pixels under a key of the caller's choice (embedded particle
    // images); an existing key returns the cached texture.
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* textureForKey(const std::string& path) const;
    // Starts decoding the file's picture on a worker, so that its first addImage finds the
    // pixels ready (or waits for the rest) instead of decoding them then. Only PNG files
    // are decoded ahead; one that cannot be decoded there is loaded by addImage as if it had
    // never been asked for, with the same log lines. Nothing happens for a missing file, in
    // a run that does not decode pixels, or without threads.
    void decodeAhead(const std::string& path);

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
    // Only the size of any supported file, from its header (out.pixels() stays empty): the
    // header is checked as decoding checks it, damage beyond it goes unseen.
    static bool loadImageSize(const std::string& fullPath, Image& out);

    // A run that will never draw (no renderer, and none to come) says so: pictures are then
    // not decoded, a texture takes its size from the file's header, which is all the game
    // reads of it, and would read its pixels from the file if it were ever drawn. On by
    // default; a renderer that can draw decodes anyway.
    void setDecodePixels(bool decode) { decodePixels_ = decode; }
    bool decodesPixels() const { return decodePixels_; }

  private:
    std::string keyFor(const std::string& path) const;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    struct Ahead;  // a picture being decoded on a worker
    std::map<std::string, std::unique_ptr<Ahead>> ahead_;
    std::vector<std::unique_ptr<Ahead>> spent_;  // taken, their workers not joined yet
    bool decodePixels_ = true;
};

}  // namespace eng
