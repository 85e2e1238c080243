#include "game/art/palette.h"

namespace rimshot::scenes::palette {

using engine::Color;

namespace {

Look make_dark() {
    Look l;
    l.sky_top = Color::hex(0x141a33);
    l.sky_bottom = Color::hex(0x2b2350);
    l.sky_glow = Color::hex(0x5b4fc4, 0.35f);
    l.floor = Color::hex(0x1d1836);
    l.floor_edge = Color::hex(0x7c6cf0);
    l.wall = Color::hex(0x211c40);
    l.wall_edge = Color::hex(0x5b4fc4);
    l.ball_shadow = Color::hex(0x000000);

    l.menu_tint = Color::hex(0x7a6cff, 0.24f);
    l.fade = Color::hex(0x000000, 0.4f);
    l.light = Color::hex(0xffffff, 0.2f);
    l.tap_ring = Color::hex(0xbfb6ff, 0.9f);
    l.tap_spark = Color::hex(0xffd36b);

    // The running score: a pale lavender of the court's own light, thin and not too large, so it
    // reads at a glance without calling for the eye.
    l.score_faint = Color::hex(0xc8c0ff);
    l.score_faint_alpha = 0.65f;
    l.score_plus = kScoreWhite;
    l.score_plus_perfect = kPerfectYellow;
    l.score_outline = Color::hex(0x07060f, 0.35f);
    l.line = Color::hex(0xffffff);
    l.line_perfect = kPerfectYellow;
    l.tap_area = Color::hex(0xc4bff0);
    l.tap_wrong = Color::hex(0xff9aaa);
    l.basket_rim = Color::hex(0xff8a3d);
    l.basket_net = Color::hex(0xf4f1ff, 0.85f);
    l.basket_board = Color::hex(0xf4f1ff, 0.9f);
    l.zone = Color::hex(0x4fd1c5, 0.12f);
    l.zone_edge = Color::hex(0x4fd1c5, 0.7f);
    l.zone_mote = Color::hex(0x7ff5e6, 0.9f);
    l.zone_shade = Color::hex(0x07041a, 0.6f);
    l.ice = Color::hex(0x9fe8ff, 0.55f);
    l.ice_edge = Color::hex(0xe6fbff, 0.9f);

    l.text = Color::hex(0xf4f1ff);
    l.text_dim = Color::hex(0x9a94c8);
    l.text_quiet = Color::hex(0xb4aee0);
    l.accent = Color::hex(0xffb23e);
    l.accent_text = Color::hex(0x1a1433);
    l.accent_ink = Color::hex(0xffb23e);
    l.accent2 = Color::hex(0x4fd1c5);
    l.button = Color::hex(0x2a2452);
    l.button_edge = Color::hex(0x4a3f8f);
    l.icon = Color::hex(0xf4f1ff);
    l.panel = Color::hex(0x221c44);
    l.panel_edge = Color::hex(0x5b4fc4);
    l.scrim = Color::hex(0x07060f, 0.65f);
    l.locked = Color::hex(0x4a4570);
    l.splash_top = Color::hex(0x1b2045);
    l.splash_bottom = Color::hex(0x0d0f22);
    l.splash_title = Color::hex(0xffb23e);
    return l;
}

Look make_light() {
    Look l;
    l.sky_top = Color::hex(0xfff4e2);
    l.sky_bottom = Color::hex(0xffd6c0);
    l.sky_glow = Color::hex(0xffffff, 0.55f);
    l.floor = Color::hex(0xf6c8a6);
    l.floor_edge = Color::hex(0xe8674a);
    l.wall = Color::hex(0xfbe3cf);
    l.wall_edge = Color::hex(0xf0936e);
    l.ball_shadow = Color::hex(0x7a3b2a);

    l.menu_tint = Color::hex(0xff9a6b, 0.24f);
    l.fade = Color::hex(0x000000, 0.4f);
    l.light = Color::hex(0xffffff, 0.2f);
    l.tap_ring = Color::hex(0xe8674a, 0.85f);
    l.tap_spark = Color::hex(0x2bb3a3);

    // The running score in a terracotta of the court's own coral, thin and not too large: it
    // reads on the cream without the weight a dark number would lay over the play.
    l.score_faint = Color::hex(0x823a28);
    l.score_faint_alpha = 0.9f;
    // Deep ink and amber with a pale rim: white and yellow would melt into the court.
    l.score_plus = Color::hex(0x3a2548);
    l.score_plus_perfect = Color::hex(0xb25a00);  // a deep amber: the bright one melted into the cream
    l.score_outline = Color::hex(0xfff8f0, 0.75f);
    l.line = Color::hex(0x000000);
    l.line_perfect = kPerfectYellow;
    l.tap_area = Color::hex(0x4e3646);
    l.tap_wrong = Color::hex(0x8a0e22);
    // A deeper coral than the accent: the bright one melted into the peach court.
    l.basket_rim = Color::hex(0xc8492e);
    l.basket_net = Color::hex(0x3a2f4a, 0.8f);
    l.basket_board = Color::hex(0xffffff, 0.95f);
    l.zone = Color::hex(0x2bb3a3, 0.14f);
    l.zone_edge = Color::hex(0x1f8f83, 0.75f);
    l.zone_mote = Color::hex(0xffb428, 0.95f);  // warm sparks of light on the pale court
    // A neutral shade at the edges: a brown-pink one read as a stain on the warm court.
    l.zone_shade = Color::hex(0x3a3836, 0.3f);
    // A clear, saturated blue: paler, it read as a greyed-out button on the court.
    l.ice = Color::hex(0x3fb2e8, 0.72f);
    l.ice_edge = Color::hex(0xffffff, 0.95f);

    l.text = Color::hex(0x2b2440);
    l.text_dim = Color::hex(0x5f5073);
    l.text_quiet = Color::hex(0x5f5073);
    l.accent = Color::hex(0xff6b4a);
    l.accent_text = Color::hex(0x2b1a14);  // white on the coral stayed under 3:1
    l.accent_ink = Color::hex(0x86280e);   // the coral as a word: a brick red that reads on cream
    l.accent2 = Color::hex(0x2bb3a3);
    l.button = Color::hex(0xffffff);
    l.button_edge = Color::hex(0xf3c3a8);
    l.icon = Color::hex(0x2b2440);
    l.panel = Color::hex(0xfffaf3);
    l.panel_edge = Color::hex(0xf0936e);
    l.scrim = Color::hex(0x5a3a30, 0.45f);
    l.locked = Color::hex(0xd8c6bb);
    l.splash_top = Color::hex(0xfff1dc);
    l.splash_bottom = Color::hex(0xffcdb3);
    l.splash_title = Color::hex(0xff6b4a);
    return l;
}

}  // namespace

const Look& dark() {
    static const Look l = make_dark();
    return l;
}

const Look& light() {
    static const Look l = make_light();
    return l;
}

const Look& of(Theme t) { return t == Theme::Light ? light() : dark(); }

}  // namespace rimshot::scenes::palette
