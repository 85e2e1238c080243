// Names, keys and recordings from outside, checked before they reach the store.
#include "board/checks.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace rimshot::board {

// The one recording version the board replays: the game's own (its replay reader writes and
// reads this first line). A game that moves to another version moves this with it; the
// whole-path test, which records with the real game, fails until it does.
constexpr std::string_view kRecordingFirstLine = "rimshot-replay 2";

namespace {

bool printable(UChar32 c) {
    if (c == ' ') return true;
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:  // only the plain blank: no look-alike spaces
            return false;
        default: return true;
    }
}

}  // namespace

std::optional<std::string> clean_name(std::string_view raw, std::string& why) {
    if (raw.size() > kMaxNameBytes) {
        why = "the name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
        return std::nullopt;
    }
    // Valid UTF-8 first: ICU would put U+FFFD in place of a bad byte, which we refuse instead.
    for (int32_t i = 0; i < int32_t(raw.size());) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(raw.data()), i, int32_t(raw.size()), c);
        if (c < 0) {
            why = "the name is not valid UTF-8";
            return std::nullopt;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        why = "names cannot be checked here (no Unicode tables)";
        return std::nullopt;
    }
    icu::UnicodeString text =
        nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(raw.data(), int32_t(raw.size()))), status);
    if (U_FAILURE(status)) {
        why = "the name cannot be normalised";
        return std::nullopt;
    }
    std::u32string kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (!printable(c)) {
            why = "the name holds a character that cannot be shown (U+" + [&] {
                std::array<char, 8> hex{};
                auto end = std::to_chars(hex.data(), hex.data() + hex.size(), uint32_t(c), 16).ptr;
                std::string h(hex.data(), end);
                for (char& ch : h) ch = char(std::toupper(static_cast<unsigned char>(ch)));
                return std::string(4 - std::min<size_t>(4, h.size()), '0') + h;
            }() + ")";
            return std::nullopt;
        }
        if (c == ' ' && (kept.empty() || kept.back() == U' ')) continue;  // no leading or doubled blanks
        kept.push_back(char32_t(c));
    }
    while (!kept.empty() && kept.back() == U' ') kept.pop_back();
    if (kept.empty()) {
        why = "the name is empty";
        return std::nullopt;
    }
    if (kept.size() > kMaxNameChars) {
        why = "the name is longer than " + std::to_string(kMaxNameChars) + " characters";
        return std::nullopt;
    }
    std::string out;
    for (char32_t c : kept) icu::UnicodeString(UChar32(c)).toUTF8String(out);
    return out;
}

bool valid_player_key(std::string_view key) {
    if (key.size() < 16 || key.size() > 64) return false;
    for (unsigned char c : key)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

namespace {

// The header lines of a recording, each once.
constexpr std::array<std::string_view, 9> kHeader = {"game",  "seed",     "clock",  "screen", "device",
                                                     "model", "services", "videos", "levels"};
// A header line only where the runner changed the splash's hold (the browser's page), once.
constexpr std::string_view kSplashHeader = "splash";
// What a player's own play records after the header and the store.
constexpr std::array<std::string_view, 8> kPlay = {"launch", "press", "move", "release",
                                                   "wheel",  "frame", "kill", "close"};

template <size_t N>
int index_of(const std::array<std::string_view, N>& words, std::string_view w) {
    for (size_t i = 0; i < N; ++i)
        if (words[i] == w) return int(i);
    return -1;
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the start's store

// A stored value as a recording's store line holds it.
struct StoredValue {
    enum Type { Int, Float, Text } type = Int;
    long long int_value = 0;
    float float_value = 0;
    std::string text;
};
using StoreSnapshot = std::map<std::string, StoredValue, std::less<>>;

constexpr size_t kMaxStoreKey = 128;
constexpr size_t kMaxStoreKeys = 20000;

// A text in the recording's quotes (`\\`, `\"`, `\xHH`), up to a blank or the line's end: its
// bytes and the rest of the line after the closing quote. None when it is not one.
std::optional<std::string> unquote(std::string_view& in) {
    if (in.empty() || in[0] != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '"') {
            in.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= in.size()) return std::nullopt;
        const char e = in[++i];
        if (e == '\\' || e == '"') out += e;
        else if (e == 'x' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
            out += char(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else return std::nullopt;
    }
    return std::nullopt;
}

// One `store TYPE "KEY" VALUE` line's rest into the snapshot; what is wrong with it, or "".
std::string read_store_line(std::string_view rest, StoreSnapshot& store) {
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return "a store line without its key";
    const std::string_view type = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
    const auto key = unquote(rest);
    if (!key || rest.empty() || rest[0] != ' ') return "a store line whose key is not a quoted text";
    rest.remove_prefix(1);
    if (key->empty() || key->size() > kMaxStoreKey)
        return "a store key of " + std::to_string(key->size()) + " bytes (1.." + std::to_string(kMaxStoreKey) + ")";
    if (store.count(*key)) return "the store key " + log_quote(*key) + " comes twice";
    if (store.size() >= kMaxStoreKeys) return "more than " + std::to_string(kMaxStoreKeys) + " store keys";
    StoredValue v;
    if (type == "int") {
        v.type = StoredValue::Int;
        const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v.int_value);
        if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size() || v.int_value < INT32_MIN ||
            v.int_value > INT32_MAX)
            return "the store key " + log_quote(*key) + " holds no whole number";
    } else if (type == "float") {
        v.type = StoredValue::Float;
        const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v.float_value);
        if (rest.empty() || rest[0] == '+' || r.ec != std::errc() || r.ptr != rest.data() + rest.size() ||
            !std::isfinite(v.float_value))
            return "the store key " + log_quote(*key) + " holds no finite number";
    } else if (type == "text") {
        v.type = StoredValue::Text;
        auto text = unquote(rest);
        if (!text || !rest.empty()) return "the store key " + log_quote(*key) + " holds no quoted text";
        v.text = std::move(*text);
    } else {
        return "a store line of an unknown type";
    }
    store.emplace(*key, std::move(v));
    return "";
}

// The keys the game keeps, with the type it writes them as. Any other key (a level's own id, a
// key of a later game) is only held to the shape of every line.
struct KnownKey {
    std::string_view name;
    StoredValue::Type type;
    bool prefix;  ///< a family: the name starts the key
};
constexpr std::array<KnownKey, 27> kKnownKeys = {{
    {"Launch_Count", StoredValue::Int, false},
    {"Play_Count", StoredValue::Int, false},
    {"tutorial_passed", StoredValue::Int, false},
    {"mute_audio", StoredValue::Int, false},
    {"mute_vibration", StoredValue::Int, false},
    {"theme", StoredValue::Int, false},
    {"settings.reduced_motion", StoredValue::Int, false},
    {"slow_motion", StoredValue::Int, false},
    {"gameplay.tapRadius", StoredValue::Float, false},
    {"gameplay.tapZoneUpdateState", StoredValue::Int, false},
    {"gameplay.LastPlayTime", StoredValue::Text, false},
    {"best", StoredValue::Int, false},
    {"rated", StoredValue::Int, false},
    {"rate_offer_count", StoredValue::Int, false},
    {"MONETIZATION", StoredValue::Int, false},
    {"skins", StoredValue::Int, false},
    {"skins.current", StoredValue::Text, false},
    {"Challange", StoredValue::Int, false},
    {"_Notify", StoredValue::Int, false},
    {"_Levels", StoredValue::Int, false},
    {"records.best", StoredValue::Text, false},
    {"challanges.", StoredValue::Int, true},
    {"rewards.skin", StoredValue::Int, true},
    {"skins.skin", StoredValue::Int, true},
    {"notify.", StoredValue::Int, true},
    {"hints.", StoredValue::Int, true},
    {"level_", StoredValue::Int, true},
}};

const KnownKey* known(std::string_view key) {
    for (const KnownKey& k : kKnownKeys)
        if (k.prefix ? key.rfind(k.name, 0) == 0 : key == k.name) return &k;
    return nullptr;
}

// What an endless run reads from the store that changes how it plays, held to what the game
// itself ever writes there: the tap area (it narrows from 1.5 to 1 over the first runs and then
// stays at 1 for good), the slowed zone's stage (1..3 over the first runs, then 0 for good) and
// the tutorial's flag. The rest changes the looks, the sounds, the balls shown or the counts.
std::string screen_store(const StoreSnapshot& store) {
    const char* const kTypeNames[] = {"an int", "a float", "a text"};
    for (const auto& [key, v] : store) {
        if (const KnownKey* k = known(key); k && k->type != v.type)
            return "the store key " + log_quote(key) + " holds " + kTypeNames[v.type] + " where the game keeps " +
                   kTypeNames[k->type];
        if (v.type == StoredValue::Int && v.int_value < 0 && known(key))
            return "the store key " + log_quote(key) + " holds " + std::to_string(v.int_value) +
                   ", below anything the game counts";
    }
    auto int_of = [&](std::string_view key) -> std::optional<long long> {
        auto it = store.find(key);
        if (it == store.end()) return std::nullopt;
        return it->second.int_value;
    };
    const auto radius_at = store.find(std::string_view("gameplay.tapRadius"));
    const std::optional<float> radius =
        radius_at == store.end() ? std::nullopt : std::optional<float>(radius_at->second.float_value);
    const std::optional<long long> narrowing = int_of("gameplay.tapZoneUpdateState");
    if (radius && (*radius < 1.f || *radius > 1.5f))
        return "the store's tap radius is " + std::to_string(*radius) + ", outside the game's 1..1.5";
    if (narrowing && *narrowing != 0 && *narrowing != 1)
        return "the store's tap narrowing stage is " + std::to_string(*narrowing) + ", not 0 or 1";
    // Over (or never started), the narrowing leaves the radius at its last, smallest value.
    if (radius && *radius != 1.f && narrowing.value_or(0) == 0)
        return "the store keeps a tap radius of " + std::to_string(*radius) + " with its narrowing over";
    if (const auto slowed = int_of("slow_motion"); slowed && (*slowed < 0 || *slowed > 3))
        return "the store's slowed zone stage is " + std::to_string(*slowed) + ", outside the game's 0..3";
    if (const auto tutorial = int_of("tutorial_passed"); tutorial && *tutorial != 0 && *tutorial != 1)
        return "the store's tutorial flag is " + std::to_string(*tutorial) + ", not 0 or 1";
    if (const auto best = int_of("best"); best && *best > kMaxScore)
        return "the store's best score is above the board's bound";
    return "";
}

}  // namespace

std::optional<RecordingFacts> screen_recording(std::string_view text, std::string& why) {
    auto refuse = [&](int line, const std::string& what) {
        why = line > 0 ? "recording line " + std::to_string(line) + ": " + what : "recording: " + what;
        return std::nullopt;
    };
    if (text.empty()) return refuse(0, "it is empty");
    if (text.size() > kMaxRecordingBytes)
        return refuse(0, "it is larger than " + std::to_string(kMaxRecordingBytes >> 20) + " MiB");
    if (text.back() != '\n') return refuse(0, "it does not end with a whole line");
    RecordingFacts facts;
    std::array<bool, kHeader.size()> seen{};
    bool splash_seen = false;
    int launches = 0;
    bool ended = false, playing = false;
    int line = 0, last_store_line = 0;
    StoreSnapshot store;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        const std::string_view l = text.substr(at, nl - at);
        at = nl + 1;
        ++line;
        if (l.size() > kMaxRecordingLine)
            return refuse(line, "longer than " + std::to_string(kMaxRecordingLine) + " bytes");
        for (unsigned char c : l)
            if (c < 0x20 || c > 0x7e) return refuse(line, "a byte that is not printable ASCII");
        if (ended) return refuse(line, "a line after the end");
        const std::string_view word = l.substr(0, l.find(' '));
        const std::string_view rest = word.size() < l.size() ? l.substr(word.size() + 1) : std::string_view{};
        if (line == 1) {
            if (l != kRecordingFirstLine) return refuse(line, "not a recording of a version this board replays");
            continue;
        }
        if (word == kSplashHeader) {
            if (playing) return refuse(line, "a header line among the events");
            if (splash_seen) return refuse(line, "a repeated header line");
            splash_seen = true;
            continue;
        }
        if (const int h = index_of(kHeader, word); h >= 0) {
            if (playing) return refuse(line, "a header line among the events");
            if (seen[size_t(h)]) return refuse(line, "a repeated header line");
            seen[size_t(h)] = true;
            if (word == "game" && rest != "game") return refuse(line, "not a run of the game");
            continue;
        }
        if (word == "store") {
            if (playing) return refuse(line, "a store line among the events");
            if (std::string what = read_store_line(rest, store); !what.empty()) return refuse(line, what);
            last_store_line = line;
            continue;
        }
        if (word == "end") {
            int64_t n = -1;
            const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), n);
            if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || n != facts.frames)
                return refuse(line, "the end does not match the frames recorded");
            ended = true;
            continue;
        }
        if (index_of(kPlay, word) < 0) {
            if (word == "cmd") return refuse(line, "a driver command, not a player's input");
            if (word == "console") return refuse(line, "the developer console, not a player's input");
            return refuse(line, "a line of an unknown kind");
        }
        for (bool s : seen)
            if (!s) return refuse(line, "the header is not whole");
        if (!playing)
            if (std::string what = screen_store(store); !what.empty()) return refuse(last_store_line, what);
        playing = true;
        if (word == "launch" && ++launches > 1) return refuse(line, "more than one launch");
        if (word == "frame" && ++facts.frames > kMaxRecordingFrames) return refuse(line, "longer than an hour of play");
    }
    if (!ended) return refuse(line, "it stops without its end");
    if (launches != 1) return refuse(line, "the game never launched");
    return facts;
}

std::string log_quote(std::string_view text, size_t max) {
    static const char* const kHex = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') out += char(c);
        else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += "\"";
    if (text.size() > max) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace rimshot::board
