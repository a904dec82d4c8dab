// Touch: where a finger is, was a moment ago, and started.
#include "engine/Touch.h"

namespace eng {

Touch* Touch::create(int id) {
    return createAutoreleased<Touch>(id);
}

void Touch::setTouchInfo(const Vec2& viewPixels, const Vec2& designPoint) {
    if (!started_) {
        started_ = true;
        start_ = previous_ = designPoint;
        previousView_ = viewPixels;
    } else {
        previous_ = location_;
        previousView_ = view_;
    }
    location_ = designPoint;
    view_ = viewPixels;
}

}  // namespace eng
