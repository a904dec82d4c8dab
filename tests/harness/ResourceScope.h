// ResourceScope: for the length of a test, points file look-up at one resource folder and
// search-path entry, with the frame and texture caches emptied on the way in and out, and puts
// back what was there before.
#pragma once

#include <string>

#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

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

  private:
    std::string savedRoot_, savedSearch_;
};

}  // namespace vt
