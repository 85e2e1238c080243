#pragma once
// The common base of the canvas components: each one announces itself to the application's
// UiSystem when it is created and leaves when it is destroyed, so the canvas never has to ask
// every object what it carries.
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class RectTransform;
class UiSystem;

class UiComponent : public Component {
public:
    enum class Kind : uint8_t { rect, canvas, scaler, group, graphic, button, mask, scroll };
    /// Which canvas role this component plays (fixed at construction).
    Kind ui_kind() const { return kind_; }
    /// The RectTransform on this component's object, or nullptr (do not keep it past the frame).
    RectTransform* rect_transform() const;

    /// Joins the UI system; a graphic or mask also gets a RectTransform if its object has none.
    /// A subclass that overrides this calls it first.
    void on_create() override;
    /// Leaves the UI system. A subclass that overrides this calls it too.
    void on_destroy() override;

protected:
    explicit UiComponent(Kind k) : kind_(k) {}
    /// The application's UI system (created on first use).
    UiSystem& ui() const;

private:
    Kind kind_;
    mutable UiSystem* ui_ = nullptr;
};

}  // namespace engine
