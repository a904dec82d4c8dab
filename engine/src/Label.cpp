// Label: lays text out with SDL_ttf when it changes and rasterises it once at the next draw.
// Glyphs the main font lacks are taken, run by run, from the CJK fallback font.
#include "engine/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "FontFunctions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {
// Fonts are resources, shipped beside the pictures (the asset pipeline copies them from the
// system's font packages): a game on a phone or in a browser has no system font folder.
constexpr const char* kSansFont = "fonts/LiberationSans-Regular.ttf";
constexpr const char* kSansBoldFont = "fonts/LiberationSans-Bold.ttf";
constexpr const char* kCjkFont = "fonts/wqy-microhei.ttc";

// SDL_ttf, once the first font is opened (every TTF_Font comes from it).
const FontFunctions* gTtf = nullptr;

// Open fonts by (resource, point size), closed when the process ends. Where a resource name
// leads is remembered for the current resource folder, so laying text out opens no file.
class FontCache {
  public:
    // Fonts must be closed before the library quits. Null entries are remembered failures and have
    // nothing to close.
    ~FontCache() {
        for (auto& [key, font] : fonts_)
            if (font) gTtf->CloseFont(font);
        if (started_) gTtf->Quit();
    }
    TTF_Font* open(const std::string& name, int size) {
        // A failed start is final for the process: later calls return null at once, without
        // another attempt or log line.
        if (failedInit_) return nullptr;
        if (!started_) {
            // Opened here, by the first label laid out; it says so itself when it cannot be.
            gTtf = FontFunctions::get();
            if (!gTtf || gTtf->Init() != 0) {
                failedInit_ = true;
                if (gTtf) Log::print("Label: the font library cannot start: %s", SDL_GetError());
                return nullptr;
            }
            started_ = true;
        }
        const std::string& path = resolve(name);
        if (path.empty()) return nullptr;
        // The key uses the resolved path, not the resource name, so the same name under another
        // resource folder gets its own font instead of one opened earlier.
        auto key = std::make_pair(path, size);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        SDL_RWops* rw = FileUtils::getInstance()->openForRead(path);
        // The font library reads glyphs from the source while the font is open, and closes it.
        TTF_Font* f = rw ? gTtf->OpenFontRW(rw, 1, size) : nullptr;
        if (!f) Log::print("Label: cannot open font %s: %s", path.c_str(), SDL_GetError());
        fonts_[key] = f;  // a failure is remembered too, so it is logged once
        return f;
    }

  private:
    const std::string& resolve(const std::string& name) {
        FileUtils* files = FileUtils::getInstance();
        // A change of root or search path drops the remembered paths only. Fonts already open stay
        // in fonts_, since labels may return to them.
        if (files->getResourceRoot() != root_ || files->getSearchPath() != searchPath_) {
            paths_.clear();
            root_ = files->getResourceRoot();
            searchPath_ = files->getSearchPath();
        }
        auto it = paths_.find(name);
        if (it == paths_.end()) {
            // A missing font is stored as an empty path, so the message below appears once per
            // name until the resource folder changes.
            std::string full = files->isFileExist(name) ? files->fullPathForFilename(name) : "";
            if (full.empty())
                Log::print(
                    "Label: the font %s is not among the resources in \"%s\"; text is not drawn",
                    name.c_str(), root_.c_str());
            it = paths_.emplace(name, std::move(full)).first;
        }
        return it->second;
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> paths_;  // resource name -> path, "" when missing
    std::string root_, searchPath_;
    bool started_ = false;
    bool failedInit_ = false;
};

TTF_Font* openFont(const std::string& name, int size) {
    static FontCache cache;
    return cache.open(name, size);
}

// Decodes one UTF-8 code point at s[i]; bad bytes count as U+FFFD, one byte each.
uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    unsigned char c = s[i];
    // The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 matches no case and gets 0, which the next check treats as
    // bad, as it does a sequence cut off by the end of the string.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte's length bits are masked off, then each continuation byte adds six bits. For
    // E4 B8 AD the value goes 0x4, 0x138, 0x4E2D.
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) {
        unsigned char cc = s[i + k];
        // Only the lead byte is consumed here, so the byte that broke the sequence is decoded
        // afresh and a valid character after a damaged one is not lost.
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// The test is a plain lower bound, so everything above it counts as wide too, including the U+FFFD
// that stands for a bad byte.
bool isWide(uint32_t cp) {
    return cp >= 0x2E80;
}  // CJK text breaks between any two characters

struct Run {
    std::string text;
    TTF_Font* font;
};

// The fonts of one label at one size. Either pointer may be null; without a main font the
// measurements are estimated from size, so layout still gives a usable box.
struct Fonts {
    TTF_Font* main = nullptr;
    TTF_Font* fallback = nullptr;
    float size = 12.f;

    std::vector<Run> runs(const std::string& line) const {
        std::vector<Run> out;
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t start = i;
            uint32_t cp = nextCodepoint(line, i);
            TTF_Font* f = main;
            // ASCII skips the lookup and stays in the main font. The fallback is chosen only when
            // it really has the glyph; a character that neither font has stays with the main one.
            if (cp > 0x7F && fallback && main && !gTtf->GlyphIsProvided32(main, cp) &&
                gTtf->GlyphIsProvided32(fallback, cp))
                f = fallback;
            if (out.empty() || out.back().font != f) out.push_back({std::string(), f});
            out.back().text.append(line, start, i - start);
        }
        return out;
    }
    // Measures run by run, splitting the line just as rasterise does, so that the measured width
    // matches how the runs are placed side by side.
    int width(const std::string& line) const {
        int total = 0;
        for (const Run& r : runs(line)) {
            int w = 0, h = 0;
            if (r.font && gTtf->SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) {
                total += w;
            } else {
                std::size_t i = 0, n = 0;
                while (i < r.text.size()) nextCodepoint(r.text, i), ++n;
                // Counts code points, not bytes: three characters at size 12 give 19.8, rounded up
                // to 20.
                total += int(std::ceil(float(n) * size * 0.55f));  // no font: an estimate
            }
        }
        return total;
    }
    int lineSkip() const { return main ? gTtf->FontLineSkip(main) : int(std::ceil(size * 1.2f)); }
};

Fonts fontsFor(const std::string& name, float size) {
    Fonts f;
    f.size = size;
    // Fonts open at whole point sizes, at least 1: 12.5 becomes 13 and 0.3 becomes 1. The
    // unrounded size is kept for the estimates.
    int pt = std::max(1, int(std::lround(size)));
    f.main = openFont(Label::fontPathFor(name), pt);
    f.fallback = openFont(kCjkFont, pt);
    return f;
}

// Each newline ends a line, so empty text gives one empty line and a trailing newline adds an
// empty last one. A boxWidth of zero or less turns wrapping off.
std::vector<std::string> layoutLines(const Fonts& fonts, const std::string& text, float boxWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (boxWidth <= 0.f || fonts.width(para) <= boxWidth) {
            lines.push_back(para);
        } else {
            // Greedy wrap at spaces, and between wide (CJK) characters.
            std::vector<std::string> tokens;
            std::size_t i = 0;
            std::string cur;
            while (i < para.size()) {
                std::size_t s = i;
                uint32_t cp = nextCodepoint(para, i);
                cur.append(para, s, i - s);
                // The breaking character stays at the end of its token: "ab cd中文" splits into "ab
                // ", "cd中" and "文". Joining the tokens therefore restores the paragraph exactly.
                if (cp == ' ' || isWide(cp)) {
                    tokens.push_back(cur);
                    cur.clear();
                }
            }
            if (!cur.empty()) tokens.push_back(cur);
            std::string line;
            for (const std::string& t : tokens) {
                std::string candidate = line + t;
                // Trailing spaces do not count towards the fit, so a word that just fills the box
                // is not pushed down by the space after it.
                std::string trimmed = candidate;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                // The check for an empty line lets a token wider than the box stand on a line of
                // its own. It is not split, and no blank line is put before it.
                if (!line.empty() && fonts.width(trimmed) > boxWidth) {
                    while (!line.empty() && line.back() == ' ') line.pop_back();
                    lines.push_back(line);
                    line = t;
                } else {
                    line = candidate;
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}
}  // namespace

// Only fetches the function table. Starting the library is left to FontCache, when the first font
// is opened.
bool Label::openFontLibrary() {
    return FontFunctions::get() != nullptr;
}

// A name is used as a file only if it has a font extension and the file exists. Anything else maps
// to one of the two shipped fonts, by a case-sensitive search for "Bold".
std::string Label::fontPathFor(const std::string& fontName) {
    auto endsWith = [&](const char* ext) {
        std::size_t n = std::strlen(ext);
        return fontName.size() > n && fontName.compare(fontName.size() - n, n, ext) == 0;
    };
    if ((endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf")) &&
        FileUtils::getInstance()->isFileExist(fontName))
        return fontName;
    if (fontName.find("Bold") != std::string::npos) return kSansBoldFont;
    return kSansFont;  // "Arial", "Helvetica", "Marker Felt" ...: metrically Arial
}

Label* Label::create() {
    return create("", "Arial", 12.f);
}

Label* Label::create(const std::string& text, const std::string& font, float size) {
    // Lines of a label without a box are centred on each other, as the game's texts expect.
    return create(text, font, size, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& font, float size,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleasedWith<Label>(
        [&](Label& l) { return l.initWithString(text, font, size, dimensions, hAlign, vAlign); });
}

bool Label::initWithString(const std::string& text, const std::string& font, float size,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The sprite starts without a texture; relayout sets its size and the first real draw supplies
    // the pixels.
    if (!Sprite::initWithTexture(nullptr, Rect(), false)) return false;
    text_ = text;
    fontName_ = font.empty() ? "Arial" : font;
    fontSize_ = size > 0.f ? size : 12.f;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
    return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}
void Label::setFontName(const std::string& font) {
    if (font == fontName_) return;
    fontName_ = font;
    relayout();
}
void Label::setFontSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (size == fontSize_ || !(size > 0.f)) return;
    fontSize_ = size;
    relayout();
}
void Label::setDimensions(const Size& box) {
    if (box == dimensions_) return;
    dimensions_ = box;
    relayout();
}
void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    // Alignment moves the text inside the box but changes neither line breaks nor size, so new
    // pixels are enough and no layout is needed.
    dirty_ = true;
}
void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    dirty_ = true;
}

// Sets the content size at once, so callers can position the label before it has been drawn. The
// pixels wait for the dirty flag to be seen in draw, and several changes between two frames cost
// one rasterising.
void Label::relayout() {
    dirty_ = true;
    if (text_.empty()) {
        setTextureRect(Rect(), false, dimensions_);
        return;
    }
    Fonts fonts = fontsFor(fontName_, fontSize_);
    auto lines = layoutLines(fonts, text_, dimensions_.width);
    int w = 0;
    for (const auto& l : lines) w = std::max(w, fonts.width(l));
    int h = int(lines.size()) * fonts.lineSkip();
    Size size(dimensions_.width > 0.f ? dimensions_.width : float(w),
              dimensions_.height > 0.f ? dimensions_.height : float(h));
    // The texture rectangle needs whole pixels while the content size keeps its fraction: a box
    // 100.5 wide gets 101 pixels. rasterise rounds up the same way, so the image matches this
    // rectangle.
    Size pixels(std::ceil(size.width), std::ceil(size.height));
    setTextureRect(Rect(Vec2(), pixels), false, size);
}

void Label::rasterise() {
    // Cleared before the early returns, so a label whose font cannot be opened does not try again
    // every frame, only after its next change.
    dirty_ = false;
    const Size& cs = getContentSize();
    int W = int(std::ceil(cs.width)), H = int(std::ceil(cs.height));
    if (text_.empty() || W <= 0 || H <= 0) return;
    Fonts fonts = fontsFor(fontName_, fontSize_);
    if (!fonts.main) return;
    auto lines = layoutLines(fonts, text_, dimensions_.width);
    Image img(W, H);
    const int skip = fonts.lineSkip();
    const int textH = int(lines.size()) * skip;
    // The offset turns negative when the text is taller than the box. With H 40 and three lines of
    // 15, Bottom starts at -5 and Center at -2; the bounds checks below clip what falls outside.
    int y = vAlign_ == TextVAlignment::Top      ? 0
            : vAlign_ == TextVAlignment::Bottom ? H - textH
                                                : (H - textH) / 2;
    const int ascent = gTtf->FontAscent(fonts.main);
    for (const std::string& line : lines) {
        int lw = fonts.width(line);
        int x = hAlign_ == TextHAlignment::Left    ? 0
                : hAlign_ == TextHAlignment::Right ? W - lw
                                                   : (W - lw) / 2;
        for (const Run& r : fonts.runs(line)) {
            if (!r.font) continue;
            SDL_Surface* s =
                gTtf->RenderUTF8_Blended(r.font, r.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            // This format has the bytes in the order R, G, B, A on any byte order, which is why
            // the alpha can be read at offset 3 below.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (!argb) continue;
            // With an ascent of 11 in the main font and 13 in the fallback, the fallback run
            // starts 2 pixels higher, and both sit on one baseline.
            const int dy = y + ascent - gTtf->FontAscent(r.font);  // shared baseline
            SDL_LockSurface(argb);
            for (int row = 0; row < argb->h; ++row) {
                int ty = dy + row;
                if (ty < 0 || ty >= H) continue;
                // Rows are stepped by pitch, not by width times 4, because a surface may pad its
                // rows.
                const uint8_t* src = static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch;
                for (int col = 0; col < argb->w; ++col) {
                    int tx = x + col;
                    if (tx < 0 || tx >= W) continue;
                    uint8_t* dst = &img.pixels()[(std::size_t(ty) * W + tx) * 4];
                    dst[0] = dst[1] = dst[2] = 255;  // white glyphs; the colour tints them
                    // Taking the larger alpha keeps a run's transparent margin from erasing glyph
                    // pixels already written where runs or lines overlap.
                    dst[3] = std::max(dst[3], src[col * 4 + 3]);
                }
            }
            SDL_UnlockSurface(argb);
            x += argb->w;
            SDL_FreeSurface(argb);
        }
        y += skip;
    }
    // An existing texture is refilled rather than replaced, so repeated text changes do not create
    // a new one each time.
    if (texture_) {
        texture_->updateWithImage(img);
    } else {
        setTexture(Texture2D::createWithImage(img));
    }
    ++renderCount_;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (text_.empty()) return;
    if (!renderer.sdl()) {
        // Pure simulation: no pixels, but the draw call is what a real frame would make.
        Vertex v[4];
        const Size& cs = getContentSize();
        const Vec2 corners[4] = {{0, 0}, {cs.width, 0}, {0, cs.height}, {cs.width, cs.height}};
        for (int i = 0; i < 4; ++i)
            v[i] = Vertex{transform.apply(corners[i]), vertexColor(), Vec2()};
        renderer.drawQuad(nullptr, v, blend_.toBlendMode());
        return;
    }
    // Must come before Sprite::draw, which would otherwise show the old pixels in the new
    // rectangle. Without an SDL renderer this point is not reached, so the flag stays set.
    if (dirty_) rasterise();
    Sprite::draw(renderer, transform);
}

}  // namespace eng
