#include "engine/platform/window_events.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/console/console.h"
#include "engine/gfx/gfx.h"

namespace engine {

namespace {

SDL_Window* window_of(const Renderer& r) {
    auto* sdl = static_cast<SDL_Renderer*>(r.native_renderer());
    return sdl ? SDL_RenderGetWindow(sdl) : nullptr;
}

bool window_unseen(SDL_Window* w) {
    return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

}  // namespace

WindowEvents WindowEventPump::poll(App& app, Renderer& renderer) {
    WindowEvents out;
    SDL_Window* win = window_of(renderer);
    Input unheard;  // where the pointer goes while it does not reach the game
    Input& input = pointer_to_game_ ? app.input() : unheard;
    // Touch positions come normalised to the window; the letterbox map takes window units.
    auto finger_window_point = [&](float nx, float ny) {
        int ww = 0, wh = 0;
        if (win) SDL_GetWindowSize(win, &ww, &wh);
        return Vec2{nx * float(ww), ny * float(wh)};
    };
    auto finger_point = [&](float nx, float ny) { return renderer.window_to_screen(finger_window_point(nx, ny)); };
    // Every press says where it landed, in the window and on the game's screen: the one line
    // that shows whether the letterbox map fits the window.
    auto press = [&](Vec2 window_pt) {
        const Vec2 p = renderer.window_to_screen(window_pt);
        app.log().debug("pointer: press at window " + std::to_string(int(std::lround(window_pt.x))) + "," +
                        std::to_string(int(std::lround(window_pt.y))) + ", screen " +
                        std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y))));
        input.feed_press(p);
    };
    // The developer console's key opens and closes it; while it is open, the keyboard and the
    // wheel are its own (the text the key itself types is not). A shown recording opens and
    // closes it itself: the window's keys leave it alone.
    auto& console = app.module<Console>();
    const bool keys_to_console = pointer_to_game_;
    bool toggled = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (keys_to_console && e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_BACKQUOTE || e.key.keysym.scancode == SDL_SCANCODE_GRAVE ||
             e.key.keysym.sym == SDLK_F1)) {
            console.toggle();
            toggled = true;
            continue;
        }
        if (e.type == SDL_TEXTINPUT && toggled) {
            toggled = false;
            continue;
        }
        if (keys_to_console && console.is_open() && e.type != SDL_KEYDOWN && console.take_event(e)) continue;
        if (keys_to_console && console.is_open() && e.type == SDL_KEYDOWN) {
            const bool fullscreen_key = e.key.keysym.sym == SDLK_F11 ||
                                        ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                                         (e.key.keysym.mod & KMOD_ALT));
            if (!fullscreen_key) {
                console.take_event(e);
                continue;
            }
        }
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: out.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
            case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 ||
                    ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                     (e.key.keysym.mod & KMOD_ALT)))
                    out.toggle_fullscreen = !out.toggle_fullscreen;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (finger_down_) break;  // the finger already is the pointer
                mouse_down_ = true;
                press({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (!mouse_down_) break;
                mouse_down_ = false;
                input.feed_release(renderer.window_to_screen({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || finger_down_) break;
                input.feed_move(renderer.window_to_screen({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Natural scrolling flips the sign; the game wants "away from the user" positive.
                const float notches = float(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
                if (notches != 0) input.feed_wheel(notches);
                break;
            }
            case SDL_FINGERDOWN:
                // Only the first finger is the pointer; others are ignored until it lifts.
                if (finger_down_ || mouse_down_) break;
                finger_down_ = true;
                finger_id_ = int64_t(e.tfinger.fingerId);
                press(finger_window_point(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (finger_down_ && int64_t(e.tfinger.fingerId) == finger_id_)
                    input.feed_move(finger_point(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!finger_down_ || int64_t(e.tfinger.fingerId) != finger_id_) break;
                finger_down_ = false;
                input.feed_release(finger_point(e.tfinger.x, e.tfinger.y));
                break;
            default: break;
        }
    }
    // The window's flags are the truth; the app events cover systems without a window manager.
    const bool now_hidden = window_unseen(win) || background_;
    if (now_hidden && !hidden_) {
        out.went_hidden = true;
        // A press held when the window vanished will never see its release.
        if (mouse_down_ || finger_down_) {
            mouse_down_ = finger_down_ = false;
            input.feed_release(input.pointer().position);
        }
    }
    if (!now_hidden && hidden_) out.went_visible = true;
    hidden_ = now_hidden;
    return out;
}

bool has_display(std::string& why) {
    const bool was_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!was_up && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool ok = driver != nullptr;
    if (ok && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
        ok = wanted && SDL_strcasecmp(wanted, driver) == 0;
    if (!ok) why = "no display found";
    if (!was_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::string probe_window_renderer(std::string& error) {
    if (!has_display(error)) return {};
    const bool was_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!was_up && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return {};
    }
    std::string name;
    SDL_Window* w = SDL_CreateWindow("rimshot", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) w = SDL_CreateWindow("rimshot", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (!w) {
        error = SDL_GetError();
    } else {
        // The same preference as the renderer's: the accelerated GL drivers by name, then
        // whatever SDL offers in software.
        const char* wanted[] = {"opengl", "opengles2"};
        SDL_Renderer* r = nullptr;
        for (const char* n : wanted) {
            for (int i = 0; i < SDL_GetNumRenderDrivers() && !r; ++i) {
                SDL_RendererInfo info;
                if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::string(info.name) != n) continue;
                r = SDL_CreateRenderer(w, i, SDL_RENDERER_ACCELERATED);
            }
            if (r) break;
        }
        if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
        if (r) {
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(r, &info) == 0) name = info.name;
            SDL_DestroyRenderer(r);
        } else {
            error = SDL_GetError();
        }
        SDL_DestroyWindow(w);
    }
    if (!was_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

void WindowEventPump::wait(int timeout_ms) { SDL_WaitEventTimeout(nullptr, timeout_ms); }

}  // namespace engine
