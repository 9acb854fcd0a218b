/*
 * Builds the two table rows for the program's own file, one from the names `ldd` lists and one
 * from the size `stat` reports. Each row starts out as not measured with a short reason in its
 * measured cell, and goes back that way if the command or call fails, so a failure still shows in
 * the table. Otherwise the reading replaces the reason and is judged against its target.
 */
#include "binary_figures.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "targets.h"

namespace bench {

namespace {

// The shared libraries `ldd` names for the binary, but the kernel's vDSO and the dynamic
// linker, which every dynamic program has: "libc.so.6".
std::optional<std::vector<std::string>> needed_libraries(const char* binary) {
    const std::string command = std::string("ldd '") + binary + "' 2>/dev/null";
    std::FILE* listing = popen(command.c_str(), "r");
    if (listing == nullptr) return std::nullopt;
    std::vector<std::string> libraries;
    char line[512];
    while (std::fgets(line, sizeof line, listing) != nullptr) {
        std::string name(line);
        // Cuts a line such as "\tlibc.so.6 => /lib/libc.so.6 (0x...)" down to "libc.so.6"; a blank
        // line ends up empty and is skipped below.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_first_of(" \t\n"));
        if (name.empty() || name.starts_with("linux-vdso") || name.find("/ld-linux") != name.npos ||
            name.starts_with("ld-linux"))
            continue;
        libraries.push_back(name);
    }
    // The exit status is known only once the listing is closed; a failure discards the names
    // gathered so far.
    if (pclose(listing) != 0) return std::nullopt;
    return libraries;
}

FigureRow libraries_row(const char* binary) {
    FigureRow row{targets::libraries.figure, target_text(targets::libraries), "ldd failed",
                  Verdict::not_measured};
    const auto libraries = needed_libraries(binary);
    if (!libraries) return row;
    row.measured.clear();
    for (const std::string& library : *libraries)
        row.measured += (row.measured.empty() ? "" : ", ") + library;
    // The target is judged on a yes-or-no value, 1 or 0, while the cell shows the names
    // themselves.
    const bool libc_alone = libraries->size() == 1 && libraries->front() == "libc.so.6";
    row.verdict = verdict_for(targets::libraries, libc_alone ? 1 : 0);
    return row;
}

FigureRow size_row(const char* binary) {
    FigureRow row{targets::binary_size.figure, target_text(targets::binary_size), "no file",
                  Verdict::not_measured};
    struct stat file {};
    if (stat(binary, &file) != 0) return row;
    const auto bytes = static_cast<double>(file.st_size);
    row.measured = format_number(bytes, 0) + " bytes";
    row.verdict = verdict_for(targets::binary_size, bytes);
    return row;
}

}  // namespace

std::vector<FigureRow> binary_rows() {
    return {libraries_row(OUTFLOW_BINARY), size_row(OUTFLOW_BINARY)};
}

}  // namespace bench
