// ProgressTimer: builds the shown part of its sprite as triangles in fractions of the
// sprite (bar rectangles or a radial wedge clipped to the sprite's box) and draws them with
// the sprite's texture coordinates.
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"

namespace eng {

namespace {
// Six points a rectangle: (x0,y0) (x1,y0) (x1,y1) and (x0,y0) (x1,y1) (x0,y1); drawn as a quad.
void addRect(std::vector<Vec2>& tris, float x0, float y0, float x1, float y1) {
    // Drops empty and inverted rectangles, so callers may pass strips that have shrunk to nothing.
    if (x1 - x0 <= 0.f || y1 - y0 <= 0.f) return;
    tris.insert(tris.end(), {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y0), Vec2(x1, y1),
                             Vec2(x0, y1)});
}

// Where a ray from c in direction d leaves the unit square.
Vec2 exitPoint(const Vec2& c, const Vec2& d) {
    // Takes the nearest of the sides the ray heads for, which needs c inside the square. From
    // (0.5, 0.5) along (0, 1), t is 0.5 and the exit is (0.5, 1). Components within 1e-6 of zero
    // count as parallel to that side and are not divided by.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    // No side was met, as d is close to zero: the result is c itself.
    if (t > 1e8f) t = 0.f;
    return Vec2(c.x + d.x * t, c.y + d.y * t);
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleasedWith<ProgressTimer>(
        [&](ProgressTimer& p) { return p.initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retained before the old sprite is released, in case the old one holds the last other
    // reference to the new. A null sprite is accepted and leaves the content size as it was.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    if (sprite_) setContentSize(sprite_->getContentSize());
    dirty_ = true;
}

void ProgressTimer::setType(Type t) {
    type_ = t;
    dirty_ = true;
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN would pass through the clamp and then never equal the stored value, so it is turned into
    // 0 first.
    float p = std::clamp(std::isnan(percentage) ? 0.f : percentage, 0.f, 100.f);
    if (p == percentage_) return;
    percentage_ = p;
    dirty_ = true;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    // exitPoint relies on this range, since the midpoint is where the wedge's rays start.
    midpoint_ = Vec2(std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f));
    dirty_ = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    barChangeRate_ = Vec2(std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f));
    dirty_ = true;
}

void ProgressTimer::setReverseDirection(bool r) {
    reverse_ = r;
    dirty_ = true;
}

void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
}
void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
}

// Setters only mark the shape dirty, so several changes cost one rebuild. The reference is to the
// member, whose contents the next rebuild replaces.
const std::vector<Vec2>& ProgressTimer::shownTriangles() {
    if (dirty_) rebuild();
    return triangles_;
}

void ProgressTimer::rebuild() {
    dirty_ = false;
    triangles_.clear();
    const float alpha = percentage_ / 100.f;
    if (type_ == Type::Bar) {
        // A rate of 0 keeps an axis at full size and 1 scales it with the percentage. Rate (1, 0)
        // at 25% gives half = (0.125, 0.5); with the midpoint at (0, 0.5), x runs from -0.125 to
        // 0.125 and is slid to 0 to 0.25.
        Vec2 half((1.f - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                  (1.f - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
        Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
        // Keep the bar inside the sprite by sliding it, so a midpoint at an edge grows from it.
        if (lo.x < 0.f) {
            hi.x -= lo.x;
            lo.x = 0.f;
        }
        if (hi.x > 1.f) {
            lo.x -= hi.x - 1.f;
            hi.x = 1.f;
        }
        if (lo.y < 0.f) {
            hi.y -= lo.y;
            lo.y = 0.f;
        }
        if (hi.y > 1.f) {
            lo.y -= hi.y - 1.f;
            hi.y = 1.f;
        }
        // Sliding can leave an edge just outside the square through rounding.
        lo = Vec2(std::max(lo.x, 0.f), std::max(lo.y, 0.f));
        hi = Vec2(std::min(hi.x, 1.f), std::min(hi.y, 1.f));
        if (!reverse_) {
            addRect(triangles_, lo.x, lo.y, hi.x, hi.y);
        } else {
            // The reversed bar is what surrounds the rectangle: full-height strips left and right,
            // then the pieces below and above between them. They do not overlap, so no part is
            // blended twice.
            addRect(triangles_, 0.f, 0.f, lo.x, 1.f);
            addRect(triangles_, hi.x, 0.f, 1.f, 1.f);
            addRect(triangles_, lo.x, 0.f, hi.x, lo.y);
            addRect(triangles_, lo.x, hi.y, hi.x, 1.f);
        }
        return;
    }
    if (alpha <= 0.f) return;
    // At a full turn the first and last rays coincide, so the whole square is added directly.
    if (alpha >= 1.f) {
        addRect(triangles_, 0.f, 0.f, 1.f, 1.f);
        return;
    }
    const float sweep = alpha * 2.f * float(M_PI);
    const float side = reverse_ ? -1.f : 1.f;  // clockwise from twelve o'clock, or mirrored
    const Vec2 c = midpoint_;
    // Angle 0 points along +y. Corner angles below swap atan2's arguments and use the same side
    // factor, so both measure alike.
    auto dirAt = [&](float theta) { return Vec2(side * std::sin(theta), std::cos(theta)); };
    struct Corner {
        float angle;
        Vec2 p;
    };
    std::vector<Corner> corners;
    for (Vec2 p : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        Vec2 d = p - c;
        // A midpoint lying on a corner has no direction to it.
        if (d.length() < 1e-6f) continue;
        float a = std::atan2(side * d.x, d.y);
        if (a < 0.f) a += 2.f * float(M_PI);
        // Strict bounds, because the rim's own first and last points cover corners exactly on the
        // start or end ray.
        if (a > 0.f && a < sweep) corners.push_back({a, p});
    }
    // The fan joins neighbouring rim points, so they must follow the sweep.
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    std::vector<Vec2> rim;
    // The corners between the two rays keep the fan's outer edge on the box. From the centre at
    // 50%, the rim is (0.5, 1), (1, 1), (1, 0), (0.5, 0), which makes three triangles.
    rim.push_back(exitPoint(c, dirAt(0.f)));
    for (const Corner& k : corners) rim.push_back(k.p);
    rim.push_back(exitPoint(c, dirAt(sweep)));
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        triangles_.insert(triangles_.end(), {c, rim[i], rim[i + 1]});
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const std::vector<Vec2>& tris = shownTriangles();
    if (tris.empty()) return;
    const Color3B& mine = getDisplayedColor();
    const Color3B& theirs = sprite_->getColor();
    // The bytes are multiplied as ints, so nothing overflows before the division; 128 with 128
    // gives 64.
    Color4B color{uint8_t(mine.r * theirs.r / 255), uint8_t(mine.g * theirs.g / 255),
                  uint8_t(mine.b * theirs.b / 255),
                  uint8_t(getDisplayedOpacity() * sprite_->getOpacity() / 255)};
    if (color.a == 0) return;
    auto vertex = [&](const Vec2& a) {
        return Vertex{transform.apply(sprite_->vertexAt(a)), color, sprite_->texCoordAt(a)};
    };
    const BlendMode blend = sprite_->getBlendFunc().toBlendMode();
    if (type_ == Type::Bar) {
        // Rectangles go to the renderer as quads, which it draws exactly on every backend.
        for (std::size_t i = 0; i + 5 < tris.size(); i += 6) {
            // Picks the four distinct corners out of addRect's six points, in the order (x0,y0),
            // (x1,y0), (x0,y1), (x1,y1); index 5 is (x0,y1). A change to addRect's order must be
            // matched here.
            const Vertex q[4] = {vertex(tris[i]), vertex(tris[i + 1]), vertex(tris[i + 5]),
                                 vertex(tris[i + 2])};
            renderer.drawQuad(sprite_->getTexture(), q, blend);
        }
        return;
    }
    vertices_.resize(tris.size());
    for (std::size_t i = 0; i < tris.size(); ++i) vertices_[i] = vertex(tris[i]);
    renderer.drawTriangles(sprite_->getTexture(), vertices_.data(), int(vertices_.size()), blend);
}

}  // namespace eng
