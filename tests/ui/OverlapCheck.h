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

#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace eng {
class Node;
}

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

// The box of `local` (node space of `n`) in world space; of the whole content without `local`.
eng::Rect worldBox(const eng::Node* n, const eng::Rect& local);
eng::Rect worldBox(const eng::Node* n);
eng::Rect unite(const eng::Rect& a, const eng::Rect& b);
std::string describe(const eng::Rect& r);

// The part of `box` a player sees of node `n`: cut to the view rectangle of every clipping
// scroll view between `n` and `root` (both included). Empty when none of it is seen.
eng::Rect clipped(const eng::Node* n, const eng::Node* root, eng::Rect box);

// Shown on the stage: the node and every ancestor visible.
bool shown(const eng::Node* n);

bool isAncestor(const eng::Node* a, const eng::Node* b);

// A panel strip as a frame: its left end and every sibling drawn at the same depth (the tiles
// and the right end).
Frame stripFrame(const eng::Node* leftEnd, std::string name = "the panel");

// The middle of a panel strip: its parts but the two ends (and their rims), nested in the strip,
// holding the text that must stay off the ends.
Frame stripMiddle(const Frame& strip, const eng::Node* leftEnd, const eng::Node* rightEnd,
                  std::vector<const eng::Node*> holds);

// A result layer's frames: its panel strip and its purse; the crest over the panel's top edge
// is meant to cross it.
Options resultLayout(const eng::Node* panelLeft, const eng::Node* purse, const eng::Node* crest);

// The pieces of the tree under `root`, each with its world box (see the top of the file).
std::vector<Piece> pieces(const eng::Node* root, const Options& options = {});

// Every overlap, touch and escape, one line each; empty when the layout is tidy.
std::vector<std::string> problems(const eng::Node* root, const Options& options = {});

}  // namespace overlap
