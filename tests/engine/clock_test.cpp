// Local dates and times: the text form, calendar arithmetic, the clocks and durations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "engine/platform/clock.h"

namespace {

using engine::DateTime;
using engine::format_date_time;
using engine::parse_date_time;
using engine::seconds_between;

// An unreadable text marks the calling test failed and gives the earliest time, so the optional is
// never dereferenced empty and the remaining checks still run. ASSERT_TRUE can't be used here, as
// it needs a function returning void.
DateTime at(const char* text) {
    auto t = engine::try_parse_date_time(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(DateTime::min());
}

TEST(ClockText, RoundTripsThroughTheOneTextForm) {
    // Leap days divisible by 4 (2024) and by 400 (2000), year ends, and both ends of the calendar,
    // years 1 and 9999.
    const char* texts[] = {
        "2026-12-23 17:50:38", "2024-02-29 00:00:00", "2000-02-29 12:34:56", "2023-12-31 23:59:59",
        "2024-01-01 00:00:00", "0001-01-01 00:00:00", "9999-12-31 23:59:59", "1970-01-01 00:00:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const DateTime t = at(text);
        EXPECT_EQ(format_date_time(t), text);
        // The trip through the count of seconds must lose nothing either, since date arithmetic
        // relies on it.
        EXPECT_EQ(DateTime::from_seconds(t.to_seconds()), t);
    }
    const DateTime t = at("2026-12-23 17:50:38");
    EXPECT_EQ(t, (DateTime{2026, 12, 23, 17, 50, 38}));
    // Built from fields rather than parsed: each field is padded with zeros, the year to four
    // digits.
    EXPECT_EQ(format_date_time(DateTime{5, 3, 7, 1, 2, 3}), "0005-03-07 01:02:03");
}

TEST(ClockText, UnreadableTextsReadAsTheEarliestTime) {
    // These are std::string, not const char*, because of the entry with a trailing NUL: its 20
    // characters are 19 readable ones and the NUL. As a C string it would end before the NUL and
    // be a valid text.
    const std::string texts[] = {
        "",
        "2026-12-23T17:50:38",  // the command line's form is not the stored form
        "2026/12/23 17:50:38",
        "2026-12-23 17.50.38",
        "2026-12-23  17:50:38",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-02-30 00:00:00",
        "2023-02-29 00:00:00",  // not a leap year
        "1900-02-29 00:00:00",  // centuries are not, unless divisible by 400
        "2026-04-31 00:00:00",
        "2026-12-00 00:00:00",
        "2026-12-23 24:00:00",
        "2026-12-23 17:60:00",
        "2026-12-23 17:50:60",
        "0000-01-01 00:00:00",
        "2026-1-23 17:50:38",
        "+026-12-23 17:50:38",
        "2026-12-23 17:50:3a",
        "2026-12-23 17:50:38 ",
        " 2026-12-23 17:50:38",
        "2026-12-23 17:50:38Z",
        "2026-12-23",
        std::string("2026-12-23 17:50:38\0", 20),
        "２026-12-23 17:50:38",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::try_parse_date_time(text).has_value());
        // The fallback is itself a valid time, so a caller that must tell an unreadable text from
        // a stored "0001-01-01 00:00:00" needs try_parse_date_time.
        EXPECT_EQ(parse_date_time(text), DateTime::min());
    }
}

TEST(ClockText, CommandLineFormUsesT) {
    EXPECT_EQ(engine::parse_iso_date_time("2026-12-23T17:50:38"), (DateTime{2026, 12, 23, 17, 50, 38}));
    EXPECT_EQ(engine::parse_iso_date_time("2024-02-29T23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59}));
    // The two forms exclude each other: a space is refused here, as the T is in the stored form,
    // and a lowercase t fits neither.
    EXPECT_FALSE(engine::parse_iso_date_time("2026-12-23 17:50:38").has_value());
    EXPECT_FALSE(engine::parse_iso_date_time("2026-02-29T00:00:00").has_value());
    EXPECT_FALSE(engine::parse_iso_date_time("2026-12-23t17:50:38").has_value());
    EXPECT_FALSE(engine::parse_iso_date_time("").has_value());
}

TEST(ClockArithmetic, AddAndDifferenceAcrossBoundaries) {
    struct Case {
        const char* from;
        int64_t seconds;
        const char* to;
    };
    // The leap rule decides several rows: 2000 has 366 days, and 2100 has no 29 February. From the
    // end of 1999, 27 times 365 days stops at 24 December 2026, not the 31st, because seven leap
    // days (2000 to 2024) lie between. The last row spans the whole calendar, 3,652,059 days less
    // one second, which needs 64 bits.
    const Case cases[] = {
        {"2026-12-31 23:59:59", 1, "2027-01-01 00:00:00"},
        {"2027-01-01 00:00:00", -1, "2026-12-31 23:59:59"},
        {"2026-01-31 12:00:00", 86400, "2026-02-01 12:00:00"},
        {"2024-02-28 12:00:00", 86400, "2024-02-29 12:00:00"},
        {"2023-02-28 12:00:00", 86400, "2023-03-01 12:00:00"},
        {"2024-03-01 00:00:00", -1, "2024-02-29 23:59:59"},
        {"2100-02-28 00:00:00", 86400, "2100-03-01 00:00:00"},
        {"2000-01-01 00:00:00", 366 * 86400, "2001-01-01 00:00:00"},
        {"2026-12-23 17:50:38", 23 * 3600, "2026-12-24 16:50:38"},
        {"2026-06-15 08:00:00", 0, "2026-06-15 08:00:00"},
        {"1999-12-31 23:59:59", 3600 * 24 * 365 * 27LL, "2026-12-24 23:59:59"},
        {"0001-01-01 00:00:00", 315537897599LL, "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + std::to_string(c.seconds));
        const DateTime from = at(c.from), to = at(c.to);
        // Each row is checked four ways: added, measured in both directions, and subtracted again.
        EXPECT_EQ(format_date_time(from.plus_seconds(c.seconds)), c.to);
        EXPECT_EQ(seconds_between(from, to), c.seconds);
        EXPECT_EQ(seconds_between(to, from), -c.seconds);
        EXPECT_EQ(to.plus_seconds(-c.seconds), from);
    }
    // Against the Unix epoch count of a known date.
    EXPECT_EQ(seconds_between(at("1970-01-01 00:00:00"), at("2026-12-23 17:50:38")), 1798048238);
}

TEST(ClockArithmetic, OrderAndClampingAtTheEnds) {
    // Each pair is decided by a different field, with the smaller fields often pointing the other
    // way: 30 November comes before 1 December though its day and time are larger.
    EXPECT_LT(at("2026-12-23 17:50:38"), at("2026-12-23 17:50:39"));
    EXPECT_LT(at("2026-11-30 23:59:59"), at("2026-12-01 00:00:00"));
    EXPECT_LT(at("2025-12-31 23:59:59"), at("2026-01-01 00:00:00"));
    EXPECT_GT(at("2026-01-02 00:00:00"), at("2026-01-01 23:59:59"));
    EXPECT_EQ(DateTime::min().plus_seconds(-1), DateTime::min());
    EXPECT_EQ(DateTime::max().plus_seconds(1), DateTime::max());
    // The extreme counts would overflow a 64-bit sum if simply added to the time's own seconds;
    // the result must still stop at the end of the calendar.
    EXPECT_EQ(DateTime::max().plus_seconds(std::numeric_limits<int64_t>::max()), DateTime::max());
    EXPECT_EQ(DateTime::min().plus_seconds(std::numeric_limits<int64_t>::min()), DateTime::min());
    EXPECT_EQ(at("2026-12-23 17:50:38").start_of_day(), at("2026-12-23 00:00:00"));
    EXPECT_FALSE((DateTime{2026, 2, 29, 0, 0, 0}.valid()));
    EXPECT_EQ((DateTime{2026, 13, 1, 0, 0, 0}.to_seconds()), 0);  // invalid counts as the earliest
}

TEST(ClockManual, SetAddAndAdvanceWithRealTime) {
    engine::ManualClock clock(at("2026-12-23 17:50:38"));
    EXPECT_EQ(format_date_time(clock.now()), "2026-12-23 17:50:38");

    clock.add(3600 * 7);
    EXPECT_EQ(format_date_time(clock.now()), "2026-12-24 00:50:38");
    clock.add(-86400);
    EXPECT_EQ(format_date_time(clock.now()), "2026-12-23 00:50:38");

    clock.set(at("2024-02-29 23:59:59"));
    // 59 frames make about 0.983 s, so the shown second stays; the 60th completes it and carries
    // through the leap day into March.
    for (int i = 0; i < 59; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(format_date_time(clock.now()), "2024-02-29 23:59:59");  // not a whole second yet
    clock.advance(1.0 / 60.0);
    EXPECT_EQ(format_date_time(clock.now()), "2024-03-01 00:00:00");

    // An hour of frames is exactly an hour, with the runner's float deltas too.
    clock.set(at("2026-01-01 00:00:00"));
    for (int i = 0; i < 3600 * 60; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(format_date_time(clock.now()), "2026-01-01 01:00:00");
    clock.set(at("2026-01-01 00:00:00"));
    // Ten additions of 0.1 in double give 0.9999999999999999, so merely cutting off the fraction
    // of such a sum would leave the clock one second behind.
    for (int i = 0; i < 10; ++i) clock.advance(0.1);
    EXPECT_EQ(format_date_time(clock.now()), "2026-01-01 00:00:01");
    clock.set(at("2026-01-01 00:00:00"));
    // 1.f / 60.f is slightly more than 1/60: over 216,000 frames the excess is about 0.0002 s, too
    // little to show in whole seconds.
    for (int i = 0; i < 3600 * 60; ++i) clock.advance(1.f / 60.f);
    EXPECT_EQ(format_date_time(clock.now()), "2026-01-01 01:00:00");
}

TEST(ClockManual, FractionsCarryAndBadDeltasAreIgnored) {
    engine::ManualClock clock(at("2026-05-05 05:05:05"));
    clock.advance(0.4);
    clock.advance(0.7);  // 1.1 s: one second, 0.1 carried
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 05:05:06");
    // 0.1 carried plus 0.85 is 0.95, still short; the next 0.05 completes the second. The 2.5
    // after it gives two seconds and leaves 0.5 carried.
    clock.advance(0.85);
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 05:05:06");
    clock.advance(0.05);
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 05:05:07");
    clock.advance(2.5);
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 05:05:09");

    // None of these may move the time or spoil the carried fraction; a NaN added to it would stay
    // there for good.
    for (double bad : {-1.0, -0.5, std::nan(""), std::numeric_limits<double>::infinity(), 0.0}) clock.advance(bad);
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 05:05:09");

    clock.set(at("2026-05-05 00:00:00"));  // the carried half second is dropped
    // With the old 0.5 still carried this would make 1.1 s and show 00:00:01.
    clock.advance(0.6);
    EXPECT_EQ(format_date_time(clock.now()), "2026-05-05 00:00:00");

    // Huge but finite, so it isn't ignored like infinity: it clamps to the latest time.
    clock.advance(1e300);
    EXPECT_EQ(clock.now(), DateTime::max());
    clock.set(DateTime::min());
    clock.add(-5);
    EXPECT_EQ(clock.now(), DateTime::min());
}

TEST(ClockReal, GivesTheMachinesLocalTime) {
    engine::RealClock clock;
    // The clock is read between two system readings and must lie within them, ends included, since
    // the second may change in between.
    const std::time_t before = std::time(nullptr);
    const DateTime now = clock.now();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(now.valid());
    std::tm lo{}, hi{};
    localtime_r(&before, &lo);
    localtime_r(&after, &hi);
    // tm_year counts from 1900 and tm_mon from 0.
    const DateTime a{lo.tm_year + 1900, lo.tm_mon + 1, lo.tm_mday, lo.tm_hour, lo.tm_min, lo.tm_sec};
    const DateTime b{hi.tm_year + 1900, hi.tm_mon + 1, hi.tm_mday, hi.tm_hour, hi.tm_min, hi.tm_sec};
    EXPECT_LE(a, now);
    EXPECT_LE(now, b);
}

TEST(ClockDuration, ReadsUnitsAndRejectsEverythingElse) {
    struct Case {
        const char* text;
        int64_t seconds;
    };
    // A leading sign covers the whole text: "-2d12h" is -(172800 + 43200) = -216000. Parts add up:
    // "1d2h3m4s" is 86400 + 7200 + 180 + 4 = 93784.
    const Case good[] = {
        {"90s", 90}, {"15m", 900},    {"23h", 82800},      {"2d", 172800},      {"-1h", -3600}, {"+5s", 5},
        {"0s", 0},   {"1h30m", 5400}, {"1d2h3m4s", 93784}, {"-2d12h", -216000}, {"007m", 420},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        auto d = engine::parse_duration(c.text);
        // ASSERT, as the next line dereferences the result.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.seconds);
    }
    // Units are lowercase, each used at most once and from large to small, with a sign only at the
    // front. Of the last two, the first exceeds 64 bits; the second, 345,600,000,000 s, fits but
    // is longer than the whole calendar.
    const char* bad[] = {
        "",
        "-",
        "+",
        "90",
        "s",
        "1x",
        "1H",
        "1h1h",
        "30m1h",
        " 1h",
        "1h ",
        "1.5h",
        "--1h",
        "1 h",
        "h1",
        "1h-5m",
        "99999999999999999999s",
        "4000000d",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::parse_duration(text).has_value());
    }
}

}  // namespace
