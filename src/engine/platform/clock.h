#pragma once
// The local date and time, and the clocks that give it: the real one (the machine's local
// time) and a settable one for tests and scripted runs. Only "local" time exists here: no time
// zones, no daylight-saving arithmetic; a day is always 86400 seconds.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A local calendar date and time of day, to the second, years 1 to 9999 (proleptic Gregorian).
struct DateTime {
    int year = 1;
    int month = 1;   ///< 1..12
    int day = 1;     ///< 1..days in that month
    int hour = 0;    ///< 0..23
    int minute = 0;  ///< 0..59
    int second = 0;  ///< 0..59

    /// The earliest and latest representable values; unreadable texts read as min().
    static constexpr DateTime min() { return {1, 1, 1, 0, 0, 0}; }
    static constexpr DateTime max() { return {9999, 12, 31, 23, 59, 59}; }

    /// True when every field is in range and the day exists in that month and year.
    bool valid() const;
    /// Seconds since min(). An invalid value counts as min().
    int64_t to_seconds() const;
    /// The value `s` seconds after min(), clamped to [min(), max()].
    static DateTime from_seconds(int64_t s);
    /// This value moved by `s` seconds (negative: earlier), clamped to [min(), max()].
    DateTime plus_seconds(int64_t s) const;
    /// Midnight at the start of this value's day.
    DateTime start_of_day() const { return {year, month, day, 0, 0, 0}; }

    /// Chronological order (field by field, which is time order for valid values).
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

/// Seconds from `from` to `to` (negative when `to` is earlier).
int64_t seconds_between(const DateTime& from, const DateTime& to);

bool is_leap_year(int year);
/// Days in `month` (1..12) of `year`; 0 for a month out of range.
int days_in_month(int year, int month);

/// The one text form of a date and time: "YYYY-MM-DD HH:MM:SS" (e.g. "2026-12-23 17:50:38").
std::string format_date_time(const DateTime& t);
/// Strict reading of format_date_time's form: exact layout, digits only, valid ranges and a
/// day that exists. Nothing when the text is anything else.
std::optional<DateTime> try_parse_date_time(std::string_view text);
/// As try_parse_date_time, but an unreadable text reads as DateTime::min().
DateTime parse_date_time(std::string_view text);
/// The command line's form "YYYY-MM-DDTHH:MM:SS", equally strict.
std::optional<DateTime> parse_iso_date_time(std::string_view text);
/// A duration such as "90s", "15m", "23h", "2d", "-1h" or "1h30m" (units in falling order,
/// each at most once, an optional sign in front) in seconds. Nothing for any other text.
std::optional<int64_t> parse_duration(std::string_view text);

/// Where the game reads the local date and time. The runner owns the clock; App::clock() lends it.
class Clock {
public:
    virtual ~Clock() = default;
    /// The local date and time now.
    virtual DateTime now() const = 0;
    /// Called by the runner once a frame with that frame's real seconds. The real clock
    /// ignores it; a manual clock moves on by it.
    virtual void advance(double real_seconds) { (void)real_seconds; }
};

/// The machine's local time.
class RealClock final : public Clock {
public:
    DateTime now() const override;
};

/// A clock set by hand that also runs with the frames' real time, so timers in the game move
/// as they would in reality. Fractions of a second carry over between frames.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start = DateTime::min());
    DateTime now() const override;
    /// Jumps to `t`; the carried fraction of a second starts again from zero.
    void set(const DateTime& t);
    /// Moves by whole seconds (negative: back), clamped to the representable range.
    void add(int64_t seconds);
    /// Moves on by real seconds; a negative or non-finite amount is ignored.
    void advance(double real_seconds) override;

private:
    int64_t seconds_ = 0;  // since DateTime::min()
    double fraction_ = 0;  // real seconds not yet a whole second, in [0, 1)
};

}  // namespace engine
