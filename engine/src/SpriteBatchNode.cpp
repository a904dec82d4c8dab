// SpriteBatchNode: keeps a batch's sprites on one texture so the renderer's run merging
// turns the whole batch into one draw call.
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    return createAutoreleasedWith<SpriteBatchNode>(
        [&](SpriteBatchNode& b) { return b.initWithFile(file, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return createAutoreleasedWith<SpriteBatchNode>(
        [&](SpriteBatchNode& b) { return b.initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        Log::print("SpriteBatchNode: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t, capacity);
}

// A null texture fails before the node is set up. The capacity only reserves room for children and
// sets no limit.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init()) return false;
    setTexture(texture);
    reserveChildren(capacity);
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

// Swaps the batch's own reference, taking the new one first. Children already added are not
// compared with the new texture, and warned_ keeps its value.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Looks at the added node alone, not at its descendants. Nodes that are not sprites, sprites
// without a texture and a null child pass silently, since dynamic_cast of null gives null. A
// sprite that changes texture after being added is not noticed here.
void SpriteBatchNode::checkTexture(Node* child) {
    auto* s = dynamic_cast<Sprite*>(child);
    if (!warned_ && s && s->getTexture() && s->getTexture() != texture_) {
        warned_ = true;  // once: the batch still draws, only slower
        Log::print("SpriteBatchNode: a sprite on another texture (%s) splits the batch of %s",
                   s->getTexture()->getPath().c_str(), texture_ ? texture_->getPath().c_str() : "");
    }
}

// Fills in the child's own z order and tag, then goes through the three-argument overload so that
// the texture check runs. A null child is ignored.
void SpriteBatchNode::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void SpriteBatchNode::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // Checked before the node is handed on; a mismatch only logs, and the child is added
    // regardless.
    checkTexture(child);
    Node::addChild(child, zOrder, tag);
}

}  // namespace eng
