// SpriteFrameCache: the atlas frames the game asks for by name. Reads the frame lists that
// common texture packers write (formats 0 to 3, rotated and trimmed frames, aliases) with
// their texture in PNG or .pvr.ccz. Frames of every loaded atlas share one name space.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/PlistValue.h"
#include "engine/Ref.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads the list (once per file); the texture named in its metadata, else the list's
    // name with ".png". False and a log line when the list or its texture is missing.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames from an already parsed list (tools and tests).
    bool addSpriteFramesWithDictionary(const PlistValue& dict, Texture2D* texture,
                                       const std::string& what = "frames");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isLoaded(const std::string& plist) const;

    // The frame, or null with the assertion line "Invalid spriteFrameName: <name>".
    SpriteFrame* spriteFrameByName(const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) { return spriteFrameByName(name); }
    // The frame or null, silently (existence checks).
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    std::string fullPathOf(const std::string& plist) const;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::string> aliases_;                 // alias -> frame name
    std::map<std::string, std::set<std::string>> framesByFile_;  // full plist path -> names
};

}  // namespace eng
