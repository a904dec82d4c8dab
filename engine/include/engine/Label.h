// Label: text drawn with a TrueType font. "Arial" (and any name without a font file) is
// Liberation Sans; glyphs that font lacks (Chinese) come from WenQuanYi Micro Hei, run by
// run. The text is laid out (lines at "\n", wrapped to the box width when a box is given)
// whenever it changes and rasterised once, at the next draw, not every frame. Without a
// graphics context the content size is still computed. The colour tints the white glyphs.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Sprite {
  public:
    static Label* create();
    // Without a box: as wide as the longest line, lines centred on each other.
    static Label* create(const std::string& text, const std::string& font, float size);
    // In a box of `dimensions` (a zero width or height means "as the text needs").
    static Label* create(const std::string& text, const std::string& font, float size,
                         const Size& dimensions, TextHAlignment hAlign,
                         TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& font, float size,
                        const Size& dimensions = Size(),
                        TextHAlignment hAlign = TextHAlignment::Center,
                        TextVAlignment vAlign = TextVAlignment::Top);
    Label() = default;
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Times the text was rasterised (tests check it is not every frame).
    int renderCount() const { return renderCount_; }
    // The font resource a name maps to (a shipped font file's name, or the font itself).
    static std::string fontPathFor(const std::string& fontName);
    // Opens the font library now (any thread), so that the first label laid out does not wait
    // for it; laying text out opens it anyway. False when it cannot be opened.
    static bool openFontLibrary();

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    void relayout();
    void rasterise();
    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool dirty_ = true;
    int renderCount_ = 0;
};

}  // namespace eng
