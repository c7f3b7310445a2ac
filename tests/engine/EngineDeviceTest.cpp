// The device services that game rules lean on: colour texts, calendar arithmetic, the
// seeded random generator.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/Engine.h"
#include "platform/Device.h"
#include "platform/Time.h"

namespace tumblo::test {
namespace {

// Tables and loops pin down three services by exact result: colour parsing, conversion between
// calendar fields and microseconds since 1970, and seeded draws. The date tests share two helpers,
// one building an expected date and time and the other comparing all seven fields. The clock tests
// construct an engine with a start time, then set the frame rate, then step frames, so elapsed
// time comes from frame counts and not from waiting.
TEST(EngineColorTest, HtmlColourTexts) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    // Three, six or eight hex digits after the # are accepted. In the short form each digit is
    // doubled, so F0a reads as FF, 00, AA; alpha is 1 unless the eight-digit form gives it.
    const Case cases[] = {
        {"#6EAADC", true, {0x6E / 255.0f, 0xAA / 255.0f, 0xDC / 255.0f, 1.0f}},
        {"#6eaadc", true, {0x6E / 255.0f, 0xAA / 255.0f, 0xDC / 255.0f, 1.0f}},
        {"#F0a", true, {1.0f, 0.0f, 0xAA / 255.0f, 1.0f}},
        {"#00000080", true, {0.0f, 0.0f, 0.0f, 0x80 / 255.0f}},
        {"#FFFFFF00", true, {1.0f, 1.0f, 1.0f, 0.0f}},
        {"6EAADC", false, {}},
        {"#6EAADG", false, {}},
        {"#6EAAD", false, {}},
        {"#6EAADC0", false, {}},
        {"#6EAADC000", false, {}},
        {"#", false, {}},
        {"", false, {}},
        {" #6EAADC", false, {}},
        {"#6EAADC ", false, {}},
        {"#+1+2+3", false, {}},
        {"red", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted case has this colour, so a rejected text that still wrote to the output,
        // even just black, would show up below.
        const Color untouched(0.25f, 0.5f, 0.75f, 0.125f);
        Color color = untouched;
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, color), c.ok);
        EXPECT_EQ(color, c.ok ? c.color : untouched);
    }
}

LocalDateTime At(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0, int32_t us = 0) {
    LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.microsecond = us;
    return t;
}

bool Same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.microsecond == b.microsecond;
}

TEST(EngineDateTimeTest, KnownInstantsAndRoundTrips) {
    // The LL suffix matters: a day is 86,400,000,000 microseconds, which does not fit in 32 bits.
    constexpr int64_t kDay = 86400LL * 1000000;
    struct Case {
        LocalDateTime t;
        int64_t micros;
    };
    // Negative instants must round down to the earlier day: -1 is the last microsecond of 1969,
    // not the start of 1970. For 2000-03-01 the count is 10957 days to 1 January, plus 31 and 29.
    const Case known[] = {
        {At(1970, 1, 1), 0},
        {At(1970, 1, 2, 0, 0, 0, 1), kDay + 1},
        {At(1969, 12, 31, 23, 59, 59, 999999), -1},
        {At(2000, 3, 1), 11017 * kDay},              // after a leap day of a 400-year leap year
        {At(2001, 9, 9, 1, 46, 40), 1000000000LL * 1000000},
        {At(2024, 2, 29, 12), (19782 * 86400LL + 12 * 3600) * 1000000},
        {At(1900, 3, 1), -25508 * kDay},             // 1900 had no 29 February
        {At(1600, 1, 1), -135140 * kDay},
    };
    for (const Case& c : known) {
        SCOPED_TRACE(c.micros);
        EXPECT_EQ(c.t.ToMicros(), c.micros);
        EXPECT_TRUE(Same(LocalDateTime::FromMicros(c.micros), c.t));
    }

    // Every day over eight centuries: the next day after each date is the calendar's next.
    LocalDateTime expected = At(1600, 1, 1);
    const int32_t monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int64_t micros = expected.ToMicros(); expected.year < 2400; micros += kDay) {
        // The day's last instant is the strictest probe, since any rounding up gives the next
        // date. Before 1970 this also exercises negative values.
        const LocalDateTime t = LocalDateTime::FromMicros(micros + kDay - 1);  // last microsecond of the day
        // ASSERT stops at the first wrong day; EXPECT could report nearly 300,000 of them.
        ASSERT_TRUE(t.year == expected.year && t.month == expected.month && t.day == expected.day && t.hour == 23)
            << expected.year << "-" << expected.month << "-" << expected.day;
        ASSERT_EQ(t.ToMicros(), micros + kDay - 1);
        const bool leap = (expected.year % 4 == 0 && expected.year % 100 != 0) || expected.year % 400 == 0;
        const int32_t length = expected.month == 2 && leap ? 29 : monthDays[expected.month - 1];
        // The expected date is stepped by hand, independently of the code under test. From 29
        // February 2000 the day becomes 30, which exceeds 29, so it turns into 1 March.
        if (++expected.day > length) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(EngineDateTimeTest, ParseIsStrict) {
    LocalDateTime t;
    ASSERT_TRUE(LocalDateTime::Parse("2024-02-29T23:59:59", t));
    EXPECT_TRUE(Same(t, At(2024, 2, 29, 23, 59, 59)));
    ASSERT_TRUE(LocalDateTime::Parse("2000-02-29T00:00:00", t));
    // t still holds 23:59:59 from the first parse, so this also shows that a successful parse
    // overwrites the time fields.
    EXPECT_TRUE(Same(t, At(2000, 2, 29)));

    const char* rejected[] = {
        "",
        "2023-02-29T00:00:00",   // not a leap year
        "1900-02-29T00:00:00",   // nor a century that is not a 400th
        "2024-04-31T00:00:00",
        "2024-13-01T00:00:00",
        "2024-00-10T00:00:00",
        "2024-01-00T00:00:00",
        "2024-01-01T24:00:00",
        "2024-01-01T00:60:00",
        "2024-01-01T00:00:60",
        "2024-1-01T00:00:00",
        "2024-01-01 00:00:00",
        "2024-01-01t00:00:00",
        "2024-01-01T00:00:00Z",
        "2024-01-01T00:00",
        " 2024-01-01T00:00:00",
        "+024-01-01T00:00:00",
        "2024-01-01T00:00:0x",
    };
    for (const char* text : rejected) {
        // A valid date with distinctive fields, so a partial write before the rejection is
        // noticed.
        LocalDateTime out = At(1999, 5, 6, 7, 8, 9);
        EXPECT_FALSE(LocalDateTime::Parse(text, out)) << text;
        EXPECT_TRUE(Same(out, At(1999, 5, 6, 7, 8, 9))) << "untouched by " << text;
    }
}

// The device clock is the start time plus the engine clock: simulated frames move it, and
// a day, a month and a leap day roll over as the calendar says.
TEST(EngineDateTimeTest, TheDeviceClockAdvancesWithTheFrames) {
    EngineOptions options;
    options.quietLog = true;
    options.startTime = At(2024, 2, 29, 23, 59, 59);
    Engine engine(options);
    Application::SetTargetFrameRate(50);
    EXPECT_TRUE(Same(Clock::Now(), At(2024, 2, 29, 23, 59, 59)));
    // At 50 frames a second each frame lasts 20 ms, so 49 frames make 980 ms, one frame short of
    // midnight.
    engine.StepFrames(49);
    EXPECT_TRUE(Same(Clock::Now(), At(2024, 2, 29, 23, 59, 59, 980000)));
    engine.StepFrames(1);
    EXPECT_TRUE(Same(Clock::Now(), At(2024, 3, 1)));
}

// The calendar ends with year 9999: a clock started at its last second stays there.
TEST(EngineDateTimeTest, TheDeviceClockStopsAtTheCalendarsEnd) {
    EngineOptions options;
    options.quietLog = true;
    options.startTime = At(9999, 12, 31, 23, 59, 59);
    Engine engine(options);
    Application::SetTargetFrameRate(50);
    // 100 frames are two seconds, one more than the calendar has left, so the clock must hold at
    // the final microsecond.
    engine.StepFrames(100);
    EXPECT_TRUE(Same(Clock::Now(), At(9999, 12, 31, 23, 59, 59, 999999)));
}

TEST(EngineRandomTest, ASeedFixesTheSequenceAndDrawsStayInRange) {
    // Reseeding on each call makes the result depend on the seed alone, not on earlier draws.
    auto draws = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<int32_t> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0, 7));
        return out;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));

    // A fixed seed keeps the coverage check below repeatable; 2000 draws give each of the five
    // values about 400 chances.
    Random::Seed(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        // The upper bound is exclusive, so the range holds -2 to 2.
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u) << "every value of the range is drawn";

    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    EXPECT_EQ(Random::Range(9, 10), 9);
    for (int i = 0; i < 100; ++i) {
        // The span here is 4294967295, too large for int32_t, so computing it in signed 32-bit
        // arithmetic would overflow.
        const int32_t wide = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
    }
}

}  // namespace
}  // namespace tumblo::test
