/*
 * Applies times_ten to the word form, leaving overflow to the caller's flag.
 */
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

Real6 multiply_by_ten(Real6 x, bool& overflow) {
    using namespace real6_detail;
    return real_of(times_ten(word_of(x), overflow));
}
