// DrawNode: solid shapes kept as triangles in the node's space: filled polygons with a
// border, thick segments with round ends, dots. Polygons are filled as fans, so they must
// be convex (what the game draws); the border straddles the outline.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class DrawNode : public Node {
  public:
    static DrawNode* create();
    DrawNode() = default;

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    std::size_t triangleCount() const { return local_.size() / 3; }
    // The smallest rectangle in the node's space holding every shape; empty when none.
    Rect extent() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    std::vector<Vertex> local_;
    std::vector<Vertex> scratch_;
    BlendFunc blend_;
};

}  // namespace eng
