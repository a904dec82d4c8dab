// SpriteFrameCache: reads texture-packer frame lists into named frames. Frame lists come
// from outside, so every frame is checked against its texture before it is accepted.
#include "engine/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistParser.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// Created by the first getInstance call and deleted by destroyInstance; a getInstance call after
// that starts with a new, empty cache.
SpriteFrameCache* gInstance = nullptr;

// The numbers of "{{x,y},{w,h}}", "{x,y}" and the like, in order.
std::vector<float> numbersIn(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    // The callers accept exactly two or four numbers, so stopping at eight bounds the work on a
    // damaged string and still lets their count test fail.
    while (*p && out.size() < 8) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot looks like the start of a number but converts to nothing. Without
            // this step p would stay put and the loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// "{{2,3},{40,50}}" gives x 2, y 3, width 40, height 50. With any other count of numbers r is left
// untouched.
bool parseRect(const PlistValue& v, Rect& r) {
    auto n = numbersIn(v.asString());
    if (n.size() != 4) return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parsePair(const PlistValue& v, float& a, float& b) {
    auto n = numbersIn(v.asString());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!gInstance) gInstance = new SpriteFrameCache();
    return gInstance;
}

void SpriteFrameCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// Loaded lists are keyed by this resolved path, so different spellings that resolve to the same
// file count as one list.
std::string SpriteFrameCache::fullPathOf(const std::string& plist) const {
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

bool SpriteFrameCache::isLoaded(const std::string& plist) const {
    std::string full = fullPathOf(plist);
    return !full.empty() && framesByFile_.count(full) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string full = fullPathOf(plist);
    if (full.empty()) {
        Log::print("SpriteFrameCache: frame list %s not found", plist.c_str());
        return false;
    }
    // A list already recorded is not parsed again and counts as success.
    if (framesByFile_.count(full)) return true;
    PlistValue root = PlistParser::parseFile(full);
    if (!root.isDict()) {
        Log::print("SpriteFrameCache: frame list %s cannot be read", plist.c_str());
        return false;
    }
    const PlistValue& meta = root["metadata"];
    std::string texName = meta["textureFileName"].asString();
    if (texName.empty()) texName = meta["realTextureFileName"].asString();
    std::string texPath;
    // The texture name is text from the list itself, so it is tested before any path is built from
    // it.
    if (!texName.empty() && !FileUtils::isContainedName(texName)) {
        Log::print(
            "SpriteFrameCache: the texture name %s of %s leaves the resource folder; it "
            "is not opened",
            texName.c_str(), plist.c_str());
        return false;
    }
    if (!texName.empty()) {
        // Beside the list first (how packers write it), then wherever the search path finds it.
        std::string beside = dirOf(full) + texName;
        texPath = FileUtils::getInstance()->isFileExist(beside) ? beside : texName;
    } else {
        // Without a texture name the image is taken from the list's own path: "ui/hero.plist"
        // becomes "ui/hero.png", where 6 is the length of ".plist", and "ui/hero" also becomes
        // "ui/hero.png".
        texPath = full.size() > 6 && full.compare(full.size() - 6, 6, ".plist") == 0
                      ? full.substr(0, full.size() - 6) + ".png"
                      : full + ".png";
    }
    // The texture is loaded before the list is recorded, so after a missing image the list does
    // not count as loaded and a later call tries again.
    Texture2D* texture = TextureCache::getInstance()->addImage(texPath);
    if (!texture) {
        Log::print("SpriteFrameCache: texture %s of %s cannot be loaded", texPath.c_str(),
                   plist.c_str());
        return false;
    }
    framesByFile_[full];  // a list without frames still counts as loaded
    bool ok = addSpriteFramesWithDictionary(root, texture, full);
    return ok;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        Log::print("SpriteFrameCache: texture %s cannot be loaded", textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

// Uses the caller's texture and ignores any texture name in the list. If the list is already
// loaded, its frames keep the texture they were made with.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string full = fullPathOf(plist);
    if (full.empty()) {
        Log::print("SpriteFrameCache: frame list %s not found", plist.c_str());
        return false;
    }
    if (framesByFile_.count(full)) return true;
    PlistValue root = PlistParser::parseFile(full);
    if (!root.isDict()) return false;
    framesByFile_[full];
    return addSpriteFramesWithDictionary(root, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture,
                                                     const std::string& what) {
    if (!texture) return false;
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        Log::print("SpriteFrameCache: %s has no frames", what.c_str());
        return false;
    }
    // The oldest packers write no metadata (and so no format): their frames say which layout
    // they use by their keys.
    bool known = true;
    const PlistValue* first = frames.dict().empty() ? nullptr : &frames.dict().begin()->second;
    // Judged by the first frame alone: an "x" key means layout 0, "textureRect" means layout 3,
    // and anything else, including an empty list, means 2. It is only the fallback passed to the
    // format lookup below.
    int layout = 2;
    if (first && first->has("x"))
        layout = 0;
    else if (first && first->has("textureRect"))
        layout = 3;
    const int format = int(root["metadata"]["format"].asIntegerWithin(0, 3, layout, &known));
    if (!known) {
        Log::print("SpriteFrameCache: %s has unknown format %s", what.c_str(),
                   root["metadata"]["format"].asString().c_str());
        return false;
    }
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // A reference into the map, which creates the entry if needed. The names collected here are
    // what removeSpriteFramesFromFile later erases.
    auto& names = framesByFile_[what];
    int rejected = 0;
    for (const auto& [name, f] : frames.dict()) {
        if (!f.isDict()) {
            Log::print("SpriteFrameCache: frame %s of %s is not a dictionary", name.c_str(),
                       what.c_str());
            ++rejected;
            continue;
        }
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = true;
        if (format == 0) {
            rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(),
                        f["height"].asFloat());
            offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            original = Size(std::abs(f["originalWidth"].asFloat()),
                            std::abs(f["originalHeight"].asFloat()));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 share their keys, but only format 2 reads "rotated". Each optional
            // pair is combined with the earlier result, so one bad value rejects the frame, while
            // an absent key keeps its default.
            ok = parseRect(f["frame"], rect);
            if (f.has("offset")) ok = ok && parsePair(f["offset"], offset.x, offset.y);
            rotated = format == 2 && f["rotated"].asBool();
            if (f.has("sourceSize"))
                ok = ok && parsePair(f["sourceSize"], original.width, original.height);
            else
                original = rect.size;
        } else {
            Size spriteSize;
            ok = parseRect(f["textureRect"], rect) &&
                 parsePair(f["spriteSize"], spriteSize.width, spriteSize.height);
            if (ok &&
                (spriteSize.width != rect.size.width || spriteSize.height != rect.size.height))
                rect.size = spriteSize;  // spriteSize is what packers treat as authoritative
            if (f.has("spriteOffset")) ok = ok && parsePair(f["spriteOffset"], offset.x, offset.y);
            if (f.has("spriteSourceSize"))
                ok = ok && parsePair(f["spriteSourceSize"], original.width, original.height);
            else
                original = rect.size;
            rotated = f["textureRotated"].asBool();
        }
        // A missing or unusable original size makes the frame count as untrimmed in size.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        // The covered texture area must be inside the texture.
        float cw = rotated ? rect.size.height : rect.size.width;
        float ch = rotated ? rect.size.width : rect.size.height;
        // The tests are written as negations so that a NaN, for which every ordered comparison is
        // false, is rejected too. Half a pixel of overshoot is allowed at the far edges.
        if (!ok || !(rect.size.width > 0) || !(rect.size.height > 0) || !(rect.origin.x >= 0) ||
            !(rect.origin.y >= 0) || rect.origin.x + cw > tw + 0.5f ||
            rect.origin.y + ch > th + 0.5f) {
            Log::print("SpriteFrameCache: frame %s of %s is damaged or outside its texture",
                       name.c_str(), what.c_str());
            ++rejected;
            continue;
        }
        // A skipped name is not put in this list's set either, so removing this list later leaves
        // the other atlas's frame in place. Its aliases are skipped with it.
        if (frames_.count(name)) continue;  // the first atlas to define a name keeps it
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        frames_[name] = frame;
        names.insert(name);
        // Aliases are kept apart from the frames and store only the frame's name, so they need no
        // frame object of their own.
        if (format == 3) {
            for (const auto& alias : f["aliases"].array()) {
                std::string a = alias.asString();
                if (!a.empty()) aliases_[a] = name;
            }
        }
    }
    // Damaged frames do not fail a list that still added at least one good frame. A list with no
    // entries also succeeds, because nothing was rejected.
    return rejected == 0 || !names.empty();
}

// Replaces a frame already stored under this name, unlike list loading, and does not enter the
// name in any list's set.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

// A real frame name wins over an alias with the same text. An alias is followed for one step only,
// and if its frame has been removed the result is null, without a log line.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    auto a = aliases_.find(name);
    if (a != aliases_.end()) {
        it = frames_.find(a->second);
        if (it != frames_.end()) return it->second.get();
    }
    return nullptr;
}

// Unlike findSpriteFrame this reports a missing name; if the assertion lets execution continue,
// the caller receives null.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) ENG_ASSERT(false, "Invalid spriteFrameName: %s", name.c_str());
    return f;
}

// Given an alias, this removes the frame behind it as well. The target name is copied first
// because erasing the alias destroys the string it is stored in.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto a = aliases_.find(name);
    if (a != aliases_.end()) {
        std::string target = a->second;
        aliases_.erase(a);
        frames_.erase(target);
        return;
    }
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = fullPathOf(plist);
    // If the path no longer resolves, the name as given is tried as the key.
    auto it = framesByFile_.find(full.empty() ? plist : full);
    if (it == framesByFile_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    // Drops aliases that point at this list's frames. The list's own entry is erased last, because
    // both loops read its set of names through the iterator.
    for (auto a = aliases_.begin(); a != aliases_.end();) {
        if (it->second.count(a->second))
            a = aliases_.erase(a);
        else
            ++a;
    }
    framesByFile_.erase(it);
}

// erase returns the next valid iterator, so the loop advances by itself only when a frame is kept.
void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getTexture() == texture)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one means that only the cache still holds the frame; frames in use elsewhere
        // stay.
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
    // A list whose frames went has to be read again next time.
    for (auto f = framesByFile_.begin(); f != framesByFile_.end();) {
        // One surviving frame is enough to keep the list recorded as loaded. A list that never had
        // frames is dropped here as well, since nothing sets the flag.
        bool any = false;
        for (const auto& n : f->second) any = any || frames_.count(n);
        if (!any)
            f = framesByFile_.erase(f);
        else
            ++f;
    }
}

// Clears all three tables together, so no alias or loaded mark outlives the frames and each list
// can be read again. Frames retained elsewhere live on outside the cache.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    framesByFile_.clear();
}

}  // namespace eng
