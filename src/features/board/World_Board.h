#pragma once
// The world board on the game's side. Every endless run the game hands over recorded
// (Game_Events::OnRunRecorded) joins the stored queue while the board is switched on; the sender
// posts the oldest to the server in the background (engine::Http: the frame never waits), keeps
// it until the server has taken it (202), drops one the server refuses (a 4xx other than 429,
// with one log line) and tries again later, backing off, when there is no answer, a 5xx or a 429.
// The runs sent are followed until their check is done. On the records screen it shows the
// board of the chosen period (today, this week, all time) with the player's place, and the
// switch with what it sends. Built once per application under the screen flow's object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/net/http.h"
#include "features/board/board_queue.h"
#include "game/Game_Events.h"

namespace engine {
class Button;
class Canvas;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class World_Board : public engine::Component {
public:
    static inline engine::Ref<World_Board> instance;

    /// One row of the board shown: its object (hidden while no run fills it), rank, name, score.
    struct Row {
        engine::Ref<engine::Object> root;
        engine::Ref<engine::Text> txt_rank, txt_name, txt_score;
    };
    enum class Tab { Mine, World };
    enum class View { Off, NoAddress, Loading, NoAnswer, Shown };

    // What the records screen carries for the board (the app hands over the screen's own parts).
    engine::Ref<engine::Canvas> records_canvas;  ///< on while the records screen shows
    engine::Ref<engine::Object> local_list, local_stats;
    engine::Ref<engine::Object> go_world;   ///< the board's block: periods, rows
    engine::Ref<engine::Object> go_switch;  ///< the switch and what it sends
    std::vector<Row> rows;
    engine::Ref<engine::Text> txt_status, txt_switch, txt_sends, txt_tabMine, txt_tabWorld;
    engine::Ref<engine::Button> btn_BoardMine, btn_BoardWorld, btn_BoardSwitch;
    std::vector<engine::Ref<engine::Button>> period_buttons;  ///< day, week, all
    std::vector<engine::Ref<engine::Text>> period_texts;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;
    void update() override;

    bool Enabled() const;
    void Set_Enabled(bool on);
    /// The stored address when it is one the game talks to.
    bool Address(engine::HttpUrl& out) const;
    std::string Name() const;
    std::string Player() const;
    /// The runs waiting, oldest first (read from the store once, then kept with every write).
    const std::vector<board::Queued_Run>& Queue() const;
    std::vector<int64_t> Sent() const;
    /// A run the game recorded has ended: it joins the queue while the board is on.
    void Run_Recorded(const Recorded_Run& run);

    void Show_Tab(Tab t);
    void Choose_Period(const std::string& period);
    /// Asks the server for the chosen period's board now.
    void Refresh();
    /// Whether nothing is on its way and nothing waits: no request in flight, no run queued or
    /// waiting for its check. For the driver's `board wait`.
    bool Idle() const;
    size_t Requests_In_Flight() const { return requests_; }

    /// What the driver's state shows as board.*.
    nlohmann::json State() const;

private:
    void send_next(double now);
    void poll_next(double now);
    void sent_answer(const std::string& digest, const engine::HttpAnswer& a, double now);
    void top_answer(const std::string& period, const engine::HttpAnswer& a);
    void save_queue(const std::vector<board::Queued_Run>& q);
    void save_sent(const std::vector<int64_t>& ids);
    void update_view();
    void ensure_identity();

    bool wired_ = false;
    Tab tab_ = Tab::Mine;
    std::string period_ = "all";
    View view_ = View::Off;
    int requests_ = 0;
    bool sending_ = false, polling_ = false, loading_ = false;
    double next_send_ = 0, backoff_ = 0, next_poll_ = 0, next_refresh_ = -1;
    size_t poll_at_ = 0;
    std::vector<int> polls_;  // how often each sent id has been asked about, this launch
    std::string last_error_;
    nlohmann::json shown_ = nullptr;  // the last board the server sent
    bool was_shown_ = false;
    bool identity_made_ = false;
    double next_look_ = 0;
    mutable std::string damaged_seen_, sent_seen_;  // the damaged values said once
    mutable std::optional<std::vector<board::Queued_Run>> queue_;
};

}  // namespace rimshot
