// ParticleBatchNode: draws the particle systems added to it, all sharing its texture, in
// one run. A system on another texture is logged and still drawn on its own.
#pragma once

#include <string>

#include "engine/Node.h"

namespace eng {

class Texture2D;

class ParticleBatchNode : public Node {
  public:
    static constexpr unsigned kDefaultCapacity = 500;
    static ParticleBatchNode* create(const std::string& imageFile,
                                     unsigned capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture,
                                                unsigned capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    ParticleBatchNode() = default;
    ~ParticleBatchNode() override;

    Texture2D* getTexture() const { return texture_; }
    unsigned getCapacity() const { return capacity_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

  private:
    void adopt(Node* child);
    Texture2D* texture_ = nullptr;  // retained
    unsigned capacity_ = kDefaultCapacity;
};

}  // namespace eng
