// The layout check (OverlapCheck.h).
#include "OverlapCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "numProcess.h"

namespace overlap {

// The corners are transformed one by one and then bounded, because a rotated or mirrored node can
// bring any of the four to any side. The returned box therefore has no negative size, even under a
// negative scale; for a rotated node it is larger than the node's own outline.
eng::Rect worldBox(const eng::Node* n, const eng::Rect& local) {
    const eng::AffineTransform t = n->nodeToWorldTransform();
    const eng::Vec2 c[4] = {
        t.apply({local.origin.x, local.origin.y}),
        t.apply({local.origin.x + local.size.width, local.origin.y}),
        t.apply({local.origin.x, local.origin.y + local.size.height}),
        t.apply({local.origin.x + local.size.width, local.origin.y + local.size.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const eng::Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

eng::Rect worldBox(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return worldBox(n, eng::Rect(0, 0, s.width, s.height));
}

// Meant for folding: a is the box gathered so far, b the next one. Spans of 0 to 10 and 15 to 30
// give 0 to 30, so the space between them counts as covered too.
eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    // Both sizes must be zero or less for a to count as nothing yet; a flat box that still has a
    // width is kept.
    if (a.size.width <= 0 && a.size.height <= 0) return b;
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

std::string describe(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f %.1fx%.1f]", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return buf;
}

// Starts at n itself, so a scroll view is cut to its own view as well. Nested views cut one after
// another, each working on what the one below it left.
eng::Rect clipped(const eng::Node* n, const eng::Node* root, eng::Rect box) {
    for (const eng::Node* a = n; a; a = a->getParent()) {
        if (auto* view = dynamic_cast<const eng::ScrollView*>(a);
            view && view->isClippingToBounds()) {
            const eng::Size v = view->getViewSize();
            const eng::Rect r = worldBox(view, eng::Rect(0, 0, v.width, v.height));
            const float x0 = std::max(box.origin.x, r.origin.x);
            const float y0 = std::max(box.origin.y, r.origin.y);
            const float x1 = std::min(box.origin.x + box.size.width, r.origin.x + r.size.width);
            const float y1 = std::min(box.origin.y + box.size.height, r.origin.y + r.size.height);
            // Without the floor at zero a box beyond the view would get a negative size. A page at
            // 210 to 290 under a view at 100 to 200 gives x0 = 210 and x1 = 200, hence width 0,
            // which pieces() drops.
            box = eng::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
        // Tested after the cut, so that a root which is itself a clipping view still counts.
        if (a == root) break;
    }
    return box;
}

// Climbs past the root of the check to the top of the tree, so a hidden parent above the root
// hides the node too.
bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The climb begins at b's parent: a node is not its own ancestor, and a null b has none.
bool isAncestor(const eng::Node* a, const eng::Node* b) {
    for (const eng::Node* n = b ? b->getParent() : nullptr; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

// The depth alone tells the strip from its siblings, so anything else put at the same depth under
// that parent becomes part of the frame. A null or parentless left end gives a frame without
// parts.
Frame stripFrame(const eng::Node* leftEnd, std::string name) {
    Frame f;
    f.name = std::move(name);
    if (!leftEnd || !leftEnd->getParent()) return f;
    for (const eng::Node* c : leftEnd->getParent()->getChildren())
        if (c && c->getZOrder() == leftEnd->getZOrder()) f.parts.push_back(c);
    return f;
}

Frame stripMiddle(const Frame& strip, const eng::Node* leftEnd, const eng::Node* rightEnd,
                  std::vector<const eng::Node*> holds) {
    // Passing strip.name as the outer frame is what makes problems() treat the two as nested; the
    // strip must be in the same Options under that very name.
    Frame middle({}, strip.name + "'s middle", strip.name, std::move(holds));
    for (const eng::Node* part : strip.parts)
        if (part != leftEnd && part != rightEnd) middle.parts.push_back(part);
    return middle;
}

Options resultLayout(const eng::Node* panelLeft, const eng::Node* purse, const eng::Node* crest) {
    Options layout;
    layout.frame(stripFrame(panelLeft)).frame(purse, "the purse").skip(crest);
    return layout;
}

// Works in three steps: find the numbers and their digits, walk the visible tree for the other
// pieces, then merge the groups. Numbers come first because the walk must already know which
// sprites are digits. root must not be null.
std::vector<Piece> pieces(const eng::Node* root, const Options& options) {
    const std::set<const eng::Node*> skip(options.ignore.begin(), options.ignore.end());
    // A frame's parts are not pieces, but what is drawn on them is.
    std::set<const eng::Node*> parts;
    for (const Frame& f : options.frames) parts.insert(f.parts.begin(), f.parts.end());
    // Digits belong to their number, wherever their batch node is.
    std::vector<Piece> out;
    std::set<const eng::Node*> digits;
    std::vector<const numProcess*> numbers;
    // This first walk goes through hidden and ignored nodes as well, so that their digits are
    // known too and do not turn up later as loose sprites.
    std::vector<const eng::Node*> stack{root};
    while (!stack.empty()) {
        const eng::Node* n = stack.back();
        stack.pop_back();
        if (auto* number = dynamic_cast<const numProcess*>(n)) numbers.push_back(number);
        for (const eng::Node* c : n->getChildren())
            if (c) stack.push_back(c);
    }
    for (const numProcess* number : numbers) {
        eng::Rect box;
        bool any = false;
        for (const auto& d : number->getDigitSprites()) {
            // Recorded before the tests below, so a digit that adds nothing to the box is still
            // kept out of the sprite walk.
            digits.insert(d.get());
            if (!d->getParent() || !shown(d.get())) continue;
            const eng::Rect b = clipped(d.get(), root, worldBox(d.get()));
            // A digit scaled to nothing or clipped away would otherwise stretch the number's box
            // to a place where nothing is drawn.
            if (b.size.width <= 0.f || b.size.height <= 0.f) continue;
            box = any ? unite(box, b) : b;
            any = true;
        }
        if (any && !skip.count(number)) out.push_back({number, box, "number " + describe(box)});
    }
    std::vector<const eng::Node*> walk{root};
    while (!walk.empty()) {
        const eng::Node* n = walk.back();
        walk.pop_back();
        // Leaving here drops the whole subtree, since the children have not been pushed yet.
        if (!n->isVisible() || skip.count(n)) continue;
        const bool item = dynamic_cast<const eng::MenuItem*>(n) != nullptr;
        const bool drawn =
            item || dynamic_cast<const eng::Sprite*>(n) || dynamic_cast<const eng::Label*>(n);
        // Only the piece itself is held back for digits and frame parts; their children are still
        // walked below. The call to shown() adds the ancestors above root, which this walk does
        // not visit.
        if (drawn && !digits.count(n) && !parts.count(n) && shown(n)) {
            const eng::Rect b = clipped(n, root, worldBox(n));
            if (b.size.width > 0.f && b.size.height > 0.f)
                out.push_back({n, b, std::string(item ? "button " : "sprite ") + describe(b)});
        }
        if (item) continue;  // a button is one piece with its images
        for (const eng::Node* c : n->getChildren())
            if (c) walk.push_back(c);
    }
    for (const auto& [members, name] : options.groups) {
        eng::Rect box;
        bool any = false;
        // Members are taken out of the list and replaced by one piece, so they are no longer
        // compared with each other. Three dots 10 wide at 100, 110 and 120 become one box from 100
        // to 130.
        for (auto p = out.begin(); p != out.end();) {
            if (std::find(members.begin(), members.end(), p->node) == members.end()) {
                ++p;
                continue;
            }
            box = any ? unite(box, p->box) : p->box;
            any = true;
            // erase() returns the next element, so the iterator moves on by itself only when
            // nothing was removed.
            p = out.erase(p);
        }
        // The first member stands for the group in later ancestor tests, even if it gave no box
        // itself.
        if (any) out.push_back({members.front(), box, name + " " + describe(box)});
    }
    return out;
}

std::vector<std::string> problems(const eng::Node* root, const Options& options) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Both distances grow with the window: at 480 wide the default gap is 1 and the slack 0.5, at
    // 960 they are 2 and 1.
    const float gap = options.gap * win.width / 480.f;
    const float slack = 0.5f * win.width / 480.f;  // rounding of art sizes
    const std::vector<Piece> all = pieces(root, options);
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Piece& a = all[i];
            const Piece& b = all[j];
            if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
            // Distance between the boxes along each axis (negative: they overlap that way).
            const float dx = std::max(b.box.origin.x - (a.box.origin.x + a.box.size.width),
                                      a.box.origin.x - (b.box.origin.x + b.box.size.width));
            const float dy = std::max(b.box.origin.y - (a.box.origin.y + a.box.size.height),
                                      a.box.origin.y - (b.box.origin.y + b.box.size.height));
            // Both axes must be close, as boxes far apart along one of them cannot meet. With the
            // defaults at 480 the limit is 0.5: spans 200 to 220 and 220 to 240 give dx = 0 and
            // count as touching, while a distance of 1.5 passes.
            if (dx < gap - slack && dy < gap - slack) out.push_back(a.what + " touches " + b.what);
        }
    auto inside = [slack](const eng::Rect& in, const eng::Rect& frame) {
        return in.origin.x >= frame.origin.x - slack && in.origin.y >= frame.origin.y - slack &&
               in.origin.x + in.size.width <= frame.origin.x + frame.size.width + slack &&
               in.origin.y + in.size.height <= frame.origin.y + frame.size.height + slack;
    };
    // The slack works the other way here than in the touch test: boxes must share more than it on
    // both axes, so frames set edge to edge do not overlap.
    auto overlaps = [slack](const eng::Rect& a, const eng::Rect& b) {
        return a.origin.x + a.size.width > b.origin.x + slack &&
               b.origin.x + b.size.width > a.origin.x + slack &&
               a.origin.y + a.size.height > b.origin.y + slack &&
               b.origin.y + b.size.height > a.origin.y + slack;
    };
    std::vector<eng::Rect> frameBoxes;
    for (const Frame& f : options.frames) {
        eng::Rect box;
        for (const eng::Node* part : f.parts) box = unite(box, worldBox(part));
        // Comparing with earlier frames only handles each pair once. frameBoxes[k] belongs to
        // options.frames[k], so a box must be pushed for every frame, in order.
        for (size_t k = 0; k < frameBoxes.size(); ++k) {
            const Frame& other = options.frames[k];
            const bool nested = f.within == other.name || other.within == f.name;
            if (nested) {
                // Either frame may have been added first, so the inner one is worked out before
                // asking which must lie inside which.
                const bool fInner = f.within == other.name;
                if (!inside(fInner ? box : frameBoxes[k], fInner ? frameBoxes[k] : box))
                    out.push_back((fInner ? f.name : other.name) + " sticks out of " +
                                  (fInner ? other.name : f.name));
            } else if (overlaps(box, frameBoxes[k])) {
                out.push_back(f.name + " " + describe(box) + " overlaps " + other.name + " " +
                              describe(frameBoxes[k]));
            }
        }
        frameBoxes.push_back(box);
        for (const eng::Node* held : f.holds) {
            // Held nodes are tested directly rather than through the piece list, so hidden ones
            // have to be passed over here.
            if (!held || !shown(held)) continue;
            const eng::Rect b = worldBox(held);
            if (!inside(b, box))
                out.push_back("piece " + describe(b) + " is not inside " + f.name + " " +
                              describe(box));
        }
        for (const Piece& p : all) {
            bool partOf = false, laidAcross = false;
            // A piece drawn on a part of the frame must stay inside even when it has left the
            // frame altogether; the overlap test alone would miss that.
            for (const eng::Node* part : f.parts) partOf |= isAncestor(part, p.node);
            for (const eng::Node* a : f.across) laidAcross |= a == p.node || isAncestor(a, p.node);
            if (laidAcross) continue;
            if (partOf) {
                if (!inside(p.box, box))
                    out.push_back(p.what + " sticks out of " + f.name + " " + describe(box));
            } else if (overlaps(p.box, box) && !inside(p.box, box)) {
                // A piece clear of the frame is fine, and so is one wholly within it. On a panel
                // from 100 to 240, a piece from 230 to 260 at the panel's height does neither and
                // is reported.
                out.push_back(p.what + " sticks out of " + f.name + " " + describe(box));
            }
        }
    }
    if (options.insideWindow) {
        const eng::Rect screen(0, 0, win.width, win.height);
        for (const Piece& p : all)
            if (!inside(p.box, screen)) out.push_back(p.what + " leaves the window");
    }
    return out;
}

}  // namespace overlap
