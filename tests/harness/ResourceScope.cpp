// A test's resource folder and emptied caches (ResourceScope.h).
#include "harness/ResourceScope.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "harness/TempDir.h"

namespace vt {

// Scopes may be nested if they end in reverse order, since each puts back the paths it found.
ResourceScope::ResourceScope(const std::string& root, const std::string& searchPath) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    savedRoot_ = files->getResourceRoot();
    savedSearch_ = files->getSearchPath();
    files->setResourceRoot(root);
    files->setSearchPath(searchPath);
    // Without this, art cached from the former root could be served under the new one.
    resetCaches();
}

ResourceScope::~ResourceScope() {
    resetCaches();
    eng::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    eng::FileUtils::getInstance()->setSearchPath(savedSearch_);
}

// The first drain lets go of pooled objects that may still use frames or textures; the second
// takes what destroying the caches put into the pool.
void ResourceScope::resetCaches() {
    eng::AutoreleasePool::instance().drain();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AutoreleasePool::instance().drain();
}

// A folder with its own fonts is returned as it is. Otherwise a temporary folder is filled with
// links to its entries and to the shipped fonts.
std::string ResourceScope::withShippedFonts(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(dir) / "fonts", ec)) return dir;
    struct Mirror {
        std::string source, path;
        ~Mirror() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    // Kept until the program ends, so each folder is mirrored once; removing a mirror deletes the
    // links, not their targets.
    static std::vector<std::unique_ptr<Mirror>> mirrors;
    for (const auto& m : mirrors)
        if (m->source == dir) return m->path;
    std::string pattern = makeTempDir("veg-fixture-");
    if (pattern.empty()) return dir;
    pattern.pop_back();  // the trailing '/
    auto m = std::make_unique<Mirror>();
    m->source = dir;
    m->path = pattern;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        fs::create_symlink(entry.path(), fs::path(pattern) / entry.path().filename(), ec);
    fs::create_directory_symlink(fs::path(VEG_RESOURCES_DIR) / "fonts", fs::path(pattern) / "fonts",
                                 ec);
    mirrors.push_back(std::move(m));
    return pattern;
}

}  // namespace vt
