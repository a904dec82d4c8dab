// SpriteBatchNode: a node whose sprites all come from one texture, so the renderer draws
// the whole batch as one run (one draw call for a thousand sprites). Children are drawn as
// usual; a child on another texture still draws, but splits the run and is logged once.
#pragma once

#include <string>

#include "engine/Node.h"

namespace eng {

class Texture2D;

class SpriteBatchNode : public Node {
  public:
    static constexpr unsigned kDefaultCapacity = 29;
    // None and a log line when the image cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              unsigned capacity = kDefaultCapacity);
    bool initWithFile(const std::string& file, unsigned capacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

  private:
    void checkTexture(Node* child);
    Texture2D* texture_ = nullptr;  // retained
    bool warned_ = false;
};

}  // namespace eng
