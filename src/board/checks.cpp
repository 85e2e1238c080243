// Names, keys and recordings from outside, checked before they reach the store.
#include "board/checks.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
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
    int launches = 0;
    bool ended = false, playing = false;
    int line = 0;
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
        if (const int h = index_of(kHeader, word); h >= 0) {
            if (playing) return refuse(line, "a header line among the events");
            if (seen[size_t(h)]) return refuse(line, "a repeated header line");
            seen[size_t(h)] = true;
            if (word == "game" && rest != "game") return refuse(line, "not a run of the game");
            continue;
        }
        if (word == "store") {
            if (playing) return refuse(line, "a store line among the events");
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
