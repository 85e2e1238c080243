#include "features/progression/Reward_Skin.h"

#include <limits>
#include <string>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/Skin_Controller.h"
#include "features/progression/Skin_UI.h"
#include "game/Monetization_System.h"

namespace rimshot {

void Reward_Skin::on_create() {
    if (ID.empty()) return;
    engine::Store& st = app().store();
    if (!st.has_key(ID)) st.set_int(ID, 0);
}

void Reward_Skin::on_start() {
    count = ID.empty() ? 0 : app().store().get_int(ID);
    // Nobody watches fewer than no videos: a damaged value counts from 0 (and is written over
    // by the next video).
    if (count < 0) {
        app().log().debug("rewards: stored video count " + ID + " = " + std::to_string(count) +
                          " is below 0; counting from 0");
        count = 0;
    }
    if (subscribed_) return;
    if (Monetization_System* hub = Monetization_System::instance.get()) {
        hub->OnRewardFinish_Skins.add(this, &Reward_Skin::On_RewardFinish);
        subscribed_ = true;
    }
}

void Reward_Skin::on_destroy() {
    if (!subscribed_) return;
    if (Monetization_System* hub = Monetization_System::instance.get())
        hub->OnRewardFinish_Skins.remove(this, &Reward_Skin::On_RewardFinish);
}

void Reward_Skin::On_RewardFinish(Reward_Skin* reward) {
    // Every counter hears every skin video; only the one it was asked for counts it.
    if (reward == this) Complete();
}

void Reward_Skin::Process() {
    if (Monetization_System* hub = Monetization_System::instance.get()) hub->Show_RewardVideoSkin(this);
}

void Reward_Skin::Complete() {
    // The count only grows, and stops growing where an integer ends.
    if (count < std::numeric_limits<int32_t>::max()) ++count;
    if (!ID.empty()) app().store().set_int(ID, count);
    if (count < max) {
        OnRewardUpdate.announce(this);
        return;
    }
    // Earned by video: the registry alone, so it is no challenge unlock and no goal.
    const Skin_UI* ui = object().get_component<Skin_UI>();
    if (Skin_Controller* reg = Skin_Controller::instance.get(); reg && ui) reg->Unlock(ui->ID_skin);
    OnRewardComplete.announce(this);
}

}  // namespace rimshot
