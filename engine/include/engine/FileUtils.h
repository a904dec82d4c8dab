// FileUtils: where files are. A resource root with one search-path entry ("Texture" or
// "HDTexture") tried first and the root as fallback; a writable folder; whole-file reads.
// Every resource is read through one path, SDL_RWops, so the same code reads a folder on the
// desktop, the app package's assets on a phone and the preloaded files in a browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace eng {

class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The platform's folders, decided here and nowhere else. Resources: on the desktop the
    // "Resources" folder beside the program, else `installed`; on a phone "" (relative names
    // are the app package's assets); in a browser the preloaded "/Resources". Writable: on
    // the desktop $XDG_DATA_HOME/vegetable, else ~/.local/share/vegetable; on a phone a
    // folder in the app's internal storage; in a browser the persistent "/data".
    static std::string platformResourceRoot(const std::string& installed);
    static std::string platformWritablePath();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    // The single search-path entry, relative to the root ("" for none).
    void setSearchPath(const std::string& entry);
    const std::string& getSearchPath() const { return searchPath_; }

    // Opens a resource path (root-relative as fullPathForFilename returns it) for reading;
    // nullptr when there is none. The default source is SDL_RWFromFile, which reads files
    // and, on a phone, the app package's assets; another source (a packed archive) may take
    // its place. Absolute paths are always plain files (the writable folder). nullptr puts
    // the default back.
    using ResourceSource = std::function<SDL_RWops*(const std::string& path)>;
    void setResourceSource(ResourceSource source);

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

    // A resource (a name resolved as above, or a path it returned) or an absolute file, open
    // for reading; the caller closes it (SDL_RWclose or an SDL loader's freesrc). nullptr and
    // a log line when it cannot be opened.
    SDL_RWops* openForRead(const std::string& path) const;
    // The whole file; false (and a log line) when it cannot be read.
    bool getFileData(const std::string& path, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& path) const;

  private:
    std::string resolve(const std::string& name) const;  // fullPathForFilename, quiet
    SDL_RWops* openPath(const std::string& path) const;  // no resolution, no log line
    bool exists(const std::string& path) const;

    std::string root_;
    std::string searchPath_;
    std::string writable_;
    ResourceSource source_;
};

}  // namespace eng
