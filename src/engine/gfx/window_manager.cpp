// Whether the window system honours a full-screen request. On X11 the request goes to the
// window manager; without one (a bare X server, a kiosk, a test display) nothing resizes the
// window, yet SDL takes the display's size as the window's size from then on, and keeps it
// after full screen is left. A window manager announces itself on the root window (the
// freedesktop window-manager hints), which is what this looks at.
//
// Kept apart from the rest of the window code: the X headers define short macros (None, Bool, Status,
// True, ...) that must not reach any other code.
#include "engine/gfx/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#include "engine/gfx/gfx.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// The X library is already in the process whenever SDL's X11 driver runs; its calls are
// looked up there, so the game links no X library of its own and needs none on other systems.
struct Xlib {
    decltype(&XInternAtom) intern_atom = nullptr;
    decltype(&XGetWindowProperty) get_property = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetErrorHandler) set_error_handler = nullptr;
    bool ok() const { return intern_atom && get_property && free && sync && set_error_handler; }
};

template <typename Fn>
void look_up(void* lib, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(lib, name));
}

Xlib loaded_xlib() {
    Xlib x;
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return x;
    look_up(lib, "XInternAtom", x.intern_atom);
    look_up(lib, "XGetWindowProperty", x.get_property);
    look_up(lib, "XFree", x.free);
    look_up(lib, "XSync", x.sync);
    look_up(lib, "XSetErrorHandler", x.set_error_handler);
    // Only a reference was taken (the library stays loaded for SDL); give it back.
    dlclose(lib);
    return x;
}

// Set by the error handler while a possibly stale window is asked; main thread only.
int g_x_error = 0;
int note_x_error(Display*, XErrorEvent* e) {
    g_x_error = e->error_code;
    return 0;
}

// The items of a 32-bit property of type `type` on window `w` (empty when it has none).
std::vector<unsigned long> property_items(const Xlib& x, Display* d, Window w, Atom prop, Atom type) {
    std::vector<unsigned long> items;
    Atom got_type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    constexpr long kMaxItems = 4096;
    if (x.get_property(d, w, prop, 0, kMaxItems, False, type, &got_type, &format, &n, &after, &data) == Success &&
        data) {
        // Format-32 items come as longs, whatever the size of a long.
        if (got_type == type && format == 32) {
            const auto* p = reinterpret_cast<const unsigned long*>(data);
            items.assign(p, p + n);
        }
        x.free(data);
    }
    return items;
}

bool x11_window_manager_takes_fullscreen(Display* d) {
    const Xlib x = loaded_xlib();
    if (!x.ok()) return true;  // cannot tell: leave it to SDL
    const Atom check = x.intern_atom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // no window manager has ever announced itself here
    const Window root = DefaultRootWindow(d);
    const auto wm = property_items(x, d, root, check, XA_WINDOW);
    if (wm.size() != 1) return false;
    // A window manager that has gone leaves its old window id behind; a live one's window
    // names itself. Asking a window that no longer exists is an X error, caught here.
    x.sync(d, False);
    g_x_error = 0;
    auto previous = x.set_error_handler(note_x_error);
    const auto self = property_items(x, d, Window(wm[0]), check, XA_WINDOW);
    x.sync(d, False);
    x.set_error_handler(previous);
    if (g_x_error != 0 || self.size() != 1 || self[0] != wm[0]) return false;

    const Atom supported = x.intern_atom(d, "_NET_SUPPORTED", True);
    const Atom fullscreen = x.intern_atom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == 0 || fullscreen == 0) return false;
    for (unsigned long a : property_items(x, d, root, supported, XA_ATOM))
        if (a == fullscreen) return true;
    return false;
}

#endif  // SDL_VIDEO_DRIVER_X11

}  // namespace

bool window_system_takes_fullscreen(const Renderer& renderer) {
    auto* sdl = static_cast<SDL_Renderer*>(renderer.native_renderer());
    SDL_Window* win = sdl ? SDL_RenderGetWindow(sdl) : nullptr;
    if (!win) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return x11_window_manager_takes_fullscreen(info.info.x11.display);
#endif
    return true;
}

}  // namespace engine
