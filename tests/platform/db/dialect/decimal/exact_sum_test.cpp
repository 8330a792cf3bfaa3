// Sums over many rows of stored figures: exact whatever their number, their
// order and their form (doubles of a few decimals, integers, long decimals),
// also when a window frame takes values away again.

#include "PrintDecimal.h"
#include "decimal/ExactSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <variant>
#include <vector>

using decimal::Decimal;
using decimal::ExactSum;

namespace {

using Figure = std::variant<double, std::int64_t, Decimal>;

void add(ExactSum& sum, const Figure& f)
{
    std::visit([&sum](const auto& v) { sum.add(v); }, f);
}

void subtract(ExactSum& sum, const Figure& f)
{
    std::visit([&sum](const auto& v) { sum.subtract(v); }, f);
}

Decimal exactly(const Figure& f)
{
    if (const double* d = std::get_if<double>(&f))
        return Decimal::fromDouble(*d);
    if (const std::int64_t* i = std::get_if<std::int64_t>(&f))
        return Decimal::fromInteger(*i);
    return std::get<Decimal>(f);
}

std::vector<Figure> repeated(std::vector<Figure> pattern, int times)
{
    std::vector<Figure> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

struct ManyRows {
    const char* name;
    std::vector<Figure> figures;
    const char* expected;
};

class SumOfManyRows : public ::testing::TestWithParam<ManyRows> {};

TEST_P(SumOfManyRows, IsExact)
{
    ExactSum sum;
    for (const Figure& f : GetParam().figures)
        add(sum, f);
    EXPECT_EQ(sum.value().toText(), GetParam().expected);
    EXPECT_EQ(sum.count(), static_cast<std::int64_t>(GetParam().figures.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, SumOfManyRows,
    ::testing::Values(
        ManyRows{"aHundredThousandCents", repeated({0.01}, 100'000), "1000"},
        ManyRows{"lotBalancesCancel", repeated({585.57, -344.13, -233.0, -8.44}, 25'000), "0"},
        ManyRows{"correctionsCancel", repeated({5.7, 7.58, -13.28}, 30'000), "0"},
        ManyRows{"integersAndWeights", repeated({std::int64_t{2}, 130.25, std::int64_t{-1}, 0.125}, 10'000), "1313750"},
        // Above the fast form's range and below its places.
        ManyRows{"largeWeights", repeated({123456789.12, -23456789.01}, 1'000), "100000000110"},
        ManyRows{"longDecimals", repeated({0.0000000001, 1e-12}, 1'000), ".000000101"},
        ManyRows{"thirds", repeated({Decimal::fromInteger(1) / Decimal::fromInteger(3)}, 3), ".9999999999999999999999999999999999999999"},
        ManyRows{"none", {}, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sum equals the figures added one by one as decimals, in any order.
TEST(ExactSum, AgreesWithDecimalAdditionInAnyOrder)
{
    std::mt19937_64 random(31);
    std::uniform_int_distribution<std::int64_t> grams(-5'000'000, 5'000'000);
    std::vector<Figure> figures;
    for (int i = 0; i < 50'000; ++i) {
        switch (random() % 4) {
        case 0: figures.emplace_back(static_cast<double>(grams(random)) / 1000); break;    // kg of 3 decimals
        case 1: figures.emplace_back(static_cast<double>(grams(random)) * 1000.01); break; // beyond the fast form
        case 2: figures.emplace_back(grams(random)); break;
        default: figures.emplace_back(Decimal::fromScaled(grams(random), 7)); break;
        }
    }
    Decimal expected;
    for (const Figure& f : figures)
        expected += exactly(f);
    ExactSum forward, backward;
    for (const Figure& f : figures)
        add(forward, f);
    for (auto f = figures.rbegin(); f != figures.rend(); ++f)
        add(backward, *f);
    EXPECT_EQ(forward.value(), expected);
    EXPECT_EQ(backward.value(), expected);
}

// A frame that slides over the rows: what leaves it is taken away exactly, so
// the sum is that of the rows inside, never a remnant of those outside.
TEST(ExactSum, TakingAwayLeavesTheSumOfWhatRemains)
{
    const std::vector<Figure> rows{585.57, 0.1, std::int64_t{7}, 1e-12, -344.13, Decimal::parse("0.3333333333333333333333333333333333333333"),
                                   123456789.12, -233.0, -8.44};
    constexpr std::size_t kFrame = 3;
    ExactSum frame;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        add(frame, rows[i]);
        if (i >= kFrame)
            subtract(frame, rows[i - kFrame]);
        Decimal expected;
        for (std::size_t j = i >= kFrame - 1 ? i + 1 - kFrame : 0; j <= i; ++j)
            expected += exactly(rows[j]);
        EXPECT_EQ(frame.value(), expected) << "row " << i;
        EXPECT_EQ(frame.count(), static_cast<std::int64_t>(std::min(i + 1, kFrame)));
    }
}

} // namespace
