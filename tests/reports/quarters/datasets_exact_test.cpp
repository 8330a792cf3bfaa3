// The main data set over weighings built to cancel: the database's figures
// are the exact decimals, so a balance that is zero is 0 and a comparison
// with zero takes the branch the suite database takes.

#include "DataSetsFixture.h"

using namespace quarters;
using namespace quarters::test;

namespace {

constexpr int kTraseiro = 1, kDianteiro = 3;

class ExactFigures : public DataSetsTest {
protected:
    void SetUp() override { standardPlant(); }

    int cattle()
    {
        const int a = animal({.slaughter = nov(2)});
        label(nov(2), 1, 1, 258, 2);
        return a;
    }
};

// 585.57 kg quartered into three lots, one shipped (344.13 kg) and two deboned
// (233 and 8.44 kg): nothing is left. In binary doubles 5.7E-14 would be left,
// and the page would print "0,0" where the layout leaves zero blank.
TEST_F(ExactFigures, ABalanceThatCancelsIsZero)
{
    const int a = cattle();
    const int shipped = quarter({.animal = a, .product = kTraseiro, .peso = 344.13});
    const int deboned = quarter({.animal = a, .product = kTraseiro, .peso = 233});
    const int trimmed = quarter({.animal = a, .product = kTraseiro, .peso = 8.44});
    ship(shipped, nov(4, 9), std::nullopt);
    debone(deboned, 233, nov(4, 11));
    debone(trimmed, 8.44, nov(4, 12));

    const Rows rows = relatorio(request(2, 2, 5));
    const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
    EXPECT_EQ(rows.num(r, "PESO_PRODUCAO"), 585.57);
    EXPECT_EQ(rows.num(r, "PESO_EXPEDIDO"), 344.13);
    EXPECT_EQ(rows.num(r, "PESO_DESOSSA"), 241.44);
    EXPECT_EQ(rows.num(r, "PESO_QUEBRA"), 0);
    EXPECT_EQ(rows.num(r, "SALDO_PESO_QUARTOS"), 0);
}

// A lot whose deboning weighings include a correction (5.70, 7.58, -13.28):
// they sum to exactly 0, which is not above 0, so nothing counts as breakage
// and the lot's 60 kg stay on the balance. Binary doubles sum them to
// 1.8E-15 and book a breakage of -60 kg and a balance of 0.
TEST_F(ExactFigures, AComparisonWithZeroIsMadeOnTheExactSum)
{
    const int lot = quarter({.animal = cattle(), .product = kDianteiro, .peso = 60});
    debone(lot, 5.7, nov(4, 10));
    debone(lot, 7.58, nov(4, 11));
    debone(lot, -13.28, nov(4, 12));

    const Rows rows = relatorio(request(2, 2, 5));
    const std::size_t r = rows.only({{"TIPO_PECA", kDianteiro}});
    EXPECT_EQ(rows.num(r, "PESO_DESOSSA"), 0);
    EXPECT_EQ(rows.num(r, "PESO_QUEBRA"), 0);
    EXPECT_EQ(rows.num(r, "SALDO_PESO_QUARTOS"), 60);
}

} // namespace
