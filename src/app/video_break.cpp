/*
 * Turns pending video requests into a timed overlay and answers them. Each update polls the
 * platform's video service: a waiting request opens the panel, later updates move the countdown
 * and bar, and the end of the time or a press on the close button hides the panel and answers the
 * oldest request. The start time in real seconds is the only clock, and the showing flag decides
 * which half of the update runs. The builder creates the object tree and wires the controller to
 * the parts it drives.
 */
#include "app/video_break.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "game/art/flat_icons.h"

namespace rimshot {

using engine::Color;
using engine::Vec2;

namespace {

constexpr int kOverlaySortOrder = 30000;  // above every canvas the game makes
constexpr Color kDim = Color::hex(0x05060d, 0.94f);
constexpr Color kCard = Color::hex(0x1b2140);
constexpr Color kCardEdge = Color::hex(0x4fd1c5);
constexpr Color kInk = Color::hex(0xfff3e6);
constexpr Color kSoftInk = Color::hex(0x9aa3d6);
constexpr Color kTrack = Color::hex(0x2c3566);

engine::RectTransform* place(engine::Object* o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    return o->add_component<engine::RectTransform>()->place(anchor, pivot, pos, size);
}

engine::Text* label(engine::App& app, engine::Object* parent, const std::string& name, const std::string& text,
                    Vec2 pos, Vec2 size, float font, bool bold, Color color) {
    engine::Object* o = app.create_object(name, parent);
    place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->add_component<engine::Text>();
    t->text = text;
    t->font_size = font;
    t->bold = bold;
    t->color = color;
    t->h_align = engine::HAlign::center;
    t->v_align = engine::VAlign::middle;
    // Texts take no presses, so the sign drawn over the close button does not block the button.
    t->raycast_target = false;
    return t;
}

engine::VideoService* service_of(engine::App& app) {
    auto* p = app.find_module<engine::Platform>();
    return p ? &p->video() : nullptr;
}

// The cast gives null both for a null service and for one of another kind, so either counts as
// disabled and its requests are left unanswered here.
bool videos_disabled(engine::VideoService* s) {
    auto* in_game = dynamic_cast<engine::InGameVideoService*>(s);
    return !in_game || in_game->disabled();
}

}  // namespace

float VideoBreak::remaining() const {
    if (!showing_) return 0;
    // Subtracted as double and only then narrowed, which keeps fractions exact after a long
    // uptime. Started at 10 with a duration of 5, a clock of 12.5 leaves 2.5; a late frame at 16
    // gives 0, not -1.
    return std::max(0.f, duration - float(app().time().real - started_at_));
}

void VideoBreak::on_start() { hide(); }

void VideoBreak::update() {
    engine::VideoService* service = service_of(app());
    if (!service || videos_disabled(service)) return;
    if (!showing_) {
        // Only opens the overlay; counting begins with the next update.
        if (service->pending() > 0) show();
        return;
    }
    if (service->pending() == 0) {  // the requester went away meanwhile
        hide();
        return;
    }
    float left = remaining();
    if (engine::Text* t = countdown.get()) {
        // Rounded up, so 4.2 reads as 5 and 0.3 as 1; the text without a number needs exactly 0
        // left.
        int secs = int(std::ceil(left));
        t->text = secs > 0 ? "reward in " + std::to_string(secs) : "reward earned";
    }
    // With 2.5 of 5 seconds left the bar is half full. The floor of 0.01 keeps a zero duration
    // from dividing by zero.
    if (engine::Image* bar = progress.get()) bar->set_fill_amount(1.f - left / std::max(0.01f, duration));
    if (left <= 0) {
        // Hidden before answering, so code reached from the answer already sees no break showing.
        // If more requests wait, the next update opens a new break with its own start time.
        hide();
        service->answer_oldest(engine::VideoResult::Finished);
    }
}

void VideoBreak::Close_Click() {
    // Without this, a click after the break has ended would mark another waiting request as
    // skipped.
    if (!showing_) return;
    hide();
    if (engine::VideoService* s = service_of(app())) s->answer_oldest(engine::VideoResult::Skipped);
}

void VideoBreak::show() {
    showing_ = true;
    started_at_ = app().time().real;
    // The update that opens the break returns straight after, so the last break's fill would
    // otherwise stay visible for a frame.
    if (engine::Image* bar = progress.get()) bar->set_fill_amount(0);
    if (engine::Object* p = panel.get()) p->set_active(true);
}

void VideoBreak::hide() {
    showing_ = false;
    if (engine::Object* p = panel.get()) p->set_active(false);
}

VideoBreak* build_video_break(engine::App& app) {
    auto& gfx = app.module<engine::Renderer>();
    namespace proc = engine::procedural;
    VideoBreak* ctl = nullptr;
    app.build([&] {
        engine::Object* root = app.create_object("VideoBreak");
        app.keep_alive(root);
        // The controller sits on the root, outside the panel it switches off, so hiding the
        // overlay leaves its own object active to poll for the next request.
        ctl = root->add_component<VideoBreak>();

        engine::Object* panel = app.create_object("VideoBreakCanvas", root);
        panel->add_component<engine::Canvas>()->sort_order = kOverlaySortOrder;
        auto* scaler = panel->add_component<engine::CanvasScaler>();
        scaler->reference_resolution = {1080, 1920};
        scaler->match = 0.5f;

        // The dim backdrop catches every press, so nothing under the break reacts.
        engine::Object* dim = app.create_object("img_VideoDim", panel);
        auto* dim_rt = dim->add_component<engine::RectTransform>();
        dim_rt->set_anchors({0, 0}, {1, 1});
        dim_rt->set_offsets({0, 0}, {0, 0});
        dim->add_component<engine::Image>()->color = kDim;

        engine::Object* card = app.create_object("img_VideoCard", panel);
        place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {820, 520});
        auto* card_img = card->add_component<engine::Image>();
        // The shape is a fifth of the card's 820 by 520, so scaling it up keeps its proportions.
        card_img->sprite = proc::make_sprite(gfx, proc::rounded_rect(164, 104, 22), 100);
        card_img->color = kCard;
        card_img->raycast_target = false;

        engine::Object* play = app.create_object("img_VideoPlay", card);
        place(play, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {200, 200});
        auto* play_img = play->add_component<engine::Image>();
        play_img->sprite = proc::make_sprite(gfx, scenes::flat_icons::icon(scenes::flat_icons::Icon::Play, 200), 100);
        play_img->color = kCardEdge;
        play_img->raycast_target = false;

        label(app, card, "txt_VideoTitle", "REWARDED BREAK", {0, 185}, {760, 70}, 46, true, kInk);
        engine::Text* count = label(app, card, "txt_VideoCountdown", "", {0, -130}, {760, 60}, 40, false, kSoftInk);

        engine::Object* track = app.create_object("img_VideoTrack", card);
        place(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -210}, {700, 18});
        auto* track_img = track->add_component<engine::Image>();
        track_img->color = kTrack;
        track_img->raycast_target = false;
        engine::Object* bar = app.create_object("img_VideoProgress", track);
        auto* bar_rt = bar->add_component<engine::RectTransform>();
        // Stretched over the whole track; progress changes only the fill amount, never the layout.
        bar_rt->set_anchors({0, 0}, {1, 1});
        bar_rt->set_offsets({0, 0}, {0, 0});
        auto* bar_img = bar->add_component<engine::Image>();
        bar_img->color = kCardEdge;
        bar_img->type = engine::ImageType::filled;
        bar_img->fill_method = engine::FillMethod::horizontal;
        bar_img->fill_amount = 0;
        bar_img->raycast_target = false;

        engine::Object* close = app.create_object("btn_VideoClose", panel);
        place(close, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
        auto* close_img = close->add_component<engine::Image>();
        close_img->sprite = proc::make_sprite(gfx, proc::circle(120), 100);
        close_img->color = kTrack;
        auto* close_btn = close->add_component<engine::Button>();
        close_btn->target_graphic = close_img;
        label(app, close, "txt_VideoClose", "\xC3\x97", {0, 4}, {120, 120}, 72, true, kInk);  // a multiplication sign
        close_btn->on_click.add(ctl, &VideoBreak::Close_Click);

        // The start hides the overlay through this reference; left empty, the panel would stay
        // active.
        ctl->panel = panel;
        ctl->countdown = count;
        ctl->progress = bar_img;
    });
    return ctl;
}

}  // namespace rimshot
