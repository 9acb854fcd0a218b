#pragma once

// How a terminal set to a single-byte character set reads the bytes a program sends: each
// byte as the character the set gives it, as UTF-8 for the screen model, which reads UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace harness {

class TerminalCharset {
  public:
    // Empty: a UTF-8 terminal, whose bytes pass unchanged. Otherwise an iconv name of a
    // single-byte set; throws std::runtime_error where iconv does not know it.
    explicit TerminalCharset(const std::string& charset);

    // A byte the set leaves undefined reads as U+FFFD, one it reads as a control as that
    // control.
    std::string to_utf8(std::string_view bytes) const;

  private:
    // Byte by byte as UTF-8; empty on a UTF-8 terminal.
    std::vector<std::string> byte_texts_;
};

}  // namespace harness
