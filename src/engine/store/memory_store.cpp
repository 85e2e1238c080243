/*
 * Answers settings from a sorted map and undoes a batch by putting back a full copy taken when it
 * began. Changes reach entries_ at once, so reads during a batch see them; committing merely
 * throws the copy away.
 */
#include "engine/store/memory_store.h"

namespace engine {

const StoreEntry* MemoryStore::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// Replaces the whole entry, so a key may change its type.
void MemoryStore::put(StoreEntry e) {
    auto it = entries_.find(e.key);
    if (it != entries_.end()) it->second = std::move(e);
    else {
        std::string k = e.key;
        entries_.emplace(std::move(k), std::move(e));
    }
}

int MemoryStore::get_int(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_int() : 0;
}

float MemoryStore::get_float(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_float() : 0.f;
}

std::string MemoryStore::get_text(std::string_view key) const {
    const StoreEntry* e = find(key);
    return e ? e->as_text() : std::string();
}

bool MemoryStore::set_int(std::string_view key, int value) {
    put(StoreEntry::of_int(std::string(key), value));
    return true;
}

bool MemoryStore::set_float(std::string_view key, float value) {
    put(StoreEntry::of_float(std::string(key), value));
    return true;
}

bool MemoryStore::set_text(std::string_view key, std::string_view value) {
    put(StoreEntry::of_text(std::string(key), std::string(value)));
    return true;
}

bool MemoryStore::has_key(std::string_view key) const { return find(key) != nullptr; }

bool MemoryStore::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool MemoryStore::clear() {
    entries_.clear();
    return true;
}

bool MemoryStore::sync() {
    // Also ends an open batch and keeps its changes; a later drop_batch() then does nothing.
    batch_base_.reset();
    return true;
}

bool MemoryStore::begin_batch() {
    // Batches do not nest: a second call leaves the first copy in place, so a drop returns to the
    // outermost start.
    if (batch_base_) return false;
    batch_base_ = entries_;
    return true;
}

bool MemoryStore::commit_batch() {
    batch_base_.reset();
    return true;
}

void MemoryStore::drop_batch() {
    if (!batch_base_) return;
    entries_ = std::move(*batch_base_);
    // A moved-from optional still has a value; without the reset in_batch() would stay true.
    batch_base_.reset();
}

// Copies the entries in ascending key order.
std::vector<StoreEntry> MemoryStore::keys() const {
    std::vector<StoreEntry> out;
    out.reserve(entries_.size());
    for (const auto& [k, e] : entries_) out.push_back(e);
    return out;
}

}  // namespace engine
