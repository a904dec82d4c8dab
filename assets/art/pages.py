"""The six help pages of the book and the information page: short words and the game's own
pictures (vegetables, balls, boards) placed on a paper card."""
from PIL import ImageFont

from svgkit import INK, doc, embed, path, rect, text

import boards
import ui
import vegetables

# As wide as the book's window allows (half the screen, 240 points, less a point each side)
# and as tall as the room above the page dots.
W, H = 236, 144
# The pictures are laid out on a 200-point-tall card and drawn here a little smaller and
# closer together, so that the page leaves room below them for its words.
PICTURE_SCALE = 0.72
# The words at 14 points: their capitals stand 10 pixels tall on the small screen.
TEXT_SIZE, LINE_STEP, MAX_LINES = 14, 15.5, 4
_BOLD = ImageFont.truetype("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", 100)


def wrap(words, size, width):
    """The words broken into lines no wider than `width` at `size` (bold Liberation Sans,
    the face the pictures are drawn with)."""
    lines, line = [], ""
    for word in words.split():
        trial = f"{line} {word}".strip()
        if line and _BOLD.getlength(trial) * size / 100 > width:
            lines.append(line)
            line = word
        else:
            line = trial
    return lines + [line] if line else lines


def _card(title, lines, pictures):
    s = rect(2, 2, W - 4, H - 4, rx=12, fill="#fffdf4", stroke="#c89a5a", sw=1.5)
    s += text(W / 2, 22, title, 16, fill="#ff8a1a", sw=1.6)
    for svg, x, y, w, h in pictures:
        # Shrunk towards the card's centre line, so pieces placed edge to edge still meet.
        cx, cy = W / 2 + (x + w / 2 - W / 2) * PICTURE_SCALE, 44 + (y + h / 2 - 62) * 0.5
        pw, ph = w * PICTURE_SCALE, h * PICTURE_SCALE
        s += embed(svg, cx - pw / 2, cy - ph / 2, pw, ph)
    # Each of the page's sayings on a line of its own where every one fits, else all run
    # together and broken where the width asks.
    words = [ln for say in lines for ln in wrap(say, TEXT_SIZE, W - 16)]
    if len(words) > len(lines):
        words = wrap(" ".join(lines), TEXT_SIZE, W - 16)
    assert len(words) <= MAX_LINES, f"{title}: {len(words)} lines do not fit the page"
    last = H - 9
    for k, ln in enumerate(words):
        s += text(W / 2, last - (len(words) - 1 - k) * LINE_STEP, ln, TEXT_SIZE, fill="#3a2414",
                  stroke=None)
    return doc(W, H, s)


def _board(kind, x, y, width):
    """A whole board as the game draws it: the middle `width` long, at its own proportions,
    and the two ends at the same scale overlapping its ends by their straight part."""
    scale = width / 180  # the middle piece is 180 x 16, an end 10 x 16 with 4 straight
    h, ew, straight = 16 * scale, 10 * scale, 4 * scale
    return [(boards.middle(kind), x, y, width, h),
            (boards.end(kind, "left"), x - (ew - straight), y, ew, h),
            (boards.end(kind, "right_mirror"), x + width - straight, y, ew, h)]


def help_page(i):
    veg = vegetables.veg
    if i == 1:
        return _card("HOW TO PLAY", ["Drag the board left and right.", "Catch the leaping veggies",
                                     "and bounce them to safety!"],
                     [(veg(1, 2), 30, 40, 44, 44), (veg(4, 5), 140, 50, 40, 40)] + _board(1, 64, 112, 92))
    if i == 2:
        return _card("SCORES", ["Every veggie scores 10 to 60.", "Pumpkin: 5000!  Cabbage: 10000!",
                                "Catch in a row for a combo!"],
                     [(veg(k, 1), 14 + j * 50, 48, 44, 44) for j, k in enumerate((2, 8, 11, 12))])
    if i == 3:
        return _card("SPECIAL VEGGIES", ["Cucumber: one coin.", "Tomato: one more life.",
                                         "Spoiled veggie: do not catch it!"],
                     [(veg(13, 1), 24, 46, 50, 50), (veg(14, 1), 86, 46, 50, 50),
                      (veg(15, 1), 148, 46, 50, 50)])
    if i == 4:
        return _card("PROPS", ["Slow motion, a longer board,", "protection and double score.",
                               "Catch the balls with the board!"],
                     [(ui.ball(k), 14 + (k - 1) * 50, 54, 40, 40) for k in (1, 2, 3, 4)])
    if i == 5:
        return _card("WATCH OUT!", ["A bomb ends the game, unless", "you are protected. A magic bottle",
                                    "makes a pan: shake it off!"],
                     [(ui.ball(5), 30, 48, 50, 50), (ui.magic_bottle(), 96, 46, 36, 48),
                      (boards.pan(), 140, 70, 70, 15)])
    return _card("COINS & JEMS", ["Spend coins and jems in the shops", "on veggies, boards and props.",
                                  "Out of hearts? Revive with jems!"],
                 [(ui.coin(), 40, 52, 40, 40), (ui.jem_icon(), 90, 52, 40, 40),
                  (ui.heart(True), 140, 56, 44, 38)])


def member():
    s = rect(2, 2, 236, 196, rx=14, fill="#fffdf4", stroke="#c89a5a", sw=1.5)
    s += text(120, 30, "ABOUT VEGETABLE", 17, fill="#3ec43a", sw=1.6)
    lines = ["A game of leaping veggies", "and a board that saves them.", "",
             "Made with our own engine,", "art drawn in SVG and sounds", "synthesised from recipes.", "",
             "Thank you for playing!"]
    for k, ln in enumerate(lines):
        s += text(120, 54 + k * 15, ln, TEXT_SIZE, fill="#3a2414", stroke=None)
    # The two vegetables in the bottom corners, below the last line.
    s += embed(vegetables.veg(14, 2), 202, 164, 32, 32) + embed(vegetables.veg(1, 1), 6, 164, 32, 32)
    return doc(240, 200, s)
