// PersistentFolder: keeps the writable folder where the platform could lose it. In a browser
// the folder is a file system in memory over the browser's persistent store (IndexedDB): the
// page mounts it and loads it before the game starts, and every save ends with saved(), which
// writes the folder back (a write-back that fails is logged). On the desktop and the phone
// the folder is on disk already and saved() does nothing.
#pragma once

namespace eng {

class PersistentFolder {
  public:
    // Call after a save has been committed to a file in the writable folder.
    static void saved();
};

}  // namespace eng
