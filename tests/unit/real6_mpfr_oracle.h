#pragma once

// MPFR as the independent oracle of the Real6 tests: reals at 40 bits, every operation rounded
// to nearest with ties away from zero, and the Real6 exponent range applied to the rounded
// result.

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <string>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"
#include "unit/real6_test_support.h"

inline constexpr mpfr_prec_t real6_precision = 40;

// An MPFR number that frees itself.
class Mpfr {
  public:
    explicit Mpfr(mpfr_prec_t precision = real6_precision) { mpfr_init2(value_, precision); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    ~Mpfr() { mpfr_clear(value_); }
    operator mpfr_ptr() { return value_; }
    operator mpfr_srcptr() const { return value_; }

  private:
    mpfr_t value_;
};

// rop = f(args...) rounded to nearest, ties away from zero. MPFR computes this through its
// own round-to-nearest with one more bit (mpfr_round_nearest_away); `rop` must not be one of
// the arguments.
template <typename Function, typename... Arguments>
int round_nearest_away(Function f, mpfr_ptr rop, Arguments... arguments) {
    mpfr_round_nearest_away_begin(rop);
    return mpfr_round_nearest_away_end(rop, f(rop, arguments..., MPFR_RNDN));
}

// The exact value of x; `r` needs at least 40 bits.
inline void set_real(mpfr_ptr r, Real6 x) {
    using namespace real6_detail;
    const Word u = word_of(x);
    if (exponent_of(u) == 0) {
        mpfr_set_zero(r, 1);
        return;
    }
    mpfr_set_ui_2exp(r, significand_of(u) >> 24, exponent_of(u) - 168, MPFR_RNDN);
    if (sign_of(u) != 0) mpfr_neg(r, r, MPFR_RNDN);
}

struct ExpectedReal {
    Real6 value;
    bool overflow;
};

// The Real6 of a value already rounded to 40 bits, after the range test: an exponent byte
// above 255 overflows (the value is then zero, as the operations give), one of 0 or less is
// zero.
inline ExpectedReal expected_real(mpfr_srcptr r) {
    if (mpfr_zero_p(r)) return {Real6{}, false};
    long exponent = mpfr_get_exp(r) + 128;
    if (exponent > 255) return {Real6{}, true};
    if (exponent < 1) return {Real6{}, false};
    mpz_t significand;
    mpz_init(significand);
    mpfr_get_z_2exp(significand, r);
    mpz_abs(significand, significand);
    std::uint64_t sig = mpz_get_ui(significand);
    mpz_clear(significand);
    return {real_parts(mpfr_signbit(r) != 0, static_cast<int>(exponent), sig), false};
}

// The Real6 nearest to a decimal text that MPFR reads.
inline Real6 nearest_real(const std::string& text) {
    Mpfr r;
    round_nearest_away(mpfr_strtofr, r, text.c_str(), static_cast<char**>(nullptr), 10);
    return expected_real(r).value;
}
