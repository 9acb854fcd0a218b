// Where the program's code lies, as each wake-up asks it back into the caches: the span found
// from the program's headers holds the program's own functions and none of its data, wherever
// the loader placed the program.

#include <gtest/gtest.h>

#include <cstdint>

#include "posix/warm_code.h"

namespace {

int some_data = 1;

[[gnu::noinline]] int some_function() {
    return some_data + 1;
}

bool within(const posix::CodeSpan& span, const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return span.begin <= at && at < span.end;
}

TEST(WarmCode, TheSpanFoundHoldsTheProgramsFunctionsAndNotItsData) {
    const posix::CodeSpan code = posix::find_code();
    ASSERT_LT(code.begin, code.end);
    EXPECT_EQ(code.begin % 4096, 0u) << "a loaded segment starts on a page";
    EXPECT_TRUE(within(code, reinterpret_cast<const void*>(&some_function)));
    EXPECT_TRUE(within(code, reinterpret_cast<const void*>(&posix::find_code)));
    EXPECT_FALSE(within(code, &some_data));
    int on_the_stack = some_function();
    EXPECT_FALSE(within(code, &on_the_stack));
}

}  // namespace
