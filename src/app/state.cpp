#include "app/state.h"

#include "app/console_commands.h"
#include "app/session.h"
#include "app/version.h"
#include "engine/audio/audio.h"
#include "engine/platform/clock.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace rimshot {

using nlohmann::json;

json store_json(const engine::Store& store) {
    json out = json::object();
    for (const engine::StoreEntry& e : store.keys()) {
        switch (e.type) {
            case engine::StoreType::Int: out[e.key] = e.int_value; break;
            case engine::StoreType::Float: out[e.key] = e.float_value; break;
            case engine::StoreType::Text: out[e.key] = e.text_value; break;
        }
    }
    return out;
}

json build_state(Session& session) {
    engine::App& app = session.app();
    const engine::Time& t = app.time();
    json s;
    s["game_name"] = session.hooks().name;
    s["version"] = version_string();
    s["frame"] = t.frame;
    s["time"] = {{"real", t.real}, {"game", t.game}, {"scale", t.time_scale}};
    s["scene"] = app.scene_index();
    json size = {{"w", app.screen_width()}, {"h", app.screen_height()}};
    // The game replaces `screen` with the name of the screen it shows; until then (and for
    // games without screens) it is the screen's size.
    s["screen"] = size;
    s["screen_size"] = size;
    // The insets the canvases keep their buttons and texts clear of, in screen pixels.
    const engine::Insets& in = app.safe_area();
    s["safe_area"] = {{"top", in.top}, {"right", in.right}, {"bottom", in.bottom}, {"left", in.left}};

    auto* ui = app.find_module<engine::UiSystem>();
    s["ui_input"] = ui ? ui->input_enabled() : true;
    s["popups"] = json::array();
    s["store"] = store_json(app.store());

    auto& audio = app.module<engine::AudioSystem>();
    json played = json::array();
    for (const engine::AudioSystem::Played& p : audio.played())
        played.push_back(json{{"clip", p.clip}, {"frame", p.frame}});
    s["audio"] = {{"played", played},
                  {"started", audio.started()},
                  {"dropped", audio.dropped()},
                  {"busy", audio.busy()},
                  {"master", audio.master_volume()},
                  {"backend", audio.backend() == engine::AudioSystem::Backend::Mixer ? "mixer" : "simulated"}};

    auto& platform = app.module<engine::Platform>();
    json urls = json::array();
    if (auto* rec = dynamic_cast<engine::RecordingUrlOpener*>(&platform.urls()))
        for (const std::string& u : rec->opened()) urls.push_back(u);
    s["urls_opened"] = urls;
    s["videos_pending"] = platform.video().pending();
    s["vibrations"] = platform.vibrations();
    const engine::DeviceInfo& dev = platform.device();
    s["device"] = {{"model", dev.model()}, {"w", dev.screen_width()}, {"h", dev.screen_height()}};

    // In the form `clock set` and --clock take.
    std::string now = format_date_time(app.clock().now());
    if (now.size() > 10 && now[10] == ' ') now[10] = 'T';
    s["clock"] = now;
    // Headless, the renderer opens at the first draw: before it, none is drawing.
    const std::string renderer = app.module<engine::Renderer>().renderer_name();
    s["renderer"] = renderer.empty() ? "none" : renderer;
    // Where the game's screen lies in the window, in the units of the window's pointer events
    // (in a browser, CSS pixels of the canvas): what a real finger aims at.
    const auto& gfx = app.module<engine::Renderer>();
    const engine::Vec2 top_left = gfx.screen_to_window({0, 0});
    const engine::Vec2 bottom_right = gfx.screen_to_window({float(app.screen_width()), float(app.screen_height())});
    s["window"] = {{"viewport",
                    {{"x", top_left.x},
                     {"y", top_left.y},
                     {"w", bottom_right.x - top_left.x},
                     {"h", bottom_right.y - top_left.y}}}};
    s["autoplay"] = {{"on", session.autoplay_on()}, {"skill", session.autoplay_skill()}};
    s["console"] = console_state(app);

    if (session.hooks().add_state) session.hooks().add_state(app, s);
    return s;
}

}  // namespace rimshot
