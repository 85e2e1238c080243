#pragma once
// A settings store that lives in memory only: for tests and for runs that must leave no file.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/store/store.h"

namespace engine {

/// Keeps every key in memory; nothing survives the object. sync() always succeeds; a batch
/// only matters for drop_batch(), which puts back what the store held when the batch began.
class MemoryStore final : public Store {
public:
    int get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_text(std::string_view key) const override;
    bool set_int(std::string_view key, int value) override;
    bool set_float(std::string_view key, float value) override;
    bool set_text(std::string_view key, std::string_view value) override;
    bool has_key(std::string_view key) const override;
    bool remove(std::string_view key) override;
    bool clear() override;
    std::vector<StoreEntry> keys() const override;
    bool sync() override;
    bool begin_batch() override;
    bool commit_batch() override;
    void drop_batch() override;
    bool in_batch() const override { return batch_base_.has_value(); }
    bool ok() const override { return true; }
    const std::string& error() const override { return error_; }

private:
    const StoreEntry* find(std::string_view key) const;
    void put(StoreEntry e);

    using Entries = std::map<std::string, StoreEntry, std::less<>>;
    Entries entries_;
    std::optional<Entries> batch_base_;  // what the store held when the open batch began
    std::string error_;
};

}  // namespace engine
