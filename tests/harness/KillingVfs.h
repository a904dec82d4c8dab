// A kill placed on a chosen disk operation of SQLite, for crash tests in a child process:
// installed as the default file layer, it counts every write, sync, truncation and
// deletion of every database and journal file and sends SIGKILL to the process just
// before the one numbered `killAt` (1 for the first). A kill at each number in turn walks a
// save through every moment a crash can hit it, the same on any machine however loaded.
// Header-only, so that any test program can use it.
#pragma once

#include <signal.h>
#include <sqlite3.h>

#include <cstring>

namespace killingvfs {

struct State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    long long killAt = 0;  // 0: count only
    long long done = 0;
};

inline State& state() {
    static State s;
    return s;
}

// Every operation that changes what is on disk passes here.
inline void step() {
    State& s = state();
    ++s.done;
    if (s.killAt > 0 && s.done >= s.killAt) ::raise(SIGKILL);
}

// The real file follows the methods pointer in our file object.
struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline int install(long long killAt) {
    State& s = state();
    s.killAt = killAt;
    s.done = 0;
    if (s.real) return SQLITE_OK;
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real) return SQLITE_ERROR;
    s.vfs = *s.real;
    s.vfs.zName = "killing";
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.pAppData = nullptr;
    s.vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                     int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        std::memset(&file->base, 0, sizeof file->base);
        const int rc = state().real->xOpen(state().real, name, file->real(), flags, outFlags);
        if (rc == SQLITE_OK && file->real()->pMethods) {
            State& st = state();
            if (!st.methods.xRead) {
                st.methods = *file->real()->pMethods;
                st.methods.xClose = [](sqlite3_file* f) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xClose(r);
                };
                st.methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xRead(r, b, n, o);
                };
                st.methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                    step();
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xWrite(r, b, n, o);
                };
                st.methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                    step();
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xTruncate(r, size);
                };
                st.methods.xSync = [](sqlite3_file* f, int flags) {
                    step();
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xSync(r, flags);
                };
                st.methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xFileSize(r, size);
                };
                st.methods.xLock = [](sqlite3_file* f, int l) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xLock(r, l);
                };
                st.methods.xUnlock = [](sqlite3_file* f, int l) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xUnlock(r, l);
                };
                st.methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xCheckReservedLock(r, out);
                };
                st.methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xFileControl(r, op, arg);
                };
                st.methods.xSectorSize = [](sqlite3_file* f) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xSectorSize(r);
                };
                st.methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                    sqlite3_file* r = reinterpret_cast<File*>(f)->real();
                    return r->pMethods->xDeviceCharacteristics(r);
                };
                // Rollback journals only: no shared memory, no memory mapping.
                st.methods.iVersion = 1;
                st.methods.xShmMap = nullptr;
                st.methods.xShmLock = nullptr;
                st.methods.xShmBarrier = nullptr;
                st.methods.xShmUnmap = nullptr;
                st.methods.xFetch = nullptr;
                st.methods.xUnfetch = nullptr;
            }
            file->base.pMethods = &st.methods;
        }
        return rc;
    };
    s.vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        step();
        return state().real->xDelete(state().real, name, syncDir);
    };
    s.vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return state().real->xAccess(state().real, name, flags, out);
    };
    s.vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
        return state().real->xFullPathname(state().real, name, n, out);
    };
    return sqlite3_vfs_register(&s.vfs, 1);
}

// From now on, the kill comes on the `n`-th disk operation.
inline void killAfter(long long n) {
    state().killAt = state().done + n;
}

// Disk operations counted since install.
inline long long done() {
    return state().done;
}

}  // namespace killingvfs
