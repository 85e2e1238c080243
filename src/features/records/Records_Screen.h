#pragma once
// The records screen: the player's ten best endless runs (rank, ball, score, perfect throws,
// date) and the lifetime statistics the game counts (runs, baskets, best score, best perfect
// streak, wall hits, days played), opened from the menu's ranking button over the hidden play
// field. It keeps the list too: every endless run's game over is offered to it
// (Game_Events::OnRunRecord) and the stored list takes the run when it is among the ten best.
// Built once per application under the screen flow's object, with the screens.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "features/records/run_records.h"
#include "game/Screen_Flow.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace rimshot {

class Records_Screen : public Side_Screen {
public:
    /// The screen of this application (the first one made).
    static inline engine::Ref<Records_Screen> instance;

    /// One row of the list: its object (hidden while no run fills it) and its parts.
    struct Row {
        engine::Ref<engine::Object> root;
        engine::Ref<engine::Text> txt_rank, txt_score, txt_perfects, txt_date;
        engine::Ref<engine::Image> img_ball;
    };
    /// One lifetime statistic: its stored key and the text that shows it.
    struct Stat {
        std::string field;  ///< the statistic's name ("play_count", ...)
        std::string key;    ///< where the statistics keep it
        engine::Ref<engine::Text> txt_value;
    };

    engine::Ref<engine::Canvas> canvas_Records;
    engine::Ref<engine::RectTransform> rect_RecordsHeader;
    /// The list: the rows, best first, and the line shown while it is empty.
    engine::Ref<engine::CanvasGroup> cg_records;
    std::vector<Row> rows;
    engine::Ref<engine::Object> txt_noRecords;
    /// The column names over the rows (shown with the first run).
    engine::Ref<engine::Object> go_columns;
    /// The block of lifetime statistics.
    engine::Ref<engine::CanvasGroup> cg_stats;
    std::vector<Stat> stats;
    /// The close button ("close_records").
    engine::Ref<engine::Button> btn_OK_3;

    /// Registers the first instance and has it hear the endless runs end.
    void on_create() override;
    /// Sends the close button's press to the screen flow's "close_records".
    void on_start() override;

    void Show_Screen() override;
    void Hide_Screen(bool to_menu) override;
    engine::Button* Close_Button() const override { return btn_OK_3.get(); }

    /// The stored list, best first; a damaged stored value reads as an empty list, said in one
    /// log line (once for each damaged value met).
    std::vector<records::Run_Entry> Load_Runs();
    /// An endless run has ended: it joins the stored list when it is among the ten best.
    void Record_Run(int32_t score, int32_t perfects, const std::string& ball);
    /// The rows and the statistics take what is stored now.
    void Update_RecordsUI();
    /// Neither the screen nor its buttons can take a press: its canvas is off or it has none.
    bool Is_Gone() const;

private:
    bool wired_ = false;
    std::string damaged_seen_;
};

}  // namespace rimshot
