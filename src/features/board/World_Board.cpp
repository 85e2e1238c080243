/*
 * Queues finished runs, sends them to a world leaderboard over HTTP, follows their check and shows
 * the board's top rows. Run_Recorded() puts a run in a stored queue; update() sends the front one,
 * and an accepted run's id moves to a stored list that is polled until the server gives a verdict.
 * The switch, address, name, player key, queue and ids live in the store, while timers, request
 * flags and the last answer live in the object. Answers come back through handlers that change
 * this state, and update_view() works out the whole screen from it.
 */
#include "features/board/World_Board.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/store/store.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace rimshot {

using nlohmann::json;

namespace {
// The wait doubles from 2 to 4, 8, 16, 32 and 64, then stops at 120 instead of 128.
constexpr double kFirstBackoff = 2, kMostBackoff = 120;  // seconds between tries without an answer
constexpr double kPollEvery = 2;                         // seconds between asks about a run sent
constexpr int kMostPolls = 90;                           // asks about one run in a launch
constexpr double kRefreshEvery = 30;                     // the board shown, while it shows
constexpr size_t kShownRows = 10;
constexpr double kLookEvery = 0.1;  // seconds between the sender's looks at the store

// These words go into the request as they are. Their order is shared with period_buttons and with
// the labels in update_view(), so a change here has to be made there too.
const char* const kPeriods[] = {"day", "week", "all"};

// A short reason the server gave, for one log line: printable ASCII, at most 80 bytes.
std::string reason_of(const engine::HttpAnswer& a) {
    const json j = json::parse(a.body, nullptr, false);
    std::string why =
        j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : std::string();
    std::string out;
    for (unsigned char c : why) {
        if (out.size() >= 80) break;
        // Each byte outside the printable range becomes one '?', so a two-byte UTF-8 letter shows
        // as two, and a line break cannot split the log line.
        out += c >= 0x20 && c < 0x7f ? char(c) : '?';
    }
    return out.empty() ? "no reason given" : out;
}

void set(const engine::Ref<engine::Text>& t, const std::string& s) {
    // An empty reference is skipped and equal text is left alone, so update_view() can run at each
    // look without touching texts that have not changed.
    if (engine::Text* x = t.get(); x && x->text != s) x->set_text(s);
}

void show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* x = o.get(); x && x->active_self() != on) x->set_active(on);
}
}  // namespace

void World_Board::on_create() {
    // Only the first board alive listens for runs; a second listener would queue each run twice.
    if (instance) return;
    instance = this;
    app().module<Game_Events>().OnRunRecorded.add(this, &World_Board::Run_Recorded);
}

void World_Board::on_destroy() {
    if (instance.get() == this) instance = {};
}

void World_Board::on_start() {
    // A second start would otherwise add each handler again, and one click on the switch would
    // turn the board on and straight off.
    if (wired_) return;
    wired_ = true;
    auto wire = [this](const engine::Ref<engine::Button>& b, std::function<void()> f) {
        if (engine::Button* x = b.get()) x->on_click.add(std::move(f), this);
    };
    wire(btn_BoardMine, [this] { Show_Tab(Tab::Mine); });
    wire(btn_BoardWorld, [this] { Show_Tab(Tab::World); });
    wire(btn_BoardSwitch, [this] { Set_Enabled(!Enabled()); });
    for (size_t i = 0; i < period_buttons.size() && i < std::size(kPeriods); ++i)
        wire(period_buttons[i], [this, i] { Choose_Period(kPeriods[i]); });
    update_view();
}

void World_Board::ensure_identity() {
    // Made when the board is first switched on, never before: a player who keeps it off has no
    // key, and a seeded run's store stays the same from one run to the next.
    if (identity_made_) return;
    identity_made_ = true;
    engine::Store& st = app().store();
    std::string key = st.get_text(board::kPlayerKey);
    // A key that fails the check is replaced; the error is logged only if something was stored, so
    // making the very first key stays quiet.
    if (!board::valid_player_key(key)) {
        if (st.has_key(board::kPlayerKey))
            app().log().error("board: the stored player key is not one the board takes; a new one is made");
        key = board::new_player_key();
        st.set_text(board::kPlayerKey, key);
    }
    if (!board::valid_name(st.get_text(board::kNameKey))) st.set_text(board::kNameKey, board::default_name(key));
}

bool World_Board::Enabled() const { return app().store().get_int(board::kEnabledKey) == 1; }

// Runs already queued or sent stay in the store when the board goes off and carry on when it is
// switched on again. Clearing the wait lets the next look send at once instead of sitting out an
// old backoff.
void World_Board::Set_Enabled(bool on) {
    app().store().set_int(board::kEnabledKey, on ? 1 : 0);
    last_error_.clear();
    next_send_ = 0;
    backoff_ = 0;
    app().log().debug(on ? "board: switched on" : "board: switched off; nothing is sent");
    if (on && tab_ == Tab::World) Refresh();
    update_view();
}

bool World_Board::Address(engine::HttpUrl& out) const {
    const std::string text = app().store().get_text(board::kUrlKey);
    if (text.empty()) return false;
    std::string why;
    if (engine::parse_http_url(text, out, why)) return true;
    // Address() is asked at each look, so a bad address is logged once and again only when the
    // stored text changes.
    if (text != damaged_seen_) {
        damaged_seen_ = text;
        app().log().error("board: the stored address board.url is refused (" + why + "); nothing is sent");
    }
    return false;
}

std::string World_Board::Name() const { return app().store().get_text(board::kNameKey); }
std::string World_Board::Player() const { return app().store().get_text(board::kPlayerKey); }

// Parsed from the store once and then served from queue_. The reference points into that cache,
// which save_queue() overwrites, so callers that change the list work on a copy and hand it to
// save_queue().
const std::vector<board::Queued_Run>& World_Board::Queue() const {
    if (queue_) return *queue_;
    std::string why;
    auto q = board::parse_queue(app().store().get_text(board::kQueueKey), why);
    if (!q) {
        app().log().error("board: the stored queue board.queue is damaged (" + why +
                          "); it reads as empty and the next run writes a fresh one");
        q.emplace();
    }
    queue_ = std::move(q);
    return *queue_;
}

// Unlike Queue(), this parses the stored text on each call, so sent_seen_ keeps one damaged list
// from being logged again and again.
std::vector<int64_t> World_Board::Sent() const {
    std::string why;
    const std::string text = app().store().get_text(board::kSentKey);
    auto ids = board::parse_sent(text, why);
    if (ids) return std::move(*ids);
    if (text != sent_seen_) {
        sent_seen_ = text;
        app().log().error("board: the stored list board.sent is damaged (" + why + "); no sent run is followed");
    }
    return {};
}

void World_Board::save_queue(const std::vector<board::Queued_Run>& q) {
    // Stored before anything is sent: a run survives the game being killed.
    app().store().set_text(board::kQueueKey, board::queue_text(q));
    app().store().sync();
    queue_ = q;
}

void World_Board::save_sent(const std::vector<int64_t>& ids) {
    app().store().set_text(board::kSentKey, board::sent_text(ids));
}

// Only a run finished while the board is on gets queued; switching on later does not bring back
// earlier ones. The entry carries the name and key of this moment, so a later rename leaves
// waiting runs as they are.
void World_Board::Run_Recorded(const Recorded_Run& run) {
    if (!Enabled()) return;
    ensure_identity();
    if (run.recording.size() > board::kMaxRecordingBytes) {
        app().log().error("board: the run's recording is larger than the board takes; it is not sent");
        return;
    }
    std::vector<board::Queued_Run> q = Queue();
    const size_t dropped = board::enqueue(q, {run.recording, run.digest, run.score, Name(), Player()});
    if (dropped)
        app().log().error(
            "board: " + std::to_string(board::kMaxQueued) + " runs or " + std::to_string(board::kMaxQueuedBytes >> 20) +
            " MiB of recordings wait already; the oldest waiting " +
            (dropped == 1 ? std::string("run was") : std::to_string(dropped) + " runs were") + " dropped");
    save_queue(q);
    app().log().debug("board: a run of " + std::to_string(run.score) + " waits to be sent");
    next_send_ = 0;
    backoff_ = 0;
}

void World_Board::update() {
    const double now = app().time().real;
    // Ten looks a second are plenty for a sender and a board on a screen; a frame of play
    // mostly reads nothing of the store here.
    if (now < next_look_) return;
    next_look_ = now + kLookEvery;
    engine::HttpUrl url;
    if (Enabled()) ensure_identity();
    // Sending and polling each have at most one request in flight and their own timer, so a slow
    // check does not hold up the next run.
    if (Enabled() && Address(url)) {
        if (!sending_ && now >= next_send_) send_next(now);
        if (!polling_ && now >= next_poll_) poll_next(now);
    }
    const engine::Canvas* c = records_canvas.get();
    const bool shown = c && c->is_active_and_enabled() && tab_ == Tab::World;
    // Asks when the world tab comes into view and again whenever the refresh time passes; a
    // negative next_refresh_ turns the timed part off.
    if (shown && (!was_shown_ || (next_refresh_ >= 0 && now >= next_refresh_))) Refresh();
    was_shown_ = shown;
    if (c && c->is_active_and_enabled()) update_view();
}

// Sends only the front run and leaves it queued until the server has accepted or refused it, so a
// run survives the game ending in between.
void World_Board::send_next(double now) {
    std::vector<board::Queued_Run> q = Queue();
    if (q.empty()) return;
    engine::HttpUrl url;
    if (!Address(url)) return;
    const board::Queued_Run& r = q.front();
    json body = {
        {"recording", r.recording}, {"digest", r.digest}, {"score", r.score}, {"name", r.name}, {"player", r.player}};
    sending_ = true;
    ++requests_;
    // The answer finds its run by digest, not by position: a run recorded meanwhile can push the
    // oldest one out of the queue.
    const std::string digest = r.digest;
    engine::Ref<World_Board> self(this);
    app().module<engine::Http>().request(url, "POST", "/v1/runs", body.dump(),
                                         [self, digest](const engine::HttpAnswer& a) {
                                             if (World_Board* b = self.get())
                                                 b->sent_answer(digest, a, b->app().time().real);
                                         });
    (void)now;
}

void World_Board::sent_answer(const std::string& digest, const engine::HttpAnswer& a, double now) {
    sending_ = false;
    --requests_;
    std::vector<board::Queued_Run> q = Queue();
    auto it = std::find_if(q.begin(), q.end(), [&](const board::Queued_Run& r) { return r.digest == digest; });
    // An accepted run leaves the queue even if the answer has no usable id; it then goes
    // unfollowed rather than being sent twice.
    if (a.status == 202) {
        const json j = json::parse(a.body, nullptr, false);
        if (it != q.end()) q.erase(it);
        save_queue(q);
        if (j.is_object() && j.contains("id") && j["id"].is_number_integer()) {
            std::vector<int64_t> ids = Sent();
            ids.push_back(j["id"].get<int64_t>());
            while (ids.size() > board::kMaxSent) ids.erase(ids.begin());
            save_sent(ids);
            polls_.resize(ids.size(), 0);
            next_poll_ = now + kPollEvery;
        }
        backoff_ = 0;
        next_send_ = now;
        last_error_.clear();
        app().log().debug("board: a run was sent and waits for its check");
        return;
    }
    // 408 and 429 speak of timing, not of the run, so they fall through to the backoff below, as
    // do 5xx, status 0 and other unexpected codes. There the run stays queued, with no limit on
    // tries.
    if (a.status >= 400 && a.status < 500 && a.status != 429 && a.status != 408) {
        // Refused for good: sending it again would be refused again.
        if (it != q.end()) q.erase(it);
        save_queue(q);
        last_error_ = "the board refused a run (" + std::to_string(a.status) + ": " + reason_of(a) + ")";
        app().log().error("board: " + last_error_ + "; it is dropped");
        next_send_ = now;
        return;
    }
    backoff_ = backoff_ <= 0 ? kFirstBackoff : std::min(backoff_ * 2, kMostBackoff);
    next_send_ = now + backoff_;
    last_error_ = a.status == 0 ? "no answer from the world board (" + a.error + ")"
                                : "the world board is busy (" + std::to_string(a.status) + ")";
    app().log().debug("board: " + last_error_ + "; the run waits");
}

void World_Board::poll_next(double now) {
    std::vector<int64_t> ids = Sent();
    if (ids.empty()) return;
    // The counts are matched to the ids by index and are not stored, so they begin again at 0
    // after a restart.
    polls_.resize(ids.size(), 0);
    // One run is asked about per call, in turn: with three ids poll_at_ goes 0, 1, 2 and back to
    // 0.
    if (poll_at_ >= ids.size()) poll_at_ = 0;
    const size_t at = poll_at_++;
    if (polls_[at] >= kMostPolls) {
        // Followed long enough: the board decides without the player watching.
        ids.erase(ids.begin() + long(at));
        polls_.erase(polls_.begin() + long(at));
        save_sent(ids);
        return;
    }
    // Counted before the ask, so asks that get no answer use up the limit too.
    ++polls_[at];
    engine::HttpUrl url;
    if (!Address(url)) return;
    polling_ = true;
    ++requests_;
    const int64_t id = ids[at];
    engine::Ref<World_Board> self(this);
    app().module<engine::Http>().request(
        url, "GET", "/v1/runs/" + std::to_string(id), "", [self, id](const engine::HttpAnswer& a) {
            World_Board* b = self.get();
            if (!b) return;
            b->polling_ = false;
            --b->requests_;
            b->next_poll_ = b->app().time().real + kPollEvery;
            const json j = json::parse(a.body, nullptr, false);
            const bool gone = a.status == 404;
            const std::string state = a.status == 200 && j.is_object() && j.contains("state") && j["state"].is_string()
                                          ? j["state"].get<std::string>()
                                          : "";
            // A failed ask or any other state keeps the run followed; a 404 ends it just as a
            // verdict does.
            if (!gone && state != "verified" && state != "refused") return;
            // The list may have changed while the ask was under way, so it is read again and
            // searched by id instead of trusting the old index.
            std::vector<int64_t> now_ids = b->Sent();
            auto it = std::find(now_ids.begin(), now_ids.end(), id);
            if (it == now_ids.end()) return;
            if (size_t(it - now_ids.begin()) < b->polls_.size())
                b->polls_.erase(b->polls_.begin() + (it - now_ids.begin()));
            now_ids.erase(it);
            b->save_sent(now_ids);
            if (state == "refused")
                b->app().log().error("board: run " + std::to_string(id) + " was refused by the board's check");
            if (state == "verified") b->Refresh();
        });
    (void)now;
}

void World_Board::Refresh() {
    // Set before the checks below, so a skipped ask also waits a full interval rather than being
    // tried at each look.
    next_refresh_ = app().time().real + kRefreshEvery;
    engine::HttpUrl url;
    if (!Enabled() || !Address(url) || loading_) return;
    loading_ = true;
    ++requests_;
    const std::string period = period_;
    std::string path = "/v1/top?period=" + period;
    const std::string key = Player();
    if (board::valid_player_key(key)) path += "&player=" + key;
    engine::Ref<World_Board> self(this);
    app().module<engine::Http>().request(url, "GET", path, "", [self, period](const engine::HttpAnswer& a) {
        if (World_Board* b = self.get()) b->top_answer(period, a);
    });
}

void World_Board::top_answer(const std::string& period, const engine::HttpAnswer& a) {
    loading_ = false;
    --requests_;
    const json j = json::parse(a.body, nullptr, false);
    if (a.status != 200 || !j.is_object() || !j.contains("runs") || !j["runs"].is_array()) {
        shown_ = nullptr;
        last_error_ = a.status == 0 ? "no answer from the world board (" + a.error + ")"
                                    : "the world board answered " + std::to_string(a.status);
    } else {
        json runs = json::array();
        for (const json& r : j["runs"]) {
            // Malformed rows are skipped without using up a place: if the second of twelve runs is
            // bad, the first and the third to eleventh are kept.
            if (runs.size() >= kShownRows) break;
            if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("score") ||
                !r["score"].is_number_integer())
                continue;
            // Only fields checked above are copied, so update_view() can read them without checks
            // of its own.
            runs.push_back({{"name", r["name"]}, {"score", r["score"]}});
        }
        const json rank = j.contains("rank") && j["rank"].is_number_integer() ? j["rank"] : json(nullptr);
        shown_ = {{"period", period}, {"runs", runs}, {"rank", rank}};
        // rfind at position 0 tests for a prefix. A good answer clears the messages about an
        // unreachable board, while one about a refused run or a busy board stays.
        if (last_error_.rfind("no answer", 0) == 0 || last_error_.rfind("the world board answered", 0) == 0)
            last_error_.clear();
    }
    // The player chose another period while this ask was under way, and Refresh() was turned away
    // by loading_; it is clear now, so the right period is fetched.
    if (period != period_) Refresh();
    update_view();
}

void World_Board::Show_Tab(Tab t) {
    tab_ = t;
    if (t == Tab::World) Refresh();
    update_view();
}

void World_Board::Choose_Period(const std::string& period) {
    // period_ goes into the request path unescaped, so words outside kPeriods are ignored.
    if (std::find(std::begin(kPeriods), std::end(kPeriods), period) == std::end(kPeriods)) return;
    period_ = period;
    Refresh();
    update_view();
}

// A request in flight counts even after the board is switched off. Waiting runs do not count while
// the board is off or has no usable address, since nothing would move them and a caller could wait
// for good.
bool World_Board::Idle() const {
    if (requests_ > 0) return false;
    if (!Enabled()) return true;
    engine::HttpUrl url;
    if (!Address(url)) return true;
    return Queue().empty() && Sent().empty();
}

void World_Board::update_view() {
    const bool world = tab_ == Tab::World;
    engine::HttpUrl url;
    const bool on = Enabled(), addressed = Address(url);
    const bool answered = on && addressed && shown_.is_object();
    // The first match wins. A standing error keeps the view at NoAnswer during a new ask, so the
    // text does not flicker to Loading at each refresh.
    if (!on) view_ = View::Off;
    else if (!addressed) view_ = View::NoAddress;
    else if (answered) view_ = View::Shown;
    else if (loading_ && last_error_.empty()) view_ = View::Loading;
    else view_ = View::NoAnswer;

    // The world's rows stand where the player's own runs do; without a board the player's own
    // runs stay in view under the one line that says why.
    show(go_world, world);
    show(local_list, !world || !answered);
    show(local_stats, !world);
    show(go_switch, world);
    // The periods stand where the list's column names do: only over the world's rows.
    for (const auto& b : period_buttons)
        if (engine::Button* x = b.get()) show(engine::Ref<engine::Object>(&x->object()), world && answered);
    // Rows past the end of the answer are hidden: with 3 runs and 10 rows, indexes 3 to 9 are
    // switched off.
    for (size_t i = 0; i < rows.size(); ++i) {
        const json* r = answered && i < shown_["runs"].size() ? &shown_["runs"][i] : nullptr;
        show(rows[i].root, r != nullptr);
        if (!r) continue;
        set(rows[i].txt_rank, std::to_string(i + 1));
        set(rows[i].txt_name, (*r)["name"].get<std::string>());
        set(rows[i].txt_score, std::to_string((*r)["score"].get<int64_t>()));
    }
    const size_t waiting = Queue().size() + Sent().size();
    std::string status;
    switch (view_) {
        case View::Off: status = "THE WORLD BOARD IS OFF: SWITCH IT ON BELOW"; break;
        case View::NoAddress: status = "NO BOARD ADDRESS: START THE GAME WITH --board URL"; break;
        case View::Loading: status = "ASKING THE WORLD BOARD..."; break;
        case View::NoAnswer: status = "NO ANSWER FROM THE WORLD BOARD"; break;
        case View::Shown: {
            // Without a rank, an empty list and a list that lacks this player get different words.
            const json& rank = shown_["rank"];
            status = rank.is_number_integer() ? "YOUR PLACE: " + std::to_string(rank.get<int64_t>())
                                              : std::string(shown_["runs"].empty() ? "NO RUNS ON THIS BOARD YET"
                                                                                   : "YOU HAVE NO PLACE HERE YET");
            break;
        }
    }
    if (on && waiting > 0)
        status += "\n" + std::to_string(waiting) +
                  (waiting == 1 ? " RUN WAITING FOR ITS CHECK" : " RUNS WAITING FOR THEIR CHECK");
    set(txt_status, status);
    set(txt_switch, std::string("WORLD BOARD: ") + (on ? "ON" : "OFF"));
    const std::string name = Name();
    set(txt_sends, "SENDS YOUR SCORE, THE RUN'S RECORDING, YOUR NAME" + (name.empty() ? "" : " (" + name + ")") +
                       "\nAND A RANDOM PLAYER KEY, MADE WHEN YOU SWITCH IT ON");
    const char* const labels[] = {"TODAY", "THIS WEEK", "ALL TIME"};
    for (size_t i = 0; i < period_texts.size() && i < std::size(kPeriods); ++i)
        set(period_texts[i], period_ == kPeriods[i] ? std::string("[ ") + labels[i] + " ]" : labels[i]);
    set(txt_tabMine, world ? "YOURS" : "[ YOURS ]");
    set(txt_tabWorld, world ? "[ WORLD ]" : "WORLD");
}

json World_Board::State() const {
    engine::HttpUrl url;
    // Indexed by the value of view_, so the order here has to follow the View enumerators. The
    // player key is reported only as valid or not, and its text stays out of the result.
    const char* const views[] = {"off", "no_address", "loading", "no_answer", "shown"};
    json s = {{"enabled", Enabled()},
              {"url", app().store().get_text(board::kUrlKey)},
              {"address_ok", Address(url)},
              {"name", Name()},
              {"player_key_ok", board::valid_player_key(Player())},
              {"queue", Queue().size()},
              {"sent", Sent().size()},
              {"in_flight", requests_},
              {"last_error", last_error_},
              {"tab", tab_ == Tab::World ? "world" : "mine"},
              {"period", period_},
              {"view", views[int(view_)]},
              {"shown", shown_}};
    if (const engine::Text* t = txt_status.get()) s["status"] = t->text;
    return s;
}

}  // namespace rimshot
