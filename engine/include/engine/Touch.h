// Touch: one finger (or the mouse) from its start to its end. Locations are in design
// points, y up; the window location is the backend's pixel position, y down.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Touch : public Ref {
  public:
    static Touch* create(int id);
    bool init(int id) {
        id_ = id;
        return true;
    }

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Window pixels, y down (what the backend reported).
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }

    // Set by the dispatcher: the first call also sets the start and previous locations.
    void setTouchInfo(const Vec2& viewPixels, const Vec2& designPoint);

  public:
    Touch() = default;

  protected:
  private:
    int id_ = 0;
    bool started_ = false;
    Vec2 location_, previous_, start_;
    Vec2 view_, previousView_;
};

}  // namespace eng
