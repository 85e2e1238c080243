#pragma once
// The settings store: integers, floats and texts under text keys. Every value keeps the type it
// was written with, so a listing shows ints as ints, floats as floats and texts as texts.
//
// Reading rules, the same for every store:
// - a missing key reads as 0, 0.0 or "" (and has_key() is false);
// - an int key read as float converts (exact up to 2^24);
// - a float key read as int truncates toward zero, clamped to the int range;
// - a text key read as int or float gives 0; a number key read as text gives "".
// - writing a key with another type replaces both its type and its value.
// Floats are kept as the shortest decimal that reads back as the same float (0.7f is kept as
// 0.7, not 0.699999988), so a listing prints what was written. NaN cannot be kept (neither a
// database REAL nor a JSON number holds it): it is stored as 0; infinities clamp to the
// largest finite float.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StoreType : uint8_t { Int, Float, Text };

/// One key with its type and value, as listed by Store::keys().
struct StoreEntry {
    std::string key;
    StoreType type = StoreType::Int;
    int int_value = 0;       ///< meaningful when type is Int
    double float_value = 0;  ///< meaningful when type is Float (the shortest-decimal widening)
    std::string text_value;  ///< meaningful when type is Text

    /// The value read as an int / a float / a text, by the reading rules above.
    int as_int() const;
    float as_float() const;
    std::string as_text() const;

    static StoreEntry of_int(std::string key, int v);
    /// Normalises `v` as described above (NaN → 0, ±inf → ±max, shortest decimal).
    static StoreEntry of_float(std::string key, float v);
    static StoreEntry of_text(std::string key, std::string v);
};

/// The name of a type as the file store writes it: "int", "float" or "text".
const char* store_type_name(StoreType t);

/// A settings store. Single-threaded: call from the thread that runs the frames. The runner owns
/// the store; the application only borrows it (App::store()).
class Store {
public:
    virtual ~Store() = default;

    /// The value under `key` by the reading rules (missing: 0, 0.0 or "").
    virtual int get_int(std::string_view key) const = 0;
    virtual float get_float(std::string_view key) const = 0;
    virtual std::string get_text(std::string_view key) const = 0;

    /// Writes `key` with this type and value; a file store has committed it when the call
    /// returns (inside a batch: when the batch commits). False when the write could not be made
    /// durable (see ok()/error()); the value still reads back for the rest of this session.
    virtual bool set_int(std::string_view key, int value) = 0;
    virtual bool set_float(std::string_view key, float value) = 0;
    virtual bool set_text(std::string_view key, std::string_view value) = 0;

    /// True when `key` holds a value of any type.
    virtual bool has_key(std::string_view key) const = 0;
    /// Deletes `key`; true when it existed.
    virtual bool remove(std::string_view key) = 0;
    /// Deletes every key.
    virtual bool clear() = 0;
    /// Every key with its type and value, sorted by key (bytewise).
    virtual std::vector<StoreEntry> keys() const = 0;

    /// A durability point: when it returns true, everything written so far survives a power
    /// loss, not only a process kill. Called at game over, when hidden and at quit. Commits an
    /// open batch first.
    virtual bool sync() = 0;

    // Batches: the writes, removes and clears between begin_batch() and commit_batch() reach
    // the file together or not at all, so a kill in between leaves the store as it was before
    // the batch. Reads inside a batch see its writes. Batches do not nest. A commit the file
    // refuses fails like a write: ok() turns false, and the values still read back.

    /// Opens a batch; false (and nothing changes) when one is open already.
    virtual bool begin_batch() = 0;
    /// Commits the batch's changes to the file in one transaction and closes it; false when refused.
    virtual bool commit_batch() = 0;
    /// Closes the batch and forgets its changes, as a process killed before the commit would.
    virtual void drop_batch() = 0;
    /// True between begin_batch() and the commit (or drop, or a sync) that ends it.
    virtual bool in_batch() const = 0;

    /// False once a write or sync has failed; error() then holds one line naming the file.
    virtual bool ok() const = 0;
    virtual const std::string& error() const = 0;
};

}  // namespace engine
