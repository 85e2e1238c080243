#pragma once
// One running application: its objects, scenes, templates, time, input, randomness, modules
// (physics, tweens, drawing, UI, audio) and the frame loop. Everything happens on the thread
// that calls frame(). Only one application lives at a time in a process.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/core/time.h"

namespace engine {

class PhysicsWorld;
class TweenManager;
class Scheduler;
class Store;
class Clock;

/// A per-application service with hooks into the frame. Get or create one with App::module<T>().
class Module {
public:
    virtual ~Module() = default;
    /// Frame step 1, after the pointer has been sampled (UI hit tests, audio bookkeeping).
    virtual void after_input() {}
    /// Frame step 7, only on frames that draw.
    virtual void draw() {}
    /// Frame step 8, the frame's last: what the frame's callbacks asked for is known.
    virtual void end_frame() {}
    /// Called when the application shuts down, before objects are destroyed.
    virtual void shutdown() {}
};

using SceneBuilder = std::function<void(App&)>;
using TemplateBuilder = std::function<void(App&, Object& root)>;

class App {
public:
    explicit App(uint64_t seed = 1);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- objects ----
    /// Creates an object under `parent` (nullptr: scene root), at local position zero.
    Object* create_object(std::string name, Object* parent = nullptr);
    /// Marks the object and its children for destruction at the end of this frame.
    void destroy(Object* o);
    /// Destroys the object after `delay` seconds of game time (at the end of that frame).
    void destroy(Object* o, float delay);
    /// Marks one component for destruction at the end of this frame.
    void destroy(Component* c);
    /// The first active object of that name (in creation order), or nullptr.
    Object* find(std::string_view name) const;
    /// The first object of that name, active or not, or nullptr.
    Object* find_any(std::string_view name) const;
    /// The first live component of type T on an active object, or nullptr.
    template <class T>
    T* find_component() const {
        for (Object* o : objects_)
            if (!o->is_destroying() && o->active_in_hierarchy())
                if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    /// Keeps the object (and its children) alive across scene loads.
    void keep_alive(Object* o);
    /// Every live object in creation order (do not keep the pointers across frames).
    const std::vector<Object*>& objects() const { return objects_; }

    // ---- scenes and templates ----
    /// Registers (or replaces) the builder of the scene at a build index; call before loading it.
    void register_scene(int build_index, SceneBuilder b);
    /// Whether a scene is registered at that build index.
    bool has_scene(int build_index) const;
    /// Loads the scene at the end of this frame (the last request of a frame wins); an
    /// unregistered index is refused with one log line and the current scene stays.
    void load_scene(int build_index);
    /// Loads a scene at once (between frames only, checked: the runner's first scene); an
    /// unregistered index is refused like load_scene's. No scene load may start while a scene is
    /// being built or inside App::build (checked).
    void load_scene_now(int build_index);
    /// Build index of the loaded scene, -1 before the first.
    int scene_index() const { return scene_index_; }
    /// Announced with the build index after a scene load has built the new scene.
    Signal<int> on_scene_loaded;
    void register_template(std::string name, TemplateBuilder b);
    bool has_template(std::string_view name) const;
    /// Builds a template's tree as a new object under `parent` at local position `pos`; the
    /// creation callbacks run once the whole tree exists. nullptr for an unknown name.
    Object* instantiate(std::string_view name, Object* parent = nullptr, Vec3 pos = {});
    /// Builds objects directly: components added inside `fn` are created when it returns.
    void build(const std::function<void()>& fn);

    // ---- time and frames ----
    const Time& time() const { return time_; }
    /// The fastest game time may run: a scale above it is held there.
    static constexpr float kMaxTimeScale = 100.f;
    /// Sets the global time scale, held within 0..kMaxTimeScale; a scale that is not a finite
    /// number is ignored (one debug line), so game time never becomes NaN or runs away.
    void set_time_scale(float s);
    float time_scale() const { return time_.time_scale; }
    void set_fixed_step(float s);
    void set_target_fps(int fps) { time_.target_fps = fps; }
    void set_max_steps_per_frame(int n) { time_.max_steps_per_frame = n; }
    /// Stops (or restarts) the physics steps alone; frames, timers and tweens go on.
    void set_physics_paused(bool p) { physics_paused_ = p; }
    bool physics_paused() const { return physics_paused_; }
    /// Runs one whole frame of `real_dt` seconds; draws when `draw` is true.
    void frame(float real_dt, bool draw = false);
    /// Whether the frame being run (or the last one) is drawn: work only the picture needs
    /// (particles) can wait while frames go undrawn, and catch up when one is drawn.
    bool frame_drawn() const { return frame_drawn_; }
    /// Runs the draw step alone (for a screenshot between frames).
    void draw_now();

    // ---- services ----
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Random& random() { return random_; }
    /// A seed for a random stream of its own (the particles' emitters take one each, in the
    /// order they are made), drawn from the application's seed and never from random(), so
    /// what only the picture draws leaves the game's draws alone.
    uint64_t next_stream_seed();
    Log& log() { return log_; }
    PhysicsWorld& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    Scheduler& scheduler() { return *scheduler_; }
    /// The settings store and clock, owned by the runner (they outlive a restart).
    Store& store() const { return *store_; }
    Clock& clock() const { return *clock_; }
    void set_store(Store* s) { store_ = s; }
    void set_clock(Clock* c) { clock_ = c; }
    bool has_store() const { return store_ != nullptr; }
    /// Screen size in pixels (the drawable, or the headless screen).
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }
    void set_screen_size(int w, int h) {
        screen_w_ = w;
        screen_h_ = h;
    }
    /// The screen's safe area: the insets (screen pixels) that a notch, rounded corners or a
    /// home bar cover. Canvases lay their children out inside them.
    const Insets& safe_area() const { return safe_area_; }
    /// Takes the insets as they are where each is finite and the four leave at least half the
    /// screen each way; anything else is refused (false) and the old insets stay.
    bool set_safe_area(const Insets& in);
    /// The screen without its insets (pixels, origin top-left).
    Rect safe_rect() const;
    /// Asks the runner to end the application after this frame.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    /// The module of type T, created on first use (T needs a constructor taking App&).
    template <class T>
    T& module() {
        const void* key = &module_key<T>;
        for (auto& [k, m] : modules_)
            if (k == key) return static_cast<T&>(*m);
        auto m = std::make_unique<T>(*this);
        T& ref = *m;
        modules_.emplace_back(key, std::move(m));
        return ref;
    }
    template <class T>
    T* find_module() const {
        const void* key = &module_key<T>;
        for (auto& [k, m] : modules_)
            if (k == key) return static_cast<T*>(m.get());
        return nullptr;
    }

    /// Ends the application: modules shut down, every object is destroyed (callbacks run).
    void shutdown();

private:
    friend class Object;
    friend class Component;
    template <class T>
    static inline const char module_key = 0;

    void queue_create(Component* c);
    void run_created(Component* c);
    void flush_destroyed();
    void run_listed(std::vector<Component*>& list, bool Component::*has, void (Component::*call)());
    static void list_started(std::vector<Component*>& list, Component* c);
    void do_scene_load(int index);
    void build_scene(int index);
    void end_build();

    Time time_;
    Input input_;
    Random random_;
    uint64_t stream_seed_ = 0;  // the application's seed, mixed; advanced by next_stream_seed
    bool frame_drawn_ = false;
    Log log_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::pair<const void*, std::unique_ptr<Module>>> modules_;
    Store* store_ = nullptr;
    Clock* clock_ = nullptr;

    std::vector<std::unique_ptr<Object>> owned_;  // every object, creation order
    std::vector<Object*> objects_;                // the same, as plain pointers
    std::vector<Component*> components_;          // every live component, creation order
    // The frame's work lists, each in creation order: components still waiting for their first
    // frame, and started ones whose every-frame / physics-step callback does something.
    std::vector<Component*> to_start_;
    // Set whenever a component may have become ready to start (created, enabled, or its object
    // made active): until then nothing waiting in to_start_ can start.
    bool may_start_ = false;
    std::vector<Component*> updating_;
    std::vector<Component*> stepping_;
    std::vector<Component*> pending_create_;  // added during a build
    int build_depth_ = 0;
    bool loading_scene_ = false;  // inside do_scene_load: one scene is built at a time
    bool in_frame_ = false;       // inside frame(): load_scene_now is refused there
    bool has_marked_ = false;
    // What destroy() marked since the last flush: objects (each of a marked subtree) and single
    // components, so the flush looks only at them.
    std::vector<Object*> marked_objects_;
    std::vector<Component*> marked_components_;
    struct DelayedDestroy {
        Ref<Object> obj;
        double due;
    };
    std::vector<DelayedDestroy> delayed_destroy_;
    std::vector<std::pair<int, SceneBuilder>> scenes_;
    std::vector<std::pair<std::string, TemplateBuilder>> templates_;
    int scene_index_ = -1;
    int pending_scene_ = -1;
    bool physics_paused_ = false;
    bool quit_requested_ = false;
    bool shut_down_ = false;
    double physics_acc_ = 0;
    uint64_t next_order_ = 1;
    uint64_t next_object_seq_ = 1;
    int screen_w_ = 1080, screen_h_ = 1920;
    Insets safe_area_;
};

}  // namespace engine
