// OverlayPanel: the pieces every game overlay is built from: the dark veil, the panel atlas
// batches, the bottom panel strip, sprites from atlas frames and picture buttons. A missing
// atlas frame is logged by the engine and replaced by an empty sprite, so an overlay with a
// damaged atlas still works (its buttons simply show nothing).
#pragma once

#include <functional>

#include "engine/MenuItem.h"
#include "engine/Types.h"

class numProcess;

namespace eng {
class Label;
class Layer;
class LayerColor;
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class OverlayPanel {
  public:
    static constexpr const char* kPanelAtlas = "pb.pvr.ccz";
    static constexpr const char* kLabelAtlas = "pb1.pvr.ccz";
    static constexpr unsigned kBatchCapacity = 29;

    // The two ends of a strip; the tiles lie between them.
    struct Strip {
        eng::Sprite* left = nullptr;
        eng::Sprite* right = nullptr;
        int tiles = 0;
    };
    // How a strip is laid: every sprite shares one anchor and vertical scale; tiles follow
    // the left end while the run of tiles is shorter than `runLimit`, each advancing it by
    // its width minus `overlap`; the mirrored end closes the run.
    struct StripLayout {
        eng::Vec2 anchor;
        eng::Vec2 leftAt;
        float scaleY = 1.f;
        float runLimit = 0.f;
        float overlap = 0.f;
        const char* end = "pb_t20.png";
        const char* tile = "pb_t21.png";
        int z = -1;
    };

    // A window-sized veil of RGB (10, 10, 10) centred on the window (anchor honoured), so
    // that scaling it opens it from the horizontal centre line. With `opening`, it starts
    // flat and opens in 0.2 s.
    static eng::LayerColor* makeVeil(uint8_t opacity, bool opening);
    // A batch of the atlas, sampled smoothly (the atlas's gutters keep tiled pieces free of
    // seams); null (logged) when the atlas texture cannot be loaded.
    static eng::SpriteBatchNode* makeBatch(const char* atlas);
    // The bottom panel strip into `batch`, every sprite anchored at its bottom-left corner at
    // height `y`, scaled vertically by `scaleY`: the left end at x = 0.25 W, tiles while the
    // run is shorter than 0.45 W, then the mirrored right end. `batch` must exist.
    static Strip buildBottomStrip(eng::SpriteBatchNode* batch, float y, float scaleY);
    // A panel strip just big enough to hold `content` (a rectangle in the batch's space)
    // between its ends and its top and bottom edges, centred on it: the tiles are as many as
    // the width needs and every piece is scaled vertically to the height.
    static Strip buildPanelAround(eng::SpriteBatchNode* batch, const eng::Rect& content);
    // Any strip into `batch` (which must exist).
    static Strip buildStrip(eng::SpriteBatchNode* batch, const StripLayout& layout);
    // The frame's sprite, or an empty sprite when the frame is missing (logged).
    static eng::Sprite* frameSprite(const char* frameName);
    // The two "pb_head2.png" wings behind a "pb_head1.png" ornament, flapping for ever.
    static void addWings(eng::Sprite* head);
    // A button whose normal and selected images both show the frame.
    static eng::MenuItemSprite* button(const char* frameName, eng::MenuCallback callback);
    // A button a guided step does not allow: disabled, tinted grey and half faded into what
    // lies behind it. The tint alone only darkens a button evenly, which reads as a shade
    // and not as "off", so its word still stands out as before.
    static void greyOut(eng::MenuItem* item);
    static constexpr eng::Color3B kGreyedTint{166, 166, 166};
    static constexpr uint8_t kGreyedOpacity = 110;

    // --- the pieces the result layers share -----------------------------------------------
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;
    static constexpr int kMoreGamesTag = 6;
    static constexpr int kRateTag = 7;
    static constexpr int kShareTag = 8;

    // What every result layer stands on: the opening veil (opacity 150) on `layer` at
    // z-order -2 with the two panel batches, the bottom strip, the title frame at
    // (W/2, 0.72 H) with `titleTag` (0.4 s later `afterTitle` runs with it), and the crest
    // with its wings over the panel. Empty (no veil) when an atlas is missing.
    struct ResultFrame {
        eng::LayerColor* veil = nullptr;
        eng::SpriteBatchNode* panelBatch = nullptr;  // "pb.pvr.ccz"
        eng::SpriteBatchNode* labelBatch = nullptr;  // "pb1.pvr.ccz"
        Strip strip;
        eng::Sprite* title = nullptr;
        eng::Sprite* head = nullptr;
    };
    static ResultFrame buildResultFrame(eng::Node* layer, const char* titleFrame, int titleTag,
                                        const std::function<void(eng::Node*)>& afterTitle);
    // Starts a node at scale 0: after `wait` it grows to full size in `grow`, then `then`
    // runs with the node.
    static void enter(eng::Node* node, float wait, float grow,
                      const std::function<void(eng::Node*)>& then);
    // A number in the "pb_" digits of the panel atlas (negative values show 0); null when
    // the atlas is missing.
    static numProcess* number(long long value);
    // The "NEW BEST" mark of a result: yellow letters with a dark shadow, centred at `at` and
    // `height` design points tall, on `layer` at z-order 3. It comes in after `wait` and then
    // beats gently for ever.
    static constexpr const char* kNewBestText = "NEW BEST";
    static eng::Label* newBestMark(eng::Node* layer, eng::Vec2 at, float height, float wait);
    // The purse at the bottom right: its frame and icons into `batch`, the coin display
    // (tag 998) and jem display (tag 999) on `layer` at z-order 2, showing the profile.
    struct Purse {
        numProcess* coins = nullptr;
        numProcess* jems = nullptr;
        eng::Sprite* frame = nullptr;  // the purse itself; the icons are its children
    };
    static Purse addPurse(eng::Node* layer, eng::SpriteBatchNode* batch);
    // More games (tag 6), rate (7) and share (8), one under the other left of the panel.
    struct ShellButtons {
        eng::MenuItemSprite* more = nullptr;
        eng::MenuItemSprite* rate = nullptr;
        eng::MenuItemSprite* share = nullptr;
    };
    static ShellButtons shellButtons(const Strip& strip, eng::MenuCallback select,
                                     eng::MenuCallback share);
    // What more games and rate ask of the shell, by the sender's tag; other tags do nothing.
    static void askShell(eng::Ref* sender);
    // Saves the screenshot to share and, 0.05 s later, runs `then` once on `owner`; nothing
    // is scheduled when the picture could not be saved.
    static void shareScreen(eng::Node* owner, std::function<void(float)> then);
    // Hands the saved picture to the shell.
    static void sendShare();
};
