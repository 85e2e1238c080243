/*
 * Turns the stored text into a list of runs and back, and puts new runs in their place. Reading is
 * all or nothing: one bad run rejects the whole text. Writing and inserting therefore keep to what
 * the reader accepts: scores that don't rise down the list, numbers without a sign, ball ids free
 * of separators, and no more than kKept runs.
 */
#include "features/records/run_records.h"

#include <algorithm>
#include <cstddef>

namespace rimshot::records {

namespace {

// A whole number 0..INT32_MAX written in plain digits.
std::optional<int32_t> number(std::string_view s) {
    // INT32_MAX has ten digits, and ten digits can't overflow the 64-bit sum, so the range check
    // can wait until after the loop.
    if (s.empty() || s.size() > 10) return std::nullopt;
    int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

// An empty id passes, as it stands for an unknown ball. The allowed characters leave out ';' and
// '|', which would break the format.
bool ball_id(std::string_view s) {
    if (s.size() > 64) return false;
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Empty parts are kept: "a;;b" gives three parts, and a trailing '|' gives an empty last run,
// which makes the list damaged. The parts are views into the given text and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<Run_Entry> entry(std::string_view s) {
    const std::vector<std::string_view> f = split(s, ';');
    if (f.size() != 4) return std::nullopt;
    const std::optional<int32_t> score = number(f[0]), perfects = number(f[2]);
    const std::optional<engine::DateTime> date = engine::try_parse_date_time(f[1]);
    if (!score || !perfects || !date || !ball_id(f[3])) return std::nullopt;
    return Run_Entry{*score, *date, *perfects, std::string(f[3])};
}

}  // namespace

std::optional<std::vector<Run_Entry>> parse(std::string_view text) {
    std::vector<Run_Entry> runs;
    if (text.empty()) return runs;
    for (const std::string_view part : split(text, '|')) {
        std::optional<Run_Entry> e = entry(part);
        if (!e) return std::nullopt;
        // Equal neighbours are allowed; only a score higher than the one before it is out of
        // order.
        if (!runs.empty() && runs.back().score < e->score) return std::nullopt;
        runs.push_back(std::move(*e));
        if (runs.size() > kKept) return std::nullopt;
    }
    return runs;
}

std::string format(const std::vector<Run_Entry>& runs) {
    std::string out;
    for (size_t i = 0; i < runs.size() && i < kKept; ++i) {
        const Run_Entry& r = runs[i];
        if (i > 0) out += '|';
        // An id the reader would refuse is written as empty, so one odd ball name can't cost the
        // whole list.
        out += std::to_string(r.score) + ';' + engine::format_date_time(r.date) + ';' + std::to_string(r.perfects) +
               ';' + (ball_id(r.ball) ? r.ball : std::string());
    }
    return out;
}

bool insert(std::vector<Run_Entry>& runs, Run_Entry run) {
    // A negative number would be written with a minus sign, which number() rejects on the next
    // load.
    run.score = std::max<int32_t>(run.score, 0);
    run.perfects = std::max<int32_t>(run.perfects, 0);
    size_t at = 0;
    while (at < runs.size() && runs[at].score >= run.score) ++at;
    // With scores 30, 20, 20, 10, a new 20 gets index 3, ahead of the 10. Index 10 means that ten
    // runs already score as much or more.
    if (at >= kKept) return false;
    runs.insert(runs.begin() + std::ptrdiff_t(at), std::move(run));
    if (runs.size() > kKept) runs.resize(kKept);
    return true;
}

}  // namespace rimshot::records
