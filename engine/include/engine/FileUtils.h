// FileUtils: where files are. A resource root with one search-path entry ("Texture" or
// "HDTexture") tried first and the root as fallback; a writable folder; whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    // The single search-path entry, relative to the root ("" for none).
    void setSearchPath(const std::string& entry);
    const std::string& getSearchPath() const { return searchPath_; }

    // Absolute paths are returned unchanged; otherwise root/entry/name if it exists, else
    // root/name if it exists, else "" (and a log line).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    // A file name read from a resource list (frame list, particle list) that stays inside
    // the folder it is read from: relative, and no ".." climbing above its start.
    static bool isContainedName(const std::string& name);  // absolute, or resolved as above

    // The app's writable folder, ending in '/', created when missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // The whole file; false (and a log line) when it cannot be read.
    bool getFileData(const std::string& path, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& path) const;

  private:
    std::string root_;
    std::string searchPath_;
    std::string writable_;
};

}  // namespace eng
