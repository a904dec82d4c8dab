// SharedLibrary: a library opened the first time the game needs it instead of being linked,
// so that a run that plays no sound and sends no request never loads it (the dynamic loader's
// share of start-up grows with every library and all it pulls in), and a machine without it
// still starts. What the game calls of such a library is one table of function pointers,
// filled once per process and kept for its life: the library is never closed, as its
// functions may be running on any thread. Where a platform links the library instead (the
// browser's static build, the phone's packaged libraries), the same table is filled from the
// linked functions, so callers see one path.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class SharedLibrary {
  public:
    // Opens `soname`. When it cannot be opened, says so in one line: `tag` starts it and
    // `without` ends it with what the game does instead ("playing silently").
    SharedLibrary(const std::string& soname, const char* tag, const char* without);
    // Closes the library unless keep() was called (a table filled from it is in use).
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // Points `fn` at the library's function `name`; false, and the one line, when the
    // library lacks it (an older release), after which the library counts as missing.
    template <class Fn>
    bool find(Fn*& fn, const char* name) {
        fn = reinterpret_cast<Fn*>(address(name));
        return fn != nullptr;
    }
    void keep() { kept_ = true; }

    // The table of `soname`, filled by `fill(table, library)` (which calls find() for each of
    // its functions and returns whether all were found) on the first call for that name; the
    // same table on every later call, from any thread. Null when the library or one of its
    // functions is missing: said once per name, and never tried again.
    template <class Table, class Fill>
    static const Table* table(const std::string& soname, const char* tag, const char* without,
                              Fill fill) {
        // Never destroyed: objects that outlive main's return (a font cache of static
        // storage) still call through their table as they end.
        static auto* mutex = new std::mutex();
        static auto* tables = new std::map<std::string, std::unique_ptr<Table>>();
        std::lock_guard<std::mutex> lock(*mutex);
        auto it = tables->find(soname);
        if (it != tables->end()) return it->second.get();
        auto filled = std::make_unique<Table>();
        SharedLibrary library(soname, tag, without);
        if (library.isOpen() && fill(*filled, library))
            library.keep();
        else
            filled.reset();
        return tables->emplace(soname, std::move(filled)).first->second.get();
    }

  private:
    void* address(const char* name);

    std::string soname_;
    const char* tag_;
    const char* without_;
    void* handle_ = nullptr;
    bool kept_ = false;
};

}  // namespace eng
