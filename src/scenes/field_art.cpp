/*
 * Paints the play field's pictures in code and hands them out as sprites. A sprite request looks
 * in the application's own cache first, then in a process-wide store of bitmaps found by key, and
 * runs the painter only if the store has no finished picture. Pictures can be queued ahead for
 * worker threads; whoever first marks an entry as being painted does the work, and other callers
 * wait on that entry. The painters at the end build on shared anti-aliased shapes, which turn a
 * distance or overlap in pixels into a blend weight.
 */
#include "scenes/field_art.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/gfx.h"

namespace rimshot::scenes::art {

using engine::Color;
using engine::Bitmap;
using engine::Vec2;

// ---------------------------------------------------------------- pictures of the process
//
// Every picture is painted once per process, however many applications it starts one after
// another (the tests start hundreds); each application uploads its own textures. Pictures that
// are not needed at once are painted by a few worker threads while the game builds its scene.

namespace {

// One picture of the store. `lock` guards the other fields; the state goes from Empty, through
// Queued if a worker is to paint it, to Painting and Done. Only Queued ever goes back to Empty,
// and Done is final.
struct Entry {
    enum class State { Empty, Queued, Painting, Done };
    std::mutex lock;
    std::condition_variable done;
    State state = State::Empty;
    std::function<Bitmap()> paint;  // while queued
    Bitmap bitmap;
};

// Two levels of locking: `lock_` guards the queues and counters, each entry's own lock guards its
// state. No thread holds both at once, so they cannot deadlock against each other, and painters
// run with neither held.
class Pictures {
public:
    ~Pictures() {
        {
            // Set under the lock, so a worker that has just checked its wait condition cannot miss
            // the wake-up. Each thread must then be joined, as destroying a joinable std::thread
            // ends the program.
            std::lock_guard g(lock_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    // Forgets the paintings no worker has started and waits for those under way, so that nothing
    // runs on the workers afterwards: an application is ending, perhaps the process with it, and
    // a painter may read tables that the process's end destroys.
    void settle() {
        std::deque<Entry*> dropped;
        {
            std::lock_guard g(lock_);
            dropped.swap(queue_);
        }
        for (Entry* e : dropped) {
            std::lock_guard g(e->lock);
            // An entry can leave the Queued state while still in the list, because `picture`
            // paints it on the calling thread; such an entry keeps its result.
            if (e->state != Entry::State::Queued) continue;
            e->state = Entry::State::Empty;
            e->paint = nullptr;
        }
        std::unique_lock g(lock_);
        settled_.wait(g, [this] { return painting_ == 0; });
    }

    // The returned reference stays valid for the life of the store: entries are held by pointer
    // and never erased.
    Entry& entry(const std::string& key) {
        std::lock_guard g(lock_);
        std::unique_ptr<Entry>& e = entries_[key];
        if (!e) e = std::make_unique<Entry>();
        return *e;
    }

    void queue(Entry& e) {
        {
            std::lock_guard g(lock_);
            if (stop_) return;
            start_workers();
            queue_.push_back(&e);
        }
        wake_.notify_one();
    }

    bool queue_task(std::function<void()> task) {
        {
            std::lock_guard g(lock_);
            if (stop_) return false;
            start_workers();
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return true;
    }

    // Runs one waiting task on the calling thread; false when there is none.
    bool run_task() {
        std::function<void()> task;
        {
            std::lock_guard g(lock_);
            if (tasks_.empty()) return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

private:
    // Call with `lock_` held. The threads start with the first queued work and serve later
    // applications too. With 8 cores there are 6 workers, with 4 there are 3, and an unknown count
    // (reported as 0) is taken as 2 and gives 1.
    void start_workers() {
        if (!workers_.empty()) return;
        // A few: the main thread goes on building meanwhile, and other programs need their
        // share of the machine too.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        const unsigned n = std::min(6u, cores - 1);
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
    }

    void work() {
        for (;;) {
            Entry* e = nullptr;
            std::function<void()> task;
            {
                std::unique_lock g(lock_);
                wake_.wait(g, [this] { return stop_ || !queue_.empty() || !tasks_.empty(); });
                if (stop_) return;
                // Bands of a picture someone is waiting for go first.
                if (!tasks_.empty()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                } else {
                    e = queue_.front();
                    queue_.pop_front();
                    // Counted under the same lock as the removal from the queue, so `settle` sees
                    // a picture either as waiting or as under way, never as neither.
                    ++painting_;
                }
            }
            if (task) {
                task();
                continue;
            }
            paint_entry(*e);
            {
                std::lock_guard g(lock_);
                --painting_;
            }
            settled_.notify_all();
        }
    }

public:
    // Paints a queued entry unless somebody else has taken it up already.
    static void paint_entry(Entry& e) {
        std::function<Bitmap()> paint;
        {
            std::lock_guard g(e.lock);
            if (e.state != Entry::State::Queued) return;
            e.state = Entry::State::Painting;
            paint = std::move(e.paint);
        }
        // Painted without the entry's lock, so callers can still reach the entry and wait for
        // Done.
        Bitmap b = paint();
        std::lock_guard g(e.lock);
        e.bitmap = std::move(b);
        e.state = Entry::State::Done;
        e.done.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
    std::deque<Entry*> queue_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    int painting_ = 0;  // queued pictures the workers have taken up and not finished
    std::condition_variable settled_;
    bool stop_ = false;
};

Pictures& pictures() {
    static Pictures p;
    return p;
}

}  // namespace

// Returns the finished picture, painting it here if no one has begun. The key alone identifies a
// picture: once it is Done, a different painter passed under the same key is ignored. The
// reference remains good after the lock is released, since a Done bitmap is not changed again.
const Bitmap& picture(const std::string& key, const std::function<Bitmap()>& paint) {
    Entry& e = pictures().entry(key);
    std::unique_lock g(e.lock);
    if (e.state == Entry::State::Empty || e.state == Entry::State::Queued) {
        // Nobody paints it yet: do it here rather than wait for a worker to get round to it.
        std::function<Bitmap()> fn = paint ? paint : std::move(e.paint);
        e.paint = nullptr;
        e.state = Entry::State::Painting;
        g.unlock();
        // With neither a painter from the caller nor a queued one, the entry becomes Done with an
        // empty bitmap.
        Bitmap b = fn ? fn() : Bitmap{};
        g.lock();
        e.bitmap = std::move(b);
        e.state = Entry::State::Done;
        e.done.notify_all();
    }
    // Passes at once if this call painted the picture; otherwise another thread is painting it.
    e.done.wait(g, [&e] { return e.state == Entry::State::Done; });
    return e.bitmap;
}

void paint_soon(const std::string& key, std::function<Bitmap()> paint) {
    Entry& e = pictures().entry(key);
    {
        std::lock_guard g(e.lock);
        // A picture already queued, being painted or done needs nothing more, so repeated requests
        // are harmless.
        if (e.state != Entry::State::Empty) return;
        e.state = Entry::State::Queued;
        e.paint = std::move(paint);
    }
    pictures().queue(e);
}

void settle_paintings() { pictures().settle(); }

// Splits rows 0 to h into at most 8 bands and returns when all are painted. For h = 100 a band has
// 13 rows: seven are queued, the last covering 91 to 100, and the caller paints 0 to 13. `band`
// runs on several threads at once, so it must write only within its own rows.
void paint_rows(int h, const std::function<void(int, int)>& band) {
    constexpr int kBands = 8;
    if (h <= 0) return;
    const int rows = (h + kBands - 1) / kBands;
    std::mutex lock;
    std::condition_variable cv;
    int left = 0;
    // Counted in full before anything is queued; otherwise a quick worker could bring the count to
    // zero while bands were still being added.
    for (int y0 = rows; y0 < h; y0 += rows) ++left;
    Pictures& p = pictures();
    for (int y0 = rows; y0 < h; y0 += rows) {
        const int y1 = std::min(h, y0 + rows);
        auto task = [&, y0, y1] {
            band(y0, y1);
            // Notifying under the lock matters: `lock` and `cv` live on the waiting caller's
            // stack, and it cannot return and destroy them until this lock is released.
            std::lock_guard g(lock);
            if (--left == 0) cv.notify_all();
        };
        if (!p.queue_task(task)) task();  // the process is ending: no workers any more
    }
    band(0, std::min(h, rows));
    // Take up bands no worker has started (this one's or anybody's) instead of idling.
    while (p.run_task()) {}
    // The queued tasks refer to this call's locals, so it must not return before the last one has
    // finished.
    std::unique_lock g(lock);
    cv.wait(g, [&] { return left == 0; });
}

// ---------------------------------------------------------------- the cache of an application

const engine::Sprite& Art_Cache::get(const std::string& key, float pixels_per_unit,
                                     const std::function<Bitmap()>& paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    const Bitmap& pic = picture(key, paint);
    auto& renderer = app_.module<engine::Renderer>();
    return sprites_[key] = engine::procedural::make_sprite(renderer, pic, pixels_per_unit, pivot);
}

// The texture's size is fixed now, but the painter runs only when the texture is first used, so
// `w` and `h` must match the picture it makes. The lambda outlives this call and therefore owns
// its key and painter.
const engine::Sprite& Art_Cache::get_on_use(const std::string& key, float pixels_per_unit, int w, int h,
                                            std::function<Bitmap()> paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    auto& renderer = app_.module<engine::Renderer>();
    const engine::TextureId tex = renderer.create_texture_on_use(w, h, [key, paint = std::move(paint)] {
        return picture(key, paint).pixels;
    });
    return sprites_[key] = engine::Sprite::from_texture(renderer, tex, pixels_per_unit, pivot);
}

const engine::Sprite& Art_Cache::get_in_background(const std::string& key, float pixels_per_unit, int w, int h,
                                                   std::function<Bitmap()> paint, Vec2 pivot) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    // Queues a copy of the painter and keeps one for first use: if `settle` drops the queued
    // painting, the picture can still be made then.
    paint_soon(key, paint);
    return get_on_use(key, pixels_per_unit, w, h, std::move(paint), pivot);
}

Art_Cache& cache(engine::App& app) { return app.module<Art_Cache>(); }

// Turns a signed distance to an edge in pixels, negative inside, into a weight: -0.5 gives 1, 0
// gives 0.5 and 0.5 gives 0, a one-pixel soft edge.
float coverage(float d) { return engine::clamp01(0.5f - d); }

// Projects p on the segment and clamps to its ends. From (0, 0) to (10, 0), the point (13, 4)
// clamps to t = 1 and lies 5 away. A segment of no length counts as the point a.
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.sq_length();
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

void Painter::fill_circle(float cx, float cy, float r, Color c) {
    fill_ellipse(cx, cy, r, r, c);
}

void Painter::fill_ellipse(float cx, float cy, float rx, float ry, Color c) {
    const int x0 = std::max(0, int(cx - rx - 2)), x1 = std::min(img_.w - 1, int(cx + rx + 2));
    const int y0 = std::max(0, int(cy - ry - 2)), y1 = std::min(img_.h - 1, int(cy + ry + 2));
    const float rmin = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // Exact for a circle, an approximation otherwise. With radii 20 and 5, a pixel centre
            // 1 beyond the long end gets d = 0.05 * 5 = 0.25, so the edge is softer there than at
            // the short sides.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.f) * rmin;
            blend(x, y, c, coverage(d));
        }
}

// `r` is the outer radius and the thickness goes inwards: r = 10 with thickness 4 covers distances
// 6 to 10, centred on 8.
void Painter::ring(float cx, float cy, float r, float thickness, Color c) {
    const int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(img_.w - 1, int(cx + r + 2));
    const int y0 = std::max(0, int(cy - r - 2)), y1 = std::min(img_.h - 1, int(cy + r + 2));
    const float mid = r - thickness / 2;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dist = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            blend(x, y, c, coverage(std::fabs(dist - mid) - thickness / 2));
        }
}

// Measuring to the segment rather than to an endless line gives the stroke round ends, which reach
// half the width past a and b.
void Painter::line(Vec2 a, Vec2 b, float width, Color c) {
    const float pad = width + 2;
    const int x0 = std::max(0, int(std::min(a.x, b.x) - pad)), x1 = std::min(img_.w - 1, int(std::max(a.x, b.x) + pad));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - pad)), y1 = std::min(img_.h - 1, int(std::max(a.y, b.y) + pad));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            blend(x, y, c, coverage(segment_distance({float(x) + 0.5f, float(y) + 0.5f}, a, b) - width / 2));
}

// Weights each pixel by the area covered. From x0 = 2.25 to x1 = 4.5, columns 2, 3 and 4 get 0.75,
// 1 and 0.5.
void Painter::fill_rect(float x0, float y0, float x1, float y1, Color c) {
    for (int y = std::max(0, int(y0)); y < std::min(img_.h, int(std::ceil(y1))); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(img_.w, int(std::ceil(x1))); ++x) {
            const float cx = std::min(float(x) + 1, x1) - std::max(float(x), x0);
            const float cy = std::min(float(y) + 1, y1) - std::max(float(y), y0);
            blend(x, y, c, engine::clamp01(cx) * engine::clamp01(cy));
        }
}

Bitmap backdrop(int w, int h, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float y) {
        const float t = y / float(h);
        Color col = engine::lerp(c.sky_top, c.sky_bottom, t);
        // A faint light where the play happens, low in the middle of the field.
        const float dx = (x / float(w) - 0.5f) * 1.6f, dy = (t - 0.72f) * 1.3f;
        // Strongest, at 0.18, in the middle column 72% of the way down; at the side edges of that
        // row it has fallen to about 0.03.
        const float glow = std::exp(-(dx * dx + dy * dy) * 3.f) * 0.18f;
        col = engine::lerp(col, c.floor_edge, glow);
        return col.with_alpha(1);
    });
    return img;
}

Bitmap floor_block(int w, int h, float edge_px, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float, float y) {
        const float t = y / float(h);
        return engine::lerp(c.floor, c.sky_top, t * 0.6f).with_alpha(1);
    });
    // The bright top edge and a soft glow under it.
    for (int y = 0; y < h; ++y) {
        const float d = float(y) + 0.5f;
        // Fades by a factor of e every 2.5 edge widths: with a 3-pixel edge, from about 0.33 in
        // the top row to 0.13 at row 7.
        const float glow = std::exp(-d / (edge_px * 2.5f)) * 0.35f;
        for (int x = 0; x < w; ++x) p.blend(x, y, c.floor_edge, glow);
    }
    p.fill_rect(0, 0, float(w), edge_px, c.floor_edge);
    return img;
}

// `inner_right` says that the side facing the field is on the right, as for the left wall. The
// wall colour grows towards that side, where the bright edge lies: columns 30 and 31 for a width
// of 32 and an edge of 2.
Bitmap wall_strip(int w, int h, float edge_px, bool inner_right, const FieldColors& c) {
    Bitmap img(w, h);
    Painter p(img);
    p.shade([&](float x, float) {
        const float t = inner_right ? x / float(w) : 1.f - x / float(w);
        return engine::lerp(c.sky_top, c.wall, t).with_alpha(1);
    });
    const float x0 = inner_right ? float(w) - edge_px : 0.f;
    p.fill_rect(x0, 0, x0 + edge_px, float(h), c.wall_edge);
    return img;
}

Bitmap ball_shadow(int w, int h) {
    Bitmap img(w, h);
    Painter p(img);
    const float cx = float(w) / 2, cy = float(h) / 2;
    p.shade([&](float x, float y) {
        const float dx = (x - cx) / cx, dy = (y - cy) / cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = engine::clamp01(1.f - d);
        // The root keeps the middle dark and drops quickly near the rim: halfway out alpha is
        // still 0.71, at three quarters 0.5, and from the inscribed ellipse outwards 0.
        return Color{0, 0, 0, std::sqrt(a)};
    });
    return img;
}

}  // namespace rimshot::scenes::art
