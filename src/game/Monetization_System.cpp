#include "game/Monetization_System.h"

#include <utility>

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/platform/clock.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/Outbound_Links.h"
#include "engine/ui/ui.h"

namespace rimshot {

namespace {

// A skin video's request: the reward it was asked for, until the service answers.
struct Skin_Request {
    Reward_Skin* reward;
    engine::Ref<Monetization_System> hub;

    void operator()(engine::VideoResult result) const {
        Monetization_System* h = hub.get();
        if (!h || result != engine::VideoResult::Finished) return;
        // Every reward counter hears it and keeps it only when it is the one that asked.
        h->OnRewardFinish_Skins.announce(reward);
    }
};

}  // namespace

Monetization_System::Monetization_System()
    : url_GamePage(links::Game_Page_Setting()), url_MakerPage(links::Maker_Page_Setting()) {}

void Monetization_System::on_create() {
    app().keep_alive(&object());
    if (instance && instance.get() != this) {
        // The first hub keeps its subscribers for the whole application.
        app().destroy(&object());
        return;
    }
    instance = this;
    engine::Store& st = app().store();
    if (st.has_key(reward_keys::kMonetization)) return;
    st.set_int(reward_keys::kMonetization, 1);
    // A store from before the hub may hold a rating and the day the statistics count from:
    // the first run only fills in what is missing, so neither is lost.
    if (!st.has_key(keys::kRated)) st.set_int(keys::kRated, 0);
    if (!st.has_key(keys::kLastPlayTime))
        st.set_text(keys::kLastPlayTime, engine::format_date_time(app().clock().now()));
}

void Monetization_System::on_destroy() {
    if (instance.get() == this) instance.reset();
}

void Monetization_System::on_start() {
    Check_Links();
    // The launch's own look at the rating day. The endless controller's day check reads and
    // moves the same stored time on its first frame, and the day counters rely on it seeing
    // the new day: the hub is made after the controller, so its first frame comes second and
    // this call only moves a time that the day check has left behind.
    ReadyToRate();
}

void Monetization_System::Check_Links() {
    auto check = [this](const std::string& configured, const char* what) {
        if (configured.empty()) return std::string();
        if (links::Is_Valid(configured)) return configured;
        app().log().debug(std::string("links: refused ") + what + " \"" + configured +
                          "\": not a plain https address; it stays unset");
        return std::string();
    };
    game_page_ = check(url_GamePage, "the game's page");
    maker_page_ = check(url_MakerPage, "the maker's page");
}

// ---------------------------------------------------------------- rewarded videos

void Monetization_System::Show_RewardVideo(std::function<void()> not_watched) {
    engine::Ref<Monetization_System> self(this);
    app().module<engine::Platform>().video().request(
        [self, not_watched = std::move(not_watched)](engine::VideoResult result) {
            if (result == engine::VideoResult::Finished) {
                if (Monetization_System* h = self.get()) h->OnRewardFinish.announce();
            } else if (not_watched) {
                not_watched();
            }
        },
        this);
}

void Monetization_System::Show_RewardVideoSkin(Reward_Skin* reward) {
    app().module<engine::Platform>().video().request(Skin_Request{reward, engine::Ref<Monetization_System>(this)},
                                                     this);
}

// ---------------------------------------------------------------- rating

bool Monetization_System::Is_Rated() const { return app().store().get_int(keys::kRated) == 1; }

void Monetization_System::Set_Rated() { app().store().set_int(keys::kRated, 1); }

bool Monetization_System::ReadyToRate() {
    // A missing or unreadable time reads as the earliest there is: long past.
    const engine::DateTime last = engine::parse_date_time(app().store().get_text(keys::kLastPlayTime));
    const long long days = engine::seconds_between(last, app().clock().now()) / kDaySeconds;
    if (days <= 0) return false;
    ResetRateTimer();
    return true;
}

void Monetization_System::ResetRateTimer() {
    app().store().set_text(keys::kLastPlayTime, engine::format_date_time(app().clock().now()));
}

// ---------------------------------------------------------------- links

void Monetization_System::Open(const std::string& url) {
    if (url.empty()) return;
    // Handed over as data: the opener applies the https rule once more and starts no shell.
    if (!app().module<engine::Platform>().urls().open(url)) app().log().debug("links: the system did not open " + url);
}

void Monetization_System::Open_GamePage() { Open(game_page_); }
void Monetization_System::Open_MakerPage() { Open(maker_page_); }

void Monetization_System::TO_Privacy() {
    if (!maker_page_.empty()) {
        Open_MakerPage();
        return;
    }
    OnPrivacyNotice.announce();
}

void Monetization_System::TO_FB_Vorsande() { Open_MakerPage(); }
void Monetization_System::TO_TW_Vorsande() { Open_MakerPage(); }
void Monetization_System::TO_INSTAGRAM_Vorsande() { Open_MakerPage(); }
void Monetization_System::TO_WEB_Vorsande() { Open_MakerPage(); }
void Monetization_System::TO_Tindrelo() { Open_MakerPage(); }

void Monetization_System::ShowAlertAction(DialogInterface w) {
    if (w == DialogInterface::Positive) Open_MakerPage();
}

}  // namespace rimshot
