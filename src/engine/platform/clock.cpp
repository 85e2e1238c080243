/*
 * Converts calendar dates to and from a count of seconds since 0001-01-01 00:00:00, reads and
 * writes their text forms, and runs the clocks. Arithmetic happens on that count, held within 0 to
 * kMaxSeconds, and goes through day numbers to become a date again. The strict parsers share one
 * layout check and give nothing for a date that does not exist. The manual clock stores the count
 * plus a carried fraction of a second, while the real clock asks the system on each call.
 */
#include "engine/platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {

namespace {

constexpr int64_t kDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm:
// exact for every year, no tables, no library time zone involved).
constexpr int64_t days_from_civil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, so a leap day is the last day of
    // its year and shifts no other month.
    y -= m <= 2;
    // Division truncates toward zero, so the 399 makes negative years round down to their 400-year
    // era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0, 1 January gives 1532 / 5 = 306.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t y;
    int m;
    int d;
};

// The inverse of days_from_civil, using the same eras and March-based years.
constexpr Civil civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing. On an era's last day, 146096, they give
    // 145999 / 365 = 399; without the final term it would be year 400, which is outside the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr int64_t kMinDays = days_from_civil(1, 1, 1);
constexpr int64_t kMaxSeconds = (days_from_civil(9999, 12, 31) - kMinDays) * kDay + kDay - 1;

int64_t clamp_seconds(int64_t s) { return std::clamp<int64_t>(s, 0, kMaxSeconds); }

// Adds without overflow, then clamps to the representable range.
int64_t add_clamped(int64_t a, int64_t b) {
    int64_t r = 0;
    // A sum overflows only when both terms have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMaxSeconds : 0;
    return clamp_seconds(r);
}

// Reads exactly `n` decimal digits at `p`.
bool digits(std::string_view s, size_t p, size_t n, int& out) {
    out = 0;
    for (size_t i = p; i < p + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// The length test comes first because the indexing here and in digits() has no bounds checks of
// its own.
std::optional<DateTime> parse_with(std::string_view s, char middle) {
    // YYYY-MM-DD?HH:MM:SS
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != middle || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!digits(s, 0, 4, t.year) || !digits(s, 5, 2, t.month) || !digits(s, 8, 2, t.day) || !digits(s, 11, 2, t.hour) ||
        !digits(s, 14, 2, t.minute) || !digits(s, 17, 2, t.second))
        return std::nullopt;
    // Digits alone let 2023-02-29 through; this refuses it.
    if (!t.valid()) return std::nullopt;
    return t;
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool DateTime::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int64_t DateTime::to_seconds() const {
    if (!valid()) return 0;
    return (days_from_civil(year, month, day) - kMinDays) * kDay + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::from_seconds(int64_t s) {
    s = clamp_seconds(s);
    const Civil c = civil_from_days(s / kDay + kMinDays);
    const int64_t rest = s % kDay;
    return {static_cast<int>(c.y),      c.m, c.d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

DateTime DateTime::plus_seconds(int64_t s) const { return from_seconds(add_clamped(to_seconds(), s)); }

int64_t seconds_between(const DateTime& from, const DateTime& to) { return to.to_seconds() - from.to_seconds(); }

std::string format_date_time(const DateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::optional<DateTime> try_parse_date_time(std::string_view text) { return parse_with(text, ' '); }

DateTime parse_date_time(std::string_view text) { return try_parse_date_time(text).value_or(DateTime::min()); }

std::optional<DateTime> parse_iso_date_time(std::string_view text) { return parse_with(text, 'T'); }

std::optional<int64_t> parse_duration(std::string_view text) {
    size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p == text.size()) return std::nullopt;

    static constexpr struct {
        char unit;
        int64_t seconds;
    } kUnits[] = {{'d', kDay}, {'h', 3600}, {'m', 60}, {'s', 1}};
    size_t next_unit = 0;  // units must come in falling order, each once
    int64_t total = 0;
    while (p < text.size()) {
        int64_t n = 0;
        size_t start = p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            n = n * 10 + (text[p] - '0');
            // Testing after each digit keeps n small enough that neither the next n * 10 nor the
            // multiplication by a day's seconds can overflow.
            if (n > kMaxSeconds) return std::nullopt;  // longer than the calendar itself
            ++p;
        }
        // Refuses a unit without a number ("h") and a number without a unit ("1h30").
        if (p == start || p == text.size()) return std::nullopt;
        // The search starts after the last unit used: "1h30m" gives 3600 + 1800 = 5400, while
        // "30m1h" finds no 'h' and is refused.
        size_t u = next_unit;
        while (u < std::size(kUnits) && kUnits[u].unit != text[p]) ++u;
        if (u == std::size(kUnits)) return std::nullopt;
        total += n * kUnits[u].seconds;
        if (total > kMaxSeconds) return std::nullopt;
        next_unit = u + 1;
        ++p;
    }
    return negative ? -total : total;
}

DateTime RealClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return DateTime::min();
    // tm_sec can be 60 in a leap second, which valid() would reject, turning the time into min().
    DateTime d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
    if (d.year > 9999) return DateTime::max();
    return d.valid() ? d : DateTime::min();
}

ManualClock::ManualClock(DateTime start) { set(start); }

DateTime ManualClock::now() const { return DateTime::from_seconds(seconds_); }

void ManualClock::set(const DateTime& t) {
    seconds_ = t.to_seconds();
    fraction_ = 0;
}

void ManualClock::add(int64_t seconds) { seconds_ = add_clamped(seconds_, seconds); }

void ManualClock::advance(double real_seconds) {
    // Written as a negated test so that NaN is refused too.
    if (!(real_seconds > 0) || !std::isfinite(real_seconds)) return;
    fraction_ += real_seconds;
    // Frame deltas such as 1/60 or 0.1 do not sum to whole numbers exactly in binary; a sum
    // within a nanosecond of the next second is that second.
    const double whole = std::floor(fraction_ + 1e-9);
    // Compared as a double first, since casting a value too large for int64_t is undefined.
    if (whole >= static_cast<double>(kMaxSeconds)) {
        seconds_ = kMaxSeconds;
        fraction_ = 0;
    } else if (whole >= 1) {
        seconds_ = add_clamped(seconds_, static_cast<int64_t>(whole));
        // The nanosecond allowance can make whole slightly larger than the sum, so the remainder
        // is kept from going below zero.
        fraction_ = std::max(0.0, fraction_ - whole);
    }
}

}  // namespace engine
