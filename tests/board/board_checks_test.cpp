// What the board takes from outside before anything is stored: display names (NFC, printable,
// bounded), player keys, recordings screened for a player's own input, log quoting and the
// submission buckets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/checks.h"
#include "board/server.h"

using namespace rimshot::board;

namespace {

// One row for clean_name. A null shown selects the refusal branch, and why is read only there, so
// accepted rows leave it empty.
struct NameCase {
    const char* raw;
    const char* shown;  // nullptr: refused
    const char* why;    // a part of the reason when refused
};

TEST(BoardNames, AreNormalisedTrimmedAndRefusedWhenTheyCannotBeShown) {
    // The two lengths sit on either side of the limit, 24 kept and 25 refused. Both strings must
    // outlive the table, which holds only their c_str pointers.
    const std::string long_name(25, 'a');
    const std::string longest(24, 'a');
    // Text is written as UTF-8 bytes: e followed by CC 81 must come back as the single letter C3
    // A9, and inner runs of blanks shrink to one. The last three rows are a lead byte with nothing
    // after it, an overlong slash (C0 AF) and the surrogate U+D800. The direction-override literal
    // is split because the e of "evil" would otherwise be read as another hex digit of \xAE.
    const std::vector<NameCase> cases = {
        {"Ann", "Ann", ""},
        {"  two  blanks  ", "two blanks", ""},
        {"e\xCC\x81l\xC3\xA8ve", "\xC3\xA9l\xC3\xA8ve", ""},           // e + combining acute composes
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", ""},  // CJK as it is
        {"\xF0\x9F\x8F\x80 hoops", "\xF0\x9F\x8F\x80 hoops", ""},      // an emoji is a symbol
        {longest.c_str(), longest.c_str(), ""},
        {long_name.c_str(), nullptr, "longer than 24"},
        {"", nullptr, "empty"},
        {"   ", nullptr, "empty"},
        {"bell\x07", nullptr, "U+0007"},
        {"line\nbreak", nullptr, "U+000A"},
        {"tab\there", nullptr, "U+0009"},
        {"rtl\xE2\x80\xAE"
         "evil",
         nullptr, "U+202E"},                           // a direction override
        {"zero\xE2\x80\x8Bwidth", nullptr, "U+200B"},  // an invisible character
        {"nb\xC2\xA0space", nullptr, "U+00A0"},        // a look-alike blank
        {"private\xEE\x80\x80", nullptr, "U+E000"},
        {"bad\xC3", nullptr, "not valid UTF-8"},
        {"over\xC0\xAFlong", nullptr, "not valid UTF-8"},
        {"surrogate\xED\xA0\x80", nullptr, "not valid UTF-8"},
    };
    for (const NameCase& c : cases) {
        // Fresh for each row, so a reason left by an earlier name cannot satisfy a later check.
        std::string why;
        const auto shown = clean_name(c.raw, why);
        if (c.shown) {
            // Has to be fatal: the next line dereferences the optional, which is undefined when it
            // is empty.
            ASSERT_TRUE(shown) << log_quote(c.raw) << ": " << why;
            EXPECT_EQ(*shown, c.shown) << log_quote(c.raw);
        } else {
            EXPECT_FALSE(shown) << log_quote(c.raw) << " was kept as " << log_quote(shown.value_or(""));
            // Matches only a part of the reason, so the wording around it may change while the
            // cause may not.
            EXPECT_NE(why.find(c.why), std::string::npos) << log_quote(c.raw) << ": " << why;
        }
    }
    // A huge name is refused before any work is done on it.
    std::string why;
    // This is 1,048,576 bytes. The reason must speak of bytes, which ties the refusal to the raw
    // size.
    EXPECT_FALSE(clean_name(std::string(1 << 20, 'x'), why));
    EXPECT_NE(why.find("bytes"), std::string::npos);
}

TEST(BoardNames, PlayerKeysAreBoundedPlainWords) {
    // Lengths 16 and 64 are the accepted ends, 15 and 65 the first refused beyond them. The rows
    // with a blank, a quote, a semicolon or an accented letter are 17 or 18 bytes long, within
    // range, so only the character can refuse them.
    const std::vector<std::pair<std::string, bool>> cases = {
        {std::string(16, 'a'), true},  {std::string(64, 'Z'), true},  {"abc-DEF_0123456789", true},
        {std::string(15, 'a'), false}, {std::string(65, 'a'), false}, {"abcdefghijklmnop ", false},
        {"abcdefgh'ijklmnop", false},  {"abcdefgh;ijklmnop", false},  {"abcdefgh\xC3\xA9ijklmnop", false},
    };
    for (const auto& [key, ok] : cases) EXPECT_EQ(valid_player_key(key), ok) << log_quote(key);
}

// A recording of the shape the game writes: the header, the start's store, one run's input.
std::string recording(const std::string& events, const std::string& header_extra = "") {
    // header_extra goes in before the first store line, so a line passed there is judged as part
    // of the header and not as an event.
    return "rimshot-replay 2\ngame game\nseed 3\nclock 2027-01-04T18:30:31\nscreen 270 480\ndevice 270 480\n"
           "model \"Desktop\"\nservices window\nvideos on\nlevels \"/x\"\n" +
           header_extra + "store int \"Launch_Count\" 3\n" + events;
}
// The count after end must equal the number of frame lines, three here; a case that adds or drops
// a frame has to change both or expect a refusal.
const std::string kPlay =
    "launch\nframe 0.016666668\npress 10 20\nframe 0.016666668\nrelease 10 20\nmove 11 "
    "21\nwheel -1\nframe 0.016666668\nclose\nend 3\n";

// Shared by two tests: text is a whole recording in the first, but only the store lines in the
// second, which wraps them itself.
struct RecordingCase {
    std::string name;
    std::string text;
    const char* why;  // nullptr: accepted
};

TEST(BoardRecordings, OnlyAPlayersOwnInputOfOneRunIsTaken) {
    const std::string whole = recording(kPlay);
    // Changes the first match only. The searched text must be present, since replacing at npos
    // throws std::out_of_range and ends the test.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = whole;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each refused row starts from an accepted run or departs from it in one place, and its reason
    // shows which rule answered. Some edits break two rules, so the order of checks matters too:
    // the second launch brings a fourth frame while the end still says 3, yet the launch must be
    // the reason given. Cutting the last byte removes only the final newline, so even a
    // complete-looking end line is refused without it.
    const std::vector<RecordingCase> cases = {
        {"a whole run", whole, nullptr},
        {"killed rather than closed", replaced("close\n", "kill\n"), nullptr},
        {"a driver command", replaced("move 11 21\n", "cmd \"set best int 99\"\n"), "driver command"},
        {"a video answer", replaced("move 11 21\n", "cmd \"video finished\"\n"), "driver command"},
        {"the developer console", replaced("move 11 21\n", "console open\n"), "developer console"},
        {"the demo", replaced("game game\n", "game demo\n"), "not a run of the game"},
        {"a newer version", replaced("rimshot-replay 2\n", "rimshot-replay 3\n"), "version"},
        {"an older version", replaced("rimshot-replay 2\n", "rimshot-replay 1\n"), "version"},
        {"not a recording", "hello\n", "version"},
        {"no end", replaced("end 3\n", ""), "without its end"},
        {"frames lost", replaced("end 3\n", "end 4\n"), "does not match"},
        {"a line after the end", whole + "frame 0.1\n", "after the end"},
        {"cut inside a line", whole.substr(0, whole.size() - 1), "whole line"},
        {"two launches", replaced("close\n", "close\nlaunch\nframe 0.1\nclose\n"), "more than one launch"},
        {"never launched", replaced("launch\n", ""), "never launched"},
        {"a header line missing", replaced("seed 3\n", ""), "header is not whole"},
        {"a header line twice", recording(kPlay, "seed 4\n"), "repeated header"},
        // The browser's page hands the splash over at once and says so.
        {"the page's splash hold", recording(kPlay, "splash 0\n"), nullptr},
        {"the splash's hold twice", recording(kPlay, "splash 0\nsplash 0\n"), "repeated header"},
        {"the splash's hold among the events", replaced("close\n", "splash 0\nclose\n"), "among the events"},
        {"a store line among the events", replaced("close\n", "store int \"x\" 1\nclose\n"), "store line"},
        {"a line of another kind", replaced("close\n", "teleport 1 2\nclose\n"), "unknown kind"},
        {"a byte that is not ASCII", replaced("\"Desktop\"", "\"Desk\xC3\xA9\""), "printable ASCII"},
        {"a carriage return", replaced("close\n", "close\r\n"), "printable ASCII"},
        {"a line too long", replaced("\"Desktop\"", "\"" + std::string(5000, 'x') + "\""), "longer than 4096"},
        {"empty", "", "empty"},
    };
    for (const RecordingCase& c : cases) {
        std::string why;
        const auto facts = screen_recording(c.text, why);
        if (!c.why) {
            ASSERT_TRUE(facts) << c.name << ": " << why;
            // Holds for every accepted row because their edits touch the closing line or the
            // header and never a frame.
            EXPECT_EQ(facts->frames, 3) << c.name;
        } else {
            EXPECT_FALSE(facts) << c.name;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        }
    }
}

// The start's store of a player who has played for days, as the game writes it (the keys
// of such a store, one of each family): the tap area's narrowing over, the slowed zone passed
// for good, balls unlocked and chosen, statistics, challenges, levels, markers and settings.
const std::string kPlayedStore =
    "store int \"Challange\" 0\n"
    "store int \"Launch_Count\" 35\n"
    "store int \"MONETIZATION\" 1\n"
    "store int \"Play_Count\" 24\n"
    "store int \"_Levels\" 1\n"
    "store int \"_Notify\" 1\n"
    "store int \"best\" 8919\n"
    "store int \"challanges.crossLine_count\" 66421\n"
    "store int \"challanges.points_70\" 1\n"
    "store int \"challanges.skin1\" 1\n"
    "store int \"challanges.unlockSkin_count\" 18\n"
    "store text \"gameplay.LastPlayTime\" \"2026-11-08 07:16:34\"\n"
    "store float \"gameplay.tapRadius\" 1\n"
    "store int \"gameplay.tapZoneUpdateState\" 0\n"
    "store int \"hints.booster\" 1\n"
    "store int \"level_01\" 2\n"
    "store int \"mute_audio\" 1\n"
    "store int \"mute_vibration\" 0\n"
    "store int \"notify.skins.skin12\" 1\n"
    "store int \"rated\" 1\n"
    "store int \"rate_offer_count\" 2\n"
    "store text \"records.best\" \"8919;2026-11-01 10:40:00;920;skins.skin6|905;2026-11-02 13:05:44;9;skins.skin6\"\n"
    "store int \"rewards.skin24\" 3\n"
    "store int \"settings.reduced_motion\" 1\n"
    "store int \"skins\" 1\n"
    "store text \"skins.current\" \"skins.skin6\"\n"
    "store int \"skins.skin6\" 1\n"
    "store int \"slow_motion\" 0\n"
    "store int \"theme\" 1\n"
    "store int \"tutorial_passed\" 1\n";

TEST(BoardRecordings, TheStartsStoreHoldsOnlyWhatAPlayersOwnStoreCan) {
    // Leaves out the Launch_Count line that recording() writes: the played store has its own, and
    // a key that comes twice is refused.
    auto with_store = [](const std::string& store) {
        return "rimshot-replay 2\ngame game\nseed 3\nclock 2027-01-04T18:30:31\nscreen 270 480\ndevice 270 480\n"
               "model \"Desktop\"\nservices window\nvideos on\nlevels \"/x\"\n" +
               store + kPlay;
    };
    // Reports a missing search text as a failure instead of throwing, and returns the text
    // unchanged, so the remaining rows still run.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string played = kPlayedStore;
    // Must match two neighbouring lines of kPlayedStore exactly. They are swapped as a pair
    // because the radius is judged together with the stage.
    const std::string narrowing = "store float \"gameplay.tapRadius\" 1\nstore int \"gameplay.tapZoneUpdateState\" 0\n";
    // The radius may be anything from 1 to 1.5 while the stage is 1, so 1.41 passes, but 1.5 with
    // stage 0 or with no stage is refused. Unknown keys pass if their lines are well formed. The
    // two large best scores meet different rules: 2000000000 fits a 32-bit int and fails the
    // board's bound, while 99999999999 is beyond 2147483647 and fails as a number. The accepted
    // escapes are backslash sequences in the file, so the line itself remains printable ASCII.
    const std::vector<RecordingCase> cases = {
        {"a long-played store", played, nullptr},
        {"no store at all (a first start)", "", nullptr},
        {"the first start's rules",
         replaced(played, narrowing,
                  "store float \"gameplay.tapRadius\" 1.5\n"
                  "store int \"gameplay.tapZoneUpdateState\" 1\n"),
         nullptr},
        {"the narrowing under way",
         replaced(played, narrowing,
                  "store float \"gameplay.tapRadius\" 1.41\nstore int \"gameplay.tapZoneUpdateState\" 1\n"),
         nullptr},
        {"the slowed zone in its second stage", replaced(played, "\"slow_motion\" 0", "\"slow_motion\" 2"), nullptr},
        {"the tutorial still to come", replaced(played, "\"tutorial_passed\" 1", "\"tutorial_passed\" 0"), nullptr},
        {"a store from before the tap rule", replaced(played, narrowing, ""), nullptr},
        {"a key of a later game", played + "store text \"board.player\" \"abc-0123456789abcdef\"\n", nullptr},
        {"a level of another folder", played + "store int \"my_own_level\" 1\n", nullptr},
        {"an escaped text", played + "store text \"name\" \"a\\x01\\\"b\\\\\"\n", nullptr},

        {"the full tap area kept after its narrowing",
         replaced(played, "\"gameplay.tapRadius\" 1\n", "\"gameplay.tapRadius\" 1.5\n"), "narrowing over"},
        {"the full tap area with no narrowing to come",
         replaced(played, narrowing, "store float \"gameplay.tapRadius\" 1.5\n"), "narrowing over"},
        {"a tap area wider than the game's",
         replaced(played, narrowing,
                  "store float \"gameplay.tapRadius\" 3\nstore int \"gameplay.tapZoneUpdateState\" 1\n"),
         "outside the game's 1..1.5"},
        {"a tap area narrower than the game's",
         replaced(played, "\"gameplay.tapRadius\" 1\n", "\"gameplay.tapRadius\" 0.5\n"), "outside"},
        {"a narrowing stage the game never writes",
         replaced(played, "\"gameplay.tapZoneUpdateState\" 0", "\"gameplay.tapZoneUpdateState\" 7"), "not 0 or 1"},
        {"the tap radius as a text",
         replaced(played, "store float \"gameplay.tapRadius\" 1\n", "store text \"gameplay.tapRadius\" \"1.5\"\n"),
         "where the game keeps a float"},
        {"the slowed zone brought back for good", replaced(played, "\"slow_motion\" 0", "\"slow_motion\" 1000"),
         "outside the game's 0..3"},
        {"a negative slowed zone stage", replaced(played, "\"slow_motion\" 0", "\"slow_motion\" -1"), "below"},
        {"a tutorial flag the game never writes", replaced(played, "\"tutorial_passed\" 1", "\"tutorial_passed\" 5"),
         "not 0 or 1"},
        {"a best score past the board's bound", replaced(played, "\"best\" 8919", "\"best\" 2000000000"), "bound"},
        {"a statistic below zero",
         replaced(played, "\"challanges.crossLine_count\" 66421", "\"challanges.crossLine_count\" -5"), "below"},
        {"a count as a float", replaced(played, "store int \"Play_Count\" 24", "store float \"Play_Count\" 24.5"),
         "where the game keeps an int"},
        {"a key twice", played + "store int \"best\" 1\n", "comes twice"},
        {"a number past 32 bits", replaced(played, "\"best\" 8919", "\"best\" 99999999999"), "no whole number"},
        {"a float that is no number", replaced(played, "\"gameplay.tapRadius\" 1\n", "\"gameplay.tapRadius\" nan\n"),
         "no finite number"},
        {"a text without its quotes", played + "store text \"name\" plain\n", "no quoted text"},
        {"a text cut short", played + "store text \"name\" \"open\n", "no quoted text"},
        {"a bad escape", played + "store text \"name\" \"\\q\"\n", "no quoted text"},
        {"a key without quotes", played + "store int best 3\n", "not a quoted text"},
        {"an empty key", played + "store int \"\" 3\n", "0 bytes"},
        {"a key too long", played + "store int \"" + std::string(200, 'k') + "\" 3\n", "200 bytes"},
        {"another type", played + "store bool \"flag\" 1\n", "unknown type"},
        {"a line of its type only", played + "store int\n", "without its key"},
    };
    for (const RecordingCase& c : cases) {
        std::string why;
        const auto facts = screen_recording(with_store(c.text), why);
        if (!c.why) {
            // Not fatal, unlike the check in the test above, because facts is not dereferenced;
            // one bad row does not hide the others.
            EXPECT_TRUE(facts) << c.name << ": " << why;
        } else {
            EXPECT_FALSE(facts) << c.name;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(BoardRecordings, SizeAndLengthAreBoundedBeforeTheyAreRead) {
    std::string why;
    std::string frames;
    // The inclusive bound writes one frame more than allowed, and the end line below states that
    // same count, so the number of frames is the only thing wrong.
    for (int64_t i = 0; i <= kMaxRecordingFrames; ++i) frames += "frame 0.01\n";
    const std::string over_hour =
        recording("launch\n" + frames + "close\nend " + std::to_string(kMaxRecordingFrames + 1) + "\n");
    // Were the text over the byte limit, the size rule could refuse it and the frame limit would
    // go untested.
    ASSERT_LE(over_hour.size(), kMaxRecordingBytes);
    EXPECT_FALSE(screen_recording(over_hour, why));
    EXPECT_NE(why.find("an hour"), std::string::npos) << why;
    // One byte over, and nothing but newlines: the reason must be the size, although the content
    // is no recording either.
    EXPECT_FALSE(screen_recording(std::string(kMaxRecordingBytes + 1, '\n'), why));
    EXPECT_NE(why.find("MiB"), std::string::npos) << why;
}

TEST(BoardLogs, OutsideTextIsQuotedShortAndEscaped) {
    EXPECT_EQ(log_quote("plain"), "\"plain\"");
    // Quote, backslash, newline, escape character and both bytes of the accented letter become \x
    // pairs, so outside text can neither close the quotes nor start a new log line or a terminal
    // colour.
    EXPECT_EQ(log_quote("a\"b\\c\n\x1b[31m\xC3\xA9"), "\"a\\x22b\\x5cc\\x0a\\x1b[31m\\xc3\\xa9\"");
    // The cut mark and the full length stand outside the quotes, so they cannot be taken for the
    // text itself.
    EXPECT_EQ(log_quote(std::string(100, 'x'), 4), "\"xxxx\"... (100 bytes)");
}

TEST(BoardLimits, ABucketLetsABurstThroughThenRefillsAtItsRate) {
    // The second argument is a rate per minute. Times are passed in as seconds, so the test needs
    // no waiting.
    RateLimiter limit(3, 60);  // three at once, then one a second
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", 100.0)) << i;
    EXPECT_FALSE(limit.take("a", 100.0));
    EXPECT_TRUE(limit.take("b", 100.0)) << "each name has a bucket of its own";
    // A refusal must not cost the part already refilled: by 101.01 the bucket holds 1.01 tokens,
    // the take leaves 0.01, and at 101.02 there is only 0.02.
    EXPECT_FALSE(limit.take("a", 100.5)) << "half a token is not one";
    EXPECT_TRUE(limit.take("a", 101.01));
    EXPECT_FALSE(limit.take("a", 101.02));
    // Almost 899 seconds would refill far more than three tokens; the cap leaves exactly three, so
    // the fourth take fails.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", 1000.0)) << "full again, no fuller than the burst";
    EXPECT_FALSE(limit.take("a", 1000.0));
    // The bucket is empty from the line above, and the negative elapsed time must not count as a
    // refill.
    EXPECT_FALSE(limit.take("a", 50.0)) << "a clock that went back gives nothing";
}

}  // namespace
