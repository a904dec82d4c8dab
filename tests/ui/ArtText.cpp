// The words drawn into the game's art (ArtText.h).
#include "ArtText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "OverlapCheck.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace arttext {

// Finds a picture's SVG, scans it tag by tag for top-level words, and turns the smallest font size
// into a height on the screen. Control runs from capitalsAt480 through wordsOf to attribute, which
// gives 0 for an absent attribute and looks for a space before the name so that a longer name with
// the same ending does not match.
float attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    return at == std::string::npos ? 0.f : std::stof(tag.substr(at + key.size()));
}

Words wordsOf(const std::string& atlas, const std::string& frame) {
    const std::string stem = frame.substr(0, frame.rfind('.'));
    std::ifstream in(std::string(VEG_ASSET_SVG_DIR) + "/" + atlas + "/" + stem + ".svg");
    std::stringstream all;
    all << in.rdbuf();
    const std::string svg = all.str();
    Words words;
    // Depth 1 is the drawing itself; an embedded picture's own svg element raises it to 2, so its
    // words are not counted.
    int depth = 0;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::string tag = svg.substr(at, svg.find('>', at) - at);
        if (tag.rfind("<svg", 0) == 0) {
            if (++depth == 1) {
                const std::size_t box = tag.find("viewBox=\"");
                std::istringstream numbers(box == std::string::npos ? "" : tag.substr(box + 9));
                float x = 0, y = 0;
                numbers >> x >> y >> words.viewWidth;
            }
        } else if (tag.rfind("</svg", 0) == 0) {
            --depth;
        } else if (tag.rfind("<text", 0) == 0 && depth == 1) {
            const float size = attribute(tag, "font-size");
            // The first size is taken as it is, since a minimum with the initial 0 would stay 0.
            words.smallest = words.count++ ? std::min(words.smallest, size) : size;
        }
    }
    return words;
}

float capitalsAt480(const eng::Node* node, const std::string& atlas, const std::string& frame) {
    const Words words = wordsOf(atlas, frame);
    if (!words.count || words.viewWidth <= 0.f) return 0.f;
    const float shown = overlap::worldBox(node).size.width;
    const float toSmall = 480.f / eng::Director::getInstance()->getWinSize().width;
    // Size 20 in a drawing 200 wide, shown 400 wide in a 960 window: 0.73 * 20 * 400 / 200 * 0.5 =
    // 14.6.
    return 0.73f * words.smallest * shown / words.viewWidth * toSmall;
}

}  // namespace arttext
