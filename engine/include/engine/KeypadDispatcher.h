// KeypadDispatcher: the remote's and the keyboard's keys. Back and menu go to
// keyBackClicked/keyMenuClicked, the others to keyPressed, of every registered handler in
// the order they registered. Changes made while a key is being dispatched take effect after.
// The director first offers every key to the menu that holds the keys (see Menu.h and
// TouchDispatcher::dispatchKey); only a key that menu does not use comes here.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

enum class KeyCode { Back, Menu, Up, Down, Enter, Left, Right };

class KeypadHandler {
  public:
    virtual ~KeypadHandler() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual void keyPressed(KeyCode) {}
};

class KeypadDispatcher {
  public:
    void addHandler(KeypadHandler* handler);
    void removeHandler(KeypadHandler* handler);
    bool isRegistered(const KeypadHandler* handler) const;
    std::size_t handlerCount() const;
    void dispatch(KeyCode key);

  private:
    struct Entry {
        KeypadHandler* handler;
        bool dead;
    };
    std::vector<Entry> handlers_;
    std::vector<KeypadHandler*> pendingAdds_;
    int dispatching_ = 0;
};

}  // namespace eng
