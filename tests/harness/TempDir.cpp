// TempDir: fresh temporary folders for tests, and their removal (see the header).
#include "harness/TempDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vt {

// Temporary folders are created with mkdtemp and deleted depth first; the path handed out ends in
// a slash, and removeTree takes it with or without one.
std::string makeTempDir(const std::string& prefix, const std::string& under) {
    const char* base = std::getenv("TMPDIR");
    const std::string root = !under.empty() ? under : (base && *base ? base : "/tmp");
    std::string pattern = root + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    return std::string(buf.data()) + "/";
}

void removeTree(const std::string& dir) {
    // An empty name, which makeTempDir returns on failure, is ignored here.
    if (dir.empty() || dir == "/") return;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            std::string path = dir + (dir.back() == '/' ? "" : "/") + e->d_name;
            struct stat st {};
            // lstat does not follow links, so a link to a folder is unlinked itself and the folder
            // it points to keeps its contents.
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                removeTree(path);
            else
                unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

}  // namespace vt
