// Every Real6 operation against MPFR on seeded random operands over the whole exponent range,
// overflow and underflow edges included. Where a result must be correctly rounded it must
// equal MPFR's to the bit; where the operation is defined by its steps (the square root, the
// conversions), it must equal a plain model of those steps built on MPFR's arithmetic.
//
// OUTFLOW_DIFFERENTIAL_CASES sets the number of cases of each test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"
#include "support/memory_platform.h"
#include "unit/real6_mpfr_oracle.h"
#include "unit/real6_test_support.h"
#include "unit/runtime_test_device.h"

namespace {

constexpr long default_cases = 100000;

long differential_cases() {
    static const long cases = [] {
        const char* text = std::getenv("OUTFLOW_DIFFERENTIAL_CASES");
        long n = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        return n > 0 ? n : default_cases;
    }();
    return cases;
}

constexpr std::uint64_t hidden = std::uint64_t{1} << 39;
constexpr std::uint64_t largest_significand = (hidden << 1) - 1;

// Random operands, TestFloat style: uniform significands mixed with the patterns where
// rounding goes wrong (runs of ones, a few bits set, the ends of a binade).
class RealGenerator {
  public:
    explicit RealGenerator(std::uint64_t seed) : random_(seed) {}

    std::uint64_t below(std::uint64_t n) { return random_() % n; }
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
    bool coin() { return (random_() & 1) != 0; }

    std::uint64_t significand() {
        switch (below(8)) {
            case 0:  // a few bits set
                return hidden | std::uint64_t{1} << below(39) | std::uint64_t{1} << below(39);
            case 1:  // near the top of the binade
                return largest_significand - below(4);
            case 2:  // near the bottom
                return hidden + below(4);
            case 3: {  // a run of ones or zeros
                std::uint64_t run = (std::uint64_t{1} << between(1, 39)) - 1;
                std::uint64_t bits = (run << below(39)) & largest_significand;
                return hidden | (coin() ? bits : ~bits & largest_significand);
            }
            default:
                return hidden | (random_() & (hidden - 1));
        }
    }

    Real6 real(int exponent) { return real_parts(coin(), exponent, significand()); }
    Real6 positive(int exponent) { return real_parts(false, exponent, significand()); }
    Real6 any() { return real(between(1, 255)); }

    // An exponent byte near one end of the range a quarter of the time.
    int exponent() {
        switch (below(8)) {
            case 0:
                return between(1, 10);
            case 1:
                return between(246, 255);
            default:
                return between(1, 255);
        }
    }

    // An exponent byte within two of `e`, inside the range.
    int exponent_near(int e) {
        e += between(-2, 2);
        return e < 1 ? 1 : e > 255 ? 255 : e;
    }

  private:
    std::mt19937_64 random_;
};

// Collects mismatches, printing the first few in full.
class Mismatches {
  public:
    explicit Mismatches(std::string operation) : operation_(std::move(operation)) {}
    ~Mismatches() { EXPECT_EQ(count_, 0) << operation_ << ": mismatches"; }

    void add(const std::string& details) {
        if (count_++ < 20) ADD_FAILURE() << operation_ << ": " << details;
    }

  private:
    std::string operation_;
    long count_ = 0;
};

std::string flagged(Real6 x, bool flag) {
    return hex(x) + (flag ? " (flag)" : "");
}

using RealOperation = Real6 (*)(Real6, Real6, bool&);
using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

ExpectedReal expected_binary(MpfrOperation operation, Real6 a, Real6 b) {
    Mpfr exact_a;
    Mpfr exact_b;
    Mpfr z;
    set_real(exact_a, a);
    set_real(exact_b, b);
    round_nearest_away(operation, z, static_cast<mpfr_srcptr>(exact_a),
                       static_cast<mpfr_srcptr>(exact_b));
    return expected_real(z);
}

void check_binary(Mismatches& mismatches, const char* name, RealOperation operation,
                  MpfrOperation reference, Real6 a, Real6 b) {
    bool overflow = false;
    Real6 z = operation(a, b, overflow);
    ExpectedReal expected = expected_binary(reference, a, b);
    if (z != expected.value || overflow != expected.overflow) {
        mismatches.add(hex(a) + " " + name + " " + hex(b) + " gave " + flagged(z, overflow) +
                       ", expected " + flagged(expected.value, expected.overflow));
    }
}

TEST(Real6Differential, MultiplyIsCorrectlyRounded) {
    RealGenerator generator(1);
    Mismatches mismatches("real_multiply");
    test_device::start();
    long overflow_endings = 0;
    for (long i = 0; i < differential_cases(); ++i) {
        int exp_a = generator.exponent();
        int exp_b = generator.between(1, 255);
        switch (generator.below(4)) {
            case 0:  // the product's exponent byte exp_a + exp_b - 128 near 1
                exp_b = generator.exponent_near(129 - exp_a);
                break;
            case 1:  // and near 255
                exp_b = generator.exponent_near(383 - exp_a);
                break;
        }
        Real6 a = generator.real(exp_a);
        Real6 b = generator.real(exp_b);
        check_binary(mismatches, "*", real6_detail::multiply_with_flag, mpfr_mul, a, b);

        // The operation the demonstration calls gives the same, or ends the program with 205.
        ExpectedReal expected = expected_binary(mpfr_mul, a, b);
        if (!expected.overflow) {
            if (real_multiply(a, b, test_call) != expected.value) {
                mismatches.add("real_multiply " + hex(a) + " * " + hex(b));
            }
        } else if (overflow_endings++ < 200) {
            try {
                real_multiply(a, b, test_call);
                mismatches.add("no run-time error for " + hex(a) + " * " + hex(b));
            } catch (const memory_platform::ProcessEnded& ended) {
                EXPECT_EQ(ended.status, 205);
            }
        }
    }
}

TEST(Real6Differential, DivideIsCorrectlyRounded) {
    RealGenerator generator(2);
    Mismatches mismatches("real_divide");
    for (long i = 0; i < differential_cases(); ++i) {
        int exp_a = generator.exponent();
        int exp_b = generator.between(1, 255);
        switch (generator.below(4)) {
            case 0:  // the quotient's exponent byte exp_a - exp_b + 128 near 1
                exp_b = generator.exponent_near(exp_a + 127);
                break;
            case 1:  // and near 255
                exp_b = generator.exponent_near(exp_a - 127);
                break;
        }
        check_binary(mismatches, "/", real_divide, mpfr_div, generator.real(exp_a),
                     generator.real(exp_b));
    }
}

// Quotients that lie within a few units of the 80th bit of a halfway point: a = b * m / 2^40
// for a random odd 41-bit m, so a / b is close to a tie between two neighbours.
TEST(Real6Differential, DivideNearHalfwayIsCorrectlyRounded) {
    RealGenerator generator(3);
    Mismatches mismatches("real_divide near halfway");
    for (long i = 0; i < differential_cases(); ++i) {
        std::uint64_t sig_b = generator.significand();
        std::uint64_t m = (generator.significand() << 1) | 1;  // odd, 41 bits
        real6_uint128 product = static_cast<real6_uint128>(sig_b) * m;
        // Keep the top 40 bits of b * m as a's significand, nudged by a unit or two.
        int width = product >> 80 ? 81 : 80;
        auto sig_a = static_cast<std::uint64_t>(product >> (width - 40));
        sig_a += static_cast<std::uint64_t>(generator.between(-1, 1));
        if (sig_a < hidden || sig_a > largest_significand) continue;
        Real6 a = real_parts(generator.coin(), generator.between(100, 156), sig_a);
        Real6 b = real_parts(generator.coin(), generator.between(100, 156), sig_b);
        check_binary(mismatches, "/", real_divide, mpfr_div, a, b);
    }
}

TEST(Real6Differential, AddAndSubtractAreCorrectlyRounded) {
    RealGenerator generator(4);
    Mismatches add_mismatches("real_add");
    Mismatches subtract_mismatches("real_subtract");
    for (long i = 0; i < differential_cases(); ++i) {
        int exp_a = generator.exponent();
        // Mostly within the 8 of the operations' callers, sometimes any distance.
        int exp_b =
            generator.below(4) != 0 ? exp_a + generator.between(-8, 8) : generator.between(1, 255);
        if (exp_b < 1 || exp_b > 255) exp_b = exp_a;
        Real6 a = generator.real(exp_a);
        Real6 b = generator.real(exp_b);
        check_binary(add_mismatches, "+", real_add, mpfr_add, a, b);
        check_binary(subtract_mismatches, "-", real_subtract, mpfr_sub, a, b);
    }
}

TEST(Real6Differential, MultiplyByTenIsCorrectlyRounded) {
    RealGenerator generator(5);
    Mismatches mismatches("multiply_by_ten");
    for (long i = 0; i < differential_cases(); ++i) {
        Real6 x = generator.real(generator.exponent());
        bool overflow = false;
        Real6 z = multiply_by_ten(x, overflow);
        Mpfr exact;
        Mpfr product;
        set_real(exact, x);
        round_nearest_away(mpfr_mul_ui, product, static_cast<mpfr_srcptr>(exact), 10ul);
        ExpectedReal expected = expected_real(product);
        if (z != expected.value || overflow != expected.overflow) {
            mismatches.add(hex(x) + " * 10 gave " + flagged(z, overflow) + ", expected " +
                           flagged(expected.value, expected.overflow));
        }
    }
}

// ---------------------------------------------------------------------------------------
// The square root: a plain model of its Newton steps, each step rounded by MPFR.

Real6 modelled_sqrt(Real6 x) {
    int b = x.bytes[0];
    int b0 = 128 + static_cast<int>(std::floor((b - 128) / 2.0));
    int limit = b0 - 20;
    Mpfr exact_x;
    Mpfr y;
    Mpfr quotient;
    Mpfr sum;
    Mpfr next;
    Mpfr step;
    set_real(exact_x, x);
    Real6 estimate = x;
    estimate.bytes[0] = static_cast<std::uint8_t>(b0);
    set_real(y, estimate);
    for (;;) {
        round_nearest_away(mpfr_div, quotient, static_cast<mpfr_srcptr>(exact_x),
                           static_cast<mpfr_srcptr>(y));
        round_nearest_away(mpfr_add, sum, static_cast<mpfr_srcptr>(quotient),
                           static_cast<mpfr_srcptr>(y));
        mpfr_div_2ui(next, sum, 1, MPFR_RNDN);
        round_nearest_away(mpfr_sub, step, static_cast<mpfr_srcptr>(next),
                           static_cast<mpfr_srcptr>(y));
        mpfr_set(y, next, MPFR_RNDN);
        int step_exponent = mpfr_zero_p(step) ? 0 : static_cast<int>(mpfr_get_exp(step)) + 128;
        if (step_exponent < limit) return expected_real(y).value;
    }
}

struct RootBounds {
    Real6 nearest;
    Real6 next_larger;
};

RootBounds root_bounds(Real6 x) {
    Mpfr exact;
    Mpfr root;
    set_real(exact, x);
    round_nearest_away(mpfr_sqrt, root, static_cast<mpfr_srcptr>(exact));
    Real6 nearest = expected_real(root).value;
    mpfr_nextabove(root);
    return {nearest, expected_real(root).value};
}

void check_sqrt(Mismatches& mismatches, Real6 x) {
    Real6 z = real_sqrt(x, test_call);
    Real6 modelled = modelled_sqrt(x);
    RootBounds bounds = root_bounds(x);
    if (z != modelled) {
        mismatches.add("sqrt " + hex(x) + " gave " + hex(z) + ", the steps give " + hex(modelled));
    }
    if (z != bounds.nearest && z != bounds.next_larger) {
        mismatches.add("sqrt " + hex(x) + " gave " + hex(z) + ", nearest " + hex(bounds.nearest));
    }
}

TEST(Real6Differential, SqrtFollowsItsStepsAndIsTheNearestOrTheNextLarger) {
    RealGenerator generator(6);
    Mismatches mismatches("real_sqrt");
    for (long i = 0; i < differential_cases(); ++i) {
        check_sqrt(mismatches, generator.positive(generator.exponent()));
    }
}

// Squares of reals of up to 20 significant bits are exact, and so must their roots be.
TEST(Real6Differential, SqrtOfAnExactSquareIsExact) {
    RealGenerator generator(7);
    Mismatches mismatches("real_sqrt of a square");
    for (long i = 0; i < differential_cases(); ++i) {
        std::uint64_t root_sig = (generator.significand() >> 20) << 20;
        Real6 root = real_parts(false, generator.between(65, 191), root_sig);
        Real6 square = real_multiply(root, root, test_call);
        Real6 z = real_sqrt(square, test_call);
        if (z != root)
            mismatches.add("sqrt " + hex(square) + " gave " + hex(z) + ", not " + hex(root));
    }
}

// Roots that lie very near the halfway point between two reals: x is the real nearest to
// the square of a halfway point.
TEST(Real6Differential, SqrtNearHalfwayFollowsItsSteps) {
    RealGenerator generator(8);
    Mismatches mismatches("real_sqrt near halfway");
    for (long i = 0; i < differential_cases(); ++i) {
        std::uint64_t halfway = (generator.significand() << 1) | 1;  // 41 bits
        real6_uint128 square = static_cast<real6_uint128>(halfway) * halfway;
        int width = square >> 81 ? 82 : 81;
        auto sig = static_cast<std::uint64_t>(square >> (width - 40));
        sig += static_cast<std::uint64_t>(generator.between(-1, 1));
        if (sig < hidden || sig > largest_significand) continue;
        // x = sig * 2^(e - 168) is about halfway^2 * 2^(e - 128 - width), whose root is near
        // halfway * 2^k only for an even power.
        int e = generator.between(1, 254);
        if ((e - width) % 2 != 0) ++e;
        check_sqrt(mismatches, real_parts(false, e, sig));
    }
}

// ---------------------------------------------------------------------------------------
// Reading: texts whose digits, read as one whole number, stay below 2^40, with a scale within
// -17..17, are read as the nearest real.

struct DecimalText {
    std::string text;
    std::string canonical;  // the same value as MPFR reads it
};

DecimalText random_exact_decimal(RealGenerator& generator) {
    int digit_count = generator.between(1, 13);
    std::uint64_t digits = 0;
    do {
        digits = 0;
        for (int i = 0; i < digit_count; ++i)
            digits = digits * 10 + generator.below(10);
    } while (digits >= (std::uint64_t{1} << 40));
    int scale = generator.between(-17, 17);
    std::string number = std::to_string(digits);
    bool negative = generator.coin();
    // The scale is split between fraction digits (through the point) and an exponent.
    int fraction_digits =
        generator.coin() ? generator.between(0, static_cast<int>(number.size())) : 0;
    int exponent = scale + fraction_digits;
    std::string text = negative ? "-" : (generator.below(4) == 0 ? "+" : "");
    if (generator.below(4) == 0) text += "0";
    std::string integer_part = number.substr(0, number.size() - fraction_digits);
    std::string fraction_part = number.substr(number.size() - fraction_digits);
    text += integer_part;
    if (fraction_digits > 0 || generator.below(8) == 0) text += "." + fraction_part;
    if (exponent != 0 || generator.below(4) == 0) {
        text += generator.coin() ? "E" : "e";
        if (exponent >= 0 && generator.coin()) text += "+";
        text += std::to_string(exponent);
    }
    return {text, (negative ? "-" : "") + number + "e" + std::to_string(scale)};
}

TEST(Real6Differential, TextToRealReadsExactDecimalsAsTheNearestReal) {
    RealGenerator generator(9);
    Mismatches mismatches("text_to_real");
    for (long i = 0; i < differential_cases(); ++i) {
        DecimalText decimal = random_exact_decimal(generator);
        RealConversion conversion = convert_text(decimal.text);
        Real6 expected = nearest_real(decimal.canonical);
        if (conversion.failed || conversion.unconverted != 0 || conversion.value != expected) {
            mismatches.add("\"" + decimal.text + "\" gave " + hex(conversion.value) +
                           (conversion.failed ? " (failed)" : "") + ", expected " + hex(expected));
        }
    }
}

// Outside that domain, reading follows its steps: each digit taken by a rounded multiply by
// ten and a rounded add, then the rounded scaling, in two steps below 10^-36.
class ModelledReading {
  public:
    // The power by which scale_by_power_of_ten multiplies or divides.
    static void power(mpfr_ptr p, unsigned count) {
        round_nearest_away(mpfr_ui_pow_ui, p, 10ul, 4ul * (count / 4));
        Mpfr previous;
        for (unsigned i = 0; i < count % 4; ++i) {
            mpfr_set(previous, p, MPFR_RNDN);
            round_nearest_away(mpfr_mul_ui, p, static_cast<mpfr_srcptr>(previous), 10ul);
        }
    }

    // Returns false on an overflow or a refused power.
    static bool scale(mpfr_ptr value, int k) {
        if (k < -38 || k > 38) return false;
        Mpfr p;
        Mpfr previous;
        power(p, k < 0 ? -k : k);
        mpfr_set(previous, value, MPFR_RNDN);
        if (k >= 0) {
            round_nearest_away(mpfr_mul, value, static_cast<mpfr_srcptr>(previous),
                               static_cast<mpfr_srcptr>(p));
        } else {
            round_nearest_away(mpfr_div, value, static_cast<mpfr_srcptr>(previous),
                               static_cast<mpfr_srcptr>(p));
        }
        return in_range(value);
    }

    // Applies the range test; false on an overflow, and an underflow becomes zero.
    static bool in_range(mpfr_ptr value) {
        ExpectedReal checked = expected_real(value);
        if (checked.overflow) return false;
        set_real(value, checked.value);
        return true;
    }
};

struct ModelledConversion {
    bool failed;
    Real6 value;
};

// digits: the mantissa digits without the point; scale: the decimal scale the text gives.
ModelledConversion modelled_reading(const std::string& digits, int scale, bool negative) {
    Mpfr value;
    Mpfr previous;
    mpfr_set_zero(value, 1);
    for (char digit : digits) {
        mpfr_set(previous, value, MPFR_RNDN);
        round_nearest_away(mpfr_mul_ui, value, static_cast<mpfr_srcptr>(previous), 10ul);
        if (!ModelledReading::in_range(value)) return {true, real_zero};
        mpfr_set(previous, value, MPFR_RNDN);
        round_nearest_away(mpfr_add_ui, value, static_cast<mpfr_srcptr>(previous),
                           static_cast<unsigned long>(digit - '0'));
        if (!ModelledReading::in_range(value)) return {true, real_zero};
    }
    if (scale < -36) {
        if (!ModelledReading::scale(value, -36)) return {true, real_zero};
        scale += 36;
    }
    if (!ModelledReading::scale(value, scale)) return {true, real_zero};
    if (negative) mpfr_neg(value, value, MPFR_RNDN);
    return {false, expected_real(value).value};
}

TEST(Real6Differential, TextToRealFollowsItsStepsForAnyDigitsAndScale) {
    RealGenerator generator(10);
    Mismatches mismatches("text_to_real steps");
    for (long i = 0; i < differential_cases(); ++i) {
        std::string digits;
        int digit_count = generator.between(1, 45);
        for (int d = 0; d < digit_count; ++d)
            digits += static_cast<char>('0' + generator.below(10));
        int fraction_digits = generator.between(0, digit_count);
        int exponent = generator.between(-63, 63);
        bool negative = generator.coin();
        std::string text = (negative ? "-" : "") + digits.substr(0, digit_count - fraction_digits) +
                           "." + digits.substr(digit_count - fraction_digits) + "E" +
                           std::to_string(exponent);
        if (text.size() > 64) continue;
        RealConversion conversion = convert_text(text);
        ModelledConversion expected =
            modelled_reading(digits, exponent - fraction_digits, negative);
        bool differs = conversion.failed != expected.failed ||
                       (!expected.failed && conversion.value != expected.value);
        if (differs) {
            mismatches.add("\"" + text + "\" gave " + hex(conversion.value) +
                           (conversion.failed ? " (failed)" : "") + ", the steps give " +
                           hex(expected.value) + (expected.failed ? " (failed)" : ""));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Writing: the twelve digits are those of the exact decimal expansion of the scaled value,
// cut off; the scaled value follows its steps.

struct ModelledDigits {
    std::string digits;
    int exponent;
};

ModelledDigits modelled_digits(Real6 x) {
    int b = x.bytes[0];
    int e0 = static_cast<int>(std::floor(((b - 128) * 77 + 5) / 256.0));
    if (e0 == -39) e0 = -38;
    Mpfr v;
    set_real(v, x);
    mpfr_abs(v, v, MPFR_RNDN);
    ModelledReading::scale(v, -e0);
    int exponent = e0;
    if (mpfr_cmp_ui(v, 1) < 0) {
        Mpfr previous;
        mpfr_set(previous, v, MPFR_RNDN);
        round_nearest_away(mpfr_mul_ui, v, static_cast<mpfr_srcptr>(previous), 10ul);
        exponent = e0 - 1;
    }
    if (mpfr_cmp_ui(v, 1) < 0 || mpfr_cmp_ui(v, 10) >= 0) return {"v outside [1, 10)", exponent};
    // floor(v * 10^11) exactly, through GMP's integers: v = sig * 2^shift.
    mpz_t sig;
    mpz_t scaled;
    mpz_inits(sig, scaled, nullptr);
    long shift = mpfr_get_z_2exp(sig, v);
    mpz_ui_pow_ui(scaled, 10, 11);
    mpz_mul(scaled, scaled, sig);
    if (shift >= 0) {
        mpz_mul_2exp(scaled, scaled, static_cast<mp_bitcnt_t>(shift));
    } else {
        mpz_fdiv_q_2exp(scaled, scaled, static_cast<mp_bitcnt_t>(-shift));
    }
    char text[64];
    mpz_get_str(text, 10, scaled);
    mpz_clears(sig, scaled, nullptr);
    return {std::string(text).substr(0, 12), exponent};
}

TEST(Real6Differential, TextDigitsAreTheExactExpansionCutOff) {
    RealGenerator generator(11);
    Mismatches mismatches("real_to_text digits");
    // Both ends of every binade first, where the decimal exponent's estimate is tightest.
    for (long i = -2 * 255; i < differential_cases(); ++i) {
        Real6 x = i < 0 ? real_parts(false, static_cast<int>(-i + 1) / 2,
                                     i % 2 == 0 ? hidden : largest_significand)
                        : generator.any();
        real6_detail::DecimalDigits decimal = real6_detail::decimal_digits(x);
        std::string digits;
        for (std::uint8_t d : decimal.digits)
            digits += static_cast<char>('0' + d);
        ModelledDigits expected = modelled_digits(x);
        if (digits != expected.digits || decimal.exponent != expected.exponent) {
            mismatches.add(hex(x) + " gave " + digits + " E" + std::to_string(decimal.exponent) +
                           ", expected " + expected.digits + " E" +
                           std::to_string(expected.exponent));
        }
    }
}

}  // namespace
