// ResourceScope: for the length of a test, points file look-up at one resource folder and
// search-path entry, with the frame and texture caches emptied on the way in and out, and puts
// back what was there before. A fixture folder of a few files gets the shipped label fonts
// beside them (fonts are resources, and text is drawn only with them).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "harness/TempDir.h"

namespace vt {

class ResourceScope {
  public:
    ResourceScope(const std::string& root, const std::string& searchPath) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        savedRoot_ = files->getResourceRoot();
        savedSearch_ = files->getSearchPath();
        files->setResourceRoot(root);
        files->setSearchPath(searchPath);
        resetCaches();
    }
    ~ResourceScope() {
        resetCaches();
        eng::FileUtils::getInstance()->setResourceRoot(savedRoot_);
        eng::FileUtils::getInstance()->setSearchPath(savedSearch_);
    }
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

    static void resetCaches() {
        eng::AutoreleasePool::instance().drain();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::AutoreleasePool::instance().drain();
    }

    // `dir` as it is when it has a fonts folder; otherwise a folder of links to its entries
    // and to the shipped fonts, made once per process and per folder.
    static std::string withShippedFonts(const std::string& dir) {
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
        fs::create_directory_symlink(fs::path(VEG_RESOURCES_DIR) / "fonts",
                                     fs::path(pattern) / "fonts", ec);
        mirrors.push_back(std::move(m));
        return pattern;
    }

  private:
    std::string savedRoot_, savedSearch_;
};

}  // namespace vt
