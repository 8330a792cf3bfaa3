// Cost per value of exact decimals, next to the doubles they replace.
//
//   decimal_bench --benchmark_counters_tabular=true
//
// The values are the plant's: weights in kg with two or three decimals (a
// quartered lot, a deboning weighing), whole counts, and sums of them; "any"
// is a double of arbitrary bits, which needs the library's shortest decimal.
// Each benchmark runs over a block of 4096 values and reports time per value.

#include "decimal/Decimal.h"
#include "decimal/ExactSum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using decimal::Decimal;
using decimal::ExactSum;

namespace {

constexpr std::size_t kBlock = 4096;

std::vector<double> weights(int places)
{
    std::mt19937_64 random(places);
    std::uniform_int_distribution<std::int64_t> units(-2'000'000, 20'000'000);
    std::vector<double> v(kBlock);
    for (double& x : v)
        x = static_cast<double>(units(random)) / std::pow(10.0, places);
    return v;
}

std::vector<double> anyDoubles()
{
    std::mt19937_64 random(99);
    std::vector<double> v(kBlock);
    for (double& x : v) {
        do {
            const std::uint64_t bits = random();
            std::memcpy(&x, &bits, sizeof x);
        } while (!std::isfinite(x) || std::fabs(x) > 1e100 || std::fabs(x) < 1e-100);
    }
    return v;
}

std::vector<Decimal> decimals(const std::vector<double>& v)
{
    std::vector<Decimal> d;
    for (double x : v)
        d.push_back(Decimal::fromDouble(x));
    return d;
}

void perValue(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlock));
}

// ---------------------------------------------------------------- reading stored doubles

void FixedPointOfWeight(benchmark::State& state)
{
    const auto v = weights(2);
    for (auto _ : state)
        for (double x : v) {
            std::int64_t b = 0;
            benchmark::DoNotOptimize(decimal::toFixedPoint(x, b));
            benchmark::DoNotOptimize(b);
        }
    perValue(state);
}
BENCHMARK(FixedPointOfWeight);

void FromDouble(benchmark::State& state, int places)
{
    const auto v = places < 0 ? anyDoubles() : weights(places);
    for (auto _ : state)
        for (double x : v)
            benchmark::DoNotOptimize(Decimal::fromDouble(x));
    perValue(state);
}
BENCHMARK_CAPTURE(FromDouble, weight2, 2);
BENCHMARK_CAPTURE(FromDouble, weight3, 3);
BENCHMARK_CAPTURE(FromDouble, any, -1);

// ---------------------------------------------------------------- sums

// What the stand-in does today: a compensated sum of doubles.
void CompensatedDoubleSum(benchmark::State& state)
{
    const auto v = weights(2);
    for (auto _ : state) {
        double sum = 0, compensation = 0;
        for (double x : v) {
            const double t = sum + x;
            compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
            sum = t;
        }
        benchmark::DoNotOptimize(sum + compensation);
    }
    perValue(state);
}
BENCHMARK(CompensatedDoubleSum);

template <typename Value>
void ExactSumOf(benchmark::State& state, const std::vector<Value>& values)
{
    for (auto _ : state) {
        ExactSum sum;
        for (Value x : values)
            sum.add(x);
        benchmark::DoNotOptimize(sum.value());
    }
    perValue(state);
}

void ExactSumOfWeights(benchmark::State& state)
{
    ExactSumOf(state, weights(2));
}
BENCHMARK(ExactSumOfWeights);

void ExactSumOfCounts(benchmark::State& state)
{
    std::vector<std::int64_t> counts(kBlock);
    for (std::size_t i = 0; i < kBlock; ++i)
        counts[i] = static_cast<std::int64_t>(i);
    ExactSumOf(state, counts);
}
BENCHMARK(ExactSumOfCounts);

void ExactSumOfAnyDoubles(benchmark::State& state)
{
    ExactSumOf(state, anyDoubles());
}
BENCHMARK(ExactSumOfAnyDoubles);

// ---------------------------------------------------------------- arithmetic per row

template <typename Op>
void Pairwise(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b, Op op)
{
    const auto x = decimals(a), y = decimals(b);
    for (auto _ : state)
        for (std::size_t i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(op(x[i], y[i]));
    perValue(state);
}

void Subtract(benchmark::State& state)
{
    Pairwise(state, weights(2), weights(3), [](const Decimal& p, const Decimal& q) { return p - q; });
}
BENCHMARK(Subtract);

void Multiply(benchmark::State& state)
{
    Pairwise(state, weights(2), weights(3), [](const Decimal& p, const Decimal& q) { return p * q; });
}
BENCHMARK(Multiply);

void Divide(benchmark::State& state)
{
    Pairwise(state, weights(2), weights(3), [](const Decimal& p, const Decimal& q) {
        return q.isZero() ? p : p / q;
    });
}
BENCHMARK(Divide);

void Compare(benchmark::State& state)
{
    Pairwise(state, weights(2), weights(3), [](const Decimal& p, const Decimal& q) { return p < q; });
}
BENCHMARK(Compare);

// Results of one operation on the two blocks of weights.
template <typename Op>
std::vector<Decimal> results(Op op)
{
    const auto a = decimals(weights(2)), b = decimals(weights(3));
    std::vector<Decimal> r;
    for (std::size_t i = 0; i < kBlock; ++i)
        r.push_back(op(a[i], b[i]));
    return r;
}

std::vector<Decimal> quotients()
{
    return results([](const Decimal& p, const Decimal& q) { return q.isZero() ? p : p / q; });
}

template <typename Use>
void EachOf(benchmark::State& state, const std::vector<Decimal>& values, Use use)
{
    for (auto _ : state)
        for (const Decimal& d : values)
            benchmark::DoNotOptimize(use(d));
    perValue(state);
}

void RoundQuotient(benchmark::State& state)
{
    EachOf(state, quotients(), [](const Decimal& d) { return d.round(2); });
}
BENCHMARK(RoundQuotient);

// ---------------------------------------------------------------- handing results back

void ExactDoubleOfDifference(benchmark::State& state)
{
    EachOf(state, results([](const Decimal& p, const Decimal& q) { return p - q; }),
           [](const Decimal& d) { return d.exactDouble(); });
}
BENCHMARK(ExactDoubleOfDifference);

void ToDoubleOfQuotient(benchmark::State& state)
{
    EachOf(state, quotients(), [](const Decimal& d) { return d.toDouble(); });
}
BENCHMARK(ToDoubleOfQuotient);

} // namespace

BENCHMARK_MAIN();
