// GangPlankSprite: board kinds, the factory, length changes and the landing dip (see header).
#include "GangPlankSprite.h"

#include <algorithm>
#include <array>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace {

// Builds boards from a table with one row per kind and keeps each board's end pieces lined up with
// its croppable middle. gangPlankFactory reads a row, makes the sprites and records fullWidth and
// baseY. setMiddleWidth later crops against the first, and restAtBase returns to the second after
// PlayAnimateOfOverLap has lowered the board and spread its ends. The end pieces are children
// placed in the board's own coordinates, so a change of the middle's width has to be followed by
// placeEndPieces.
struct BoardKind {
    const char* middle;
    const char* leftCap;  // nullptr: no end pieces
    const char* rightCap;
    // Set where one image serves both ends and the right one has to be flipped; row 5 has a
    // separate right image and leaves it false.
    bool mirrorRight;
    float visible;  // shown fraction of the middle frame
    int effectKind;
    const char* description;
};

// Index 0 is kind 1.
const std::array<BoardKind, 10> kBoards = {{
    {"11.png", "10.png", "10.png", true, 0.5f, 1, "Wooden board, simple yet stable!"},
    {"51.png", "50.png", "50.png", true, 0.5f, 2,
     "Harmonica board will double your coins in the game\n\n(Single Use)"},
    {"71.png", "70.png", "70.png", true, 0.5f, 3,
     "Vornik Smoke board will protect you from bombs\n\n\n(Single Use)"},
    {"81.png", "80.png", "80.png", true, 0.65f, 4,
     "iPhone 10 Board is the longest board out there\n\n\n(Single Use)"},
    {"92.png", "90.png", "91.png", false, 0.5f, 5,
     "Make up board will protect you from spells\n\n\n(Single Use)"},
    {"21.png", "20.png", "20.png", true, 0.5f, 6,
     "Metal board will give you an extra 10% score\n\n\n(Permanet Use)"},
    {"31.png", "30.png", "30.png", true, 0.5f, 7,
     "Silver board will give you an extra 15% score\n\n\n(Permanet Use)"},
    {"41.png", "40.png", "40.png", true, 0.5f, 8,
     "Gold board will give you an extra 20% score\n\n\n(Permanet Use)"},
    {"60.png", nullptr, nullptr, false, 1.f, 9,
     "Frying pan \nwill roast the veggies\n\n\n(shake to cancel off)"},
    {"101.png", "100.png", "100.png", true, 0.7f, 8,
     "纯金打造的接板!果敢与财富的象征!分数加成最高!\n\n\n分数增加20%\n(永久使用)"},
}};

// A board dips by 5 points on a 320-point-high screen, and its ends spread by 5 points.
constexpr float kDipPerHeight = 5.f / 320.f;
// A fixed distance, while the dip grows with the screen height.
constexpr float kEndSpread = 5.f;

eng::Sprite* makeEndPiece(const char* name) {
    return eng::Sprite::createWithSpriteFrameName(name);
}

}  // namespace

GangPlankSprite* GangPlankSprite::newModelWithFile(const std::string& file) {
    return makeFromFile<GangPlankSprite>(file);
}

GangPlankSprite* GangPlankSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    return makeFromFrame<GangPlankSprite>(frame);
}

GangPlankSprite* GangPlankSprite::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return createWithSpriteFrame(frame);
}

const char* GangPlankSprite::descriptionOf(int k) {
    // The check has to come before the index: for k = 0, k - 1 would turn into a huge std::size_t.
    // Kind 10 reads index 9, the last row.
    return isKind(k) ? kBoards[static_cast<std::size_t>(k - 1)].description : "";
}

float GangPlankSprite::visibleFractionOf(int k) {
    return isKind(k) ? kBoards[static_cast<std::size_t>(k - 1)].visible : 0.f;
}

GangPlankSprite* GangPlankSprite::gangPlankFactory(int k) {
    if (!isKind(k)) {
        ENG_LOG("GangPlankSprite::gangPlankFactory: %d is not a board kind", k);
        return nullptr;
    }
    const BoardKind& row = kBoards[static_cast<std::size_t>(k - 1)];
    GangPlankSprite* board = createWithSpriteFrameName(row.middle);
    if (!board) return nullptr;
    board->kind = row.effectKind;

    eng::Sprite* left = nullptr;
    eng::Sprite* right = nullptr;
    if (row.leftCap) {
        left = makeEndPiece(row.leftCap);
        right = makeEndPiece(row.rightCap);
        // Gives up before anything is attached, so a caller gets a board with both ends or none at
        // all.
        if (!left || !right) return nullptr;  // the board is auto-released
        right->setFlipX(row.mirrorRight);
    }

    // Has to be read before the crop, which shrinks the content size and is itself limited by
    // fullWidth. A frame 200 wide with a fraction of 0.5 shows 100, while fullWidth stays 200.
    board->fullWidth = board->getContentSize().width;
    if (row.leftCap) board->setMiddleWidth(board->fullWidth * row.visible);
    board->description = row.description;

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    board->setPosition(win.width * 0.5f, win.height * 0.25f);
    // restAtBase returns to this height, so code that moves the board up or down for good has to
    // update baseY as well.
    board->baseY = board->getPositionY();

    if (left) {
        left->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        right->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        board->addChild(left);
        board->addChild(right);
        board->leftCap = left;
        board->rightCap = right;
        // The crop above ran while both cap pointers were still null and so placed nothing; this
        // call puts the ends in place for the first time.
        board->placeEndPieces();
    }
    return board;
}

void GangPlankSprite::setMiddleWidth(float width) {
    if (!getTexture()) return;
    // With fullWidth 200, a request for 250 shows 200 and one for -5 shows 0. While fullWidth is 0
    // there is no known limit, and a positive width passes unchanged.
    const float shown = std::clamp(width, 0.f, fullWidth > 0.f ? fullWidth : width);
    // The crop keeps the frame's origin in the atlas: the middle is cut from its left edge.
    const eng::Rect r = getTextureRect();
    setTextureRect(eng::Rect(r.origin.x, r.origin.y, shown, getContentSize().height));
    placeEndPieces();
}

void GangPlankSprite::placeEndPieces() {
    const eng::Size& s = getContentSize();
    if (leftCap) leftCap->setPosition(0.f, s.height * 0.5f);
    if (rightCap) rightCap->setPosition(s.width, s.height * 0.5f);
}

void GangPlankSprite::restAtBase() {
    setPositionY(baseY);
    placeEndPieces();
}

void GangPlankSprite::PlayAnimateOfOverLap() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Measured from the current height, so a second dip before restAtBase sinks the board further.
    // One dip is 5 points on a screen 320 high and 10 on one 640 high.
    setPositionY(getPositionY() - win.height * kDipPerHeight);
    const eng::Size& s = getContentSize();
    // Measured from the ends of the middle and not from where the caps are, so repeated dips do
    // not spread them further.
    if (leftCap) leftCap->setPosition(-kEndSpread, s.height * 0.5f);
    if (rightCap) rightCap->setPosition(s.width + kEndSpread, s.height * 0.5f);
}

// Copies looks only: kind, description, baseY and fullWidth stay this board's own. A cap changes
// only when both boards have one, so a model of kind 9 leaves the caps here as they were.
void GangPlankSprite::takeLookOf(const GangPlankSprite* model) {
    if (!model) return;
    setDisplayFrame(model->displayFrame());
    if (leftCap && model->leftCap) {
        leftCap->setDisplayFrame(model->leftCap->displayFrame());
        leftCap->setFlipX(model->leftCap->isFlipX());
    }
    if (rightCap && model->rightCap) {
        rightCap->setDisplayFrame(model->rightCap->displayFrame());
        rightCap->setFlipX(model->rightCap->isFlipX());
    }
    placeEndPieces();
}
