// numProcess: shows a whole number with digit sprites from an atlas ("pb_0.png" ...
// "pb_9.png" for the prefix "pb_"): scores, coins, jems, counters and floating score
// numbers. The digits are children of a batch node, made once and reused: a new value
// swaps their frames and hides the spares, so showing a number every frame costs no
// allocations once the longest value has been seen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {
class Action;
class SpriteBatchNode;
}  // namespace eng

class numProcess : public eng::Node {
  public:
    static constexpr unsigned kOwnBatchCapacity = 29;

    // Draws into an existing batch node (which must outlive the display's use).
    static numProcess* create(eng::SpriteBatchNode* batchNode, const std::string& prefix);
    // Makes its own batch node from the image file and keeps it as a child.
    static numProcess* create(const std::string& file, const std::string& prefix);

    using eng::Node::init;
    virtual bool init(eng::SpriteBatchNode* batchNode, const std::string& prefix);
    virtual bool init(const std::string& file, const std::string& prefix);

    // Shows the value (negative values show as 0).
    void setNum(long long value);
    // Where the number stands (in the batch node's parent's coordinates); lays it out again.
    void setPos(const eng::Vec2& point);
    const eng::Vec2& getPos() const { return position; }
    // Alignment of the number on its position: x 0 = left edge there, 0.5 = centred,
    // 1 = the ones digit there.
    void setAnchPos(const eng::Vec2& point);
    const eng::Size& getNumContentSize() const { return numSize; }
    // Shows or hides every digit sprite ever made, spares included.
    void set_Visible(bool visible);
    void set_Scale(float scale);
    // Runs one action made by `make` on every digit sprite, so all digits move or fade
    // together (an action runs on one node only, so each digit gets its own).
    void run_Action(const std::function<eng::Action*()>& make);
    // Takes every digit sprite out of the batch node; the display keeps its list.
    void deleteNum();

    long long getNum() const { return shown; }
    int getDigitCount() const { return digitCount; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getDigitSprites() const { return digitSprites; }
    eng::SpriteBatchNode* getBatchNode() const { return batchNode; }

    numProcess() = default;

  private:
    std::array<std::string, 10> frameNames;
    std::vector<eng::RefPtr<eng::Sprite>> digitSprites;  // index 0: ones, 1: tens, ...
    eng::Vec2 position;
    eng::Vec2 anchor{0.5f, 0.5f};
    int digitCount = 0;
    long long shown = 0;
    eng::Size numSize;
    eng::SpriteBatchNode* batchNode = nullptr;  // not owned (unless it is our own child)
};
