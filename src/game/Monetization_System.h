#pragma once
// The rewards hub: asks the platform's rewarded-video service for a video and announces a video
// watched to the end, on one list for the continue of a run and on another for skin videos; it
// keeps the rating state and its one-day timer in the settings store, and it holds the game's
// outbound links. One hub lives for the whole application, so everything that subscribes to it
// once (the endless controller of every load, the reward counters) reaches the same lists.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace rimshot {

class Reward_Skin;

namespace reward_keys {
/// Marks the hub's first run.
inline constexpr const char* kMonetization = "MONETIZATION";
}  // namespace reward_keys

class Monetization_System : public engine::Component {
public:
    /// A continue video was watched to the end.
    using RewardVideoDel = void();
    /// A skin video was watched to the end; the argument is the reward it was asked for.
    using RewardVideoDelSkin = void(Reward_Skin*);

    /// The answer of a native yes/no alert.
    enum class DialogInterface : int { Positive = -1, Negative = -2, Neutral = -3 };

    /// The live hub: the one made first (later ones remove themselves).
    static inline engine::Ref<Monetization_System> instance;

    engine::Signal<> OnRewardFinish;
    engine::Signal<Reward_Skin*> OnRewardFinish_Skins;

    /// The addresses the game may open, as configured: the build settings unless the scene (or
    /// a test) sets others before the first frame, when they are checked; one that fails the
    /// check is refused with one log line and counts as unset from then on.
    std::string url_GamePage;
    std::string url_MakerPage;
    /// Announced by the privacy button while no maker's page is set: the game's own privacy
    /// notice shows (the rewards feature subscribes it).
    engine::Signal<> OnPrivacyNotice;

    /// Seconds in one rating day.
    static constexpr long long kDaySeconds = 86400;

    Monetization_System();
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    // ---- rewarded videos
    /// Asks for one video to continue the ended run; a video watched to the end announces
    /// OnRewardFinish. `not_watched` (optional) runs instead when it failed or was skipped.
    void Show_RewardVideo(std::function<void()> not_watched = {});
    /// Asks for one video for `reward`; watched to the end, it announces OnRewardFinish_Skins(reward).
    void Show_RewardVideoSkin(Reward_Skin* reward);

    // ---- rating
    bool Is_Rated() const;
    /// Stores that the player has confirmed a rating.
    void Set_Rated();
    /// True when a whole day has passed since the rating day began; then a new one begins.
    bool ReadyToRate();
    /// A new rating day begins now.
    void ResetRateTimer();

    // ---- links
    /// The game's page, for a five-star rating; nothing while it is unset.
    void Open_GamePage();
    /// The maker's page, from the menu's privacy button; while it is unset, the game's own
    /// privacy notice instead.
    void TO_Privacy();
    /// Buttons the scene may bind: each opens the maker's page (nothing while it is unset).
    void TO_FB_Vorsande();
    void TO_TW_Vorsande();
    void TO_INSTAGRAM_Vorsande();
    void TO_WEB_Vorsande();
    void TO_Tindrelo();
    /// Answer of a native alert: Positive opens the maker's page, any other answer nothing.
    void ShowAlertAction(DialogInterface w);

    /// The checked addresses ("" when unset or refused).
    const std::string& Game_Page() const { return game_page_; }
    const std::string& Maker_Page() const { return maker_page_; }

private:
    void Check_Links();
    void Open_MakerPage();
    void Open(const std::string& url);

    std::string game_page_;
    std::string maker_page_;
};

}  // namespace rimshot
