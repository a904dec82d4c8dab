// How tall the words drawn into a picture of the game's art stand on the screen. The asset
// pipeline draws each picture from an SVG it keeps in asset-svg/<atlas>/<frame>.svg beside the
// resources; the words are that drawing's own <text> elements (those of pictures embedded in
// it, such as the "$" on a coin, are part of a drawing, not words to read). Compiled once
// (ArtText.cpp).
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace arttext {

struct Words {
    int count = 0;          // words elements drawn (outline and fill count once each)
    float smallest = 0.f;   // the smallest font size among them, in the drawing's units
    float viewWidth = 0.f;  // the drawing's width in the same units
};

float attribute(const std::string& tag, const std::string& name);

// The words of the picture `frame` ("help1.png") of `atlas` ("help"); none when it is missing.
Words wordsOf(const std::string& atlas, const std::string& frame);

// The height in pixels, at the 480 x 320 size, of the capitals of the smallest words of the
// picture `frame` of `atlas` as `node` shows it (Liberation Sans capitals are 0.73 of the size);
// 0 when the picture has no words.
float capitalsAt480(const eng::Node* node, const std::string& atlas, const std::string& frame);

}  // namespace arttext
