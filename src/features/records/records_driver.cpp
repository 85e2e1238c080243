// What the records tell the scenario driver: the stored list of the best runs, and what the
// records screen shows.
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/records/Records_Screen.h"
#include "features/records/records_scene.h"

namespace rimshot::scenes {

// Reports the list twice: "runs" is read from the store at this call, while "rows" is read from
// the texts on the screen. The two can differ until Update_RecordsUI has run. With no records
// screen, the state gets no "records" entry at all.
void add_records_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    Records_Screen* ui = Records_Screen::instance.get();
    if (!ui) return;
    nlohmann::json runs = nlohmann::json::array();
    for (const records::Run_Entry& r : ui->Load_Runs())
        runs.push_back({{"score", r.score},
                        {"date", engine::format_date_time(r.date)},
                        {"perfects", r.perfects},
                        {"ball", r.ball}});
    // What the rows show, best first: only the rows a run fills.
    nlohmann::json rows = nlohmann::json::array();
    for (const Records_Screen::Row& row : ui->rows) {
        const engine::Object* o = row.root.get();
        // This asks for the row's own flag, not the canvas's, so rows filled at an earlier opening
        // are still reported after the screen has closed; "visible" tells the two cases apart.
        if (!o || !o->active_self()) continue;
        auto text = [](const engine::Ref<engine::Text>& t) {
            const engine::Text* x = t.get();
            return x ? x->text : std::string();
        };
        const engine::Image* ball = row.img_ball.get();
        // Rank, score and the others are strings here, as displayed, whereas "runs" holds score
        // and perfects as numbers. "ball" only says whether a picture is shown.
        rows.push_back({{"rank", text(row.txt_rank)},
                        {"score", text(row.txt_score)},
                        {"perfects", text(row.txt_perfects)},
                        {"date", text(row.txt_date)},
                        {"ball", ball && ball->object().active_self()}});
    }
    nlohmann::json stats = nlohmann::json::object();
    // A statistic without a text object is left out rather than reported as empty.
    for (const Records_Screen::Stat& s : ui->stats)
        if (const engine::Text* t = s.txt_value.get()) stats[s.field] = t->text;
    const engine::Object* none = ui->txt_noRecords.get();
    state["records"] = {{"visible", !ui->Is_Gone()},
                        {"runs", runs},
                        {"rows", rows},
                        {"empty_shown", none && none->active_self()},
                        {"stats", stats}};
}

}  // namespace rimshot::scenes
