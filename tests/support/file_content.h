#pragma once

// What a file the program or a test wrote holds, byte for byte; empty if it cannot be read.

#include <fstream>
#include <sstream>
#include <string>

inline std::string file_content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}
