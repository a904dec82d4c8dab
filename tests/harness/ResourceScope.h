// ResourceScope: for the length of a test, points file look-up at one resource folder and
// search-path entry, with the frame and texture caches emptied on the way in and out, and puts
// back what was there before. A fixture folder of a few files gets the shipped label fonts
// beside them (fonts are resources, and text is drawn only with them).
#pragma once

#include <string>

namespace vt {

class ResourceScope {
  public:
    ResourceScope(const std::string& root, const std::string& searchPath);
    ~ResourceScope();
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

    static void resetCaches();

    // `dir` as it is when it has a fonts folder; otherwise a folder of links to its entries
    // and to the shipped fonts, made once per process and per folder.
    static std::string withShippedFonts(const std::string& dir);

  private:
    std::string savedRoot_, savedSearch_;
};

}  // namespace vt
