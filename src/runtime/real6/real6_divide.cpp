/*
 * Divides two six-byte reals as words and stores the rounded quotient once.
 */
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

Real6 real_divide(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_of(quotient(word_of(a), word_of(b), overflow));
}
