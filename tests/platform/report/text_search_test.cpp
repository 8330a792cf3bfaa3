// Finding text in produced pages: folding of case and accents, matches in
// reading order, their place in the source text and on the page.

#include "support.h"

#include "report/Produce.h"
#include "report/TextSearch.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// One folding case, its input and the expected result, written as UTF-16 literals so that
// precomposed and combining characters are exact.
struct FoldCase {
    const char16_t* text;
    const char16_t* folded;
};

class Fold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Fold, IgnoresLetterCaseAndAccents)
{
    EXPECT_EQ(searchFold(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().folded));
}

// The cases cover precomposed and decomposed accents, digits and punctuation kept as they are, an
// empty text, a lone combining mark that folds to nothing, and a surrogate pair that stays whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, Fold,
    ::testing::Values(FoldCase{u"SUÍNO", u"suino"}, FoldCase{u"Ação", u"acao"},
                      FoldCase{u"Recepção / Devolução", u"recepcao / devolucao"},
                      FoldCase{u"SUI\u0301NO", u"suino"},  // already decomposed
                      FoldCase{u"Ñandú", u"nandu"}, FoldCase{u"04/03/2027", u"04/03/2027"},
                      FoldCase{u"1.234,5", u"1.234,5"}, FoldCase{u"", u""}, FoldCase{u"\u0301", u""},
                      FoldCase{u"\U0001D400x", u"\U0001D400x"}));  // beyond the BMP: kept whole

// Texts placed by hand on a page, in an order that differs from reading order.
Document pageOfTexts(const std::vector<std::pair<QRectF, QString>>& texts, Align align = Align::Left)
{
    // One page with a single registered font, where every text is black and shares one alignment.
    // Commands keep the given order, so any reading order must come from the search itself.
    Document doc;
    doc.paperSize = QSizeF(210, 297);
    const int font = doc.fontIndex(Font{QStringLiteral("Arial"), 10, false, false});
    doc.pages.emplace_back();
    for (const auto& [rect, s] : texts)
        doc.pages.back().commands.emplace_back(TextCommand{rect, s, font, Qt::black, align});
    return doc;
}

QStringList matchedTexts(const Document& doc, const std::vector<TextMatch>& matches)
{
    QStringList out;
    for (const TextMatch& m : matches) {
        // start and length count UTF-16 units of the source text, so mid returns exactly what was
        // matched.
        const auto& t = std::get<TextCommand>(doc.pages[static_cast<std::size_t>(m.page)]
                                                  .commands[static_cast<std::size_t>(m.command)]);
        out << t.text.mid(m.start, m.length);
    }
    return out;
}

TEST(TextSearch, FindsWhatIsPrintedWhateverItsCaseAndAccents)
{
    const Document doc = pageOfTexts({{{10, 10, 40, 5}, QStringLiteral("SUÍNO")},
                                      {{10, 20, 40, 5}, QStringLiteral("Bovino")},
                                      {{10, 30, 40, 5}, QStringLiteral("Suíno macho")}});
    TextSearch search(doc);
    // The third text matches only its "Suíno" part, and "Bovino" does not match.
    EXPECT_EQ(matchedTexts(doc, search.findAll(QStringLiteral("suino"))),
              (QStringList{QStringLiteral("SUÍNO"), QStringLiteral("Suíno")}));
    // The query is trimmed and folded too, so surrounding blanks and capitals find the same two
    // texts.
    EXPECT_EQ(matchedTexts(doc, search.findAll(QStringLiteral("  SUÍNO "))).size(), 2);
    // "ino" also occurs inside "Bovino", so all three texts match.
    EXPECT_EQ(matchedTexts(doc, search.findAll(QStringLiteral("ino"))).size(), 3);
    EXPECT_TRUE(search.findAll(QStringLiteral("caprino")).empty());
    // Blank and null queries give no matches rather than matching everywhere.
    EXPECT_TRUE(search.findAll(QStringLiteral("   ")).empty());
    EXPECT_TRUE(search.findAll(QString()).empty());
}

TEST(TextSearch, ListsMatchesInReadingOrder)
{
    // Drawn out of order; the second line's texts sit 0.3 mm apart in height.
    const Document doc = pageOfTexts({{{100, 40, 40, 5}, QStringLiteral("x4")},
                                      {{10, 10, 40, 5}, QStringLiteral("x1")},
                                      {{10, 40.3, 40, 5}, QStringLiteral("x3")},
                                      {{100, 10, 40, 5}, QStringLiteral("x2")},
                                      {{10, 80, 40, 5}, QStringLiteral("x5 x6")}});
    TextSearch search(doc);
    // Reading order goes top to bottom, then left to right. Tops of 40 and 40.3 count as one line,
    // so x3 on the left comes before x4. Within one text the matches go by position, so x5 comes
    // before x6.
    const std::vector<TextMatch> found = search.findAll(QStringLiteral("x"));
    QStringList order;
    for (const TextMatch& m : found) {
        const auto& t = std::get<TextCommand>(doc.pages[0].commands[static_cast<std::size_t>(m.command)]);
        // Each match covers just "x", so two units from its start show which label it came from.
        order << t.text.mid(m.start, 2);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3"),
                                  QStringLiteral("x4"), QStringLiteral("x5"), QStringLiteral("x6")}));
}

TEST(TextSearch, MatchesLieInTheSourceTextAlsoWhenItIsDecomposed)
{
    // "Carcaças" with the cedilla as a combining mark: 9 units for 8 letters.
    const QString decomposed = QStringLiteral("Carcac\u0327as");
    const Document doc = pageOfTexts({{{10, 10, 60, 5}, decomposed}});
    TextSearch search(doc);
    // Folded, the query covers all 9 source units starting at 0, combining mark included.
    const std::vector<TextMatch> whole = search.findAll(QStringLiteral("CARCAÇAS"));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].start, 0);
    EXPECT_EQ(whole[0].length, 9);
    // A match that ends on the letter under the mark takes the mark with it.
    const std::vector<TextMatch> c = search.findAll(QStringLiteral("carcac"));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(decomposed.mid(c[0].start, c[0].length), QStringLiteral("Carcac\u0327"));
    const std::vector<TextMatch> as = search.findAll(QStringLiteral("as"));
    ASSERT_EQ(as.size(), 1u);
    // In the folded text "as" begins at 6, but the combining mark shifts it to 7 in the source.
    EXPECT_EQ(as[0].start, 7);
    EXPECT_EQ(as[0].length, 2);
}

TEST(TextSearch, RepeatsInOneTextAreSeparateMatches)
{
    const Document doc = pageOfTexts({{{10, 10, 60, 5}, QStringLiteral("abacaba aba")}});
    TextSearch search(doc);
    std::vector<int> starts;
    for (const TextMatch& m : search.findAll(QStringLiteral("aba")))
        starts.push_back(m.start);
    // "abacaba aba" holds "aba" at 0, 4 and 8, and each occurrence is its own match.
    EXPECT_EQ(starts, (std::vector<int>{0, 4, 8}));
}

TEST(TextSearch, SearchesEveryPageOfAProduction)
{
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    // At most five 50 mm details fit in the 277 mm between margins, so the twelve rows need more
    // than two pages. Rows 4, 8 and 12 carry "Recepção".
    r.body.detail.height = 50;
    r.body.detail.add(field({0, 0, 60, 5}, QStringLiteral("NAME")));
    std::vector<std::vector<QVariant>> data;
    for (int i = 1; i <= 12; ++i)
        data.push_back({i % 4 == 0 ? QStringLiteral("Recepção %1").arg(i) : QStringLiteral("linha %1").arg(i)});
    r.setInput(QStringLiteral("main"), rows({QStringLiteral("NAME")}, data));
    const Document doc = produce(r);
    ASSERT_GT(doc.pageCount(), 2);
    TextSearch search(doc);
    QStringList found;
    std::vector<int> pages;
    for (const TextMatch& m : search.findAll(QStringLiteral("recepcao"))) {
        pages.push_back(m.page);
        found << std::get<TextCommand>(doc.pages[static_cast<std::size_t>(m.page)]
                                           .commands[static_cast<std::size_t>(m.command)])
                     .text;
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("Recepção 4"), QStringLiteral("Recepção 8"),
                                  QStringLiteral("Recepção 12")}));
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    // Match pages count from 0 and pageOf counts from 1, hence the minus 1.
    EXPECT_EQ(pages.back(), pageOf(doc, QStringLiteral("Recepção 12")) - 1);
}

// ------------------------------------------------------------------ area on the page

double advanceMm(const Document& doc, const QString& s)
{
    // A 1x1 image at 1200 dots per inch serves as the paint device, so fonts are measured at that
    // resolution. Its pixel advance times 25.4 / 1200 converts to millimetres, and the area
    // expectations depend on this measure to within 1e-6.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(static_cast<int>(std::lround(1200 / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(1200 / 0.0254)));
    return QFontMetricsF(doc.qfont(0), &device).horizontalAdvance(s) * 25.4 / 1200;
}

TEST(TextSearch, AreaCoversTheMatchedCharactersAsAligned)
{
    const QRectF cell(100, 50, 40, 5);
    const QString figure = QStringLiteral("12.345,6");
    for (const Align align : {Align::Left, Align::Right, Align::Center}) {
        const Document doc = pageOfTexts({{cell, figure}}, align);
        TextSearch search(doc);
        const std::vector<TextMatch> found = search.findAll(QStringLiteral("345"));
        ASSERT_EQ(found.size(), 1u);
        const QRectF area = search.area(found[0]);
        const double whole = advanceMm(doc, figure);
        // The printed line starts at 100 when left-aligned, at 140 minus its width when
        // right-aligned, and at 120 minus half its width when centred. The match spans from the
        // advance of "12." to that of "12.345" after that start.
        double left = cell.left();
        if (align == Align::Right)
            left = cell.right() - whole;
        else if (align == Align::Center)
            left = cell.center().x() - whole / 2;
        EXPECT_NEAR(area.left(), left + advanceMm(doc, QStringLiteral("12.")), 1e-6);
        EXPECT_NEAR(area.right(), left + advanceMm(doc, QStringLiteral("12.345")), 1e-6);
        EXPECT_DOUBLE_EQ(area.top(), cell.top());
        EXPECT_GT(area.height(), 3.0);  // a 10 pt line: about 4 mm
        EXPECT_LT(area.height(), 5.0);
    }
}

TEST(TextSearch, WhatACutTextHidesIsNotFoundAndANarrowedTextIsMarkedWhereItShows)
{
    // A description cut at its field's right edge: its tail is not printed.
    Document cut = pageOfTexts({{{10, 10, 20, 5}, QStringLiteral("MEIA CARCAÇA BOVINA MACHO INTEIRA")}});
    auto& clipped = std::get<TextCommand>(cut.pages[0].commands[0]);
    clipped.overflow = Overflow::Clip;
    TextSearch inCut(cut);
    ASSERT_EQ(inCut.findAll(QStringLiteral("meia")).size(), 1u);
    EXPECT_TRUE(inCut.findAll(QStringLiteral("inteira")).empty());
    const QRectF visible = inCut.area(inCut.findAll(QStringLiteral("carcaca bovina"))[0]);
    EXPECT_LE(visible.right(), 30.0 + 1e-9) << "marked up to the field's edge";

    // A figure drawn at half its width, right-aligned: it ends at the field's
    // right edge and takes half its natural width.
    const QRectF cell(100, 50, 10, 5);
    Document narrow = pageOfTexts({{cell, QStringLiteral("123.456.789,5")}}, Align::Right);
    auto& squeezed = std::get<TextCommand>(narrow.pages[0].commands[0]);
    // Right-aligned at half width, the whole figure ends at the cell's right edge (110) and spans
    // half its natural advance.
    squeezed.overflow = Overflow::Narrow;
    squeezed.narrowing = 0.5;
    TextSearch inNarrow(narrow);
    const QRectF whole = inNarrow.area(inNarrow.findAll(QStringLiteral("123.456.789,5"))[0]);
    EXPECT_NEAR(whole.right(), cell.right(), 1e-6);
    EXPECT_NEAR(whole.width(), advanceMm(narrow, QStringLiteral("123.456.789,5")) * 0.5, 1e-6);
}

} // namespace
