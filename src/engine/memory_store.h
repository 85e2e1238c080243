#pragma once
// A settings store that lives in memory only: for tests and for runs that must leave no file.
#include <functional>
#include <map>
#include <string>

#include "engine/store.h"

namespace engine {

/// Keeps every key in memory; nothing survives the object. sync() always succeeds.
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
    bool sync() override { return true; }
    bool ok() const override { return true; }
    const std::string& error() const override { return error_; }

private:
    const StoreEntry* find(std::string_view key) const;
    void put(StoreEntry e);

    std::map<std::string, StoreEntry, std::less<>> entries_;
    std::string error_;
};

}  // namespace engine
