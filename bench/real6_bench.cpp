// Real6 side by side with MPFR at the same 40 bits, rounding to nearest with ties away from
// zero (MPFR's mpfr_round_nearest_away), and with IEEE double as the floor. Each loop cycles
// through a small array of operands so that nothing folds into a constant.

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/real6/real6.h"

namespace {

// Where the benchmark's calls of the operations that can end the program stand.
constexpr CodeLocation bench_call{0, 0x0100};

constexpr mpfr_prec_t precision = 40;
constexpr std::size_t operand_count = 16;

// Heights and factors of the sizes the program meets, and some beyond.
constexpr std::array<const char*, operand_count> operand_texts = {
    "19.62",  "10",   "0.01",   "1000",  "5.093",  "1E10",   "3.14159265358", "0.125",
    "99.995", "1E30", "0.0049", "12345", "2.5E-7", "777.77", "1.7E2",         "0.333333333333"};

const std::uint8_t* bytes_of(const char* text) {
    return reinterpret_cast<const std::uint8_t*>(text);
}

Real6 real_of(const char* text) {
    return text_to_real(bytes_of(text), static_cast<std::uint8_t>(std::strlen(text))).value;
}

struct Operands {
    std::array<Real6, operand_count> real;
    std::array<double, operand_count> ieee;
    std::array<mpfr_t, operand_count> mpfr;

    Operands() {
        for (std::size_t i = 0; i < operand_count; ++i) {
            real[i] = real_of(operand_texts[i]);
            ieee[i] = std::strtod(operand_texts[i], nullptr);
            mpfr_init2(mpfr[i], precision);
            mpfr_set_str(mpfr[i], operand_texts[i], 10, MPFR_RNDN);
        }
    }
    ~Operands() {
        for (mpfr_t& x : mpfr)
            mpfr_clear(x);
    }
};

Operands& operands() {
    static Operands instance;
    return instance;
}

// Keeps a result alive. DoNotOptimize on the six-byte struct, or on a word made of it, makes
// GCC store the returned value byte by byte and read it back whole, a store-forwarding stall
// that costs more than the operation measured; the call cannot be dropped anyway, and its
// first and last bytes stay in the register it was returned in.
void keep(Real6 z) {
    std::uint8_t exponent = z.bytes[0];
    std::uint8_t top = z.bytes[5];
    benchmark::DoNotOptimize(exponent);
    benchmark::DoNotOptimize(top);
}

// The other operand of a binary operation: a different one from the same array.
std::size_t partner(std::size_t i) {
    return (i + 5) % operand_count;
}

// ---------------------------------------------------------------------------------------
// Binary operations

void real6_multiply(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        Real6 z = real_multiply(o.real[i], o.real[partner(i)], bench_call);
        keep(z);
        i = (i + 1) % operand_count;
    }
}

using Real6Binary = Real6 (*)(Real6, Real6, bool&);

template <Real6Binary operation>
void real6_binary(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    bool overflow = false;
    for (auto _ : state) {
        Real6 z = operation(o.real[i], o.real[partner(i)], overflow);
        keep(z);
        i = (i + 1) % operand_count;
    }
    benchmark::DoNotOptimize(overflow);
}

using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

template <MpfrBinary operation>
void mpfr_binary_nearest_away(benchmark::State& state) {
    Operands& o = operands();
    mpfr_t z;
    mpfr_init2(z, precision);
    std::size_t i = 0;
    for (auto _ : state) {
        mpfr_round_nearest_away_begin(z);
        mpfr_round_nearest_away_end(z, operation(z, o.mpfr[i], o.mpfr[partner(i)], MPFR_RNDN));
        benchmark::DoNotOptimize(z->_mpfr_d[0]);
        i = (i + 1) % operand_count;
    }
    mpfr_clear(z);
}

// MPFR's own round to nearest (ties to even), without the cost of ties away.
template <MpfrBinary operation>
void mpfr_binary_nearest_even(benchmark::State& state) {
    Operands& o = operands();
    mpfr_t z;
    mpfr_init2(z, precision);
    std::size_t i = 0;
    for (auto _ : state) {
        operation(z, o.mpfr[i], o.mpfr[partner(i)], MPFR_RNDN);
        benchmark::DoNotOptimize(z->_mpfr_d[0]);
        i = (i + 1) % operand_count;
    }
    mpfr_clear(z);
}

template <typename Operation>
void double_binary(benchmark::State& state, Operation operation) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        double z = operation(o.ieee[i], o.ieee[partner(i)]);
        benchmark::DoNotOptimize(z);
        i = (i + 1) % operand_count;
    }
}

void double_multiply(benchmark::State& state) {
    double_binary(state, [](double a, double b) { return a * b; });
}
void double_add(benchmark::State& state) {
    double_binary(state, [](double a, double b) { return a + b; });
}
void double_divide(benchmark::State& state) {
    double_binary(state, [](double a, double b) { return a / b; });
}

BENCHMARK(real6_multiply);
BENCHMARK(mpfr_binary_nearest_away<mpfr_mul>)->Name("mpfr_multiply_nearest_away");
BENCHMARK(mpfr_binary_nearest_even<mpfr_mul>)->Name("mpfr_multiply_nearest_even");
BENCHMARK(double_multiply);

BENCHMARK(real6_binary<real_add>)->Name("real6_add");
BENCHMARK(mpfr_binary_nearest_away<mpfr_add>)->Name("mpfr_add_nearest_away");
BENCHMARK(mpfr_binary_nearest_even<mpfr_add>)->Name("mpfr_add_nearest_even");
BENCHMARK(double_add);

BENCHMARK(real6_binary<real_divide>)->Name("real6_divide");
BENCHMARK(mpfr_binary_nearest_away<mpfr_div>)->Name("mpfr_divide_nearest_away");
BENCHMARK(mpfr_binary_nearest_even<mpfr_div>)->Name("mpfr_divide_nearest_even");
BENCHMARK(double_divide);

// ---------------------------------------------------------------------------------------
// Square root

void real6_sqrt(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        Real6 z = real_sqrt(o.real[i], bench_call);
        keep(z);
        i = (i + 1) % operand_count;
    }
}

void mpfr_sqrt_nearest_away(benchmark::State& state) {
    Operands& o = operands();
    mpfr_t z;
    mpfr_init2(z, precision);
    std::size_t i = 0;
    for (auto _ : state) {
        mpfr_round_nearest_away_begin(z);
        mpfr_round_nearest_away_end(z, mpfr_sqrt(z, o.mpfr[i], MPFR_RNDN));
        benchmark::DoNotOptimize(z->_mpfr_d[0]);
        i = (i + 1) % operand_count;
    }
    mpfr_clear(z);
}

void double_sqrt(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        double z = std::sqrt(o.ieee[i]);
        benchmark::DoNotOptimize(z);
        i = (i + 1) % operand_count;
    }
}

BENCHMARK(real6_sqrt);
BENCHMARK(mpfr_sqrt_nearest_away);
BENCHMARK(double_sqrt);

// ---------------------------------------------------------------------------------------
// Reading

// The same text each time: the conversions are calls the compiler cannot see through, and
// DoNotOptimize on the text keeps it from assuming its bytes.
void real6_text_to_real(benchmark::State& state, const char* text) {
    auto length = static_cast<std::uint8_t>(std::strlen(text));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        RealConversion conversion = text_to_real(bytes_of(text), length);
        keep(conversion.value);
        benchmark::DoNotOptimize(conversion.failed);
    }
}

void mpfr_strtofr_nearest_away(benchmark::State& state, const char* text) {
    mpfr_t z;
    mpfr_init2(z, precision);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        mpfr_round_nearest_away_begin(z);
        mpfr_round_nearest_away_end(z, mpfr_strtofr(z, text, nullptr, 10, MPFR_RNDN));
        benchmark::DoNotOptimize(z->_mpfr_d[0]);
    }
    mpfr_clear(z);
}

void double_strtod(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        double z = std::strtod(text, nullptr);
        benchmark::DoNotOptimize(z);
    }
}

BENCHMARK_CAPTURE(real6_text_to_real, 19.62, "19.62");
BENCHMARK_CAPTURE(mpfr_strtofr_nearest_away, 19.62, "19.62");
BENCHMARK_CAPTURE(double_strtod, 19.62, "19.62");
BENCHMARK_CAPTURE(real6_text_to_real, 1962E-2, "1962E-2");
BENCHMARK_CAPTURE(mpfr_strtofr_nearest_away, 1962E-2, "1962E-2");
BENCHMARK_CAPTURE(double_strtod, 1962E-2, "1962E-2");
BENCHMARK_CAPTURE(real6_text_to_real, 0.0001234567, "0.0001234567");
BENCHMARK_CAPTURE(mpfr_strtofr_nearest_away, 0.0001234567, "0.0001234567");
BENCHMARK_CAPTURE(double_strtod, 0.0001234567, "0.0001234567");

// ---------------------------------------------------------------------------------------
// Writing with 2 decimals

void real6_real_to_text(benchmark::State& state) {
    const Operands& o = operands();
    std::uint8_t text[real_text_capacity];
    std::size_t i = 0;
    for (auto _ : state) {
        std::uint8_t length = real_to_text(o.real[i], 2, text);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % operand_count;
    }
}

void mpfr_snprintf_fixed(benchmark::State& state) {
    Operands& o = operands();
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        int length = mpfr_snprintf(text, sizeof text, "%.2RNf", o.mpfr[i]);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % operand_count;
    }
}

void double_snprintf(benchmark::State& state) {
    const Operands& o = operands();
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        int length = std::snprintf(text, sizeof text, "%.2f", o.ieee[i]);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % operand_count;
    }
}

BENCHMARK(real6_real_to_text);
BENCHMARK(mpfr_snprintf_fixed);
BENCHMARK(double_snprintf);

// ---------------------------------------------------------------------------------------
// The number step of one pass: read H, V = sqrt(19.62 * H), write V with 2 decimals.

constexpr std::array<const char*, 4> heights = {"10", "1", "1000", "0.01"};

void real6_number_step(benchmark::State& state) {
    const Real6 g2 = real_of("19.62");
    std::uint8_t text[real_text_capacity];
    std::size_t i = 0;
    for (auto _ : state) {
        const char* height_text = heights[i];
        benchmark::DoNotOptimize(height_text);
        Real6 height =
            text_to_real(bytes_of(height_text), static_cast<std::uint8_t>(std::strlen(height_text)))
                .value;
        Real6 product = real_multiply(g2, height, bench_call);
        Real6 velocity = real_sqrt(product, bench_call);
        std::uint8_t length = real_to_text(velocity, 2, text);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % heights.size();
    }
}

void mpfr_number_step(benchmark::State& state) {
    mpfr_t g2;
    mpfr_t height;
    mpfr_t product;
    mpfr_t velocity;
    mpfr_inits2(precision, g2, height, product, velocity, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_str(g2, "19.62", 10, MPFR_RNDN);
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const char* height_text = heights[i];
        benchmark::DoNotOptimize(height_text);
        mpfr_round_nearest_away_begin(height);
        mpfr_round_nearest_away_end(height,
                                    mpfr_strtofr(height, height_text, nullptr, 10, MPFR_RNDN));
        mpfr_round_nearest_away_begin(product);
        mpfr_round_nearest_away_end(product, mpfr_mul(product, g2, height, MPFR_RNDN));
        mpfr_round_nearest_away_begin(velocity);
        mpfr_round_nearest_away_end(velocity, mpfr_sqrt(velocity, product, MPFR_RNDN));
        int length = mpfr_snprintf(text, sizeof text, "%.2RNf", velocity);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % heights.size();
    }
    mpfr_clears(g2, height, product, velocity, static_cast<mpfr_ptr>(nullptr));
}

void double_number_step(benchmark::State& state) {
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const char* height_text = heights[i];
        benchmark::DoNotOptimize(height_text);
        double height = std::strtod(height_text, nullptr);
        double velocity = std::sqrt(19.62 * height);
        int length = std::snprintf(text, sizeof text, "%.2f", velocity);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % heights.size();
    }
}

BENCHMARK(real6_number_step);
BENCHMARK(mpfr_number_step);
BENCHMARK(double_number_step);

}  // namespace
