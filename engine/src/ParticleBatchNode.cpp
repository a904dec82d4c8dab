// ParticleBatchNode: systems sharing its texture are drawn back to back, so the renderer
// merges them into one run.
#include "engine/ParticleBatchNode.h"

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

// The texture comes through the shared cache; if it cannot be loaded, the result is null and no
// node is made.
ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, unsigned capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) {
        Log::print("ParticleBatchNode: cannot load %s", imageFile.c_str());
        return nullptr;
    }
    return createWithTexture(t, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createAutoreleasedWith<ParticleBatchNode>(
        [&](ParticleBatchNode& b) { return b.initWithTexture(texture, capacity); });
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    // Both checks come before retain(), so a failed init leaves no reference to give back.
    if (!texture || !Node::init()) return false;
    texture->retain();
    texture_ = texture;
    capacity_ = capacity;
    return true;
}

ParticleBatchNode::~ParticleBatchNode() {
    if (texture_) texture_->release();
}

// Only reports unsuitable children and refuses none: addChild() attaches the node whatever is
// logged here. The texture is compared at the time of adding, so a later setTexture() on the
// system is not noticed.
void ParticleBatchNode::adopt(Node* child) {
    auto* ps = dynamic_cast<ParticleSystem*>(child);
    if (!ps) {
        Log::print("ParticleBatchNode: only particle systems belong in a particle batch");
        return;
    }
    if (ps->getTexture() != texture_)
        Log::print("ParticleBatchNode: a system on another texture is drawn on its own");
}

// The shorter overloads fill in the child's own z-order and tag and pass on to the three-argument
// one, so adopt() runs once per added child.
void ParticleBatchNode::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}
void ParticleBatchNode::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}
void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    adopt(child);
    Node::addChild(child, zOrder, tag);
}

}  // namespace eng
