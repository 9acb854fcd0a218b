// Real6 beside IEEE double in the shapes the program and its users meet (an array of
// six-byte reals, a dependent chain, global variables, the program's whole number step), and
// beside the software floats of the same 40 bits: MPFR rounding ties away from zero as Real6
// does (mpfr_round_nearest_away), and MPFR's own nearest and Boost.Multiprecision's
// cpp_bin_float, which round ties to even. Every loop cycles through a small array of operands,
// so that nothing folds into a constant.

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/real6/real6.h"

namespace {

// Where the benchmark's calls of the operations that can end the program stand.
constexpr CodeLocation bench_call{0, 0x0100};

constexpr mpfr_prec_t precision = 40;
constexpr std::size_t operand_count = 16;

using BoostFloat = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<precision, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

// Heights and factors of the sizes the program meets, and some beyond.
constexpr std::array<const char*, operand_count> operand_texts = {
    "19.62",  "10",   "0.01",   "1000",  "5.093",  "1E10",   "3.14159265358", "0.125",
    "99.995", "1E30", "0.0049", "12345", "2.5E-7", "777.77", "1.7E2",         "0.333333333333"};

// A chain's steps, in pairs that undo each other: a factor and its reciprocal, a term and its
// negation, so that the chain stays in range however long it runs.
constexpr std::array<const char*, operand_count / 2> step_texts = {
    "19.62", "10", "0.01", "5.093", "3.14159265358", "0.125", "99.995", "777.77"};

Real6 real_of(std::string_view text) {
    return text_to_real(reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<std::uint8_t>(text.size()))
        .value;
}

// What real_add and real_divide report an overflow through.
bool overflow = false;

template <typename Number>
struct Shapes {
    std::array<Number, operand_count> operands;
    std::array<Number, operand_count> results;
    std::array<Number, operand_count> factors;  // a, 1/a, b, 1/b, ...
    std::array<Number, operand_count> terms;    // a, -a, b, -b, ...
};

Shapes<Real6> reals;
Shapes<double> doubles;
// The program's own variables: H and the factor in, the product out.
Real6 real_height;
Real6 real_factor;
Real6 real_product;
double double_height;
double double_factor;
double double_product;

const Real6 real_one = real_of("1");

[[maybe_unused]] const bool filled = [] {
    for (std::size_t i = 0; i < operand_count; ++i) {
        reals.operands[i] = real_of(operand_texts[i]);
        doubles.operands[i] = std::strtod(operand_texts[i], nullptr);
    }
    for (std::size_t i = 0; i < step_texts.size(); ++i) {
        const Real6 step = real_of(step_texts[i]);
        reals.factors[2 * i] = step;
        reals.factors[2 * i + 1] = real_divide(real_one, step, overflow);
        reals.terms[2 * i] = step;
        reals.terms[2 * i + 1] = real_subtract(Real6{}, step, overflow);
        const double value = std::strtod(step_texts[i], nullptr);
        doubles.factors[2 * i] = value;
        doubles.factors[2 * i + 1] = 1 / value;
        doubles.terms[2 * i] = value;
        doubles.terms[2 * i + 1] = -value;
    }
    real_height = real_of("10");
    real_factor = real_of("19.62");
    double_height = 10;
    double_factor = 19.62;
    return true;
}();

// The operand after `i`, and the other operand of a binary operation: a different one from the
// same array.
std::size_t next(std::size_t i) {
    return (i + 1) % operand_count;
}
std::size_t partner(std::size_t i) {
    return (i + 5) % operand_count;
}

// Operations on independent operands, each result stored: how many go through at once. The
// store is kept by telling the compiler that memory may be read, not by DoNotOptimize, which
// wants a six-byte struct in a register and builds it there through the stack byte by byte.
template <typename Number, typename Operation>
void on_array(benchmark::State& state, Shapes<Number>& shapes, Operation operation) {
    std::size_t i = 0;
    for (auto _ : state) {
        shapes.results[i] = operation(shapes.operands[i], shapes.operands[partner(i)]);
        benchmark::ClobberMemory();
        i = next(i);
    }
}

// Each operation waits for the one before: how long one takes from its operand to its result.
template <typename Number, typename Operation>
void in_chain(benchmark::State& state, const std::array<Number, operand_count>& steps, Number start,
              Operation operation) {
    Number x = start;
    std::size_t i = 0;
    for (auto _ : state) {
        x = operation(x, steps[i]);
        i = next(i);
    }
    benchmark::DoNotOptimize(x);
}

// Read from global variables and stored to one, as the program does: after each step, any
// of them may have changed.
template <typename Number, typename Operation>
void on_globals(benchmark::State& state, const Number& a, const Number& b, Number& z,
                Operation operation) {
    for (auto _ : state) {
        z = operation(a, b);
        benchmark::ClobberMemory();
    }
}

constexpr auto real6_multiply = [](Real6 a, Real6 b) { return real_multiply(a, b, bench_call); };
constexpr auto real6_add = [](Real6 a, Real6 b) { return real_add(a, b, overflow); };
constexpr auto double_multiply = [](double a, double b) { return a * b; };
constexpr auto double_add = [](double a, double b) { return a + b; };

template <typename Body>
void add(const char* name, Body body) {
    benchmark::RegisterBenchmark(name, body);
}

void register_shapes() {
    add("real6_multiply", [](benchmark::State& s) { on_array(s, reals, real6_multiply); });
    add("double_multiply", [](benchmark::State& s) { on_array(s, doubles, double_multiply); });
    add("real6_multiply_chain",
        [](benchmark::State& s) { in_chain(s, reals.factors, real_of("1000"), real6_multiply); });
    add("double_multiply_chain",
        [](benchmark::State& s) { in_chain(s, doubles.factors, 1000.0, double_multiply); });
    add("real6_multiply_globals", [](benchmark::State& s) {
        on_globals(s, real_factor, real_height, real_product, real6_multiply);
    });
    add("double_multiply_globals", [](benchmark::State& s) {
        on_globals(s, double_factor, double_height, double_product, double_multiply);
    });
    add("real6_add", [](benchmark::State& s) { on_array(s, reals, real6_add); });
    add("double_add", [](benchmark::State& s) { on_array(s, doubles, double_add); });
    add("real6_add_chain",
        [](benchmark::State& s) { in_chain(s, reals.terms, real_of("1000"), real6_add); });
    add("double_add_chain",
        [](benchmark::State& s) { in_chain(s, doubles.terms, 1000.0, double_add); });
    add("real6_add_globals", [](benchmark::State& s) {
        on_globals(s, real_factor, real_height, real_product, real6_add);
    });
    add("double_add_globals", [](benchmark::State& s) {
        on_globals(s, double_factor, double_height, double_product, double_add);
    });
    add("real6_divide", [](benchmark::State& s) {
        on_array(s, reals, [](Real6 a, Real6 b) { return real_divide(a, b, overflow); });
    });
    add("real6_sqrt", [](benchmark::State& s) {
        on_array(s, reals, [](Real6 a, Real6) { return real_sqrt(a, bench_call); });
    });
}

// MPFR's operands, and where its operations put their result.
struct MpfrNumbers {
    std::array<mpfr_t, operand_count> operands;
    mpfr_t z;

    MpfrNumbers() {
        for (std::size_t i = 0; i < operand_count; ++i) {
            mpfr_init2(operands[i], precision);
            mpfr_set_str(operands[i], operand_texts[i], 10, MPFR_RNDN);
        }
        mpfr_init2(z, precision);
    }
    ~MpfrNumbers() {
        for (mpfr_t& x : operands)
            mpfr_clear(x);
        mpfr_clear(z);
    }
};

MpfrNumbers& mpfr_numbers() {
    static MpfrNumbers instance;
    return instance;
}

using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// z = f(a, b) rounded to nearest, ties away from zero, bit for bit as Real6 rounds.
template <typename Operation>
void nearest_away(mpfr_ptr z, Operation operation) {
    mpfr_round_nearest_away_begin(z);
    mpfr_round_nearest_away_end(z, operation(z));
}

template <typename Operation>
void mpfr_on_array(benchmark::State& state, Operation operation) {
    MpfrNumbers& m = mpfr_numbers();
    std::size_t i = 0;
    for (auto _ : state) {
        operation(m.z, m.operands[i], m.operands[partner(i)]);
        benchmark::DoNotOptimize(m.z->_mpfr_d[0]);
        i = next(i);
    }
}

template <MpfrBinary operation>
void mpfr_away(benchmark::State& state) {
    mpfr_on_array(state, [](mpfr_ptr z, mpfr_srcptr a, mpfr_srcptr b) {
        nearest_away(z, [&](mpfr_ptr r) { return operation(r, a, b, MPFR_RNDN); });
    });
}

template <MpfrBinary operation>
void mpfr_even(benchmark::State& state) {
    mpfr_on_array(state,
                  [](mpfr_ptr z, mpfr_srcptr a, mpfr_srcptr b) { operation(z, a, b, MPFR_RNDN); });
}

void boost_on_array(benchmark::State& state,
                    BoostFloat (*operation)(const BoostFloat&, const BoostFloat&)) {
    static const std::array<BoostFloat, operand_count> operands = [] {
        std::array<BoostFloat, operand_count> numbers;
        for (std::size_t i = 0; i < operand_count; ++i)
            numbers[i] = BoostFloat(operand_texts[i]);
        return numbers;
    }();
    std::size_t i = 0;
    for (auto _ : state) {
        BoostFloat z = operation(operands[i], operands[partner(i)]);
        benchmark::DoNotOptimize(z);
        i = next(i);
    }
}

void register_peers() {
    add("mpfr_multiply_away", mpfr_away<mpfr_mul>);
    add("mpfr_add_away", mpfr_away<mpfr_add>);
    add("mpfr_divide_away", mpfr_away<mpfr_div>);
    add("mpfr_sqrt_away", [](benchmark::State& s) {
        mpfr_on_array(s, [](mpfr_ptr z, mpfr_srcptr a, mpfr_srcptr) {
            nearest_away(z, [&](mpfr_ptr r) { return mpfr_sqrt(r, a, MPFR_RNDN); });
        });
    });
    add("mpfr_multiply_even", mpfr_even<mpfr_mul>);
    add("mpfr_add_even", mpfr_even<mpfr_add>);
    add("boost_multiply", [](benchmark::State& s) {
        boost_on_array(s, [](const BoostFloat& a, const BoostFloat& b) { return a * b; });
    });
    add("boost_add", [](benchmark::State& s) {
        boost_on_array(s, [](const BoostFloat& a, const BoostFloat& b) { return a + b; });
    });
}

// The number step of one pass: read H, V = sqrt(19.62 * H), write V with 2 decimals.
constexpr std::array<std::string_view, 4> heights = {"10", "1", "1000", "0.01"};
std::uint8_t real_text[real_text_capacity];
char printed_text[64];

template <typename Step>
void number_step(benchmark::State& state, Step step) {
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view text = heights[i];
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(step(text));
        benchmark::ClobberMemory();
        i = (i + 1) % heights.size();
    }
}

void register_number_step() {
    add("real6_number_step", [](benchmark::State& s) {
        number_step(s, [](std::string_view text) {
            const Real6 product = real_multiply(real_factor, real_of(text), bench_call);
            return real_to_text(real_sqrt(product, bench_call), 2, real_text);
        });
    });
    add("double_number_step", [](benchmark::State& s) {
        number_step(s, [](std::string_view text) {
            const double velocity = std::sqrt(19.62 * std::strtod(text.data(), nullptr));
            return std::snprintf(printed_text, sizeof printed_text, "%.2f", velocity);
        });
    });
}

[[maybe_unused]] const bool registered = [] {
    register_shapes();
    register_peers();
    register_number_step();
    return true;
}();

}  // namespace
