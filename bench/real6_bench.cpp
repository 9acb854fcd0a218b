// Real6 side by side with MPFR at the same 40 bits, rounding to nearest with ties away from
// zero (MPFR's mpfr_round_nearest_away), with the software floats of the same 40 bits that
// round ties to even (MPFR's own nearest, Boost.Multiprecision's cpp_bin_float), and with IEEE
// double as the floor. There is one loop for each shape of operation (binary, unary, on a
// text), each cycling through a small array of operands so that nothing folds into a
// constant.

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

Real6 real_of(std::string_view text) {
    return text_to_real(reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<std::uint8_t>(text.size()))
        .value;
}

// A Real6 in eight bytes. The timed operations take their operands from such slots, so that an
// operand is reached as a double is, by its index scaled by eight inside the load. In an array
// of six-byte reals the index is first multiplied by six, in instructions that belong to
// neither operation; the program's own reals are variables, reached without them. The
// multiply and the add are timed on that array too, beside the rest.
struct Real6Slot {
    Real6 value;
    std::uint8_t unused[2];
    operator Real6() const { return value; }
};
static_assert(sizeof(Real6Slot) == sizeof(double));

struct Operands {
    std::array<Real6Slot, operand_count> real;
    std::array<Real6, operand_count> packed;
    std::array<double, operand_count> ieee;
    std::array<mpfr_t, operand_count> mpfr;
    std::array<BoostFloat, operand_count> boost;

    Operands() {
        for (std::size_t i = 0; i < operand_count; ++i) {
            packed[i] = real_of(operand_texts[i]);
            real[i].value = packed[i];
            ieee[i] = std::strtod(operand_texts[i], nullptr);
            mpfr_init2(mpfr[i], precision);
            mpfr_set_str(mpfr[i], operand_texts[i], 10, MPFR_RNDN);
            boost[i] = BoostFloat(operand_texts[i]);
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

// Where the MPFR operations put their results, and their steps of a pass.
struct MpfrResults {
    mpfr_t z;
    mpfr_t twice_gravity;
    mpfr_t height;
    mpfr_t product;

    MpfrResults() {
        mpfr_inits2(precision, z, twice_gravity, height, product, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_str(twice_gravity, "19.62", 10, MPFR_RNDN);
    }
    ~MpfrResults() {
        mpfr_clears(z, twice_gravity, height, product, static_cast<mpfr_ptr>(nullptr));
    }
};

MpfrResults& mpfr_results() {
    static MpfrResults instance;
    return instance;
}

// What the conversions to text write into.
std::uint8_t real_text[real_text_capacity];
char printed_text[64];
// What real_add and real_divide report an overflow through.
bool overflow = false;

// Keeps a result alive. DoNotOptimize on the six-byte struct, or on a word made of it, makes
// GCC store the returned value byte by byte and read it back whole, a store-forwarding stall
// that costs more than the operation measured. The operations build their result as a word in
// a register, and the word taken back from the struct is that register: keeping it costs no
// instruction, as keeping a double in its register costs none.
void keep(Real6 z) {
    asm volatile("" : : "r"(real6_detail::word_of(z)));
}
void keep(double z) {
    benchmark::DoNotOptimize(z);
}
void keep(mpfr_srcptr z) {
    benchmark::DoNotOptimize(z->_mpfr_d[0]);
}
void keep(const BoostFloat& z) {
    benchmark::DoNotOptimize(z);
}
// The length of a text written into one of the buffers above.
void keep(int length) {
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(real_text);
    benchmark::DoNotOptimize(printed_text);
}

// The operand after `i`, and the other operand of a binary operation: a different one from the
// same array.
std::size_t next(std::size_t i) {
    return (i + 1) % operand_count;
}
std::size_t partner(std::size_t i) {
    return (i + 5) % operand_count;
}

template <auto Operands::*numbers, typename Operation>
void binary(benchmark::State& state, Operation operation) {
    auto& x = operands().*numbers;
    std::size_t i = 0;
    for (auto _ : state) {
        keep(operation(x[i], x[partner(i)]));
        i = next(i);
    }
}

template <auto Operands::*numbers, typename Operation>
void unary(benchmark::State& state, Operation operation) {
    auto& x = operands().*numbers;
    std::size_t i = 0;
    for (auto _ : state) {
        keep(operation(x[i]));
        i = next(i);
    }
}

// DoNotOptimize on the text keeps the compiler from assuming its bytes.
template <std::size_t count, typename Operation>
void on_text(benchmark::State& state, std::array<std::string_view, count> texts,
             Operation operation) {
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view text = texts[i];
        benchmark::DoNotOptimize(text);
        keep(operation(text));
        i = (i + 1) % count;
    }
}

template <auto Operands::*numbers, typename Operation>
void register_binary(const std::string& name, Operation operation) {
    benchmark::RegisterBenchmark(
        name.c_str(), [operation](benchmark::State& state) { binary<numbers>(state, operation); });
}

template <auto Operands::*numbers, typename Operation>
void register_unary(const std::string& name, Operation operation) {
    benchmark::RegisterBenchmark(
        name.c_str(), [operation](benchmark::State& state) { unary<numbers>(state, operation); });
}

template <std::size_t count, typename Operation>
void register_on_text(const std::string& name, std::array<std::string_view, count> texts,
                      Operation operation) {
    benchmark::RegisterBenchmark(name.c_str(), [texts, operation](benchmark::State& state) {
        on_text(state, texts, operation);
    });
}

using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// MPFR rounding ties away from zero, bit for bit as Real6 does, and its own round to nearest,
// ties to even, without the cost of that.
template <MpfrBinary operation>
mpfr_srcptr nearest_away(mpfr_srcptr a, mpfr_srcptr b) {
    mpfr_ptr z = mpfr_results().z;
    mpfr_round_nearest_away_begin(z);
    mpfr_round_nearest_away_end(z, operation(z, a, b, MPFR_RNDN));
    return z;
}

template <MpfrBinary operation>
mpfr_srcptr nearest_even(mpfr_srcptr a, mpfr_srcptr b) {
    mpfr_ptr z = mpfr_results().z;
    operation(z, a, b, MPFR_RNDN);
    return z;
}

mpfr_srcptr mpfr_sqrt_nearest_away(mpfr_srcptr x) {
    mpfr_ptr z = mpfr_results().z;
    mpfr_round_nearest_away_begin(z);
    mpfr_round_nearest_away_end(z, mpfr_sqrt(z, x, MPFR_RNDN));
    return z;
}

mpfr_srcptr mpfr_from_text_nearest_away(mpfr_ptr z, std::string_view text) {
    mpfr_round_nearest_away_begin(z);
    mpfr_round_nearest_away_end(z, mpfr_strtofr(z, text.data(), nullptr, 10, MPFR_RNDN));
    return z;
}

void register_arithmetic() {
    constexpr auto multiply = [](Real6 a, Real6 b) { return real_multiply(a, b, bench_call); };
    constexpr auto add = [](Real6 a, Real6 b) { return real_add(a, b, overflow); };
    register_binary<&Operands::real>("real6_multiply", multiply);
    register_binary<&Operands::packed>("real6_multiply_packed", multiply);
    register_binary<&Operands::mpfr>("mpfr_multiply_nearest_away", nearest_away<mpfr_mul>);
    register_binary<&Operands::mpfr>("mpfr_multiply_nearest_even", nearest_even<mpfr_mul>);
    register_binary<&Operands::boost>(
        "boost_multiply", [](const BoostFloat& a, const BoostFloat& b) { return a * b; });
    register_binary<&Operands::ieee>("double_multiply", [](double a, double b) { return a * b; });

    register_binary<&Operands::real>("real6_add", add);
    register_binary<&Operands::packed>("real6_add_packed", add);
    register_binary<&Operands::mpfr>("mpfr_add_nearest_away", nearest_away<mpfr_add>);
    register_binary<&Operands::mpfr>("mpfr_add_nearest_even", nearest_even<mpfr_add>);
    register_binary<&Operands::boost>(
        "boost_add", [](const BoostFloat& a, const BoostFloat& b) { return a + b; });
    register_binary<&Operands::ieee>("double_add", [](double a, double b) { return a + b; });
    register_binary<&Operands::real>("real6_operands", [](Real6 a, Real6 b) {
        using namespace real6_detail;
        return real_from_word(word_of(a) ^ word_of(b));
    });

    register_binary<&Operands::real>("real6_divide",
                                     [](Real6 a, Real6 b) { return real_divide(a, b, overflow); });
    register_binary<&Operands::mpfr>("mpfr_divide_nearest_away", nearest_away<mpfr_div>);
    register_binary<&Operands::mpfr>("mpfr_divide_nearest_even", nearest_even<mpfr_div>);
    register_binary<&Operands::ieee>("double_divide", [](double a, double b) { return a / b; });

    register_unary<&Operands::real>("real6_sqrt", [](Real6 x) { return real_sqrt(x, bench_call); });
    register_unary<&Operands::mpfr>("mpfr_sqrt_nearest_away", mpfr_sqrt_nearest_away);
    register_unary<&Operands::ieee>("double_sqrt", [](double x) { return std::sqrt(x); });
}

void register_reading(std::string_view text) {
    const std::array<std::string_view, 1> texts = {text};
    const std::string name(text);
    register_on_text("real6_text_to_real/" + name, texts, real_of);
    register_on_text("mpfr_strtofr_nearest_away/" + name, texts, [](std::string_view t) {
        return mpfr_from_text_nearest_away(mpfr_results().z, t);
    });
    register_on_text("double_strtod/" + name, texts,
                     [](std::string_view t) { return std::strtod(t.data(), nullptr); });
}

// Writing with 2 decimals.
void register_writing() {
    register_unary<&Operands::real>("real6_real_to_text",
                                    [](Real6 x) { return int{real_to_text(x, 2, real_text)}; });
    register_unary<&Operands::mpfr>("mpfr_snprintf_fixed", [](mpfr_srcptr x) {
        return mpfr_snprintf(printed_text, sizeof printed_text, "%.2RNf", x);
    });
    register_unary<&Operands::ieee>("double_snprintf", [](double x) {
        return std::snprintf(printed_text, sizeof printed_text, "%.2f", x);
    });
}

// The number step of one pass: read H, V = sqrt(19.62 * H), write V with 2 decimals.
const Real6 twice_gravity = real_of("19.62");

void register_number_step() {
    constexpr std::array<std::string_view, 4> heights = {"10", "1", "1000", "0.01"};
    register_on_text("real6_number_step", heights, [](std::string_view text) {
        const Real6 product = real_multiply(twice_gravity, real_of(text), bench_call);
        return int{real_to_text(real_sqrt(product, bench_call), 2, real_text)};
    });
    register_on_text("mpfr_number_step", heights, [](std::string_view text) {
        MpfrResults& r = mpfr_results();
        mpfr_from_text_nearest_away(r.height, text);
        mpfr_round_nearest_away_begin(r.product);
        mpfr_round_nearest_away_end(r.product,
                                    mpfr_mul(r.product, r.twice_gravity, r.height, MPFR_RNDN));
        mpfr_round_nearest_away_begin(r.z);
        mpfr_round_nearest_away_end(r.z, mpfr_sqrt(r.z, r.product, MPFR_RNDN));
        return mpfr_snprintf(printed_text, sizeof printed_text, "%.2RNf", r.z);
    });
    register_on_text("double_number_step", heights, [](std::string_view text) {
        const double velocity = std::sqrt(19.62 * std::strtod(text.data(), nullptr));
        return std::snprintf(printed_text, sizeof printed_text, "%.2f", velocity);
    });
}

// In the order they run, each beside its peers.
[[maybe_unused]] const bool registered = [] {
    register_arithmetic();
    for (std::string_view text : {"19.62", "1962E-2", "0.0001234567"})
        register_reading(text);
    register_writing();
    register_number_step();
    return true;
}();

}  // namespace
