// ZipArchive: a packed archive of resources, as a phone's app package holds them: a zip file
// whose entries are deflated. It writes one from files of a folder and hands out an entry as
// an SDL_RWops of its own, so FileUtils can read resources from it as from the package.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SDL_RWops;

namespace vt {

class ZipArchive {
  public:
    // Packs folder/name for every name (stored under that name, deflated); false on failure.
    static bool write(const std::string& zipPath, const std::string& folder,
                      const std::vector<std::string>& names);

    // Reads the archive's directory; false when it is not a zip this class wrote.
    bool open(const std::string& zipPath);
    // The entry inflated, as a read-only SDL_RWops the caller closes; nullptr when absent.
    SDL_RWops* openEntry(const std::string& name) const;
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        uint16_t method = 0;
        uint32_t crc = 0, packed = 0, unpacked = 0, offset = 0;
    };
    std::vector<uint8_t> bytes_;
    std::map<std::string, Entry> entries_;
};

}  // namespace vt
