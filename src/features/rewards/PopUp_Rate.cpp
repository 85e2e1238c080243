/*
 * Turns a tapped star into a level and acts on it when OK is pressed. A star's handler stores the
 * level and relights the row, and the level outlives hiding, so the next showing opens with it. OK
 * processes the level before it hides the popup, while close only hides.
 */
#include "features/rewards/PopUp_Rate.h"

#include "engine/ui/ui.h"
#include "game/feedback/AudioManager.h"
#include "game/Monetization_System.h"
#include "game/Screen_Flow.h"

namespace rimshot {

namespace {
constexpr engine::Color kLit{1, 1, 1, 1};
}

PopUp_Rate::PopUp_Rate() {
    fade_in = {kFadeTime, engine::Ease::OutCubic};
    fade_out = {kFadeTime, engine::Ease::OutCubic};
    // OK clicks by itself; close stays silent.
    hide_clicks = false;
}

std::vector<engine::Button*> PopUp_Rate::Buttons() const {
    std::vector<engine::Button*> out{btnClose.get(), btnOk.get()};
    for (const auto& b : btnsStar) out.push_back(b.get());
    return out;
}

void PopUp_Rate::on_start() {
    On_Click(btnClose, [this] { Hide(); });
    On_Click(btnOk, [this] {
        Process();
        Hide();
        if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(1);
    });
    for (size_t i = 0; i < btnsStar.size(); ++i) {
        // The image list may be shorter than the button list or hold an empty reference; such a
        // star still takes taps.
        if (i < imgsStar.size())
            if (engine::Image* img = imgsStar[i].get()) {
                img->sprite = spriteInactive;
                img->color = colorInactive;
            }
        // Captured by value, so each handler keeps its own index after the loop moves on.
        const int star = int(i);
        On_Click(btnsStar[i], [this, star] { SetRateLevel(star); });
    }
}

void PopUp_Rate::SetRateLevel(int _i) {
    // Tapping the third star passes 2 and stores 3, so Light_Stars lights images 0 to 2 and dims
    // the rest.
    rateLevel = _i + 1;
    Light_Stars();
}

void PopUp_Rate::Light_Stars() {
    // One image per star button; the first rateLevel of them lit.
    for (size_t i = 0; i < btnsStar.size() && i < imgsStar.size(); ++i) {
        engine::Image* img = imgsStar[i].get();
        if (!img) continue;
        const bool lit = int(i) < rateLevel;
        img->sprite = lit ? spriteActive : spriteInactive;
        img->color = lit ? kLit : colorInactive;
    }
}

int PopUp_Rate::Stars_Lit() const {
    int n = 0;
    // Counts what the images really show instead of trusting rateLevel.
    for (const auto& ref : imgsStar)
        if (const engine::Image* img = ref.get()) n += img->sprite.texture == spriteActive.texture ? 1 : 0;
    return n;
}

void PopUp_Rate::Process() {
    if (rateLevel == 0) return;
    Monetization_System* hub = Monetization_System::instance.get();
    if (!hub) return;
    // Only the top rating goes on to the store page (when the build has one).
    if (rateLevel == int(btnsStar.size())) hub->Open_GamePage();
    // Reached from one star up, so a low rating counts as rated too.
    hub->Set_Rated();
}

void PopUp_Rate::Show() {
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
    if (Monetization_System* hub = Monetization_System::instance.get()) hub->ResetRateTimer();
}

void PopUp_Rate::Hide() { Hide_Base(); }

}  // namespace rimshot
