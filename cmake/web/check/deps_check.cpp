// Links every library of the browser build together and exercises, under node, what needs no
// page: zlib, SQLite, Box2D, freetype through SDL2_ttf, SDL's surfaces and Dear ImGui's frame.
// Exits non-zero, with the reason, at the first thing that does not work.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Raised only by expect and read by main at the end, where any value above zero becomes exit
// status 1.
int failures = 0;

// A failure is printed and counted but does not stop the run, so a check must itself avoid using a
// result that failed, as check_ttf does by returning when the font is null.
void expect(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

void check_zlib() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "the ball drops through the rim ";
    // compressBound gives the worst-case size, so compress2 cannot run out of room. packed_size
    // goes in as the capacity and comes out as the real length, while the vector keeps its larger
    // size; later calls must therefore use packed_size.
    uLongf packed_size = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(packed_size);
    bool ok = compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9) == Z_OK;
    // The sentence is 31 bytes, so 200 copies make 6200 and the packed form must stay under 620.
    expect(ok && packed_size < text.size() / 10, "zlib compresses");
    // uncompress writes into storage that already exists, so the string gets its full length
    // first.
    std::string back(text.size(), '\0');
    uLongf back_size = static_cast<uLongf>(back.size());
    ok = uncompress(reinterpret_cast<Bytef*>(back.data()), &back_size, packed.data(), packed_size) == Z_OK;
    expect(ok && back == text, "zlib restores what it compressed");
}

void check_sqlite() {
    expect(sqlite3_threadsafe() == 0, "sqlite is built without threads");
    sqlite3* db = nullptr;
    // Each later step runs only if those before it worked; after a failure row stays empty and the
    // final comparison reports it. CREATE TABLE has no IF NOT EXISTS, so the file must not already
    // hold kv.
    bool ok = sqlite3_open_v2("/tmp/check.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db,
                            "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT);"
                            "INSERT INTO kv VALUES('best', '42'), ('stars', '7');",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT group_concat(k || '=' || v, ',') FROM (SELECT * FROM kv ORDER BY k)", -1,
                                  &st, nullptr) == SQLITE_OK;
    std::string row;
    // The column's text belongs to the statement, so it is copied into row before sqlite3_finalize
    // releases it.
    if (ok && sqlite3_step(st) == SQLITE_ROW) row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // The statement is finalized first because sqlite3_close refuses a connection that still has
    // one open.
    sqlite3_close(db);
    expect(row == "best=42,stars=7", "sqlite stores and reads back rows in a file");
}

void check_box2d() {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef ground_def;
    b2Body* ground = world.CreateBody(&ground_def);
    b2PolygonShape floor;
    // SetAsBox takes half extents, so the floor's top lies at y = 1 and a ball of radius 0.5 rests
    // with its centre near 1.5.
    floor.SetAsBox(50.0f, 1.0f);
    ground->CreateFixture(&floor, 0.0f);
    b2BodyDef ball_def;
    ball_def.type = b2_dynamicBody;
    ball_def.position.Set(0.0f, 10.0f);
    b2Body* ball = world.CreateBody(&ball_def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1.0f);
    // 300 steps are five simulated seconds; the 8.5 unit fall at gravity 10 takes about 1.3,
    // leaving the rest for settling.
    for (int i = 0; i < 300; ++i) world.Step(1.0f / 60.0f, 8, 3);
    float y = ball->GetPosition().y;
    expect(y > 1.4f && y < 1.6f, "box2d drops a ball onto the floor and it rests there");
}

void check_ttf() {
    bool ok = TTF_Init() == 0;
    TTF_Font* font = ok ? TTF_OpenFont("font.ttf", 32) : nullptr;
    expect(font != nullptr, "SDL2_ttf opens a TrueType font");
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Rimshot", SDL_Color{255, 255, 255, 255});
    int lit = 0;
    if (s && s->format->BytesPerPixel == 4) {
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Rows are found through pitch, in bytes, since a surface may pad them beyond its
            // width.
            const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(px[x], s->format, &r, &g, &b, &a);
                // Blended text has its colour everywhere and its shape in alpha, so alpha tells
                // glyph from background.
                if (a > 128) ++lit;
            }
        }
        SDL_UnlockSurface(s);
    }
    expect(s && s->w > 60 && s->h > 20 && lit > 100, "freetype renders text into an SDL surface");
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
    TTF_Quit();
}

void check_sdl_and_mixer() {
    // With no subsystem flags, SDL needs neither a display nor an audio device.
    expect(SDL_Init(0) == 0, "SDL initialises");
    SDL_version linked;
    SDL_GetVersion(&linked);
    expect(linked.major == 2 && linked.minor == SDL_MINOR_VERSION, "SDL's library matches its headers");
    const SDL_version* mix = Mix_Linked_Version();
    expect(mix->major == SDL_MIXER_MAJOR_VERSION && mix->minor == SDL_MIXER_MINOR_VERSION,
           "SDL2_mixer's library matches its headers");
    SDL_Quit();
}

void check_imgui() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No platform backend runs here to supply the display size, so it is set by hand before
    // NewFrame.
    io.DisplaySize = ImVec2(1080.0f, 1920.0f);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels also builds the font atlas, which must exist before the first NewFrame
    // as no renderer backend builds it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    std::string line = "help";
    // A new window sizes itself in its first frame and is drawn from the second.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("console");
        ImGui::InputText("##line", &line);
        ImGui::TextUnformatted(line.c_str());
        ImGui::End();
        ImGui::Render();
    }
    // The draw data belongs to the context, so it is examined before DestroyContext.
    ImDrawData* d = ImGui::GetDrawData();
    expect(pixels && w > 0 && h > 0 && d && d->TotalVtxCount > 0, "Dear ImGui builds its font and draws a frame");
    ImGui::DestroyContext();
    // The backends link (they need a window and a renderer to run).
    expect(&ImGui_ImplSDL2_InitForSDLRenderer != nullptr && &ImGui_ImplSDLRenderer_Init != nullptr,
           "Dear ImGui's SDL backends link");
}

void check_json() {
    auto j = nlohmann::json::parse(R"({"level": 3, "stars": [1, 2]})");
    expect(j["level"] == 3 && j["stars"].size() == 2, "nlohmann-json parses");
}

}  // namespace

int main() {
    check_zlib();
    check_sqlite();
    check_box2d();
    check_ttf();
    check_sdl_and_mixer();
    check_imgui();
    check_json();
    std::printf("%s\n", failures == 0 ? "all libraries work" : "some libraries do not work");
    return failures == 0 ? 0 : 1;
}
