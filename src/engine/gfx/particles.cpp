#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/core/object.h"

namespace engine {

void ParticleEmitter::on_create() { rng_.reseed(app().next_stream_seed()); }

void ParticleEmitter::note(Note n) {
    if (n.kind == Note::Kind::Steps && !pending_.empty()) {
        Note& last = pending_.back();
        if (last.kind == Note::Kind::Steps && last.dt == n.dt) {
            last.count += n.count;
            return;
        }
    }
    pending_.push_back(n);
    if (pending_.size() >= kMaxNotes) catch_up();
}

void ParticleEmitter::catch_up() {
    if (pending_.empty()) return;
    std::vector<Note> notes;
    notes.swap(pending_);
    for (const Note& n : notes) {
        switch (n.kind) {
            case Note::Kind::Steps:
                for (int i = 0; i < n.count; ++i) advance(n.dt);
                break;
            case Note::Kind::Play: start_cycle(); break;
            case Note::Kind::Stop:
                emitting_ = false;
                if (n.clear) particles_.clear();
                break;
            case Note::Kind::Emit: emit_now(n.count); break;
        }
    }
}

void ParticleEmitter::start_cycle() {
    emitting_ = true;
    played_once_ = true;
    cycle_time_ = 0;
    rate_acc_ = 0;
    next_burst_ = 0;
    std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // Bursts at the very start show on the frame play() was called in.
    while (next_burst_ < bursts.size() && bursts[next_burst_].time <= 0.f) emit_now(bursts[next_burst_++].count);
}

void ParticleEmitter::play(bool with_children) {
    if (pending_.empty()) {
        start_cycle();
    } else {
        played_once_ = true;
        note({Note::Kind::Play});
    }
    if (with_children) {
        std::vector<ParticleEmitter*> all;
        object().get_components_in_children(all, true);
        for (ParticleEmitter* e : all)
            if (e != this && !e->is_destroying()) e->play(false);
    }
}

void ParticleEmitter::stop(bool with_children, bool clear) {
    if (pending_.empty()) {
        emitting_ = false;
        if (clear) particles_.clear();
    } else {
        note({Note::Kind::Stop, clear});
    }
    if (with_children) {
        std::vector<ParticleEmitter*> all;
        object().get_components_in_children(all, true);
        for (ParticleEmitter* e : all)
            if (e != this && !e->is_destroying()) e->stop(false, clear);
    }
}

bool ParticleEmitter::is_playing() const {
    catch_up();
    return emitting_ || !particles_.empty();
}

bool ParticleEmitter::is_emitting() const {
    catch_up();
    return emitting_;
}

int ParticleEmitter::particle_count() const {
    catch_up();
    return int(particles_.size());
}

const std::vector<ParticleEmitter::Particle>& ParticleEmitter::particles() const {
    catch_up();
    return particles_;
}

void ParticleEmitter::emit(int count) {
    if (pending_.empty()) emit_now(count);
    else note({Note::Kind::Emit, false, count});
}

void ParticleEmitter::emit_now(int count) {
    for (int i = 0; i < count && int(particles_.size()) < max_particles; ++i) spawn_one();
}

void ParticleEmitter::spawn_one() {
    Random& rng = rng_;
    Particle p;
    const bool world = space == Space::World;
    const float base_rot = world ? object().rotation() : 0.f;
    const float ang = (rng.range(angle_min, angle_max) + base_rot) * kDeg2Rad;
    const Vec2 dir{std::cos(ang), std::sin(ang)};
    Vec2 offset{};
    if (shape == Shape::Circle) {
        const float r = emit_from_edge ? radius : radius * std::sqrt(rng.range(0.f, 1.f));
        offset = dir * r;
    }
    p.pos = (world ? object().position().xy() : Vec2{}) + offset;
    p.vel = dir * rng.range(speed_min, speed_max);
    p.lifetime = std::max(1e-3f, rng.range(lifetime_min, lifetime_max));
    p.size = rng.range(size_min, size_max);
    p.spin = rng.range(rotation_speed_min, rotation_speed_max);
    p.rotation = 0;
    particles_.push_back(p);
}

namespace {
// A step walks at most this many pieces of the emission cycle (each piece ends a cycle or the
// step); a longer step (a huge time scale, a stall) drops the cycles beyond, as the physics
// drops the steps beyond its bound. Particles born in one step all start at age 0, so the
// dropped cycles would only have emitted more of the same.
constexpr int kMaxPiecesPerStep = 8;
}  // namespace

void ParticleEmitter::simulate(float dt) {
    catch_up();
    advance(dt);
}

void ParticleEmitter::advance(float dt) {
    // NaN and infinite steps would age every particle into NaN, and they never die then.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    float remaining = dt;
    // Walk the cycle in pieces so a frame that crosses the end of a looping cycle fires the
    // next cycle's bursts too.
    for (int piece = 0; remaining > 0.f && emitting_ && piece < kMaxPiecesPerStep; ++piece) {
        const float cycle = std::max(duration, 1e-3f);
        const float step = std::clamp(cycle - cycle_time_, 0.f, remaining);
        cycle_time_ += step;
        remaining -= step;
        // More than a full emitter's worth is never needed at once (and would not fit an int).
        rate_acc_ = std::min(rate_acc_ + rate * step, float(max_particles) + 1.f);
        const int n = int(rate_acc_);
        if (n > 0) {
            rate_acc_ -= float(n);
            emit_now(n);
        }
        while (next_burst_ < bursts.size() && bursts[next_burst_].time <= cycle_time_ + 1e-6f)
            emit_now(bursts[next_burst_++].count);
        if (cycle_time_ >= cycle - 1e-6f) {
            if (looping) {
                cycle_time_ = 0;
                next_burst_ = 0;
                while (next_burst_ < bursts.size() && bursts[next_burst_].time <= 0.f)
                    emit_now(bursts[next_burst_++].count);
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleEmitter::on_start() {
    if (play_on_start && !played_once_) play(false);
}

void ParticleEmitter::update() {
    // Idle (nothing emitting, nothing alive, nothing waiting to be caught up): a step would
    // change nothing, so it is neither taken nor noted.
    if (!emitting_ && particles_.empty() && pending_.empty()) return;
    const float dt = app().time().delta;
    // Undrawn, a step is only noted (a step that does nothing is not even that).
    if (!app().frame_drawn()) {
        if (dt > 0.f && std::isfinite(dt)) note({Note::Kind::Steps, false, 1, dt});
        return;
    }
    simulate(dt);
}

void ParticleEmitter::draw(Renderer& r, const Camera& cam) {
    catch_up();
    if (particles_.empty()) return;
    const TextureId tex = sprite.valid() ? sprite.texture : r.soft_dot_texture();
    Rect uv{0, 0, 1, 1};
    if (sprite.valid() && sprite.texture_w > 0 && sprite.texture_h > 0)
        uv = {sprite.rect.x / float(sprite.texture_w), sprite.rect.y / float(sprite.texture_h),
              sprite.rect.w / float(sprite.texture_w), sprite.rect.h / float(sprite.texture_h)};
    const Color tint = material ? start_color * material->tint : start_color;
    const Blend blend = material ? material->blend : Blend::Alpha;
    const float ppu = cam.pixels_per_unit();
    const bool local = space == Space::Local;
    const float local_scale = local ? std::fabs(object().lossy_scale().x) : 1.f;
    for (const Particle& p : particles_) {
        const float t = clamp01(p.age / p.lifetime);
        const Color c = tint * lerp(over_life_start, over_life_end, t);
        if (c.a <= 0.f) continue;
        const Vec3 w = local ? object().transform_point(Vec3(p.pos, 0)) : Vec3(p.pos, 0);
        const Vec2 centre = cam.world_to_screen(w).xy();
        const float half = 0.5f * p.size * lerp(1.f, end_size_scale, t) * local_scale * ppu;
        if (half <= 0.f || !r.take_particle(centre, half)) continue;
        Vec2 k[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (Vec2& q : k) q = centre + (p.rotation != 0.f ? rotate(q, -p.rotation) : q);
        r.draw_quad(tex, k, uv, c, blend);
    }
}

}  // namespace engine
