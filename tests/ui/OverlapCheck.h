// The layout check every overlay and screen test can call: it walks a node tree and reports
// the labels, icons, numbers and buttons a player would see overlapping or touching, and those
// that stick out of the frame they sit on (or out of the window).
//
//     EXPECT_THAT(overlap::problems(layer, overlap::Options().frame(purse, "the purse")),
//                 ::testing::IsEmpty());
//
// What is a piece: every visible sprite or label drawn at a size, a menu item as one piece
// (its images are not looked at separately), a number display (numProcess) as one piece made
// of its shown digits. What is left alone: a node and its own descendants (a lock drawn on its
// button, wings on a crown, the "x" beside a jem are compositions of one piece), the nodes of
// `ignore` with everything under them (decorations meant to cross an edge), and the parts of
// a frame. Nodes named `together` make one piece, the box round them (a row of page dots
// drawn edge to edge). Two pieces touch when their boxes come closer than `gap` design points at
// the 480-wide size (scaled with the window). A frame is one or more nodes whose boxes together
// make the rectangle pieces lie on (a panel strip, a purse); a piece that overlaps a frame
// must lie wholly inside it, and frames must not overlap one another, except that a frame may
// be nested in another (`within`: a text panel on a card), when it must lie wholly inside that
// one. A frame can also name the pieces it holds (`holds`: a card's text in its panel), which
// must lie wholly inside it even where they do not reach its edge, and the pieces laid across
// its edge on purpose (`across`: a crown over a bar), which may cross it and are still checked
// against everything else. Boxes are axis-aligned world boxes of the content rectangles; under
// a clipping scroll view (at or below the root) a box is cut to the view's rectangle, and what
// lies wholly outside it is not drawn, so is no piece.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "numProcess.h"

namespace overlap {

struct Frame {
    Frame() = default;
    Frame(std::vector<const eng::Node*> p, std::string n, std::string in = "",
          std::vector<const eng::Node*> h = {})
        : parts(std::move(p)), name(std::move(n)), within(std::move(in)), holds(std::move(h)) {}
    std::vector<const eng::Node*> parts;
    std::string name = "frame";
    std::string within;                   // the name of the frame this one is nested in
    std::vector<const eng::Node*> holds;  // pieces that must lie wholly inside this frame
    std::vector<const eng::Node*> across;  // pieces laid across its edge on purpose
};

struct Options {
    std::vector<Frame> frames;
    std::vector<const eng::Node*> ignore;
    std::vector<std::pair<std::vector<const eng::Node*>, std::string>> groups;
    float gap = 1.f;           // at 480 points wide
    bool insideWindow = true;  // every piece lies inside the window

    Options& frame(Frame f) {
        frames.push_back(std::move(f));
        return *this;
    }
    Options& frame(const eng::Node* node, std::string name) {
        return frame(Frame{{node}, std::move(name)});
    }
    Options& skip(const eng::Node* node) {
        ignore.push_back(node);
        return *this;
    }
    Options& together(std::vector<const eng::Node*> nodes, std::string name) {
        groups.emplace_back(std::move(nodes), std::move(name));
        return *this;
    }
};

struct Piece {
    const eng::Node* node;
    eng::Rect box;
    std::string what;
};

inline eng::Rect worldBox(const eng::Node* n, const eng::Rect& local) {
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

inline eng::Rect worldBox(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return worldBox(n, eng::Rect(0, 0, s.width, s.height));
}

inline eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    if (a.size.width <= 0 && a.size.height <= 0) return b;
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

inline std::string describe(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f %.1fx%.1f]", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return buf;
}

// The part of `box` a player sees of node `n`: cut to the view rectangle of every clipping
// scroll view between `n` and `root` (both included). Empty when none of it is seen.
inline eng::Rect clipped(const eng::Node* n, const eng::Node* root, eng::Rect box) {
    for (const eng::Node* a = n; a; a = a->getParent()) {
        if (auto* view = dynamic_cast<const eng::ScrollView*>(a);
            view && view->isClippingToBounds()) {
            const eng::Size v = view->getViewSize();
            const eng::Rect r = worldBox(view, eng::Rect(0, 0, v.width, v.height));
            const float x0 = std::max(box.origin.x, r.origin.x);
            const float y0 = std::max(box.origin.y, r.origin.y);
            const float x1 = std::min(box.origin.x + box.size.width, r.origin.x + r.size.width);
            const float y1 = std::min(box.origin.y + box.size.height, r.origin.y + r.size.height);
            box = eng::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
        if (a == root) break;
    }
    return box;
}

// Shown on the stage: the node and every ancestor visible.
inline bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

inline bool isAncestor(const eng::Node* a, const eng::Node* b) {
    for (const eng::Node* n = b ? b->getParent() : nullptr; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

// A panel strip as a frame: its left end and every sibling drawn at the same depth (the tiles
// and the right end).
inline Frame stripFrame(const eng::Node* leftEnd, std::string name = "the panel") {
    Frame f;
    f.name = std::move(name);
    if (!leftEnd || !leftEnd->getParent()) return f;
    for (const eng::Node* c : leftEnd->getParent()->getChildren())
        if (c && c->getZOrder() == leftEnd->getZOrder()) f.parts.push_back(c);
    return f;
}

// The middle of a panel strip: its parts but the two ends (and their rims), nested in the strip,
// holding the text that must stay off the ends.
inline Frame stripMiddle(const Frame& strip, const eng::Node* leftEnd, const eng::Node* rightEnd,
                         std::vector<const eng::Node*> holds) {
    Frame middle({}, strip.name + "'s middle", strip.name, std::move(holds));
    for (const eng::Node* part : strip.parts)
        if (part != leftEnd && part != rightEnd) middle.parts.push_back(part);
    return middle;
}

// A result layer's frames: its panel strip and its purse; the crest over the panel's top edge
// is meant to cross it.
inline Options resultLayout(const eng::Node* panelLeft, const eng::Node* purse,
                            const eng::Node* crest) {
    Options layout;
    layout.frame(stripFrame(panelLeft)).frame(purse, "the purse").skip(crest);
    return layout;
}

// The pieces of the tree under `root`, each with its world box (see the top of the file).
inline std::vector<Piece> pieces(const eng::Node* root, const Options& options = {}) {
    const std::set<const eng::Node*> skip(options.ignore.begin(), options.ignore.end());
    // A frame's parts are not pieces, but what is drawn on them is.
    std::set<const eng::Node*> parts;
    for (const Frame& f : options.frames) parts.insert(f.parts.begin(), f.parts.end());
    // Digits belong to their number, wherever their batch node is.
    std::vector<Piece> out;
    std::set<const eng::Node*> digits;
    std::vector<const numProcess*> numbers;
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
            digits.insert(d.get());
            if (!d->getParent() || !shown(d.get())) continue;
            const eng::Rect b = clipped(d.get(), root, worldBox(d.get()));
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
        if (!n->isVisible() || skip.count(n)) continue;
        const bool item = dynamic_cast<const eng::MenuItem*>(n) != nullptr;
        const bool drawn =
            item || dynamic_cast<const eng::Sprite*>(n) || dynamic_cast<const eng::Label*>(n);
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
        for (auto p = out.begin(); p != out.end();) {
            if (std::find(members.begin(), members.end(), p->node) == members.end()) {
                ++p;
                continue;
            }
            box = any ? unite(box, p->box) : p->box;
            any = true;
            p = out.erase(p);
        }
        if (any) out.push_back({members.front(), box, name + " " + describe(box)});
    }
    return out;
}

// Every overlap, touch and escape, one line each; empty when the layout is tidy.
inline std::vector<std::string> problems(const eng::Node* root, const Options& options = {}) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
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
            if (dx < gap - slack && dy < gap - slack) out.push_back(a.what + " touches " + b.what);
        }
    auto inside = [slack](const eng::Rect& in, const eng::Rect& frame) {
        return in.origin.x >= frame.origin.x - slack && in.origin.y >= frame.origin.y - slack &&
               in.origin.x + in.size.width <= frame.origin.x + frame.size.width + slack &&
               in.origin.y + in.size.height <= frame.origin.y + frame.size.height + slack;
    };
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
        for (size_t k = 0; k < frameBoxes.size(); ++k) {
            const Frame& other = options.frames[k];
            const bool nested = f.within == other.name || other.within == f.name;
            if (nested) {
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
            if (!held || !shown(held)) continue;
            const eng::Rect b = worldBox(held);
            if (!inside(b, box))
                out.push_back("piece " + describe(b) + " is not inside " + f.name + " " +
                              describe(box));
        }
        for (const Piece& p : all) {
            bool partOf = false, laidAcross = false;
            for (const eng::Node* part : f.parts) partOf |= isAncestor(part, p.node);
            for (const eng::Node* a : f.across) laidAcross |= a == p.node || isAncestor(a, p.node);
            if (laidAcross) continue;
            if (partOf) {
                if (!inside(p.box, box))
                    out.push_back(p.what + " sticks out of " + f.name + " " + describe(box));
            } else if (overlaps(p.box, box) && !inside(p.box, box)) {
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
