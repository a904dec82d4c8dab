// Ref: intrusive reference counting and the autorelease pool drained once per frame.
// A static create() hands out an object "set for release": it lives until the end of the
// frame unless something (a parent node, an action manager, a RefPtr) retains it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Live Ref objects in the process; soak tests watch it stay bounded.
    static std::size_t liveCount();

protected:
    Ref();

private:
    unsigned refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added since the last drain; objects autoreleased while draining
    // are kept for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;  // reused every frame, so a drain allocates nothing
};

// Owning smart pointer for Ref objects: retains on copy/assign, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* o) const { return p_ == o; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// The one way to make an autoreleased object: construct, set up with `setUp(obj)`,
// autorelease; nullptr (and nothing left behind) when the set-up fails.
template <class T, class SetUp>
T* createAutoreleasedWith(SetUp&& setUp) {
    T* obj = new T();
    if (setUp(*obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// The usual create(): the set-up is init(args...).
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return createAutoreleasedWith<T>([&](T& obj) { return obj.init(std::forward<Args>(args)...); });
}

}  // namespace eng
