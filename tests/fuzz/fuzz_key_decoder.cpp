// The bytes a terminal might send, through the key decoder and then the line editor.
//
// Input: the first byte is the terminal's erase character, the rest is what arrives. The
// decoder must make progress on any input and decode the same whether the bytes come whole
// or in pieces; the line editor must never hand over more than a line holds, and must
// agree with a plain model of its key table. A string of any length is skipped in the same
// room; inputs of a few kilobytes let strings run many times past the key buffer's room:
// fuzz flags: -max_len=4096

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "runtime/runtime_start.h"
#include "runtime/text_stream.h"
#include "support/memory_platform.h"
#include "terminal/keys.h"

using namespace terminal;

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

struct Key {
    std::uint8_t code;
    std::uint8_t scan_code;
    bool operator==(const Key&) const = default;
};

// As the terminal platform does: decode while a key can be decided, read the next piece on
// need_more, settle once everything has arrived. The bytes not yet decoded are those of the
// input from `start` to `fed`.
std::vector<Key> decode_in_pieces(const std::uint8_t* bytes, std::size_t size,
                                  std::uint8_t erase_character, std::size_t piece) {
    std::vector<Key> keys;
    SequenceState state{};
    std::size_t start = 0;
    std::size_t fed = 0;
    for (;;) {
        const bool all_fed = fed == size;
        const std::size_t pending = fed - start;
        if (pending > 0 || state.inside != SequenceState::Inside::nothing) {
            const KeyDecoding decoding =
                decode_key(bytes + start, pending, state, erase_character, all_fed);
            state = decoding.after;
            if (decoding.kind != KeyDecoding::Kind::need_more) {
                require(decoding.consumed >= 1 && decoding.consumed <= pending);
                if (decoding.kind == KeyDecoding::Kind::key) {
                    require(decoding.code != 0 || decoding.scan_code != 0);
                    keys.push_back({decoding.code, decoding.scan_code});
                }
                start += decoding.consumed;
                continue;
            }
            require(decoding.consumed == 0);
            // Only a prefix that may still be a key waits with bytes held.
            require(pending < longest_key_sequence);
            if (all_fed) {
                require(pending == 0 && state.inside == SequenceState::Inside::nothing);
                break;
            }
        }
        if (all_fed) break;
        fed += size - fed < piece ? size - fed : piece;
    }
    return keys;
}

// ---- The line editor and its model -------------------------------------------------------

constexpr std::uint8_t break_key = 3;
constexpr std::size_t max_line_length = 126;

// The key table of the line editor, written out plainly.
struct EditorModel {
    std::uint8_t buffer[stream_buffer_size] = {};
    std::size_t fill_count = 0;
    std::size_t length = 0;
    std::size_t recall_limit = 0;

    bool recall_one() {
        if (length >= recall_limit || buffer[length] < 32) return false;
        ++length;
        return true;
    }

    // Returns whether the key ended the line.
    bool apply(std::uint8_t code) {
        if (code >= 32) {
            if (length < max_line_length) {
                buffer[length++] = code;
                if (length > recall_limit) recall_limit = length;
            }
        } else if (code == 8 || code == 19) {
            if (length > 0) --length;
        } else if (code == 27 || code == 1) {
            length = 0;
        } else if (code == 4) {
            recall_one();
        } else if (code == 6) {
            while (recall_one()) {
            }
        } else if (code == 13) {
            buffer[length] = 13;
            buffer[length + 1] = 10;
            fill_count = length + 2;
            return true;
        }
        return false;
    }

    void start_line() {
        recall_limit = fill_count;
        length = 0;
    }
};

// The lines the model hands over for the keys, up to a break.
std::vector<std::vector<std::uint8_t>> model_lines(const std::vector<Key>& keys) {
    std::vector<std::vector<std::uint8_t>> lines;
    EditorModel model;
    model.start_line();
    for (const Key& key : keys) {
        if (key.code == break_key) break;
        if (key.code == 0) continue;
        if (model.apply(key.code)) {
            lines.emplace_back(model.buffer, model.buffer + model.fill_count);
            model.start_line();
        }
    }
    return lines;
}

void queue(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (key.code == break_key) {
            memory_platform::queue_break();
        } else if (key.code == 0) {
            memory_platform::queue_scan_key(key.scan_code);
        } else {
            const char code = static_cast<char>(key.code);
            memory_platform::queue_keys(std::string_view(&code, 1));
        }
    }
}

void check_line_handed_over() {
    const std::size_t fill_count = standard_input.fill_count;
    require(standard_input.position == 0);
    require(fill_count >= 2 && fill_count <= max_line_length + 2);
    require(standard_input.buffer[fill_count - 2] == 13);
    require(standard_input.buffer[fill_count - 1] == 10);
    for (std::size_t i = 0; i + 2 < fill_count; ++i)
        require(standard_input.buffer[i] >= 32);
    require(console_screen.cursor_column < console_screen.columns);
    require(console_screen.cursor_row < console_screen.rows);
}

void edit_lines(const std::vector<Key>& keys) {
    const std::vector<std::vector<std::uint8_t>> expected = model_lines(keys);
    const bool has_break = std::find_if(keys.begin(), keys.end(), [](const Key& key) {
                               return key.code == break_key;
                           }) != keys.end();

    standard_input = text_stream{};
    memory_platform::reset();
    // A small screen: echoes wrap and scroll within a few keys, and the in-memory terminal
    // compares fewer cells at every key.
    memory_platform::set_terminal_size(20, 5);
    runtime_start();
    console_start();
    queue(keys);
    std::size_t lines = 0;
    try {
        for (;;) {
            // The reads used up the previous line, line end included.
            standard_input.position = standard_input.fill_count;
            console_read_line(standard_input);
            check_line_handed_over();
            require(lines < expected.size());
            const std::vector<std::uint8_t>& line = expected[lines++];
            require(line.size() == standard_input.fill_count);
            require(std::memcmp(line.data(), standard_input.buffer, line.size()) == 0);
        }
    } catch (const memory_platform::KeysExhausted&) {
        require(!has_break);
    } catch (const memory_platform::ProcessEnded& ended) {
        require(has_break && ended.status == 255);
    }
    require(lines == expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t erase_character = data[0];
    const std::uint8_t* bytes = data + 1;
    const std::size_t count = size - 1;

    const std::vector<Key> keys = decode_in_pieces(bytes, count, erase_character, count);
    // Reads of every other size, and pauses, are the key buffer's target's to try.
    require(decode_in_pieces(bytes, count, erase_character, 1) == keys);

    edit_lines(keys);
    return 0;
}
