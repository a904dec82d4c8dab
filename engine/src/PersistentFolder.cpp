// Writing the browser's writable folder back to its persistent store after each save.
#include "engine/PersistentFolder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/Log.h"

extern "C" EMSCRIPTEN_KEEPALIVE void vegWriteBackFailed(int code) {
    ENG_LOG(
        "PersistentFolder: the saves could not be written to the browser's store (%d); "
        "they are kept in memory until the next save",
        code);
}

// One write-back at a time; saves made while one runs are written by one more after it (a
// write-back copies the whole folder as it is when it starts). The page reads
// Module.vegWriteBacks (finished) and Module.vegWriteBackRunning. Without a store mounted by
// the page (Module.vegPersistent), as under node, there is nothing to write back to.
// clang-format off
EM_JS(void, vegWriteBack, (), {
    if (!Module.vegPersistent) return;
    if (Module.vegWriteBackRunning) {
        Module.vegWriteBackAgain = true;
        return;
    }
    Module.vegWriteBackRunning = true;
    function run() {
        Module.vegWriteBackAgain = false;
        FS.syncfs(false, function(err) {
            if (err) Module._vegWriteBackFailed(err.errno || -1);
            Module.vegWriteBacks = (Module.vegWriteBacks || 0) + 1;
            if (Module.vegWriteBackAgain) {
                run();
            } else {
                Module.vegWriteBackRunning = false;
            }
        });
    }
    run();
});
// clang-format on
#endif

namespace eng {

void PersistentFolder::saved() {
#ifdef __EMSCRIPTEN__
    vegWriteBack();
#endif
}

}  // namespace eng
