#include "posix/warm_code.h"

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>

namespace posix {

// The loader hands over where the program headers are; the header that describes them says
// where they were meant to be, and the difference is where the whole program was placed.
CodeSpan find_code() {
    const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
    const auto count = static_cast<std::size_t>(getauxval(AT_PHNUM));
    if (headers == nullptr) return {};
    std::uintptr_t placed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (headers[i].p_type == PT_PHDR)
            placed = reinterpret_cast<std::uintptr_t>(headers) - headers[i].p_vaddr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (headers[i].p_type == PT_LOAD && (headers[i].p_flags & PF_X) != 0) {
            const std::uintptr_t begin = placed + headers[i].p_vaddr;
            return {begin, begin + headers[i].p_memsz};
        }
    }
    return {};
}

}  // namespace posix
