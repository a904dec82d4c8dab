// BaseSprite: the sprite every play object (vegetable, board, prop ball, magic bottle) is
// made of. It carries the few values the scenes and the motion library share about an
// object in flight: how far it leaps, which leap band it uses and whether the board has
// already met it.
#pragma once

#include <functional>
#include <string>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace eng {
class SpriteBatchNode;
}

// What a finished effect hands back to its owner: the node that is done (a faded trail, a
// spent particle), so the owner can take it out of its batch.
using NodeCallback = std::function<void(eng::Node*)>;

class BaseSprite : public eng::Sprite {
  public:
    // A new, auto-released sprite showing the image file; none if it cannot be loaded.
    static BaseSprite* newSpriteWithFile(const std::string& file);

    // (x - w/2, y - h/2, w, h) from the position and the unscaled content size; it assumes
    // the anchor point in the centre.
    eng::Rect getRect() const;

    // The makers every play object shares: a new, auto-released T from an image file or an
    // atlas frame, or none when it cannot be made.
    template <class T>
    static T* makeFromFile(const std::string& file) {
        return eng::createAutoreleasedWith<T>([&](T& s) { return s.initWithFile(file); });
    }
    template <class T>
    static T* makeFromFrame(eng::SpriteFrame* frame) {
        if (!frame) return nullptr;
        return eng::createAutoreleasedWith<T>([&](T& s) { return s.initWithSpriteFrame(frame); });
    }

    // The trail flying objects leave behind: one frame for every kind, faded out in 0.2 s
    // behind the objects of the batch.
    static constexpr const char* kTrailFrame = "shucai_fire.png";
    static constexpr float kTrailFade = 0.2f;
    static constexpr int kTrailZ = -3;
    // A new trail sprite, not yet placed; none when the frame is missing.
    static eng::Sprite* newTrail();

    float leapSpan = 0.f;  // sideways travel of the first leap, and of the bounce beyond mid-screen
    int jumpKind = 0;      // leap band 1, 2 or 3 (start heights 0.64, 0.49, 0.32 of the screen)
    bool isSaved = false;  // set once, when the board first meets the object

  protected:
    // A new trail, placed by `place`, in `batchNode`, faded out by actions, then handed to
    // `callback`; nothing without a batch or the trail's frame.
    static void leaveTrail(eng::SpriteBatchNode* batchNode, eng::Node* target,
                           NodeCallback callback, const std::function<void(eng::Sprite*)>& place);
};
