#pragma once
// The colours of both looks, for the whole game: the field's backdrop, floor and walls, the
// tints laid over the field, text, lines, buttons and accents. Every part of scene building
// takes its colours from here, so the night court and the day court stay each one design.
//
// The night court is deep indigo with violet light and warm gold highlights; the day court is
// a sunny cream-and-peach court with coral and teal accents and dark plum text. Neither is the
// other inverted: each has its own hues, and both keep text well above the field in contrast.
#include "game/Theme.h"
#include "engine/core/math.h"

namespace rimshot::scenes::palette {

/// One look's colours. Alphas are part of the design where a colour is a tint or a glow.
struct Look {
    // The field.
    engine::Color sky_top;      ///< backdrop gradient, top of the screen
    engine::Color sky_bottom;   ///< backdrop gradient, near the floor
    engine::Color sky_glow;     ///< the soft light painted in the middle of the backdrop
    engine::Color floor;        ///< the floor block
    engine::Color floor_edge;   ///< the bright line on the floor's top
    engine::Color wall;         ///< the side walls
    engine::Color wall_edge;    ///< the bright line on the walls' inner faces
    engine::Color ball_shadow;  ///< the ball's shadow (its alpha is set by the ball)

    // Tints laid over the field.
    engine::Color menu_tint;  ///< the background tint while the menu is up
    engine::Color fade;       ///< the game-over dimming at full strength (alpha is the design's end)
    engine::Color light;      ///< the light on the last ball at the game over
    engine::Color tap_ring;   ///< the ring under the finger at the start of a press
    engine::Color tap_spark;  ///< the particles of a press

    // Play-field marks.
    engine::Color score_faint;         ///< the big faint score number in the field (rgb; alpha animated)
    float score_faint_alpha;           ///< its resting alpha between points
    engine::Color score_plus;          ///< a floating plus-score
    engine::Color score_plus_perfect;  ///< a floating plus-score in perfect mode
    engine::Color score_outline;       ///< the rim around the floating plus-scores
    engine::Color line;                ///< the score line outside perfect mode
    engine::Color line_perfect;        ///< the score line in perfect mode
    engine::Color tap_area;            ///< the tap-area label and marks
    engine::Color tap_wrong;           ///< the warning under a press above the line
    engine::Color basket_rim;          ///< basket rims
    engine::Color basket_net;          ///< basket nets
    engine::Color basket_board;        ///< basket backboards
    engine::Color zone;                ///< the slow-motion zone's fill
    engine::Color zone_edge;           ///< the slow-motion zone's border
    engine::Color zone_mote;           ///< the slow-motion zone's drifting motes
    engine::Color zone_shade;          ///< the shade over the screen's edges while the zone slows time
    engine::Color ice;                 ///< the ice block's body
    engine::Color ice_edge;            ///< the ice block's highlight

    // Interface.
    engine::Color text;         ///< titles, the best score, button labels
    engine::Color text_dim;     ///< captions and secondary labels
    engine::Color text_quiet;   ///< quiet labels laid over the menu's busy field (button captions)
    engine::Color accent;       ///< the play button, highlights, the "new" markers
    engine::Color accent_text;  ///< text drawn on an accent fill
    engine::Color accent_ink;   ///< the accent as text on the field or a card
    engine::Color accent2;      ///< second accent: progress bars, selected items
    engine::Color button;       ///< round icon buttons' fill
    engine::Color button_edge;  ///< round icon buttons' rim
    engine::Color icon;         ///< icons on the round buttons
    engine::Color panel;        ///< popups and cards
    engine::Color panel_edge;   ///< popups' rim
    engine::Color scrim;        ///< behind popups
    engine::Color locked;       ///< locked items (skins, levels)
    engine::Color splash_top;   ///< splash gradient
    engine::Color splash_bottom;
    engine::Color splash_title;  ///< the game's name on the splash
};

/// The night court (the default look).
const Look& dark();
/// The day court.
const Look& light();
/// The look for a theme value: Light for -1, the night court for everything else (also before
/// any look has been loaded, so nothing is ever drawn without colours).
const Look& of(Theme t);

/// The yellow of perfect mode, the same in both looks: the score line and the plus-scores.
inline constexpr engine::Color kPerfectYellow{1, 235.f / 255.f, 4.f / 255.f, 1};
/// Plus-score colours the endless mode passes: white normally, kPerfectYellow in perfect mode.
inline constexpr engine::Color kScoreWhite{1, 1, 1, 1};

}  // namespace rimshot::scenes::palette
