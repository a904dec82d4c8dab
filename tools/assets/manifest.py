"""Every file and atlas frame the game loads: the one list the pipeline builds and the tests
check. Sizes are in points of the small design (480 x 320); the HD files are twice as large.

Atlases are grouped by the batch that draws them: a sprite added to a batch node must come from
that batch's texture, so a frame lives in the atlas of the batch that shows it (the vegetables
and their trails in shucai1, the board and its effects in banzi, the heads-up display, panels,
buttons and digits in pb, the result titles, stars and hint pictures in pb1).

A picture is drawn by a painter "module.function" of assets/art with its arguments; an artist's
SVG in assets/art/svg/<name>.svg replaces it.
"""
from __future__ import annotations

import os
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@dataclass
class Pic:
    name: str
    w: int
    h: int
    painter: str
    args: tuple = ()
    kwargs: dict = field(default_factory=dict)


@dataclass
class Atlas:
    name: str
    plist: str
    texture: str
    frames: list


@dataclass
class Particle:
    name: str
    texture: Pic
    style: str
    stage: int

    def plist(self, scale: int) -> dict:
        import particles
        return particles.definition(self.style, self.stage, self.texture.name, scale)


@dataclass
class Sound:
    name: str
    recipe: str
    min_seconds: float
    max_seconds: float


@dataclass
class Database:
    name: str
    source: str


@dataclass
class Font:
    """Label fonts copied from one installed Debian font package, with its licence file."""
    package: str
    files: dict          # name in the resources -> the installed font file
    licence: str         # where the licence goes in the resources
    licence_source: str  # the package's copyright file


def P(name, w, h, painter, *args, **kwargs) -> Pic:
    return Pic(name, w, h, painter, args, kwargs)


# ---- shucai1: the vegetables (8 running frames of each of the 15 kinds) and the trail glow ---
SHUCAI = [P(f"sc{k}_{i}.png", 38, 38, "vegetables.veg", k, i) for k in range(1, 16)
          for i in range(1, 9)]
SHUCAI.append(P("shucai_fire.png", 32, 32, "vegetables.trail"))

# ---- banzi: the boards (middle piece, end piece), stars, roasting, explosion ---------------
BOARD_KINDS = {  # middle, left end, right end (None: the left one mirrored by the game)
    1: ("11.png", "10.png"), 2: ("51.png", "50.png"), 3: ("71.png", "70.png"),
    4: ("81.png", "80.png"), 5: ("92.png", "90.png", "91.png"), 6: ("21.png", "20.png"),
    7: ("31.png", "30.png"), 8: ("41.png", "40.png"), 10: ("101.png", "100.png"),
}
BOARD_MIDDLE_W, BOARD_H, BOARD_END_W = 180, 16, 10
BANZI = []
for kind, names in BOARD_KINDS.items():
    BANZI.append(P(names[0], BOARD_MIDDLE_W, BOARD_H, "boards.middle", kind))
    BANZI.append(P(names[1], BOARD_END_W, BOARD_H, "boards.end", kind, "left"))
    if len(names) > 2:
        BANZI.append(P(names[2], BOARD_END_W, BOARD_H, "boards.end", kind, "right"))
BANZI.append(P("60.png", 112, 24, "boards.pan"))
BANZI += [P(f"tx_star{i}.png", 48, 48, "boards.landing_star", i, 12) for i in range(1, 13)]
BANZI += [P(f"sc_sj{i}.png", 40, 44, "boards.scorch", i, 7) for i in range(1, 8)]
BANZI += [P(f"boom{i}.png", 96, 96, "boards.boom", i, 8) for i in range(1, 9)]

# ---- pb: heads-up display, prop balls, panels, buttons, digits, level icons ----------------
PB = []
PB += [P(f"pb_{d}.png", 11, 16, "ui.digit", d, "pb_") for d in range(10)]
PB += [P(f"pb_bs{d}.png", 13, 19, "ui.digit", d, "pb_bs") for d in range(10)]
PB.append(P("pb_bs10.png", 13, 19, "ui.digit", "x", "pb_bs"))
PB += [P(f"pb_s{d}.png", 9, 14, "ui.digit", d, "pb_s") for d in range(10)]
PB += [
    P("pb_zz.png", 20, 20, "ui.coin"),
    P("pb_bs.png", 20, 20, "ui.jem_icon"),
    P("pb_xin.png", 18, 16, "ui.heart", True),
    P("pb_nxin.png", 18, 16, "ui.heart", False),
    P("pb_score1.png", 44, 14, "ui.label", "SCORE", "#ffe14a"),
    P("pb_series.png", 44, 14, "ui.label", "COMBO", "#8ef0ff"),
    P("pb_stop.png", 28, 28, "ui.round_icon", "pause", "#ff9a2a"),
    P("pb_item_slow.png", 30, 30, "ui.ball", 1),
    P("pb_item_long.png", 30, 30, "ui.ball", 2),
    P("pb_item_wd.png", 30, 30, "ui.ball", 3),
    P("pb_item_take.png", 30, 30, "ui.ball", 4),
    P("pb_item_boom.png", 30, 30, "ui.ball", 5),
    P("pb_item_magic.png", 24, 32, "ui.magic_bottle"),
    P("pb_hun.png", 24, 28, "ui.soul"),
    P("pb_small_star.png", 13, 13, "ui.small_star", True),
    P("pb_missiongoal.png", 40, 16, "ui.label", "GOAL", "#ffe14a"),
    P("pb_xg.png", 8, 16, "ui.slash"),
    P("pb_t20.png", 16, 230, "ui.panel_end", "pb"),
    P("pb_t21.png", 30, 230, "ui.panel_tile", "pb"),
    P("pb_bt_menu.png", 90, 36, "ui.button", "MENU", "#3aa0ff"),
    P("pb_bt_restart.png", 90, 36, "ui.button", "RESTART", "#ff8a1a"),
    P("pb_bt_resume.png", 90, 36, "ui.button", "RESUME", "#3ec43a"),
    P("pb_bt_next.png", 90, 36, "ui.button", "NEXT", "#3ec43a"),
    P("pb_bt_start.png", 90, 36, "ui.button", "START", "#3ec43a"),
    P("pb_bt_skip.png", 70, 30, "ui.button", "SKIP", "#9a7ad8"),
    P("pb_bt_usefh.png", 110, 38, "ui.button", "REVIVE", "#ff4a8a"),
    P("pb_bt_use.png", 80, 28, "ui.button", "USE", "#3ec43a"),
    P("pb_bt_nouse.png", 80, 28, "ui.button", "NO USE", "#9a9a9a"),
    P("pb_yes.png", 76, 34, "ui.button", "YES", "#3ec43a"),
    P("pb_no.png", 76, 34, "ui.button", "NO", "#e8443a"),
    P("pb_bt_price.png", 84, 28, "ui.price_button"),
    P("pb_bt_yx1.png", 36, 36, "ui.round_icon", "sound", "#3aa0ff"),
    P("pb_bt_yx2.png", 36, 36, "ui.round_icon", "sound_off", "#8a8a8a"),
    P("pb_bt_music1.png", 36, 36, "ui.round_icon", "music", "#3aa0ff"),
    P("pb_bt_music2.png", 36, 36, "ui.round_icon", "music_off", "#8a8a8a"),
    P("pb_bt_back.png", 44, 44, "ui.round_icon", "back", "#ff9a2a"),
    P("pb_bt_zy.png", 26, 44, "ui.scroll_arrow"),
    P("pb_head1.png", 48, 30, "ui.head"),
    P("pb_head2.png", 28, 22, "ui.wing"),
    P("pb_t3.png", 84, 52, "ui.purse"),
    P("pb_time1.png", 150, 26, "ui.bar_frame"),
    P("pb_time2.png", 132, 12, "ui.bar_fill"),
    P("pb_word_fh1.png", 150, 32, "ui.title", "REVIVE?", "#ff6aa0"),
    P("pb_x.png", 12, 12, "ui.times"),
    P("pb_t40.png", 16, 100, "ui.panel_end", "recommend"),
    P("pb_t41.png", 30, 100, "ui.panel_tile", "recommend"),
    P("pb_tuijian.png", 130, 26, "ui.label", "RECOMMENDED", "#ffe14a"),
    P("pb_lock.png", 20, 24, "ui.lock"),
    P("pb_small_nstar.png", 60, 18, "ui.star_bar"),
    P("pb_small_selv.png", 60, 60, "ui.level_icon"),
    P("pb_new.png", 34, 18, "ui.new_badge"),
    P("bestscore1.png", 116, 22, "ui.label", "BEST SCORE", "#ffe14a"),
    P("pb_reward1.png", 50, 42, "ui.chest", False),
    P("store_t10.png", 14, 28, "ui.title_bar_end"),
    P("store_t11.png", 30, 28, "ui.title_bar_tile"),
    P("store_t2.png", 70, 90, "ui.text_panel"),
]
PB += [P(f"pb_small_{i}.png", 16, 22, "ui.level_number", i) for i in range(1, 7)]
PB += [P(f"pb_bigbs{i}.png", 40, 40, "ui.big_jem", i, 8) for i in range(1, 9)]
PB += [P(f"finger_{i}.png", 40, 48, "ui.finger", i, 5) for i in range(1, 6)]

# ---- pb1: titles of the result layers, big stars, ratings, sparkles, the start hint --------
PB1 = [
    P("pb_lost.png", 200, 44, "ui.title", "GAME OVER", "#ff5a4a"),
    P("pb_win.png", 200, 44, "ui.title", "YOU WIN!", "#ffd23c"),
    P("pb_bscore.png", 70, 22, "ui.label", "BEST", "#ffe14a"),
    P("pb_score.png", 70, 22, "ui.label", "SCORE", "#ffffff"),
    P("pb_big_star.png", 36, 36, "ui.big_star", True),
    P("pb_big_nstar.png", 36, 36, "ui.big_star", False),
    P("pb_yc_1.png", 100, 46, "ui.rating", "PERFECT!", "#ffd23c"),
    P("pb_yc_2.png", 100, 46, "ui.rating", "GREAT!", "#8ef04a"),
    P("pb_yc_3.png", 100, 46, "ui.rating", "GOOD", "#8ed0ff"),
    P("pb_reward2.png", 50, 42, "ui.chest", True),
    P("jx_1.png", 40, 52, "ui.hand"),
    P("jx_2.png", 220, 120, "ui.start_hint"),
]
PB1 += [P(f"pb_tx_star{i}.png", 20, 20, "ui.twinkle", i, 8) for i in range(1, 9)]

# ---- help: the book frame, its pages and dots -----------------------------------------------
HELP = [
    P("help_t0.png", 24, 250, "ui.panel_end", "help"),
    P("help_t1.png", 30, 250, "ui.panel_tile", "help"),
    P("help_cha.png", 30, 30, "ui.round_icon", "close", "#e8443a"),
    P("help_dian0.png", 10, 10, "ui.dot", False),
    P("help_dian1.png", 10, 10, "ui.dot", True),
    P("help_jt.png", 28, 38, "ui.page_arrow"),
]
HELP += [P(f"help{i}.png", 236, 144, "pages.help_page", i) for i in range(1, 7)]

# ---- sestore: the shop hub's entries and captions --------------------------------------------
SESTORE = [
    P("sestore_sc.png", 100, 100, "ui.shop_entry", "veg"),
    P("sestore_bz.png", 100, 100, "ui.shop_entry", "board"),
    P("sestore_dj.png", 100, 100, "ui.shop_entry", "prop"),
    P("sestore_vegetable.png", 110, 28, "ui.title", "VEGGIES", "#8ef04a"),
    P("sestore_gangplank.png", 110, 28, "ui.title", "BOARDS", "#ffd23c"),
    P("sestore_prop.png", 110, 28, "ui.title", "PROPS", "#8ed0ff"),
]

# ---- series_pb: the daily login rewards -------------------------------------------------------
SERIES = [
    P("series_zd.png", 74, 36, "ui.series_cover"),
    P("series_lq.png", 74, 36, "ui.series_card", "lq"),
    P("series_unlq.png", 74, 36, "ui.series_card", "unlq"),
    P("series_ylq.png", 74, 36, "ui.series_card", "ylq"),
]

# ---- fengmian: the title screen ---------------------------------------------------------------
FENGMIAN = [
    P("Logo.png", 260, 96, "ui.logo"),
    P("menu_y1.png", 40, 36, "ui.menu_deco", 1),
    P("menu_y3.png", 36, 50, "ui.menu_deco", 3),
    P("menu_y4.png", 48, 36, "ui.menu_deco", 4),
    P("tzms.png", 150, 44, "ui.button", "CHALLENGE", "#ff8a1a"),
    P("gqms.png", 150, 44, "ui.button", "MISSION", "#3ec43a"),
    P("about.png", 48, 48, "ui.menu_icon", "help", "HELP", "#3aa0ff"),
    P("menu_info.png", 48, 48, "ui.menu_icon", "info", "INFO", "#9a7ad8"),
    P("menu_more.png", 48, 48, "ui.menu_icon", "more", "MORE", "#ff8a1a"),
    P("menu_share.png", 48, 48, "ui.menu_icon", "share", "SHARE", "#3ec43a"),
    P("menu_rate.png", 48, 48, "ui.menu_icon", "rate", "RATE", "#ffb81a"),
    P("menu_bt_yx1.png", 44, 44, "ui.round_icon", "sound", "#3aa0ff"),
    P("menu_bt_yx2.png", 44, 44, "ui.round_icon", "sound_off", "#8a8a8a"),
    P("menu_bt_music1.png", 44, 44, "ui.round_icon", "music", "#3aa0ff"),
    P("menu_bt_music2.png", 44, 44, "ui.round_icon", "music_off", "#8a8a8a"),
]
FENGMIAN += [P(f"hudie_m{v}{i}.png", 26, 22, "ui.butterfly", v, i, 4) for v in "bfh"
             for i in range(1, 5)]

# ---- selv: the trees of the stage and world selection ----------------------------------------
SELV = [P("selv_zuo.png", 100, 70, "scenery.tree_base"), P("selv_yuan.png", 100, 40, "scenery.glow"),
        P("selv_lock.png", 24, 28, "ui.lock"), P("selv_bonus.png", 36, 14, "ui.label", "BONUS", "#ffe14a")]
SELV += [P(f"selv_{n}_shu.png", 100, 120, "scenery.tree", n) for n in range(1, 5)]
SELV += [P(f"selv_{n}_bg.png", 84, 30, "scenery.plate", n) for n in range(1, 5)]
SELV += [P(f"selv_{n}_name.png", 80, 30, "scenery.world_name", n) for n in range(1, 5)]
SELV += [P(f"selv_bonus{n}.png", 34, 14, "scenery.bonus_badge", n) for n in range(1, 4)]
SELV += [P("selv_yun1.png", 110, 44, "scenery.cloud", 1, "#ffffff"),
         P("selv_yun2.png", 90, 36, "scenery.cloud", 2, "#ffffff"),
         P("selv_yun3.png", 70, 30, "scenery.cloud", 3, "#ffffff")]

# ---- comic: the four panels of the opening story (each covers the screen) -------------------
COMIC = [P("1.png", 480, 320, "comic.panel", 1), P("2.png", 480, 320, "comic.panel", 2)]
COMIC1 = [P("3.png", 480, 320, "comic.panel", 3), P("4.png", 480, 320, "comic.panel", 4)]


# ---- cj1..cj4: the cliffs and scenery of the four stages and worlds --------------------------
def stage_atlas(n: int) -> list:
    fr = [P(f"cj{n}_shan.png", 100, 212, "scenery.cliff", n)]
    sky = {10: (90, 40), 11: (70, 32), 12: (110, 44), 13: (60, 28)}
    fr += [P(f"cj{n}_yun{k}.png", w, h, "scenery.sky_cloud", n, k) for k, (w, h) in sky.items()]
    if n in (1, 2):
        fr += [P(f"cj{n}_yun20.png", 96, 26, "scenery.low_cloud", n, 0),
               P(f"cj{n}_yun21.png", 96, 26, "scenery.low_cloud", n, 1)]
    if n == 1:
        fr += [P("cj1_1.png", 56, 44, "scenery.stone", 1), P("cj1_2.png", 44, 36, "scenery.stone", 2)]
    if n == 2:
        fr += [P("cj2_1.png", 60, 60, "scenery.smoke"), P("cj2_2.png", 200, 40, "scenery.fog", 1),
               P("cj2_3.png", 160, 36, "scenery.fog", 2)]
    if n == 3:
        fr += [P("cj3_yun21.png", 60, 20, "scenery.cloud_bank"),
               P("cj3_yun22.png", 40, 16, "scenery.cloud_platform"),
               P("cj3_bg1.png", 480, 320, "scenery.canopy"),
               P("cj3_light.png", 40, 200, "scenery.light_beam")]
    if n == 4:
        fr += [P("cj4_bg1.png", 480, 320, "scenery.far_layer", 4)]
    return fr


ATLASES = [
    Atlas("shucai1", "shucai1.plist", "shucai1.png", SHUCAI),
    Atlas("banzi", "banzi.plist", "banzi.pvr.ccz", BANZI),
    Atlas("pb", "pb.plist", "pb.pvr.ccz", PB),
    Atlas("pb1", "pb1.plist", "pb1.pvr.ccz", PB1),
    Atlas("help", "help.plist", "help.pvr.ccz", HELP),
    Atlas("sestore", "sestore.plist", "sestore.pvr.ccz", SESTORE),
    Atlas("series_pb", "series_pb.plist", "series_pb.pvr.ccz", SERIES),
    Atlas("fengmian", "fengmian.plist", "fengmian.pvr.ccz", FENGMIAN),
    Atlas("selv", "selv.plist", "selv.png", SELV),
    Atlas("comic", "comic.plist", "comic.pvr.ccz", COMIC),
    Atlas("comic1", "comic1.plist", "comic1.pvr.ccz", COMIC1),
] + [Atlas(f"cj{n}", f"cj{n}.plist", f"cj{n}.pvr.ccz", stage_atlas(n)) for n in range(1, 5)]

# ---- stand-alone images (loaded by file name) -------------------------------------------------
IMAGES = [
    P("Logo.png", 260, 96, "ui.logo"),
    P("member.png", 240, 200, "pages.member"),
    P("menu.pvr.ccz", 480, 320, "backgrounds.menu"),
    P("selv_bg.pvr.ccz", 480, 320, "backgrounds.selection"),
    P("sestore_bg.pvr.ccz", 480, 320, "backgrounds.shop"),
    P("series_back.pvr.ccz", 480, 320, "backgrounds.series"),
    P("cj1_bg.pvr.ccz", 480, 320, "backgrounds.stage", 1),
    P("cj2_bg.pvr.ccz", 480, 320, "backgrounds.stage", 2),
    P("cj3_bg2.pvr.ccz", 480, 320, "backgrounds.stage", 3),
    P("cj4_bg2.pvr.ccz", 480, 320, "backgrounds.stage", 4),
    P("cj3_bg1.png", 480, 320, "scenery.canopy"),
    P("cj4_bg1.png", 480, 320, "scenery.far_layer", 4),
]

# ---- particle lists of the stages 1 to 3, each with its small texture ------------------------
PARTICLES = []
for n in (1, 2, 3):
    PARTICLES.append(Particle(f"leaf_cj{n}.plist", P(f"leaf_cj{n}.png", 16, 16, "scenery.leaf", n),
                              "leaf", n))
    PARTICLES.append(Particle(f"flower_cj{n}.plist",
                              P(f"flower_cj{n}.png", 16, 16, "scenery.petal", n), "flower", n))

# ---- music and effects (recipes in assets/sound/recipes.py) ----------------------------------
SOUNDS = [Sound("index1.mp3", "music1", 30, 90), Sound("index2.mp3", "music2", 30, 90)]
SOUNDS += [Sound(f"sound{n}.mp3", f"cue{n}", 0.05, 6.0) for n in range(1, 24)]

DATABASE = Database("vegetable_db.db", os.path.join(ROOT, "assets", "db", "vegetable_db.sql"))

# ---- label fonts: "Arial" is Liberation Sans (the same metrics); Chinese text falls back to
# WenQuanYi Micro Hei. Packages fonts-liberation and fonts-wqy-microhei (tools/install-deps.sh).
_LIBERATION = "/usr/share/fonts/truetype/liberation"
FONTS = [
    Font("fonts-liberation",
         {f"fonts/LiberationSans-{st}.ttf": f"{_LIBERATION}/LiberationSans-{st}.ttf"
          for st in ("Regular", "Bold")},
         "fonts/LICENSE-fonts-liberation.txt", "/usr/share/doc/fonts-liberation/copyright"),
    Font("fonts-wqy-microhei",
         {"fonts/wqy-microhei.ttc": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
         "fonts/LICENSE-fonts-wqy-microhei.txt", "/usr/share/doc/fonts-wqy-microhei/copyright"),
]


def all_frame_names() -> list[str]:
    return [fr.name for a in ATLASES for fr in a.frames]
