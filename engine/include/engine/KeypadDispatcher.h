// KeypadDispatcher: the remote's, the keyboard's and the gamepad's keys. Back and menu go to
// keyBackClicked/keyMenuClicked, the others to keyPressed, of every registered handler in
// the order they registered; releases go to keyReleased and the left stick to stickMoved,
// of every handler (what is held matters only to the play, which moves the board while a
// key is down). Changes made while a key is being dispatched take effect after.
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
    virtual void keyReleased(KeyCode) {}
    // The stick's sideways deflection, -1 (full left) to 1 (full right), as the pad reports it.
    virtual void stickMoved(float) {}
};

class KeypadDispatcher {
  public:
    void addHandler(KeypadHandler* handler);
    void removeHandler(KeypadHandler* handler);
    bool isRegistered(const KeypadHandler* handler) const;
    std::size_t handlerCount() const;
    void dispatch(KeyCode key);
    void dispatchRelease(KeyCode key);
    void dispatchStick(float x);

  private:
    template <class F>
    void forEach(F&& call);
    struct Entry {
        KeypadHandler* handler;
        bool dead;
    };
    std::vector<Entry> handlers_;
    std::vector<KeypadHandler*> pendingAdds_;
    int dispatching_ = 0;
};

}  // namespace eng
