// Reference counting and the per-frame autorelease pool.
#include "engine/Ref.h"

#include <algorithm>
#include <atomic>

#include "engine/Log.h"

namespace eng {

namespace {
// Objects carry their own count: retain() and release() move it, reaching zero deletes the object,
// and autorelease() queues one later release in a shared pool, while this tally follows
// construction and destruction.
std::atomic<std::size_t> gLive{0};
}

Ref::Ref() { ++gLive; }

Ref::~Ref() { --gLive; }

std::size_t Ref::liveCount() { return gLive.load(); }

void Ref::retain() {
    ENG_ASSERT(refCount_ > 0, "reference count should be greater than 0");
    ++refCount_;
}

void Ref::release() {
    ENG_ASSERT(refCount_ > 0, "reference count should be greater than 0");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void AutoreleasePool::drain() {
    // Destructors run by the loop may autorelease more objects; after the swap those land in
    // objects_ for the next drain instead of growing the list being walked.
    draining_.swap(objects_);
    for (Ref* o : draining_) o->release();
    draining_.clear();
}

}  // namespace eng
