#pragma once
// Particle emitters: bursts at given times, continuous emission, random start speed and size,
// colour over life, gravity, point or circle shapes, world or local simulation. Advanced on
// game time in update(); drawn by the renderer's world pass. Each emitter draws from a random
// stream of its own (seeded from the app's seed in the order emitters are made), never from
// app.random(), so the particles leave the game's draws alone. While frames go undrawn
// (App::frame_drawn), update() and the controls only note what happened, in order; the first
// draw or look at the particles plays those notes through, so a drawn frame shows exactly what
// an emitter stepped every frame would show.
#include <vector>

#include "engine/core/random.h"
#include "engine/gfx/sprite.h"

namespace engine {

class ParticleEmitter : public Drawable {
public:
    struct Burst {
        float time = 0;  ///< seconds after play()
        int count = 1;
    };
    enum class Shape { Point, Circle };
    enum class Space { World, Local };

    // ---- settings (set them before play) ------------------------------------------------
    float duration = 1;         ///< length of one emission cycle in seconds
    bool looping = false;       ///< repeat the cycle (bursts fire again each cycle)
    bool play_on_start = true;  ///< starts playing on its first frame
    float rate = 0;             ///< continuous particles per second
    std::vector<Burst> bursts;
    int max_particles = 500;
    float lifetime_min = 1, lifetime_max = 1;              ///< seconds
    float speed_min = 1, speed_max = 1;                    ///< world units per second
    float size_min = 0.2f, size_max = 0.2f;                ///< world units across
    float rotation_speed_min = 0, rotation_speed_max = 0;  ///< degrees per second
    Color start_color{1, 1, 1, 1};
    /// Colour over life: start_color × lerp(over_life_start, over_life_end, age / lifetime).
    Color over_life_start{1, 1, 1, 1};
    Color over_life_end{1, 1, 1, 1};
    /// Size multiplier at the end of life (1: constant size).
    float end_size_scale = 1;
    /// Downward acceleration in world units per second².
    float gravity = 0;
    Shape shape = Shape::Point;
    float radius = 0.5f;          ///< circle shape radius (world units)
    bool emit_from_edge = false;  ///< circle: start on the rim instead of inside
    /// Direction range in degrees (0 = +x, 90 = up); point shapes pick within it, circle
    /// shapes move outward from the centre.
    float angle_min = 0, angle_max = 360;
    Space space = Space::World;
    /// The particle picture; an invalid sprite draws a soft round dot.
    Sprite sprite;
    MaterialRef material;  ///< optional shared tint (and blend) for the particles

    // ---- control --------------------------------------------------------------------------
    /// Starts a new cycle (clears no live particles); children's emitters play too.
    void play(bool with_children = true);
    /// Stops emitting; live particles finish their lives. With clear, they vanish at once.
    void stop(bool with_children = true, bool clear = false);
    /// Emits `count` particles now.
    void emit(int count);
    /// Emitting, or particles still alive.
    bool is_playing() const;
    bool is_emitting() const;
    int particle_count() const;
    /// Advances the simulation by dt seconds (update() does it with the game delta). The work
    /// is bounded whatever dt is: a step spanning many cycles emits a few cycles' worth, and a
    /// step that is not a finite positive number does nothing.
    void simulate(float dt);

    struct Particle {
        Vec2 pos;  ///< world (Space::World) or emitter-local (Space::Local) units
        Vec2 vel;
        float age = 0, lifetime = 1;
        float size = 0.2f;
        float rotation = 0, spin = 0;
    };
    const std::vector<Particle>& particles() const;
    /// Notes waiting for the next draw (frames stepped undrawn, controls since); 0 once caught up.
    size_t pending_notes() const { return pending_.size(); }

    void on_create() override;
    void on_start() override;
    void update() override;
    void draw(Renderer& r, const Camera& cam) override;

private:
    // What happened while undrawn, in order: `count` steps of `dt`, or a control.
    struct Note {
        enum class Kind : uint8_t { Steps, Play, Stop, Emit };
        Kind kind = Kind::Steps;
        bool clear = false;
        int count = 0;
        float dt = 0;
    };
    // More notes than this are played through at once (an emitter nothing draws for long).
    static constexpr size_t kMaxNotes = 256;
    void note(Note n);
    void catch_up();
    void catch_up() const { const_cast<ParticleEmitter*>(this)->catch_up(); }
    void advance(float dt);
    void start_cycle();
    void emit_now(int count);
    void spawn_one();
    Random rng_;
    std::vector<Note> pending_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycle_time_ = 0;
    float rate_acc_ = 0;
    size_t next_burst_ = 0;
    bool played_once_ = false;
};

}  // namespace engine
