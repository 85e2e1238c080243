#pragma once
// The store the application sees: it passes everything through to the runner's store until the
// runner closes the gate. The driver's `quit` ends an application as a killed process would,
// and a killed process writes nothing more; with the gate closed, whatever the shutdown
// callbacks still try to write, sync or commit is dropped instead of reaching the real store
// (the runner then drops a batch still open there, which a killed process never committed).
#include "engine/store/store.h"

namespace rimshot {

class GatedStore final : public engine::Store {
public:
    explicit GatedStore(engine::Store& inner) : inner_(inner) {}

    /// From now on writes, syncs and commits are dropped (they report success, as nothing failed).
    void close_gate() { open_ = false; }
    bool gate_open() const { return open_; }

    int get_int(std::string_view key) const override { return inner_.get_int(key); }
    float get_float(std::string_view key) const override { return inner_.get_float(key); }
    std::string get_text(std::string_view key) const override { return inner_.get_text(key); }
    bool set_int(std::string_view key, int value) override { return !open_ || inner_.set_int(key, value); }
    bool set_float(std::string_view key, float value) override { return !open_ || inner_.set_float(key, value); }
    bool set_text(std::string_view key, std::string_view value) override {
        return !open_ || inner_.set_text(key, value);
    }
    bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    bool remove(std::string_view key) override { return open_ ? inner_.remove(key) : has_key(key); }
    bool clear() override { return !open_ || inner_.clear(); }
    std::vector<engine::StoreEntry> keys() const override { return inner_.keys(); }
    bool sync() override { return !open_ || inner_.sync(); }
    bool begin_batch() override { return open_ && inner_.begin_batch(); }
    bool commit_batch() override { return !open_ || inner_.commit_batch(); }
    void drop_batch() override { inner_.drop_batch(); }
    bool in_batch() const override { return inner_.in_batch(); }
    bool ok() const override { return inner_.ok(); }
    const std::string& error() const override { return inner_.error(); }

private:
    engine::Store& inner_;
    bool open_ = true;
};

}  // namespace rimshot
