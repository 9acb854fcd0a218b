// Keys at their edges, typed at the height prompt: the escape sequences of keys without a
// character, and the replies, mouse reports and strings a terminal sends, whole, split at
// every byte and byte by byte on a slow link; Esc alone; Slovak letters in UTF-8, whole and
// split; input that is not UTF-8 or not in the code page; the tty's erase character.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Between the writes of one key's parts: long enough that the program reads them apart,
// well inside the time in which it decides that an Esc stands alone.
constexpr auto key_part_gap = 3ms;
// Between the reads of a long string, as a terminal sends a long reply.
constexpr auto long_read_gap = 5ms;
// A key that no sequence contains, whose echo proves the keys before it were taken whole.
constexpr std::string_view marker = "z";
constexpr std::string_view erase_all = "\x01";  // Ctrl-A

std::string hex(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned char>(c));
        out += text;
    }
    return out;
}

// The ways to deliver a key: whole, in two parts at every byte boundary, byte by byte.
std::vector<std::vector<std::string>> deliveries(const std::string& bytes) {
    std::vector<std::vector<std::string>> ways = {{bytes}};
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        ways.push_back({bytes.substr(0, cut), bytes.substr(cut)});
    }
    if (bytes.size() > 2) {
        std::vector<std::string> single;
        for (char c : bytes)
            single.emplace_back(1, c);
        ways.push_back(single);
    }
    return ways;
}

// The cells between the height prompt and the figure, where the entry is echoed.
constexpr int entry_cells = 51 - height_entry_column + 1;

bool entry_has_something(const PtySession& session) {
    return session.text_at(height_entry_column, 5, entry_cells).find_first_not_of(' ') !=
           std::string::npos;
}

bool entry_is_empty(const PtySession& session) {
    return !entry_has_something(session) &&
           session.cursor() == ScreenPosition{height_entry_column, 5};
}

// The program decides an unfinished sequence or character about 100 ms after its last
// byte; a trial whose parts came further apart than this allows did not test what it meant
// to, and is repeated.
constexpr auto longest_fair_gap = 25ms;
constexpr int attempts = 3;

// Sends the parts `gap` apart, then the marker; the marker must be the line's only
// character. Empties the line again.
testing::AssertionResult ignored_whole_once(PtySession& session,
                                            const std::vector<std::string>& parts,
                                            Clock::duration gap, Clock::duration& longest_gap) {
    std::string described;
    for (const std::string& part : parts)
        described += "[" + hex(part) + "] ";
    longest_gap = session.send_parts(parts, gap);
    session.send(marker);
    testing::AssertionResult result = testing::AssertionSuccess();
    if (!session.wait_for([&] { return entry_has_something(session); }, 2s)) {
        result = testing::AssertionFailure()
                 << described << "then \"z\": nothing echoed; the key swallowed what followed";
    } else if (session.text_at(height_entry_column, 5, 10) != "z         " ||
               session.cursor() != ScreenPosition{18, 5}) {
        result = testing::AssertionFailure() << described << "then \"z\": the entry shows \""
                                             << session.text_at(height_entry_column, 5, 10)
                                             << "\", cursor at column " << session.cursor().column;
    }
    session.send(erase_all);
    if (!session.wait_for([&] { return entry_is_empty(session); }) && result) {
        result = testing::AssertionFailure() << described << ": Ctrl-A did not empty the line";
    }
    return result;
}

testing::AssertionResult ignored_whole(PtySession& session, const std::vector<std::string>& parts,
                                       Clock::duration gap = key_part_gap) {
    const Clock::duration fair_gap = std::max<Clock::duration>(longest_fair_gap, gap + 25ms);
    for (int attempt = 1;; ++attempt) {
        Clock::duration longest_gap{};
        testing::AssertionResult result = ignored_whole_once(session, parts, gap, longest_gap);
        if (result || longest_gap <= fair_gap || attempt == attempts) return result;
    }
}

// What a terminal sends unasked, besides keys: mouse reports in the old form (three bytes of
// any value after ESC [ M, or three UTF-8 characters in xterm's UTF-8 form, here column 200)
// and in the SGR form, a device-attribute reply longer than any key, and strings ended by
// BEL or by ST (ESC \).
const std::vector<std::string> unasked_sequences = {
    "\x1b[M !!",
    "\x1b[M#\x1b[",
    "\x1b[M \xc3\xa8!",
    "\x1b[M#!\xc3\xa8",
    "\x1b[<0;12;5M",
    "\x1b[<64;200;50m",
    "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
    "\x1b]0;a title\x07",
    "\x1b]11;rgb:0000/0000/0000\x1b\\",
    "\x1bP1$r0;1m\x1b\\",
    "\x1b_Ga=q\x1b\\",
    "\x1b^pm\x1b\\",
    "\x1bXsos\x07",
};

// A string as long as `length` bytes in all: a window title set by OSC, ended by `end`.
std::string long_title(std::size_t length, std::string_view end) {
    const std::string opener = "\x1b]0;";
    return opener + std::string(length - opener.size() - end.size(), 'a') + std::string(end);
}

// Strings longer than the terminal's own reads: each is taken whole and needs no room.
const std::vector<std::string> long_strings = {
    long_title(2000, "\x07"),
    long_title(2000, "\x1b\\"),
    long_title(10000, "\x07"),
    long_title(10000, "\x1b\\"),
};

constexpr std::size_t long_read = 100;

std::vector<std::string> in_reads(const std::string& bytes, std::size_t size) {
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < bytes.size(); at += size)
        reads.push_back(bytes.substr(at, size));
    return reads;
}

// Whole, in reads of 100 bytes, and cut around the first kilobyte.
std::vector<std::vector<std::string>> long_deliveries(const std::string& bytes) {
    std::vector<std::vector<std::string>> ways = {{bytes}, in_reads(bytes, long_read)};
    for (const std::size_t cut : {1023, 1024, 1025})
        ways.push_back({bytes.substr(0, cut), bytes.substr(cut)});
    return ways;
}

struct KeyGroup {
    const char* name;
    std::vector<std::string> sequences;
};

TEST(Keys, KeysWithoutACharacterAreIgnoredWholeHoweverSplit) {
    const std::vector<KeyGroup> groups = {
        {"arrows",
         {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",
          "\x1b[1;2A", "\x1b[1;3B", "\x1b[1;5C", "\x1b[1;6D", "\x1b[1;8A"}},
        {"editing keys",
         {"\x1b[H", "\x1b[F", "\x1bOH", "\x1bOF", "\x1b[1~", "\x1b[4~", "\x1b[7~", "\x1b[8~",
          "\x1b[2~", "\x1b[3~", "\x1b[5~", "\x1b[6~", "\x1b[1;5H", "\x1b[1;2F", "\x1b[2;2~",
          "\x1b[3;5~", "\x1b[5;3~", "\x1b[6;7~"}},
        {"function keys",
         {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~",
          "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~",
          "\x1b[24~"}},
        {"function keys with modifiers and other terminals' forms",
         {"\x1b[1;2P", "\x1b[1;5Q", "\x1b[1;3R", "\x1b[1;6S", "\x1b[15;2~", "\x1b[17;8~",
          "\x1b[24;5~", "\x1bO2P", "\x1bO5S", "\x1b[[A", "\x1b[[C", "\x1b[[E", "\x1b[Z"}},
        // What a terminal sends that is no key at all: reports, paste markers, focus events.
        {"terminal replies",
         {"\x1b[12;40R", "\x1b[?1;2c", "\x1b[>41;354;0c", "\x1b[200~", "\x1b[201~", "\x1b[I",
          "\x1b[O"}},
        {"mouse reports, long replies and strings", unasked_sequences},
        {"strings of 2,000 and 10,000 bytes", long_strings},
    };
    run_concurrently(groups, [](const KeyGroup& group) {
        SCOPED_TRACE(group.name);
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        for (const std::string& sequence : group.sequences) {
            const bool long_one = sequence.size() > long_read;
            for (const std::vector<std::string>& parts :
                 long_one ? long_deliveries(sequence) : deliveries(sequence)) {
                ASSERT_TRUE(ignored_whole(session, parts, long_one ? long_read_gap : key_part_gap));
            }
        }
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

// A slow link: every byte a write of its own, 10 to 40 ms apart, each well within the wait
// that counts from the byte before; a key and the unasked sequences alike are taken whole. A
// long string comes in reads of 100 bytes as far apart.
TEST(Keys, SequencesArrivingSlowlyAreStillTakenWhole) {
    std::vector<std::string> sequences = unasked_sequences;
    sequences.push_back("\x1b[1;5C");
    const std::vector<Clock::duration> gaps = {10ms, 20ms, 40ms};
    run_concurrently(gaps, [&sequences](Clock::duration gap) {
        SCOPED_TRACE(
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(gap).count()) +
            " ms a byte");
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        for (const std::string& sequence : sequences) {
            std::vector<std::string> bytes;
            for (const char byte : sequence)
                bytes.emplace_back(1, byte);
            ASSERT_TRUE(ignored_whole(session, bytes, gap));
        }
        for (const std::string& string : long_strings)
            ASSERT_TRUE(ignored_whole(session, in_reads(string, long_read), gap));
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

TEST(Keys, EscAloneErasesTheLine) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("123");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
    session.send("\x1b");
    ASSERT_TRUE(wait_until(
        session, [&] { return entry_is_empty(session); }, "the line erased"));
    session.send("4");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "4"));
    EXPECT_EQ(session.cursor(), (ScreenPosition{18, 5}));
    session.send("\r");
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    EXPECT_TRUE(shows(session, velocity_column, 17, "8.86 m/s"));  // H = 4
    session.send("2\r");
    expect_end(session, 0);
}

TEST(Keys, SlovakLettersInUtf8EchoWholeSplitAndByteByByte) {
    const std::string word = "čžôľäťúňáČŽ";
    std::vector<std::string> letters;
    std::vector<std::string> bytes;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t length = (static_cast<unsigned char>(word[i]) < 0x80) ? 1 : 2;
        letters.push_back(word.substr(i, length));
        for (std::size_t j = 0; j < length; ++j)
            bytes.emplace_back(1, word[i + j]);
        i += length;
    }
    struct Delivery {
        const char* name;
        std::vector<std::string> parts;
    };
    const Delivery ways[] = {
        {"whole", {word}}, {"letter by letter", letters}, {"byte by byte", bytes}};
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    for (const Delivery& way : ways) {
        SCOPED_TRACE(way.name);
        for (int attempt = 1;; ++attempt) {
            const Clock::duration longest_gap = session.send_parts(way.parts, key_part_gap);
            const bool echoed = session.wait_for([&] {
                return session.cursor() == ScreenPosition{height_entry_column + 11, 5};
            });
            const std::string entry = session.text_at(height_entry_column, 5, 12);
            const bool in_yellow = coloured(session, height_entry_column, 5, word, yellow);
            session.send(erase_all);
            ASSERT_TRUE(wait_until(
                session, [&] { return entry_is_empty(session); }, "the line erased"));
            if (echoed && entry == word + " " && in_yellow) break;
            if (longest_gap <= longest_fair_gap || attempt == attempts) {
                ADD_FAILURE() << "the entry shows \"" << entry << "\", expected \"" << word << " \""
                              << (in_yellow ? "" : ", not all in yellow");
                break;
            }
        }
    }
    // Letters of the code page are bytes above 127, which no number contains.
    session.send(word + "\r");
    expect_end(session, 106);
    EXPECT_TRUE(shows(session, 1, 6, report_line(106, error_sites::height_read_check)));
}

TEST(Keys, InputThatIsNotUtf8OrNotInTheCodePageIsDropped) {
    const std::vector<std::string> inputs = {
        "€",             // U+20AC, not in the code page
        "😀",             // outside the Basic Multilingual Plane
        "中",            // U+4E2D
        "\xC2\x85",      // U+0085, a C1 control
        "\xFF",          // never UTF-8
        "\x80",          // a continuation byte alone
        "\xC0\xAF",      // overlong
        "\xED\xA0\x80",  // a surrogate
        "\xC3",          // a lead byte cut off by the next key
        "\xE2\x82",      // the same, two bytes of three
    };
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    for (const std::string& input : inputs) {
        ASSERT_TRUE(ignored_whole(session, {input})) << "input " << hex(input);
    }
    session.send(ctrl_c);
    expect_end(session, 255);
}

struct EraseCase {
    const char* name;
    unsigned char erase_character;
    // What 8 and 127 do after "12" has been typed.
    const char* after_8;
    const char* after_127;
};

TEST(Keys, TheTerminalsEraseCharacterAndCtrlHEraseAndOther127IsPrintable) {
    const std::vector<EraseCase> cases = {
        {"erase is DEL", 127, "1 ", "1 "},
        {"erase is ^H", 8, "1 ", "12⌂"},
    };
    run_concurrently(cases, [](const EraseCase& c) {
        SCOPED_TRACE(c.name);
        LaunchOptions options;
        const unsigned char erase = c.erase_character;
        options.configure_terminal = [erase](termios& settings) { settings.c_cc[VERASE] = erase; };
        PtySession session(options);
        ASSERT_TRUE(wait_for_height_prompt(session));
        for (const auto& [key, expected] :
             {std::pair<std::string, const char*>{"\x08", c.after_8},
              std::pair<std::string, const char*>{"\x7f", c.after_127}}) {
            SCOPED_TRACE("key " + hex(key));
            session.send("12");
            ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
            session.send(key);
            const int cursor_column = height_entry_column + cell_count(expected) -
                                      (std::string_view(expected).back() == ' ' ? 1 : 0);
            ASSERT_TRUE(wait_until(
                session,
                [&] {
                    return session.cursor() == ScreenPosition{cursor_column, 5};
                },
                "the key's effect"));
            EXPECT_TRUE(shows(session, height_entry_column, 5, expected)) << session.screen_dump();
            session.send(erase_all);
            ASSERT_TRUE(wait_until(
                session, [&] { return entry_is_empty(session); }, "the line erased"));
        }
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

}  // namespace
}  // namespace e2e
