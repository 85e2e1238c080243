#pragma once
// The UI canvas: screen-space canvases drawn after the world, laid out in reference units,
// with images, texts, masks, groups and buttons. UiSystem is the app module that dispatches
// the pointer to buttons (frame step 1) and draws the canvases as the renderer's overlay pass.
//
// Which element takes a press: the topmost raycast target under the pointer, where topmost is
// the one drawn last (higher canvas sort order, then later sibling, then deeper child). The
// press goes to that element's nearest enabled Button (itself or an ancestor). A button that
// is not interactable (itself or through a CanvasGroup) swallows the press without clicking;
// nothing below it gets the press either. A click is announced on release when the release
// lands on the same button the press went to.
//
// A press inside a ScrollRect's viewport also goes to that scroll view. Once it moves further
// than the view's threshold it becomes a drag: the button lets go (it never clicks, and stops
// looking pressed) and the list follows the pointer until the release. The mouse wheel scrolls
// the scroll view under the pointer.
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect_transform.h"
#include "engine/ui/ui_scroll.h"

namespace engine {

class Renderer;

class UiSystem : public Module {
public:
    /// Made by app.module<UiSystem>() (the first UI component makes it too).
    explicit UiSystem(App& app);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Frame step 1: hit tests this frame's press and release and announces clicks.
    void after_input() override;
    /// Frame step 7: makes sure the renderer calls the UI's pass (drawing happens there).
    void draw() override;
    void shutdown() override;

    // ---- input switch -------------------------------------------------------------------
    /// Off: no element receives a press, and a press already held clicks nothing on release.
    void set_input_enabled(bool on);
    bool input_enabled() const { return input_enabled_; }

    // ---- hit tests (any time; the answers use the layout as it is now) --------------------
    /// The topmost raycast-target graphic under a screen point (pixels, top-left origin).
    Graphic* raycast(Vec2 px);
    /// The button a press at `px` would go to (it may be non-interactable and swallow it),
    /// or nullptr when the press would land on no button.
    Button* button_at(Vec2 px);
    /// Whether a press at `px` would land on a raycast target of some canvas.
    bool is_over_ui(Vec2 px) { return raycast(px) != nullptr; }
    /// Whether this frame's press landed on the UI (false while input is switched off), so
    /// the world can leave that press alone.
    bool press_on_ui() const { return press_on_ui_; }
    /// The button the current press went to, while the pointer is held (else nullptr).
    Button* pressed_button() const { return pressed_.get(); }
    /// The scroll view the current press is dragging, or nullptr.
    ScrollRect* dragged_scroll() const;
    /// The nearest enabled scroll view holding `o` (itself or an ancestor on its canvas), or nullptr.
    ScrollRect* scroll_for(const Object& o) const;

    // ---- queries for tools and the scenario driver ----------------------------------------
    /// Every live button, active or not, in object creation order (pointers valid this frame).
    std::vector<Button*> buttons() const;
    /// The first button on a live object of that name (active or not), or nullptr.
    Button* find_button(std::string_view object_name) const;
    /// Of `candidates`, the one a finger would hit where they overlap: the one whose graphics
    /// are drawn last (higher canvas, later sibling, deeper child); nullptr when none is drawn.
    Button* topmost(const std::vector<Button*>& candidates);
    /// The button's screen bounds and centre in pixels (its object's RectTransform).
    Rect screen_rect(const Button& b) const;
    Vec2 screen_center(const Button& b) const;
    /// Enabled, on an active object, on an enabled root canvas.
    bool is_active(const Button& b) const;
    /// Active, and its alpha with every group alpha above it is above zero.
    bool is_visible(const Button& b) const;
    /// Its own flag and every CanvasGroup above it allow presses.
    bool is_interactable(const Button& b) const;
    /// The product of the enabled CanvasGroup alphas on the object and above it.
    float group_alpha(const Object& o) const;
    /// What a player reads or presses on the screen now: every text the last overlay pass drew
    /// (the bounds of its glyphs) and every visible, interactable button (its rectangle), each
    /// cut to the masks and lists around it; a button scrolled out of its list is left out, as
    /// is anything fainter than kShownAlpha. Screen pixels.
    struct Shown {
        const Object* object = nullptr;
        Rect rect;
        bool button = false;
    };
    static constexpr float kShownAlpha = 0.02f;
    std::vector<Shown> shown_elements();

    // ---- drawing ------------------------------------------------------------------------
    /// Draws every enabled root canvas in order (the renderer's overlay pass).
    void draw_overlay(Renderer& r);
    /// Graphics drawn by the last overlay pass.
    int graphics_drawn() const { return graphics_drawn_; }

private:
    friend class UiComponent;
    friend class RectTransform;
    friend class Canvas;

    struct Node {
        uint64_t object_key = 0;
        uint32_t slot = 0;
        Ref<RectTransform> rect;
        Ref<Canvas> canvas;
        Ref<CanvasScaler> scaler;
        Ref<CanvasGroup> group;
        Ref<Graphic> graphic;
        Ref<Button> button;
        Ref<Mask> mask;
        Ref<ScrollRect> scroll;
    };
    // One entry of the frame's draw list, in draw order. Pointers live only until the list is
    // rebuilt (it is, before every use).
    struct Item {
        enum class Kind : uint8_t { graphic, push_clip, pop_clip } kind;
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;
        float alpha = 1;
        float canvas_scale = 1;
        int clip = -1;        // innermost mask around it (index into clips_), -1 none
        bool blocks = true;   // every group above lets presses land
        bool visible = true;  // drawn (a hidden mask graphic still takes presses)
    };
    struct Clip {
        Rect rect;  // screen pixels, already intersected with the enclosing clip
        int parent;
    };

    void register_component(UiComponent* c);
    void unregister_component(UiComponent* c);
    void ensure_nodes() const;
    const Node* node_for(const Object& o) const;
    uint64_t next_stamp() const { return ++stamp_; }
    // While a pass runs (a hit test or the overlay) no game code runs, so a layout checked once
    // in the pass holds for the rest of it. Passes nest; 0 means "none running".
    struct Pass {
        explicit Pass(UiSystem& s) : sys(s), outer(s.pass_ == 0) {
            if (outer) s.pass_ = ++s.pass_counter_;
        }
        ~Pass() {
            if (outer) sys.pass_ = 0;
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        UiSystem& sys;
        bool outer;
    };
    uint64_t pass() const { return pass_; }
    uint64_t next_sequence() { return ++sequence_; }
    /// The layout `o`'s rectangle is placed in; `key` names whose it is.
    const UiLayout& parent_layout(const Object& o, uint64_t& key) const;
    /// The root canvas `o` is laid out on (itself included), or nullptr.
    Canvas* root_canvas_of(const Object& o) const;
    const UiLayout& screen_layout() const;

    void rebuild_items();
    void walk(Object& o, float alpha, bool blocks, int clip, float canvas_scale);
    int hit_item(Vec2 px) const;
    Button* button_for(const Object& o) const;
    bool groups_interactable(const Object& o) const;
    const Graphic* graphic_of(const Button& b) const;
    void press(Vec2 px);
    void release(Vec2 px);
    void clear_press();
    void clear_scroll();
    /// The held pointer's turn for the scroll view it went down on (drag start and follow).
    void follow_scroll(const Pointer& p);
    void refresh_button_tints();
    void hook_renderer();

    App& app_;
    bool input_enabled_ = true;
    bool press_on_ui_ = false;
    Ref<Button> pressed_;
    Ref<ScrollRect> scroll_press_;  // the scroll view under the held press, dragging or not

    mutable std::vector<Ref<UiComponent>> registered_;  // dead entries go at the next rebuild
    uint64_t structure_version_ = 1;
    mutable uint64_t nodes_version_ = 0;
    mutable std::vector<Node> nodes_;
    mutable std::vector<int32_t> node_of_slot_;
    mutable uint64_t stamp_ = 0;
    uint64_t pass_ = 0;
    uint64_t pass_counter_ = 0;
    uint64_t sequence_ = 0;
    mutable UiLayout screen_cache_;
    mutable int screen_cache_w_ = -1, screen_cache_h_ = -1;

    std::vector<Canvas*> canvases_;  // rebuilt with the draw list
    std::vector<Item> items_;
    std::vector<Clip> clips_;
    int graphics_drawn_ = 0;
    uint64_t last_overlay_pass_ = 0;
    Renderer* hooked_ = nullptr;
};

}  // namespace engine
