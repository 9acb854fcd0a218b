/*
 * Feeds terminal input to the key decoder and to the key buffer around it, and compares the keys
 * that come out. One large table of byte strings is replayed whole, cut in two, byte by byte,
 * slowly and as a single stream, so the result may not depend on how reads divide the bytes.
 * Further tests fix the timing: a pause past the settle time decides an unfinished prefix, and a
 * long sequence is consumed while it is still arriving. The last ones call the decoder directly
 * and check the kind of result, the bytes consumed and the state handed to the next call.
 */
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/key_typing.h"
#include "terminal/code_page.h"
#include "terminal/key_buffer.h"

using namespace terminal;

// Found by the test framework next to the type, so failures name the kind.
namespace terminal {
// The switch has no default, so a value outside the three named kinds leaves it and is printed as
// a number.
static void PrintTo(KeyDecoding::Kind kind, std::ostream* out) {
    switch (kind) {
        case KeyDecoding::Kind::key:
            *out << "key";
            return;
        case KeyDecoding::Kind::swallowed:
            *out << "swallowed";
            return;
        case KeyDecoding::Kind::need_more:
            *out << "need_more";
            return;
    }
    *out << "kind " << int(kind);
}
}  // namespace terminal

namespace key_typing {
// A key carries either a character code or a scan code, and code 0 marks the second. NUL therefore
// prints as scan 3, the key the table expects for it.
static void PrintTo(const Key& key, std::ostream* out) {
    if (key.code != 0) {
        *out << "key " << int(key.code);
    } else {
        *out << "scan " << int(key.scan_code);
    }
}
}  // namespace key_typing

namespace {

using Kind = KeyDecoding::Kind;
using namespace std::string_literals;

constexpr std::uint8_t erase_del = 127;

using key_typing::Key;
using key_typing::Milliseconds;

// The two helpers fill one field and leave the other 0, so a character and a scan code with the
// same number compare as different keys: ch(72) is the letter H, scan(72) the up arrow.
Key ch(std::uint8_t code) {
    return {code, 0};
}
Key scan(std::uint8_t scan_code) {
    return {0, scan_code};
}

// Makes one character key per byte, without decoding UTF-8. A letter beyond ASCII has to be given
// as its code page byte through ch instead, as in ch(0xA7).
std::vector<Key> chars(std::string_view codes) {
    std::vector<Key> keys;
    for (char code : codes)
        keys.push_back(ch(static_cast<std::uint8_t>(code)));
    return keys;
}

// The keys the key buffer hands out for bytes arriving as given, settled at the end.
std::vector<Key> typed(const std::vector<key_typing::Arrival>& arrivals,
                       std::uint8_t erase_character = erase_del) {
    // The helper reports trouble of its own as text. Checking it here covers each test that goes
    // through this function, including those that expect no keys and could otherwise pass by
    // accident.
    const key_typing::Typing typing = key_typing::type_into_buffer(arrivals, erase_character);
    EXPECT_EQ(typing.problem, "");
    return typing.keys;
}

// Builds long parameter lists from a pattern, where std::string's own constructor can only repeat
// a single character. With "38;5;12;" taken 37 times it gives 296 bytes, and the introducer and
// the ending "4m" bring that sequence to 300.
std::string repeated(std::string_view text, std::size_t count) {
    std::string out;
    for (std::size_t index = 0; index < count; ++index)
        out += text;
    return out;
}

// The bytes arrive in one piece. This is the reference the pause test uses for input that should
// join.
std::vector<Key> decode_whole(std::string_view bytes, std::uint8_t erase_character = erase_del) {
    return typed(key_typing::whole(bytes), erase_character);
}

// One input with the keys it must give once the wait has run out. Rows that leave out the last two
// fields end cleanly and use DEL as the erase character.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
    // The bytes end where a key ends, so a key typed next decodes as itself.
    bool ends_cleanly = true;
    // The byte the terminal sends for Backspace, which decodes as code 8: with 0x15 here, ^U
    // erases and DEL is plain 127. The rows also show the limits: 0 and 0xFF stand for no erase
    // character, while Esc and Enter keep their own meaning even when named here.
    std::uint8_t erase_character = erase_del;
};

// Builds the table afresh for each caller. The loops may run straight over the returned temporary,
// because a range-based for keeps it alive until the loop ends. A new row is picked up by the
// whole, split and slow tests, and by the single stream if it ends cleanly and keeps the default
// erase character, so its keys must hold however the bytes are cut.
std::vector<Case> cases() {
    // Some literals are split, as in "\x1b" "5", because a hex escape takes in the hex digits that
    // follow it and would read \x1b5 as one number. NUL needs the s suffix, since a plain literal
    // would end at it and give an empty string. For the bound of 32 bytes, count introducer and
    // final too: 2 + 29 + 1 is 32 and 2 + 30 + 1 is 33, while 28 zeros before "1;5A" make 34, so
    // what would be Ctrl-Up in short form is swallowed.
    return {
        // Cursor and editing keys, xterm and VT220 forms.
        {"csi up", "\x1b[A", {scan(72)}},
        {"csi down", "\x1b[B", {scan(80)}},
        {"csi right", "\x1b[C", {scan(77)}},
        {"csi left", "\x1b[D", {scan(75)}},
        {"csi home", "\x1b[H", {scan(71)}},
        {"csi end", "\x1b[F", {scan(79)}},
        {"ss3 up", "\x1bOA", {scan(72)}},
        {"ss3 down", "\x1bOB", {scan(80)}},
        {"ss3 right", "\x1bOC", {scan(77)}},
        {"ss3 left", "\x1bOD", {scan(75)}},
        {"ss3 home", "\x1bOH", {scan(71)}},
        {"ss3 end", "\x1bOF", {scan(79)}},
        {"home 1~", "\x1b[1~", {scan(71)}},
        {"home 7~", "\x1b[7~", {scan(71)}},
        {"insert", "\x1b[2~", {scan(82)}},
        {"delete", "\x1b[3~", {scan(83)}},
        {"end 4~", "\x1b[4~", {scan(79)}},
        {"end 8~", "\x1b[8~", {scan(79)}},
        {"page up", "\x1b[5~", {scan(73)}},
        {"page down", "\x1b[6~", {scan(81)}},
        {"back tab", "\x1b[Z", {scan(15)}},
        // Function keys.
        {"ss3 f1", "\x1bOP", {scan(59)}},
        {"ss3 f2", "\x1bOQ", {scan(60)}},
        {"ss3 f3", "\x1bOR", {scan(61)}},
        {"ss3 f4", "\x1bOS", {scan(62)}},
        {"f1 11~", "\x1b[11~", {scan(59)}},
        {"f2 12~", "\x1b[12~", {scan(60)}},
        {"f3 13~", "\x1b[13~", {scan(61)}},
        {"f4 14~", "\x1b[14~", {scan(62)}},
        {"f5", "\x1b[15~", {scan(63)}},
        {"f6", "\x1b[17~", {scan(64)}},
        {"f7", "\x1b[18~", {scan(65)}},
        {"f8", "\x1b[19~", {scan(66)}},
        {"f9", "\x1b[20~", {scan(67)}},
        {"f10", "\x1b[21~", {scan(68)}},
        {"f11", "\x1b[23~", {scan(133)}},
        {"f12", "\x1b[24~", {scan(134)}},
        {"linux f1", "\x1b[[A", {scan(59)}},
        {"linux f3", "\x1b[[C", {scan(61)}},
        {"linux f5", "\x1b[[E", {scan(63)}},
        // Modifiers name the same key.
        {"shift up", "\x1b[1;2A", {scan(72)}},
        {"ctrl right", "\x1b[1;5C", {scan(77)}},
        {"ctrl alt shift left", "\x1b[1;8D", {scan(75)}},
        {"meta home", "\x1b[1;9H", {scan(71)}},
        {"empty first parameter", "\x1b[;5F", {scan(79)}},
        {"ctrl delete", "\x1b[3;5~", {scan(83)}},
        {"shift page up", "\x1b[5;2~", {scan(73)}},
        {"alt f5", "\x1b[15;3~", {scan(63)}},
        {"ctrl alt shift f12", "\x1b[24;8~", {scan(134)}},
        {"shift f1 csi", "\x1b[1;2P", {scan(59)}},
        {"ctrl f2 csi", "\x1b[1;5Q", {scan(60)}},
        {"ctrl f4 csi", "\x1b[1;5S", {scan(62)}},
        {"shift f1 ss3 modifier alone", "\x1bO2P", {scan(59)}},
        {"ctrl up ss3", "\x1bO1;5A", {scan(72)}},
        // The keypad in application mode.
        {"keypad enter", "\x1bOM", {ch(13)}},
        {"keypad digits", "\x1bOp\x1bOy", chars("09")},
        {"keypad operators", "\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo\x1bOX", chars("*+-./=")},
        // Replies and events of the terminal: swallowed whole, the next key still works.
        {"cursor position report", "\x1b[24;80Rz", chars("z")},
        {"report at row 1, not shift f3", "\x1b[1;2Rz", chars("z")},
        {"device attributes", "\x1b[?62;22cz", chars("z")},
        {"secondary device attributes", "\x1b[>41;354;0cz", chars("z")},
        {"bracketed paste", "\x1b[200~12\x1b[201~z", chars("12z")},
        {"focus in and out", "\x1b[I\x1b[Oz", chars("z")},
        // Unknown complete sequences.
        {"unknown tilde", "\x1b[99~z", chars("z")},
        {"tilde without number", "\x1b[~z", chars("z")},
        {"three parameters", "\x1b[1;2;3Az", chars("z")},
        {"modifier out of range", "\x1b[1;17Az", chars("z")},
        {"count instead of modifier", "\x1b[2Az", chars("z")},
        {"intermediate byte", "\x1b[2 qz", chars("z")},
        {"parameter after intermediate", "\x1b[ 1Az", chars("z")},
        {"private parameters", "\x1b[=5uz", chars("z")},
        {"sub-parameter", "\x1b[1:2Az", chars("z")},
        {"keypad five", "\x1b[Ez", chars("z")},
        {"ss3 unknown final", "\x1bOzz", chars("z")},
        {"ss3 private", "\x1bO?Az", chars("z")},
        {"linux unknown", "\x1b[[Zz", chars("z")},
        // Esc alone, settled by the wait, and Esc before a byte that starts no sequence.
        {"esc alone", "\x1b", {ch(27)}},
        {"esc then letter", "\x1bx", {ch(27), ch('x')}},
        {"esc then digit",
         "\x1b"
         "5",
         {ch(27), ch('5')}},
        {"esc esc", "\x1b\x1b", {ch(27), ch(27)}},
        {"esc then arrow", "\x1b\x1b[A", {ch(27), scan(72)}},
        {"esc then enter", "\x1b\r", {ch(27), ch(13)}},
        {"esc then letter of code page", "\x1b\xc3\xa1", {ch(27), ch(0xA0)}},
        // Cut short: swallowed once the wait runs out.
        {"csi introducer only", "\x1b[", {}, false},
        {"csi cut in parameters", "\x1b[1;5", {}, false},
        {"ss3 introducer only", "\x1bO", {}, false},
        {"linux form cut", "\x1b[[", {}, false},
        // Broken by a byte no sequence holds, which then decodes as itself.
        {"broken by enter", "\x1b[1\r", {ch(13)}},
        {"broken by a new sequence", "\x1b[1\x1b[A", {scan(72)}},
        {"ss3 broken", "\x1bO\x01", {ch(1)}},
        {"linux form broken", "\x1b[[\x04", {ch(4)}},
        {"broken by utf-8", "\x1b[\xc3\xa1", {ch(0xA0)}},
        // Control sequences of any length are skipped up to their final byte; past 32 bytes
        // none is a key, whatever its final.
        {"final at the bound", "\x1b[" + std::string(29, '1') + "Az", chars("z")},
        {"past the bound", "\x1b[" + std::string(30, '1') + "Az", chars("z")},
        {"key form past the bound", "\x1b[" + std::string(28, '0') + "1;5Az", chars("z")},
        {"device attributes of 37 bytes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cz", chars("z")},
        {"a colour of 300 bytes", "\x1b[" + repeated("38;5;12;", 37) + "4mz", chars("z")},
        {"long sequence broken by enter", "\x1b[" + std::string(40, '1') + "\r", {ch(13)}},
        {"long sequence broken by a key",
         "\x1b[" + std::string(40, ';') + "\x1b[Bz",
         {scan(80), ch('z')}},
        {"long ss3", "\x1bO" + std::string(40, '2') + "Pz", chars("z")},
        {"long sequence cut", "\x1b[" + std::string(50, '1'), {}, false},
        // Mouse reports: the old form with its three bytes, whatever they are, or three UTF-8
        // characters past column or row 95 in xterm's UTF-8 form; the SGR and urxvt forms,
        // ordinary control sequences.
        {"old mouse click", "\x1b[M !!z", chars("z")},
        {"old mouse release far right", "\x1b[M#\xff\x80z", chars("z")},
        {"old mouse bytes that look like keys", "\x1b[M\x1b[Az", chars("z")},
        {"old mouse, then an arrow", "\x1b[M`+%\x1b[A", {scan(72)}},
        {"old mouse cut", "\x1b[M !", {}, false},
        {"utf-8 mouse at column 200", "\x1b[M \xc3\xa8!z", chars("z")},
        {"utf-8 mouse at row 200", "\x1b[M !\xc3\xa8z", chars("z")},
        {"utf-8 mouse far on both", "\x1b[M#\xdf\xbf\xc2\x80z", chars("z")},
        {"utf-8 mouse button past 95", "\x1b[M\xc2\x80!!z", chars("z")},
        {"utf-8 mouse cut in a character", "\x1b[M \xc3", {}, false},
        {"utf-8 mouse, then a letter", "\x1b[M \xc3\xa8!\xc5\xbe", {ch(0xA7)}},
        {"sgr mouse press", "\x1b[<0;12;5Mz", chars("z")},
        {"sgr mouse release", "\x1b[<0;12;5mz", chars("z")},
        {"sgr mouse wheel far away", "\x1b[<65;1200;800Mz", chars("z")},
        {"urxvt mouse", "\x1b[32;12;5Mz", chars("z")},
        // Strings, up to ST or BEL: window titles, colours, settings and data reported back.
        {"osc title by bel", "\x1b]0;a title\x07z", chars("z")},
        {"osc colour by st", "\x1b]11;rgb:0000/0000/0000\x1b\\z", chars("z")},
        {"osc in utf-8", "\x1b]2;v\xc3\xbd\xc5\xa1ka\x07z", chars("z")},
        {"dcs setting", "\x1bP1$r0;1m\x1b\\z", chars("z")},
        {"dcs capability", "\x1bP1+r544e=787465726d\x1b\\z", chars("z")},
        {"apc", "\x1b_Ga=q;data\x1b\\z", chars("z")},
        {"pm", "\x1b^private\x1b\\z", chars("z")},
        {"sos", "\x1bXstring\x07z", chars("z")},
        {"empty string", "\x1b]\x07z", chars("z")},
        {"string with controls and escapes inside", "\x1b]0;a\rb\x1b\\z", chars("z")},
        {"string ended by another sequence", "\x1b]0;title\x1b[A", {scan(72)}},
        {"string ended by esc alone", "\x1bPdata\x1bx", {ch(27), ch('x')}},
        {"strings back to back", "\x1b]1;a\x07\x1bP2\x1b\\\x1b_3\x1b\\z", chars("z")},
        {"string cut", "\x1b]0;tit", {}, false},
        {"string cut before st", "\x1b]0;title\x1b", {}, false},
        // A string of any length is skipped to its end; only that the bytes stand inside one
        // is kept between reads.
        {"string of 1,025 bytes", "\x1b]" + std::string(1022, 'a') + "\x07z", chars("z")},
        {"string of 2,000 bytes by bel", "\x1b]0;" + std::string(1995, 'a') + "\x07", {}},
        {"string of 2,000 bytes by st", "\x1b]0;" + std::string(1994, 'a') + "\x1b\\", {}},
        {"string of 10,000 bytes by bel", "\x1b]0;" + std::string(9995, 'a') + "\x07", {}},
        {"string of 10,000 bytes by st", "\x1bP" + std::string(9996, 'x') + "\x1b\\", {}},
        {"long string ended by another sequence",
         "\x1b]0;" + std::string(5000, 'a') + "\x1b[A",
         {scan(72)}},
        // Control keys are their own codes; NUL is Ctrl-@, a key without a character.
        {"editing controls", "\x01\x04\x06\x13\x1a", {ch(1), ch(4), ch(6), ch(19), ch(26)}},
        {"tab line feed enter", "\t\n\r", {ch(9), ch(10), ch(13)}},
        {"ctrl c", "\x03", {ch(3)}},
        {"nul", "\0"s, {scan(3)}},
        {"printable ascii", "Ab1 ~", chars("Ab1 ~")},
        // Backspace: ^H always, and the terminal's erase character.
        {"del is erase", "\x7f\x08", {ch(8), ch(8)}},
        {"erase ^H makes del printable", "\x7f\x08", {ch(127), ch(8)}, true, 8},
        {"no erase character", "\x7f", {ch(127)}, true, 0},
        {"erase ^U", "\x15\x7f", {ch(8), ch(127)}, true, 0x15},
        {"erase esc keeps sequences", "\x1b[A\x7f", {scan(72), ch(127)}, true, 27},
        {"erase enter keeps enter", "\r", {ch(13)}, true, 13},
        {"erase 0xff disables it", "\xff\x7f", {ch(127)}, true, 0xFF},
        // UTF-8: the Slovak alphabet, and what the code page lacks or is no UTF-8.
        {"slovak lower",
         "\xc3\xa1\xc3\xa4\xc4\x8d\xc4\x8f\xc3\xa9\xc3\xad\xc4\xba\xc4\xbe\xc5\x88\xc3\xb3\xc3\xb4"
         "\xc5\x95\xc5\xa1\xc5\xa5\xc3\xba\xc3\xbd\xc5\xbe",
         {ch(0xA0), ch(0x84), ch(0x9F), ch(0xD4), ch(0x82), ch(0xA1), ch(0x92), ch(0x96), ch(0xE5),
          ch(0xA2), ch(0x93), ch(0xEA), ch(0xE7), ch(0x9C), ch(0xA3), ch(0xEC), ch(0xA7)}},
        {"slovak upper",
         "\xc3\x81\xc3\x84\xc4\x8c\xc4\x8e\xc3\x89\xc3\x8d\xc4\xb9\xc4\xbd\xc5\x87\xc3\x93\xc3\x94"
         "\xc5\x94\xc5\xa0\xc5\xa4\xc3\x9a\xc3\x9d\xc5\xbd",
         {ch(0xB5), ch(0x8E), ch(0xAC), ch(0xD2), ch(0x90), ch(0xD6), ch(0x91), ch(0x95), ch(0xD5),
          ch(0xE0), ch(0xE2), ch(0xE8), ch(0xE6), ch(0x9B), ch(0xE9), ch(0xED), ch(0xA6)}},
        {"box drawing", "\xe2\x94\x8c\xe2\x95\x90\xe2\x96\x92", {ch(0xDA), ch(0xCD), ch(0xB1)}},
        {"no-break space and section sign", "\xc2\xa0\xc2\xa7", {ch(0xFF), ch(0xF5)}},
        {"not in the code page", "\xe2\x82\xac\xc3\xb8\xf0\x9f\x98\x80z", chars("z")},
        {"c1 control as utf-8", "\xc2\x85\xc2\x9bz", chars("z")},
        {"control symbols give no controls", "\xe2\x98\xba\xe2\x8c\x82z", chars("z")},
        {"stray continuation bytes", "\x80\xbfz", chars("z")},
        {"raw c1 csi",
         "\x9b"
         "Az",
         chars("Az")},
        {"overlong two bytes", "\xc0\xaf\xc1\xbfz", chars("z")},
        {"overlong three bytes", "\xe0\x80\xafz", chars("z")},
        {"overlong four bytes", "\xf0\x8f\xbf\xbfz", chars("z")},
        {"surrogate", "\xed\xa0\x80z", chars("z")},
        {"past u+10ffff", "\xf4\x90\x80\x80\xf5\x80z", chars("z")},
        {"never-used bytes", "\xfe\xffz", chars("z")},
        {"lead without continuation", "\xc3z", chars("z")},
        {"three-byte form cut", "\xe2\x94z", chars("z")},
        {"lead then sequence", "\xc5\x1b[A", {scan(72)}},
        {"lead then letter", "\xc5\xc5\xbe", {ch(0xA7)}},
        {"lead at the end", "\xc5", {}},
        // A line as typed.
        {"typing with keys between",
         "12\x1b[D3\x1b[3;5~\xc5\xbe\r",
         {ch('1'), ch('2'), scan(75), ch('3'), scan(83), ch(0xA7), ch(13)}},
    };
}

TEST(DecodeKey, EachCaseWholeAndFollowedByAKey) {
    for (const Case& c : cases()) {
        // Names the row in failure messages; without it a mismatch would show keys but not which
        // input gave them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_whole(c.bytes, c.erase_character), c.keys);
        // After an unfinished prefix the z would be taken into it: "\x1b[" and z make a complete
        // sequence that is no key. A lone UTF-8 lead such as \xc5 still counts as clean, because z
        // can't continue it, so the lead is dropped and z stands.
        if (!c.ends_cleanly) continue;
        std::vector<Key> then_z = c.keys;
        then_z.push_back(ch('z'));
        EXPECT_EQ(decode_whole(c.bytes + "z", c.erase_character), then_z);
    }
}

// However the bytes are cut into reads, the keys are the same, as long as each piece comes
// before the wait for more has run out.
TEST(DecodeKey, EachCaseSplitAtEveryByteGivesTheSameKeys) {
    // Here the pieces of a case must join again, so the expected keys are the same as for the
    // whole input.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Every cut of a long case would take long; its edges are where it can go wrong.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            // Cuts 1 to 40 and the last 40 are tried. For 10,000 bytes that means 1 to 40 and
            // 9,960 to 9,999, or 80 cuts in place of 9,999; a case of up to 81 bytes has none left
            // out.
            if (cut > 40 && cut + 40 < c.bytes.size()) continue;
            SCOPED_TRACE("cut after byte " + std::to_string(cut));
            EXPECT_EQ(typed(key_typing::in_pieces(c.bytes, {cut}), c.erase_character), c.keys);
        }
        // A gap of 0 gives the bytes the same time, so this looks at state kept between single
        // bytes and not at the wait.
        EXPECT_EQ(typed(key_typing::byte_by_byte(c.bytes, 0), c.erase_character), c.keys)
            << "byte by byte";
    }
}

// A slow link: every byte apart, but each within the settle time of the one before, so a
// sequence of any length is still one, however long it takes in all.
TEST(DecodeKey, EachCaseArrivingSlowlyGivesTheSameKeys) {
    // The last gap is the settle time itself, the longest that must still join. The limit applies
    // between neighbouring bytes, not to the whole sequence: six bytes at 40 ms take 200 ms in all
    // and remain one sequence.
    for (const Milliseconds gap :
         {Milliseconds{10}, Milliseconds{20}, Milliseconds{40}, terminal::settle_ms}) {
        SCOPED_TRACE("a byte every " + std::to_string(gap) + " ms");
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(typed(key_typing::byte_by_byte(c.bytes, gap), c.erase_character), c.keys);
        }
    }
}

TEST(DecodeKey, AllCasesInOneStreamWholeByteByByteAndSlowly) {
    // Joining the cases shows that one leaves nothing behind that would change the next, which
    // separate buffers could not reveal.
    std::string stream;
    std::vector<Key> keys;
    for (const Case& c : cases()) {
        // An unfinished case would swallow the start of its neighbour, and a buffer is set up with
        // one erase character, so rows with another one can't share the stream.
        if (!c.ends_cleanly || c.erase_character != erase_del) continue;
        stream += c.bytes;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    }
    EXPECT_EQ(decode_whole(stream), keys);
    EXPECT_EQ(typed(key_typing::byte_by_byte(stream, 0)), keys);
    EXPECT_EQ(typed(key_typing::byte_by_byte(stream, 30)), keys);
}

// Two pieces and the keys they give when the pause between them is too long. When the pause is
// short enough, the expected keys come from decoding the joined bytes instead.
struct PauseCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<Key> keys;
};

// A pause longer than the settle time ends whatever was under way: the bytes before it are
// decided as they stand, and the ones after start afresh.
TEST(DecodeKey, APauseDecidesWhatCameBeforeIt) {
    // After the pause the second piece has lost its context, so its bytes count as typed: "5C"
    // would have completed Ctrl-Right but now gives the characters 5 and C. A leftover UTF-8
    // continuation byte gives no key, which is why "\xa8!z" yields just ! and z. Esc alone is the
    // prefix that becomes a key itself, while the other prefixes vanish.
    const PauseCase cases[] = {
        {"esc, then a bracket and a letter", "\x1b", "[A", {ch(27), ch('['), ch('A')}},
        {"an unfinished arrow", "\x1b[1;", "5C", chars("5C")},
        {"an unfinished long sequence", "\x1b[" + std::string(40, '1'), "2Az", chars("2Az")},
        {"an unfinished old mouse report", "\x1b[M ", "!!z", chars("!!z")},
        {"a utf-8 mouse report cut in a character", "\x1b[M \xc3", "\xa8!z", chars("!z")},
        {"an unfinished long string", "\x1b]0;" + std::string(3000, 'a'), "b\x07z",
         chars("b\x07z")},
        {"an unfinished string", "\x1b]0;ti", "tle\x07z", chars("tle\x07z")},
        {"a string waiting for its backslash", "\x1b]0;title\x1b", "\\z", chars("\\z")},
        {"an unfinished letter", "\xc5", "\xbez", chars("z")},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One millisecond past the limit is the shortest pause that must separate the pieces; the
        // second check uses the limit itself, so the pair pins the boundary from both sides.
        const Milliseconds after = terminal::settle_ms + 1;
        EXPECT_EQ(typed({{0, c.before}, {after, c.after}}), c.keys);
        EXPECT_EQ(typed({{0, c.before}, {terminal::settle_ms, c.after}}),
                  decode_whole(c.before + c.after))
            << "a gap of exactly the settle time still joins";
    }
}

// The wait counts from the last byte that came, and a prefix is decided only once the
// terminal has been looked at again after it: bytes that came while nobody read still join.
TEST(KeyBuffer, SettlesOnlyAfterLookingAgainPastTheLastByte) {
    // Times are passed in as plain numbers, so the test decides when bytes come and when the
    // buffer is asked, without sleeping.
    terminal::KeyBuffer buffer{};
    terminal::set_up_key_buffer(buffer, erase_del, nullptr);
    const auto add = [&buffer](std::string_view bytes, Milliseconds now) {
        terminal::add_typed_bytes(buffer, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size(), now);
    };
    using Step = terminal::KeyStep::Kind;
    // An unfinished sequence at 1000, asked about at once, has the whole settle time left.
    add("\x1b[1", 1000);
    terminal::KeyStep step = terminal::next_key(buffer, 1000);
    EXPECT_EQ(step.kind, Step::wait);
    EXPECT_EQ(step.wait_ms, terminal::settle_ms);
    // These bytes come 90 ms later and restart the wait: 1090 + 100 - 1150 leaves 40 ms. Counted
    // from the first byte, it would already have run out at 1100.
    add(";5", 1090);
    step = terminal::next_key(buffer, 1150);
    EXPECT_EQ(step.kind, Step::wait);
    EXPECT_EQ(step.wait_ms, 40) << "from the last byte, at 1090";
    // Long after, but nobody has looked since the bytes came.
    step = terminal::next_key(buffer, 5000);
    // The time ran out at 1190, but the prefix stays undecided. A wait of 0 asks the caller to
    // look at the input at once, without blocking, since the missing bytes may already be there.
    EXPECT_EQ(step.kind, Step::wait);
    EXPECT_EQ(step.wait_ms, 0);
    // The late byte completes "\x1b[1;5C", so a slow reader still gets Ctrl-Right, scan code 77,
    // and not a swallowed prefix followed by a letter C.
    add("C", 5000);
    step = terminal::next_key(buffer, 5000);
    EXPECT_EQ(step.kind, Step::key);
    EXPECT_EQ(step.scan_code, 77);
    // A wait of -1 means there is no deadline, as opposed to 0, which means look now.
    EXPECT_EQ(terminal::next_key(buffer, 5000).wait_ms, -1) << "nothing pending";

    // The other outcome: the caller looks and reports that nothing came. At 6099 just 99 ms have
    // passed, so that report is too early to decide the Esc.
    add("\x1b", 6000);
    terminal::note_no_input(buffer, 6099);
    EXPECT_EQ(terminal::next_key(buffer, 6099).kind, Step::wait);
    // With the full 100 ms gone and a look that found nothing, the Esc stands for itself. Both are
    // needed, as the step at 5000 above had the time but not the look.
    terminal::note_no_input(buffer, 6100);
    step = terminal::next_key(buffer, 6100);
    EXPECT_EQ(step.kind, Step::key);
    EXPECT_EQ(step.code, 27);
}

// A long sequence in three parts, so that the buffer can be examined while the middle is still
// coming.
struct UnderWayCase {
    const char* name;
    std::string opener;
    std::string body;  // sent again and again, each time 20 ms after the last
    int repeats;
    std::string closer;
};

// A long control sequence or a string under way holds no bytes: it is consumed as it comes,
// and only where it stands is kept, until it ends, however long it is.
TEST(KeyBuffer, ASequenceUnderWayHoldsNoBytes) {
    const UnderWayCase cases[] = {
        {"control sequence of 20,000 bytes", "\x1b[", std::string(200, '1'), 100, "m"},
        {"string of 20,000 bytes by st", "\x1bP", std::string(200, 'x'), 100, "\x1b\\"},
        {"string of 20,000 bytes by bel", "\x1b]0;", std::string(200, 'x'), 100, "\x07"},
    };
    // Each body is 200 bytes sent 100 times, 20,000 bytes over 2,000 ms. That is far longer than
    // the settle time, so the wait must start again with each piece for the sequence to survive.
    for (const UnderWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::KeyBuffer buffer{};
        terminal::set_up_key_buffer(buffer, erase_del, nullptr);
        Milliseconds now = 0;
        // Adds the bytes, moves the clock on by 20 ms and only then asks for a key. The order
        // matters: the buffer is asked 20 ms after its last byte, which is why the waits below are
        // the settle time less 20.
        const auto add = [&](const std::string& bytes) {
            terminal::add_typed_bytes(buffer, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size(), now);
            now += 20;
            return terminal::next_key(buffer, now);
        };
        // The length is not checked yet, because a bare "\x1b[" is still held: it may turn out to
        // be a short key sequence. It is let go once the first body takes it past 32 bytes.
        EXPECT_EQ(add(c.opener).wait_ms, terminal::settle_ms - 20);
        for (int repeat = 0; repeat < c.repeats; ++repeat) {
            const terminal::KeyStep step = add(c.body);
            // Stops at the first bad round, as the remaining ones would fail for the same cause
            // and bury the message.
            ASSERT_EQ(step.kind, terminal::KeyStep::Kind::wait) << "after " << repeat;
            EXPECT_EQ(step.wait_ms, terminal::settle_ms - 20);
            // The bytes are gone although the sequence is still open, so its length can't fill the
            // buffer. What remains is the state that says where the stream stands.
            ASSERT_EQ(buffer.length, 0u);
        }
        // With the sequence closed there is no deadline either. Had the state remained open, the
        // wait would be 80 ms again.
        EXPECT_EQ(add(c.closer).wait_ms, -1) << "ended: nothing pending";
        // Proves that the state was really left: inside a string z would be skipped as content,
        // and inside a control sequence it would be taken as the final byte.
        EXPECT_EQ(add("z").code, 'z');
    }
}

// One direct call of the decoder, without buffer or clock: the input, the state before it, and
// what must come back.
struct CallCase {
    const char* name;
    std::string bytes;
    // Tells the decoder that no more bytes are coming for now, so a prefix has to be decided as it
    // stands.
    bool settle;
    Kind kind;
    // Counts from the start of the bytes. The caller drops that many and offers the rest again, so
    // 0 goes with a request for more.
    std::size_t consumed;
    // Left out, either state means that no sequence is under way. A row that gives only the first
    // state therefore expects the call to end the sequence.
    terminal::SequenceState before{};
    terminal::SequenceState after{};
};

// What one call decides, how many bytes it takes, and where it leaves the stream.
TEST(DecodeKey, OneCallDecidesOrAsksForMore) {
    using Inside = terminal::SequenceState::Inside;
    const terminal::SequenceState csi{Inside::control_sequence};
    const terminal::SequenceState string{Inside::string};
    // The counts show where a call stops. In "\x1b[24;80Rz" the report takes 8 bytes and leaves z;
    // in "\x1b[12\r" the 4 bytes before Enter go and Enter is decoded next. An Esc at the end of a
    // string's bytes is left behind, 5 of 6 taken, because the byte after it tells a terminator
    // from a new sequence. Settling with no bytes at all still asks for more, having nothing to
    // decide, but it does close the open sequence.
    const CallCase calls[] = {
        {"esc alone waits", "\x1b", false, Kind::need_more, 0},
        {"esc alone settled", "\x1b", true, Kind::key, 1},
        {"esc then letter", "\x1bx", false, Kind::key, 1},
        {"csi introducer waits", "\x1b[", false, Kind::need_more, 0},
        {"csi introducer settled", "\x1b[", true, Kind::swallowed, 2},
        {"csi cut settled", "\x1b[1;5", true, Kind::swallowed, 5},
        {"arrow before more", "\x1b[Ax", false, Kind::key, 3},
        {"settling a complete key changes nothing", "\x1b[A", true, Kind::key, 3},
        {"report", "\x1b[24;80Rz", false, Kind::swallowed, 8},
        {"broken sequence up to the breaking byte", "\x1b[12\r", false, Kind::swallowed, 4},
        {"31 bytes of a sequence wait", "\x1b[" + std::string(29, '1'), false, Kind::need_more, 0},
        {"32 bytes are no key, and the rest follows",
         "\x1b[" + std::string(30, '1'),
         false,
         Kind::swallowed,
         32,
         {},
         csi},
        {"longer", "\x1b[" + std::string(60, ';'), false, Kind::swallowed, 62, {}, csi},
        {"the rest of a long sequence", "1;2;3", false, Kind::swallowed, 5, csi, csi},
        {"its end", "12mz", false, Kind::swallowed, 3, csi},
        {"broken", "12\r", false, Kind::swallowed, 2, csi},
        {"broken at once: the byte decodes afresh", "\x1b[A", false, Kind::key, 3, csi},
        {"its wait", "", false, Kind::need_more, 0, csi, csi},
        {"its wait runs out", "", true, Kind::need_more, 0, csi},
        {"old mouse report", "\x1b[M !!!", false, Kind::swallowed, 6},
        {"old mouse report waits", "\x1b[M !", false, Kind::need_more, 0},
        {"old mouse report settled", "\x1b[M !", true, Kind::swallowed, 5},
        {"string opened", "\x1b]", false, Kind::swallowed, 2, {}, string},
        {"string body taken as it comes", "\x1b]0;tit", false, Kind::swallowed, 7, {}, string},
        {"string body up to an esc at the end",
         "\x1b]0;t\x1b",
         false,
         Kind::swallowed,
         5,
         {},
         string},
        {"esc in a string waits for its next byte", "\x1b", false, Kind::need_more, 0, string,
         string},
        {"st ends a string", "\x1b\\z", false, Kind::swallowed, 2, string},
        {"bel ends a string", "le\x07z", false, Kind::swallowed, 3, string},
        {"another sequence ends a string", "\x1b[A", false, Kind::key, 3, string},
        {"string settled", "le", true, Kind::swallowed, 2, string},
        {"string settled before its st", "\x1b", true, Kind::swallowed, 1, string},
        {"a string's body after any length", "abcdef", false, Kind::swallowed, 6, string, string},
        {"old mouse report in utf-8", "\x1b[M \xc3\xa8!!", false, Kind::swallowed, 7},
        {"its character waits", "\x1b[M \xc3", false, Kind::need_more, 0},
        {"its character settled", "\x1b[M \xc3", true, Kind::swallowed, 5},
        {"a lead not followed by its continuation is a byte", "\x1b[M\xc3!!!", false,
         Kind::swallowed, 6},
        {"utf-8 lead waits", "\xc5", false, Kind::need_more, 0},
        {"utf-8 lead settled", "\xc5", true, Kind::swallowed, 1},
        {"utf-8 letter", "\xc5\xbe", false, Kind::key, 2},
        {"utf-8 cut settled", "\xf0\x9f\x98", true, Kind::swallowed, 3},
        {"utf-8 cut waits", "\xf0\x9f\x98", false, Kind::need_more, 0},
        {"character outside the code page", "\xe2\x82\xac", false, Kind::swallowed, 3},
        {"invalid second byte", "\xe0\x80\x80", false, Kind::swallowed, 1},
        {"invalid third byte", "\xe2\x94\x41", false, Kind::swallowed, 2},
        {"surrogate from its first byte", "\xed\xa0\x80", false, Kind::swallowed, 1},
        {"stray continuation", "\xa0\xa0", false, Kind::swallowed, 1},
    };
    for (const CallCase& c : calls) {
        SCOPED_TRACE(c.name);
        // Rows without bytes pass a valid pointer and a size of 0, as the data of an empty
        // std::string is never null.
        const KeyDecoding decoding =
            decode_key(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(),
                       c.before, erase_del, c.settle);
        // The key itself is not compared here; its code or scan code is the business of the case
        // table above.
        EXPECT_EQ(decoding.kind, c.kind);
        EXPECT_EQ(decoding.consumed, c.consumed);
        // Compared as int so that a failure prints plain numbers, the printer at the top being for
        // Kind alone.
        EXPECT_EQ(int(decoding.after.inside), int(c.after.inside));
    }
}

// Joins the code page and the decoder: a glyph is encoded as a terminal would send it and must
// come back as the byte it was drawn from. Byte 0xDA, for instance, is sent as E2 94 8C and
// returns as 0xDA with 3 bytes consumed.
TEST(DecodeKey, EveryCharacterOfTheCodePageTypedAsUtf8GivesItsByte) {
    for (int byte = 32; byte <= 255; ++byte) {
        // The house symbol of byte 127 gives no key when typed, so there is no byte to expect.
        if (byte == 127) continue;
        std::uint8_t utf8[4] = {};
        const std::size_t size =
            encode_utf8(code_page_852_glyph(static_cast<std::uint8_t>(byte)), utf8);
        // Passing false for settle shows that a complete character is decided at once, without a
        // wait. The erase character doesn't interfere, since none of these glyphs is encoded as
        // the single byte 127.
        const KeyDecoding decoding = decode_key(utf8, size, {}, erase_del, false);
        EXPECT_EQ(decoding.kind, Kind::key) << "byte 0x" << std::hex << byte;
        EXPECT_EQ(decoding.code, byte);
        EXPECT_EQ(decoding.consumed, size);
    }
}

}  // namespace
