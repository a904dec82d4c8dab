// DrawNode: convex polygons, segments and dots kept as coloured triangles.
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
Color4B toBytes(const Color4F& c) {
    auto b = [](float v) {
        // Clamping comes before the cast, since a value outside 0 to 255 would not fit the byte;
        // fmax also turns NaN into 0. Rounds to nearest: 0.5 * 255 = 127.5 gives 128.
        return uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * 255.f));
    };
    return Color4B{b(c.r), b(c.g), b(c.b), b(c.a)};
}
constexpr int kCircleSegments = 24;
}  // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    local_.push_back(Vertex{a, color, Vec2()});
    local_.push_back(Vertex{b, color, Vec2()});
    local_.push_back(Vertex{c, color, Vec2()});
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0.f)) return;
    Color4B c = toBytes(color);
    for (int i = 0; i < kCircleSegments; ++i) {
        float a0 = 2.f * float(M_PI) * float(i) / kCircleSegments;
        float a1 = 2.f * float(M_PI) * float(i + 1) / kCircleSegments;
        addTriangle(pos, pos + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    pos + Vec2(std::cos(a1), std::sin(a1)) * radius, c);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!(radius > 0.f)) return;
    Color4B c = toBytes(color);
    Vec2 d = to - from;
    float len = d.length();
    if (len > 0.f) {
        // The direction turned a quarter left and scaled to the radius: from (0,0) to (10,0) with
        // radius 2, n is (0,2), so the band spans y from -2 to 2. The length check above keeps the
        // division from zero; a segment of no length is left as its dots.
        Vec2 n = Vec2(-d.y, d.x) * (radius / len);
        addTriangle(from + n, from - n, to + n, c);
        addTriangle(from - n, to - n, to + n, c);
    }
    drawDot(from, radius, color);  // round ends
    drawDot(to, radius, color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    if (!verts || count < 3) return;
    Color4B fill = toBytes(fillColor);
    // A fan from the first corner, count - 2 triangles, which fills correctly only when the
    // outline is convex. A fill whose alpha rounds to 0 adds nothing, leaving just the border.
    if (fill.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], fill);
    if (borderWidth > 0.f) {
        Color4B border = toBytes(borderColor);
        for (int i = 0; i < count; ++i) {
            const Vec2& a = verts[i];
            const Vec2& b = verts[(i + 1) % count];
            Vec2 d = b - a;
            float len = d.length();
            // A repeated point has no direction to divide by; its corner square still comes from
            // the next edge that has a length.
            if (len <= 0.f) continue;
            Vec2 n = Vec2(-d.y, d.x) * (borderWidth * 0.5f / len);
            // Each edge is a band straddling the outline; corners are covered by squares.
            addTriangle(a + n, a - n, b + n, border);
            addTriangle(a - n, b - n, b + n, border);
            // Only the square at the edge's start is added, as the end is the start of the
            // following edge.
            Vec2 h(borderWidth * 0.5f, borderWidth * 0.5f);
            Vec2 k(borderWidth * 0.5f, -borderWidth * 0.5f);
            addTriangle(a - h, a + k, a + h, border);
            addTriangle(a - h, a + h, a - k, border);
        }
    }
}

Rect DrawNode::extent() const {
    if (local_.empty()) return Rect();
    // Starts from a real vertex, not the origin, which would otherwise be drawn into the box:
    // corners (5,5) and (8,9) give origin (5,5), size 3 by 4.
    Vec2 lo = local_.front().pos, hi = lo;
    for (const Vertex& v : local_) {
        lo = Vec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
        hi = Vec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

void DrawNode::clear() {
    local_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    if (local_.empty()) return;
    scratch_.resize(local_.size());
    const uint8_t opacity = getDisplayedOpacity();
    for (std::size_t i = 0; i < local_.size(); ++i) {
        // The stored vertices stay in node space, so each draw applies the current transform and
        // opacity afresh instead of piling them up.
        scratch_[i] = local_[i];
        scratch_[i].pos = transform.apply(local_[i].pos);
        // The product is computed as int, so it can't wrap at a byte: 200 * 128 / 255 gives 100.
        scratch_[i].color.a = uint8_t(local_[i].color.a * opacity / 255);
    }
    renderer.drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), blend_.toBlendMode());
}

}  // namespace eng
