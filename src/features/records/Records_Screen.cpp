/*
 * Keeps the best-runs list and shows it on the records screen, with the store as the only copy of
 * the list. A finished run arrives through the game event, is put into the freshly loaded list and
 * is written back as text; opening the screen loads that text again and fills the rows and
 * statistics. The rows thus show what was stored at the last opening, and a run recorded later
 * appears at the next refresh.
 */
#include "features/records/Records_Screen.h"

#include <cstdio>
#include <optional>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/Game_Events.h"
#include "game/Skin_Controller.h"
#include "game/ui/Screen_Slide.h"

namespace rimshot {

namespace {

Screen_Flow* flow() { return Screen_Flow::instance.get(); }

// The day of a run as the list shows it: "2027-01-04".
std::string day_text(const engine::DateTime& d) {
    // Ten characters and the terminator fit a four-digit year with room to spare; snprintf would
    // cut a longer result rather than overrun the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace

void Records_Screen::on_create() {
    // A second instance stops here before it subscribes, so a finished run is not recorded twice.
    if (instance) return;
    instance = this;
    app().module<Game_Events>().OnRunRecord.add(this, &Records_Screen::Record_Run);
}

void Records_Screen::on_start() {
    // A repeated start must not add a second handler, or one press would send "close_records"
    // twice.
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = btn_OK_3.get())
        b->on_click.add(
            [] {
                if (Screen_Flow* f = flow()) f->Btn_Click("close_records");
            },
            this);
}

void Records_Screen::Show_Screen() {
    // The rows are filled before the slide starts, so the screen comes in with current values.
    Update_RecordsUI();
    screen_slide::Set_Field_Scale(app(), 0);
    screen_slide::Slide_Screen(app(), {canvas_Records, btn_OK_3, cg_records, cg_stats, rect_RecordsHeader}, true);
}

void Records_Screen::Hide_Screen(bool to_menu) {
    // At the flow's start the screen is only put out of view: the play field is as it was.
    if (to_menu) screen_slide::Set_Field_Scale(app(), 1);
    screen_slide::Slide_Screen(app(), {canvas_Records, btn_OK_3, cg_records, cg_stats, rect_RecordsHeader}, false);
}

std::vector<records::Run_Entry> Records_Screen::Load_Runs() {
    const engine::Store& st = app().store();
    if (!st.has_key(records::kBestKey)) return {};
    std::string text = st.get_text(records::kBestKey);
    // A number under the key is as damaged as a bad text (it reads as "").
    bool is_text = true;
    // An empty text is a valid empty list, so only the entry's type can tell it from a value of
    // another type. For such a value the text becomes a description in brackets, which is never
    // empty and can't parse.
    if (text.empty())
        for (const engine::StoreEntry& e : st.keys())
            if (e.key == records::kBestKey) {
                is_text = e.type == engine::StoreType::Text;
                if (!is_text) text = "(a " + std::string(engine::store_type_name(e.type)) + ")";
            }
    std::optional<std::vector<records::Run_Entry>> runs = records::parse(text);
    if (runs && is_text) return std::move(*runs);
    // Whatever fails to parse is not empty, so the first damaged value always differs from the
    // initial empty damaged_seen_ and is logged; the same value met again stays silent.
    if (text != damaged_seen_) {
        damaged_seen_ = text;
        app().log().error(std::string("records: the stored list ") + records::kBestKey +
                          " is damaged; the records start empty");
    }
    return {};
}

void Records_Screen::Record_Run(int32_t score, int32_t perfects, const std::string& ball) {
    // A damaged list loads as empty, so the run enters it and the write below replaces the damaged
    // text with this one run.
    std::vector<records::Run_Entry> runs = Load_Runs();
    if (!records::insert(runs, {score, app().clock().now(), perfects, ball})) return;
    app().store().set_text(records::kBestKey, records::format(runs));
}

void Records_Screen::Update_RecordsUI() {
    const std::vector<records::Run_Entry> runs = Load_Runs();
    const Skin_Controller* skins = Skin_Controller::instance.get();
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        engine::Object* o = row.root.get();
        if (!o) continue;
        o->set_active(i < runs.size());
        // Hidden rows keep their old texts; with three runs, rows 0 to 2 are rewritten and the
        // rest are only switched off.
        if (i >= runs.size()) continue;
        const records::Run_Entry& r = runs[i];
        if (engine::Text* t = row.txt_score.get()) t->set_text(std::to_string(r.score));
        if (engine::Text* t = row.txt_perfects.get()) t->set_text(std::to_string(r.perfects));
        if (engine::Text* t = row.txt_date.get()) t->set_text(day_text(r.date));
        if (engine::Image* img = row.img_ball.get()) {
            // A ball id that finds no skin, or a missing controller, hides the image so that the
            // row can't show the ball of an earlier run.
            const Skin_Controller::Skin* skin = skins ? skins->Get_Skin(r.ball) : nullptr;
            if (skin) img->sprite = skin->sp_skinUI;
            img->object().set_active(skin != nullptr);
        }
    }
    if (engine::Object* o = txt_noRecords.get()) o->set_active(runs.empty());
    if (engine::Object* o = go_columns.get()) o->set_active(!runs.empty());
    const engine::Store& st = app().store();
    for (Stat& s : stats)
        if (engine::Text* t = s.txt_value.get()) t->set_text(std::to_string(st.get_int(s.key)));
}

bool Records_Screen::Is_Gone() const {
    const engine::Canvas* c = canvas_Records.get();
    return !c || !c->is_active_and_enabled();
}

}  // namespace rimshot
