#include "engine/console/console.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/gfx/gfx.h"
#include "engine/gfx/text.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxHistoryFileBytes = 1 << 20;  // far more than 100 lines of 4 KB
constexpr size_t kStateLines = 20;

// The console's own face: a monospaced font at a size that reads on the screen it is on.
float font_px_for(int screen_h) { return std::clamp(float(screen_h) / 56.f, 13.f, 64.f); }

bool valid_utf8_line(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;  // control characters: nothing anyone typed
        const size_t n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 4;
        if (n == 4 || (n == 1 && c < 0xc2) || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// The first `max_bytes` of s, cut at a character boundary.
size_t utf8_cut(std::string_view s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s.size();
    size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
    return n;
}

SDL_Scancode scancode_of(ConsoleKey k) {
    switch (k) {
        case ConsoleKey::Enter: return SDL_SCANCODE_RETURN;
        case ConsoleKey::Tab: return SDL_SCANCODE_TAB;
        case ConsoleKey::Up: return SDL_SCANCODE_UP;
        case ConsoleKey::Down: return SDL_SCANCODE_DOWN;
        case ConsoleKey::Escape: return SDL_SCANCODE_ESCAPE;
    }
    return SDL_SCANCODE_UNKNOWN;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

bool parse_console_key(std::string_view word, ConsoleKey& out) {
    static const std::pair<std::string_view, ConsoleKey> names[] = {
        {"enter", ConsoleKey::Enter}, {"tab", ConsoleKey::Tab},       {"up", ConsoleKey::Up},
        {"down", ConsoleKey::Down},   {"escape", ConsoleKey::Escape},
    };
    for (const auto& [n, k] : names)
        if (n == word) {
            out = k;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- the interface library's side

struct Console::Gui {
    ImGuiContext* ctx = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool platform_up = false, renderer_up = false;
    bool has_frame = false;        // draw data of the open console is ready
    bool line_active = false;      // the command line took the keyboard on the last frame
    bool stick_to_bottom = true;   // new lines scroll the log down (unless it was scrolled up)
    bool dragging_log = false;     // a press on the log drags it
    int follow_frames = 0;         // frames left that scroll the log to its newest line
    bool newest_shown = true;      // the log was scrolled to its end when last drawn
    bool close_requested = false;  // Escape, seen inside the frame
    uint64_t lines_seen = 0;
    std::vector<SDL_Event> events;  // keys and text waiting for the command line

    // The log as wrapped rows, so only the rows in view are drawn (one line of state can
    // wrap into hundreds). Made again when the width or the first line shown changes.
    struct Row {
        uint64_t line;  // the log line's number since the start
        uint32_t begin, end;
        uint8_t kind;  // 0 plain, 1 typed ("> "), 2 an error
    };
    std::vector<Row> rows;
    uint64_t rows_from = 0, rows_upto = 0;
    float rows_width = -1;

    void wrap_rows(const Log& log, uint64_t from, float width) {
        if (width != rows_width || from != rows_from || rows_upto < from) {
            rows.clear();
            rows_width = width;
            rows_from = rows_upto = from;
        }
        const std::vector<std::string>& kept = log.lines();
        const uint64_t first_kept = log.written() - kept.size();
        const ImFont* font = ImGui::GetFont();
        const float scale = ImGui::GetFontSize() / font->FontSize;
        for (; rows_upto < log.written(); ++rows_upto) {
            const std::string& line = kept[size_t(rows_upto - first_kept)];
            const uint8_t kind = line.rfind("> ", 0) == 0 ? 1 : line.rfind("error: ", 0) == 0 ? 2 : 0;
            const char* const start = line.data();
            const char* s = start;
            const char* const end = start + line.size();
            if (s == end) rows.push_back({rows_upto, 0, 0, kind});
            while (s < end) {
                const char* e = font->CalcWordWrapPositionA(scale, s, end, width);
                if (e <= s) {  // a character wider than the view: it takes a row of its own
                    e = s + 1;
                    while (e < end && (static_cast<unsigned char>(*e) & 0xc0) == 0x80) ++e;
                }
                rows.push_back({rows_upto, uint32_t(s - start), uint32_t(e - start), kind});
                s = e;
                while (s < end && *s == ' ') ++s;
            }
        }
    }

    ~Gui() {
        if (!ctx) return;
        ImGui::SetCurrentContext(ctx);
        if (renderer_up) ImGui_ImplSDLRenderer_Shutdown();
        if (platform_up) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(ctx);
    }

    // Hands the waiting events to the library as the window's own would be, but never a key's
    // release on the frame of its press (the press would be lost), and nothing after a key that
    // does something (Enter, Tab, the arrows...) on the same frame, so the order holds.
    void feed_events() {
        const ImGuiIO& io = ImGui::GetIO();
        std::vector<int> down;
        bool acted = false;
        size_t i = 0;
        for (; i < events.size(); ++i) {
            const SDL_Event& e = events[i];
            if (acted) break;
            if (e.type == SDL_KEYUP && std::find(down.begin(), down.end(), int(e.key.keysym.scancode)) != down.end())
                break;
            if (e.type == SDL_KEYDOWN) {
                const int sc = int(e.key.keysym.scancode);
                down.push_back(sc);
                acted = std::find(std::begin(io.KeyMap), std::end(io.KeyMap), sc) != std::end(io.KeyMap);
            }
            ImGui_ImplSDL2_ProcessEvent(&e);
        }
        events.erase(events.begin(), events.begin() + long(i));
    }
};

// The text line's callbacks: Tab completes the command name, up and down walk the history.
struct ConsoleCallbacks {
    static int on_line(ImGuiInputTextCallbackData* d) {
        auto* c = static_cast<Console*>(d->UserData);
        if (d->EventFlag == ImGuiInputTextFlags_CallbackCompletion) complete(*c, d);
        if (d->EventFlag == ImGuiInputTextFlags_CallbackHistory) browse(*c, d);
        return 0;
    }

    static void replace(ImGuiInputTextCallbackData* d, const std::string& text) {
        d->DeleteChars(0, d->BufTextLen);
        d->InsertChars(0, text.c_str());
    }

    static void complete(Console& c, ImGuiInputTextCallbackData* d) {
        const std::string before(d->Buf, size_t(d->CursorPos));
        const std::string word = trimmed(before);
        // Names only: once a blank follows the name, the rest is the command's.
        if (word.find_first_of(" \t") != std::string::npos) return;
        const std::vector<std::string> found = c.commands_.complete(word);
        if (found.empty()) {
            c.print("no command starts with '" + word + "'");
            return;
        }
        std::string common = found.front();
        for (const std::string& f : found) {
            size_t n = 0;
            while (n < common.size() && n < f.size() && common[n] == f[n]) ++n;
            common.resize(n);
        }
        const std::string rest(d->Buf + d->CursorPos, size_t(d->BufTextLen - d->CursorPos));
        if (found.size() == 1) common += ' ';
        if (common.size() > word.size() || found.size() == 1) {
            replace(d, common + trimmed(rest));
            d->CursorPos = int(common.size());
            d->SelectionStart = d->SelectionEnd = d->CursorPos;
            return;
        }
        std::string list;
        for (const std::string& f : found) list += (list.empty() ? "" : "  ") + f;
        c.print(list);
    }

    static void browse(Console& c, ImGuiInputTextCallbackData* d) {
        const int n = int(c.history_.size());
        if (n == 0) return;
        const int before = c.history_pos_;
        if (d->EventKey == ImGuiKey_UpArrow) {
            if (c.history_pos_ == -1) {
                c.draft_.assign(d->Buf, size_t(d->BufTextLen));
                c.history_pos_ = n - 1;
            } else if (c.history_pos_ > 0) {
                --c.history_pos_;
            }
        } else if (d->EventKey == ImGuiKey_DownArrow && c.history_pos_ != -1) {
            if (++c.history_pos_ >= n) c.history_pos_ = -1;
        }
        if (c.history_pos_ == before) return;
        replace(d, c.history_pos_ >= 0 ? c.history_[size_t(c.history_pos_)] : c.draft_);
    }
};

// ---------------------------------------------------------------- the console

Console::Console(App& app) : app_(app) {
    commands_.add("help", "help: lists the commands", [this](const CommandCall& call) -> std::string {
        if (!call.words.empty()) {
            const CommandRegistry::Command* c = commands_.find(call.words[0]);
            if (!c) return "help: there is no command '" + call.words[0] + "'";
            call.out << c->help << "\n";
            return "";
        }
        for (const CommandRegistry::Command& c : commands_.commands()) call.out << c.help << "\n";
        return "";
    });
    commands_.add("clear", "clear: empties the console's view of the log", [this](const CommandCall&) {
        shown_from_ = app_.log().written();
        return std::string();
    });
    app_.input().set_overlay_hit([this](Vec2 p) { return covers(p); });
}

Console::~Console() {
    app_.input().set_overlay_hit({});
    if (auto* r = app_.find_module<Renderer>()) r->set_tool_layer({});
    gui_.reset();
}

void Console::shutdown() {
    if (auto* r = app_.find_module<Renderer>()) r->set_tool_layer({});
    gui_.reset();
    open_ = false;
}

void Console::open() {
    if (open_) return;
    open_ = true;
    app_.log().debug("console: open");
    if (open_listener_) open_listener_(true);
    if (gui_) {
        gui_->stick_to_bottom = true;
        return;
    }
    // The console draws: a headless renderer waiting for its first draw opens now.
    auto* r = app_.find_module<Renderer>();
    auto* sdl = r && r->ensure_open() ? static_cast<SDL_Renderer*>(r->native_renderer()) : nullptr;
    SDL_Window* win = sdl ? SDL_RenderGetWindow(sdl) : nullptr;
    if (!win) {
        app_.log().debug("console: no window to draw on; it takes commands but shows nothing");
        return;
    }
    auto g = std::make_unique<Gui>();
    g->sdl = sdl;
    IMGUI_CHECKVERSION();
    g->ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(g->ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the console's place is fixed: nothing to remember in a file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game's cursor stays the game's

    const float px = font_px_for(app_.screen_height());
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x2190, 0x21FF, 0x2500, 0x25FF, 0};
    bool have_font = false;
    const std::string file = fontconfig_match("DejaVu Sans Mono");
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
        if (size > 1024 && size < (64 << 20)) {
            // The atlas keeps (and later frees) the bytes it is given.
            void* bytes = ImGui::MemAlloc(size_t(size));
            in.seekg(0);
            if (in.read(static_cast<char*>(bytes), size))
                have_font = io.Fonts->AddFontFromMemoryTTF(bytes, int(size), px, &cfg, ranges) != nullptr;
            else ImGui::MemFree(bytes);
        }
    }
    if (!have_font) {
        app_.log().debug("console: no monospaced font found; using the built-in one");
        io.Fonts->AddFontDefault();
        io.FontGlobalScale = px / 13.f;
    }
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.ScaleAllSizes(px / 13.f);
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.ScrollbarSize = px * 0.9f;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.05f, 0.06f, 0.09f, 0.90f);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(0.16f, 0.18f, 0.24f, 1.f);

    g->platform_up = ImGui_ImplSDL2_InitForSDLRenderer(win);
    g->renderer_up = ImGui_ImplSDLRenderer_Init(sdl);
    gui_ = std::move(g);
    r->set_tool_layer(
        {[this](Renderer&, float scale, Vec2 offset) { draw_layer(scale, offset); }, [this] { gui_.reset(); }});
}

void Console::close() {
    if (!open_) return;
    open_ = false;
    if (gui_) {
        gui_->has_frame = false;
        gui_->events.clear();
        gui_->dragging_log = false;
        // Keys held when it closed are let go: their releases will not come to it.
        ImGui::SetCurrentContext(gui_->ctx);
        ImGuiIO& io = ImGui::GetIO();
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    }
    app_.log().debug("console: closed");
    if (open_listener_) open_listener_(false);
}

Rect Console::area() const {
    if (!open_) return {};
    return {0, 0, float(app_.screen_width()), std::round(float(app_.screen_height()) * kHeightShare)};
}

bool Console::covers(Vec2 p) const {
    const Rect a = area();
    return open_ && p.x >= a.x && p.y >= a.y && p.x < a.x + a.w && p.y < a.y + a.h;
}

// ---------------------------------------------------------------- typing

bool Console::type(std::string_view text) {
    if (!open_ || !gui_) return false;
    // A text event holds a few bytes: longer text goes as several, cut between characters.
    while (!text.empty()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        const size_t n = utf8_cut(text, sizeof(e.text.text) - 1);
        if (n == 0) break;
        std::memcpy(e.text.text, text.data(), n);
        gui_->events.push_back(e);
        text.remove_prefix(n);
    }
    return true;
}

bool Console::press_key(ConsoleKey key) {
    if (!open_ || !gui_) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode_of(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    gui_->events.push_back(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    gui_->events.push_back(e);
    return true;
}

bool Console::typing_pending() const { return gui_ && !gui_->events.empty(); }

bool Console::take_event(const SDL_Event& e) {
    if (!open_ || !gui_) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL: gui_->events.push_back(e); return true;
        default: return false;
    }
}

// ---------------------------------------------------------------- lines

void Console::print(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        app_.log().debug(std::string(line));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
}

std::vector<std::string> Console::shown_lines() const {
    const Log& log = app_.log();
    const std::vector<std::string>& kept = log.lines();
    const uint64_t first_kept = log.written() - kept.size();
    const uint64_t from = std::max(shown_from_, first_kept);
    return {kept.begin() + long(from - first_kept), kept.end()};
}

bool Console::newest_line_shown() const { return !gui_ || gui_->newest_shown; }

std::vector<std::string> Console::last_lines(size_t n) const {
    std::vector<std::string> all = shown_lines();
    if (all.size() > n) all.erase(all.begin(), all.end() - long(n));
    return all;
}

// ---------------------------------------------------------------- running lines

void Console::submit(std::string line) {
    line = trimmed(line);
    history_pos_ = -1;
    draft_.clear();
    if (line.empty()) return;
    add_history(line);
    submitted_.push_back(std::move(line));
}

void Console::run_submitted() {
    if (running_submitted_) return;
    running_submitted_ = true;
    while (!submitted_.empty()) {
        const std::string line = submitted_.front();
        submitted_.erase(submitted_.begin());
        print("> " + line);
        std::ostringstream out;
        const std::string error = commands_.run(line, out);
        print(out.str());
        if (!error.empty()) print("error: " + error);
    }
    running_submitted_ = false;
}

// ---------------------------------------------------------------- history

void Console::set_history_file(std::string path) {
    history_file_ = std::move(path);
    history_.clear();
    history_pos_ = -1;
    history_save_failed_ = false;
    if (history_file_.empty()) return;
    std::error_code ec;
    const fs::file_status st = fs::status(history_file_, ec);
    if (ec || st.type() == fs::file_type::not_found) return;  // nothing typed yet
    auto unusable = [&](const std::string& why) {
        history_.clear();
        app_.log().debug("console: the history file " + history_file_ + " " + why + "; the history starts empty");
    };
    if (st.type() != fs::file_type::regular) return unusable("is not a file");
    std::ifstream in(history_file_, std::ios::binary);
    if (!in) return unusable("cannot be read");
    std::string bytes(kMaxHistoryFileBytes + 1, '\0');
    in.read(bytes.data(), long(bytes.size()));
    if (in.bad()) return unusable("cannot be read");
    bytes.resize(size_t(in.gcount()));
    if (bytes.size() > kMaxHistoryFileBytes) return unusable("is damaged (far too long)");
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.size() > kMaxLineBytes || !valid_utf8_line(line)) return unusable("is damaged");
        history_.emplace_back(line);
    }
    if (history_.size() > kHistoryLines) history_.erase(history_.begin(), history_.end() - long(kHistoryLines));
}

void Console::add_history(const std::string& entered) {
    if (!valid_utf8_line(entered)) return;
    std::string line = entered;
    if (line.size() > kMaxLineBytes) {
        // Kept cut to what a history line may hold, at a character's edge, and said so.
        line.resize(utf8_cut(line, kMaxLineBytes));
        print("console: the line is " + std::to_string(entered.size()) + " bytes long: the history keeps its first " +
              std::to_string(line.size()));
    }
    if (!history_.empty() && history_.back() == line) return;
    history_.push_back(line);
    if (history_.size() > kHistoryLines) history_.erase(history_.begin());
    save_history();
}

void Console::save_history() {
    if (history_file_.empty()) return;
    // Written beside and moved over the old file: a crash mid-write leaves the old history.
    const std::string tmp = history_file_ + ".new";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : history_) out << l << '\n';
        out.flush();
        ok = bool(out);
    }
    std::error_code ec;
    if (ok) fs::rename(tmp, history_file_, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        // Said once: the history still works for this run.
        if (!history_save_failed_)
            app_.log().debug("console: cannot write the history file " + history_file_ +
                             "; the history is kept for this run only");
        history_save_failed_ = true;
        return;
    }
    history_save_failed_ = false;
}

// ---------------------------------------------------------------- the frame

void Console::after_input() {
    if (!open_ || !gui_) return;
    Gui& g = *gui_;
    ImGui::SetCurrentContext(g.ctx);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();

    // The library works in logical screen pixels, like the game; the drawable around them (the
    // letterbox bars) is where the screen starts. The pointer is the one the engine samples,
    // so a press is the console's exactly when the game does not see it.
    ImGuiIO& io = ImGui::GetIO();
    auto& r = app_.module<Renderer>();
    const float sw = float(app_.screen_width()), sh = float(app_.screen_height());
    const Rect view = r.viewport();
    const float scale = sw > 0 && view.w > 0 ? view.w / sw : 1.f;
    const Vec2 out = r.output_size();
    const ImVec2 origin(view.x / scale, view.y / scale);
    io.DisplaySize = ImVec2(std::max(out.x / scale, sw), std::max(out.y / scale, sh));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = std::max(app_.time().real_delta, 1e-4f);
    const Pointer& p = app_.input().overlay_pointer();
    io.MousePos = ImVec2(p.position.x + origin.x, p.position.y + origin.y);
    io.MouseDown[0] = p.held || p.went_down;
    io.MouseDown[1] = io.MouseDown[2] = false;
    // Keys wait while the command line does not have the keyboard (the frame it is opened on).
    if (g.line_active) g.feed_events();

    ImGui::NewFrame();
    const Rect a = area();
    ImGui::SetNextWindowPos(ImVec2(origin.x + a.x, origin.y + a.y));
    ImGui::SetNextWindowSize(ImVec2(a.w, a.h));
    const ImGuiWindowFlags frame_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin("console", nullptr, frame_flags);

    // The log: newest at the bottom, long lines wrapped, the wheel or a drag scrolls it.
    const float footer = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("log", ImVec2(0, -footer), false, ImGuiWindowFlags_None);
    {
        const Log& log = app_.log();
        const std::vector<std::string>& kept = log.lines();
        const uint64_t first_kept = log.written() - kept.size();
        g.wrap_rows(log, std::max(shown_from_, first_kept), ImGui::GetContentRegionAvail().x);
        const ImVec4 colors[] = {ImGui::GetStyleColorVec4(ImGuiCol_Text), ImVec4(0.55f, 0.85f, 1.f, 1.f),
                                 ImVec4(1.f, 0.45f, 0.4f, 1.f)};
        ImGuiListClipper clipper;
        clipper.Begin(int(g.rows.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const Gui::Row& row = g.rows[size_t(i)];
                const std::string& line = kept[size_t(row.line - first_kept)];
                ImGui::PushStyleColor(ImGuiCol_Text, colors[row.kind]);
                ImGui::TextUnformatted(line.data() + row.begin, line.data() + row.end);
                ImGui::PopStyleColor();
            }
        }
        clipper.End();
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) g.dragging_log = true;
        if (!io.MouseDown[0]) g.dragging_log = false;
        if (g.dragging_log && io.MouseDelta.y != 0) ImGui::SetScrollY(ImGui::GetScrollY() - io.MouseDelta.y);
        const bool new_lines = log.written() != g.lines_seen;
        g.lines_seen = log.written();
        // The log's height for its new lines is known only once they have been laid out, and the
        // scroll it allows only on the frame after: the newest line is scrolled to on both, so a
        // line that wraps taller than the view still brings its reply into sight.
        if (new_lines && g.stick_to_bottom) g.follow_frames = 2;
        if (g.follow_frames > 0) {
            ImGui::SetScrollHereY(1.0f);
            --g.follow_frames;
        } else {
            g.stick_to_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.f;
        }
        g.newest_shown = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.f;
    }
    ImGui::EndChild();

    // The command line keeps the keyboard whenever nothing else holds it.
    ImGui::PushItemWidth(-1.f);
    if (!ImGui::IsAnyItemActive() && !g.dragging_log) ImGui::SetKeyboardFocusHere();
    const ImGuiInputTextFlags line_flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                           ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory;
    if (ImGui::InputText("##line", &input_, line_flags, &ConsoleCallbacks::on_line, this)) {
        submit(input_);
        input_.clear();
        g.stick_to_bottom = true;
    }
    g.line_active = ImGui::IsItemActive();
    ImGui::PopItemWidth();
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) g.close_requested = true;
    ImGui::End();
    ImGui::Render();
    g.has_frame = true;
    if (g.close_requested) {
        // Escape drops the line being written; the console's key keeps it for the next time.
        g.close_requested = false;
        input_.clear();
        history_pos_ = -1;
        close();
    }
}

void Console::draw_layer(float scale, Vec2) {
    if (!open_ || !gui_ || !gui_->has_frame) return;
    ImGui::SetCurrentContext(gui_->ctx);
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    // The draw lists are in logical pixels from the drawable's corner (see after_input): SDL
    // scales them into the drawable.
    SDL_RenderSetScale(gui_->sdl, scale, scale);
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    SDL_RenderSetScale(gui_->sdl, 1.f, 1.f);
}

}  // namespace engine
