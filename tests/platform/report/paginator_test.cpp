// The paginator seen through its pages: how many, and what each was given to draw.

#include "support.h"

#include "report/Error.h"
#include "report/Produce.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Page header height. With the 10 mm top margin, the body starts 20 mm from the top of the sheet.
constexpr double kHeader = 10.0;  // mm
// Page footer height. On the 297 mm sheet with 10 mm margins, the footer band starts at 277 mm,
// which bounds the body.
constexpr double kFooter = 10.0;
// Height of one detail line, and of most group bands here.
constexpr double kLine = 5.0;
// 277 mm inside the margins, less header and footer: 257 mm, 51 lines of 5 mm.
constexpr int kLinesPerPage = 51;

// A report with a page header and footer and one detail line per row.
Report listReport(std::shared_ptr<MemoryCursor> data)
{
    Report r;
    r.page = testPage();
    r.pageHeader.height = kHeader;
    // "Lista" marks the page header. Tests filter it out when they collect body texts.
    r.pageHeader.add(text({0, 0, 60, 5}, QStringLiteral("Lista")));
    r.pageFooter.height = kFooter;
    // Page number at x 150, drawn at 160 mm once the left margin is added.
    r.pageFooter.add(component({150, 2, 40, 5}, SystemField{SystemValue::PageNumber, {}, {}}));
    r.body.input = QStringLiteral("main");
    r.body.detail.height = kLine;
    r.body.detail.add(field({0, 0, 40, 5}, QStringLiteral("NAME")));
    // The data is read under the name "main", which matches body.input.
    r.setInput(QStringLiteral("main"), std::move(data));
    return r;
}

// Rows of one NAME column, "linha 1" to "linha count". A count of 0 gives an empty input.
std::shared_ptr<MemoryCursor> namedRows(int count)
{
    std::vector<std::vector<QVariant>> data;
    for (int i = 1; i <= count; ++i)
        data.push_back({QStringLiteral("linha %1").arg(i)});
    return rows({QStringLiteral("NAME")}, std::move(data));
}

// resetGroup names the group whose break restarts the sum. An empty name sums over the whole run,
// as the summary bands use it. "#,0;-#,0" prints whole numbers with grouping under the run's
// locale.
SumField sumOf(const QString& field, const QString& resetGroup, bool blankWhenZero = false)
{
    SumField s;
    s.field = field;
    s.resetGroup = resetGroup;
    s.blankWhenZero = blankWhenZero;
    s.format = QStringLiteral("#,0;-#,0");
    return s;
}

// ------------------------------------------------------------------ page counts

struct PageCountCase {
    // Number of detail rows fed to listReport.
    int rows;
    // Expected page count for that many rows.
    int pages;
};

class PageCount : public ::testing::TestWithParam<PageCountCase> {};

TEST_P(PageCount, FollowsTheRoomBetweenHeaderAndFooter)
{
    Report r = listReport(namedRows(GetParam().rows));
    const Document doc = produce(r);
    EXPECT_EQ(doc.pageCount(), GetParam().pages);
    // Every row printed exactly once, in order.
    QStringList printed;
    // Collects only the row texts, skipping the page header "Lista" and the page numbers.
    for (const Page& p : doc.pages)
        for (const QString& s : stringsOf(p))
            if (s.startsWith(QStringLiteral("linha ")))
                printed << s;
    ASSERT_EQ(printed.size(), GetParam().rows);
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], QStringLiteral("linha %1").arg(i + 1));
}

// 0 rows still give one page with header and footer. 51 rows fill one page exactly, and 52 spill
// one line onto page 2. 102 rows fill two pages, and 103 need a third.
INSTANTIATE_TEST_SUITE_P(Rows, PageCount,
                         ::testing::Values(PageCountCase{0, 1}, PageCountCase{1, 1},
                                           PageCountCase{kLinesPerPage, 1}, PageCountCase{kLinesPerPage + 1, 2},
                                           PageCountCase{2 * kLinesPerPage, 2},
                                           PageCountCase{2 * kLinesPerPage + 1, 3}));

TEST(Paginator, PlacesBandsInMillimetresFromTheSheetCorner)
{
    Report r = listReport(namedRows(kLinesPerPage + 1));
    const Document doc = produce(r);
    // The sheet is 210 × 297 mm in portrait.
    EXPECT_DOUBLE_EQ(doc.paperSize.width(), 210.0);
    EXPECT_DOUBLE_EQ(doc.paperSize.height(), 297.0);
    const Page& first = doc.pages[0];
    // Page header at the 10 mm margin in both directions: component x 0 becomes 10.
    EXPECT_EQ(findText(first, QStringLiteral("Lista"))->rect, QRectF(10, 10, 60, 5));
    // First row at 10 + kHeader = 20 mm.
    EXPECT_EQ(findText(first, QStringLiteral("linha 1"))->rect, QRectF(10, 20, 40, 5));
    EXPECT_EQ(findText(first, QStringLiteral("linha 2"))->rect.top(), 25.0);
    // The page footer sits on the bottom margin whatever the page holds.
    EXPECT_EQ(findText(first, QStringLiteral("1"))->rect, QRectF(160, 297 - 10 - kFooter + 2, 40, 5));
    // A continued page starts its rows right below its own page header, again at 20 mm.
    const Page& second = doc.pages[1];
    EXPECT_EQ(findText(second, QStringLiteral("linha 52"))->rect.top(), 20.0);
    // Footer text at 297 − 10 − 10 + 2 = 279 mm, the same on every page.
    EXPECT_EQ(findText(second, QStringLiteral("2"))->rect.top(), 297 - 10 - kFooter + 2);
}

TEST(Paginator, LandscapeTurnsTheSheet)
{
    Report r = listReport(namedRows(1));
    // Landscape swaps the sheet's two dimensions.
    r.page.orientation = Orientation::Landscape;
    const Document doc = produce(r);
    EXPECT_DOUBLE_EQ(doc.paperSize.width(), 297.0);
    EXPECT_DOUBLE_EQ(doc.paperSize.height(), 210.0);
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
}

TEST(Paginator, TextCarriesFontColourAndAlignment)
{
    Report r = listReport(namedRows(1));
    Label caption;
    caption.text = QStringLiteral("Total");
    // Font holds family, point size and two flags. The document keeps fonts in a table, and texts
    // refer to them by index.
    caption.style.font = Font{QStringLiteral("Arial"), 9.0, true, true};
    caption.style.color = Qt::white;
    caption.style.align = Align::Right;
    r.body.title.height = 6;
    Box box;
    box.fill = Qt::black;
    // Box and label overlap: the box covers 6 mm from y 0, and the label is inset 1 mm over 4 mm.
    r.body.title.add(component({20, 0, 30, 6}, box));
    r.body.title.add(component({20, 1, 30, 4}, caption));
    const Document doc = produce(r);
    const Page& page = doc.pages[0];
    const auto t = findText(page, QStringLiteral("Total"));
    ASSERT_TRUE(t);
    // t->font is an index into doc.fonts.
    EXPECT_EQ(doc.fonts[static_cast<std::size_t>(t->font)], (Font{QStringLiteral("Arial"), 9.0, true, true}));
    EXPECT_EQ(t->color, QColor(Qt::white));
    EXPECT_EQ(t->align, Align::Right);
    // The title band is the first thing in the body, at 20 mm. x 20 + 10 margin = 30, and y 20 + 1
    // = 21.
    EXPECT_EQ(t->rect, QRectF(30, 21, 30, 4));
    // The box comes first, so the text is drawn over it.
    auto boxAt = std::find_if(page.commands.begin(), page.commands.end(),
                              [](const Command& c) { return std::holds_alternative<RectCommand>(c); });
    ASSERT_NE(boxAt, page.commands.end());
    const auto& rect = std::get<RectCommand>(*boxAt);
    // The box starts at the title's top, 20 mm, with the full 6 mm height.
    EXPECT_EQ(rect.rect, QRectF(30, 20, 30, 6));
    EXPECT_EQ(rect.fill, QColor(Qt::black));
    auto textAt = std::find_if(page.commands.begin(), page.commands.end(), [](const Command& c) {
        const auto* t = std::get_if<TextCommand>(&c);
        return t && t->text == QStringLiteral("Total");
    });
    // Commands draw in order, so the box's earlier position puts the text on top of it.
    EXPECT_LT(boxAt, textAt);
}

// ------------------------------------------------------------------ groups and totals

// Groups on G with a footer that sums V per group and a summary over all.
Report totalsReport(std::shared_ptr<MemoryCursor> data)
{
    // Same page header, footer and NAME line as listReport, with one group and a summary added.
    Report r = listReport(std::move(data));
    Group g;
    g.name = QStringLiteral("grupo");
    g.breakField = QStringLiteral("G");
    // The group header prints the G value, so it shares no text with the detail lines "n".
    g.header.height = kLine;
    g.header.add(field({0, 0, 40, 5}, QStringLiteral("G")));
    g.footer.height = kLine;
    g.footer.add(text({0, 0, 30, 5}, QStringLiteral("Subtotal")));
    // Subtotal at x 100, which is 110 mm on the page. Tests find the sums by that left edge.
    g.footer.add(component({100, 0, 30, 5}, sumOf(QStringLiteral("V"), QStringLiteral("grupo"))));
    r.body.groups.push_back(g);
    r.body.summary.height = kLine;
    r.body.summary.add(text({0, 0, 30, 5}, QStringLiteral("Total")));
    // Empty reset group: the summary's sum runs over every row.
    r.body.summary.add(component({100, 0, 30, 5}, sumOf(QStringLiteral("V"), {})));
    return r;
}

TEST(Paginator, GroupSumsRestartPerGroupAndCountRowsAcrossABreakOnce)
{
    // Group A runs over the first page break; B follows on the second page.
    std::vector<std::vector<QVariant>> data;
    for (int i = 0; i < 70; ++i)
        data.push_back({QStringLiteral("n"), QStringLiteral("A"), 1.0});
    for (int i = 0; i < 3; ++i)
        data.push_back({QStringLiteral("n"), QStringLiteral("B"), 1000.0});
    // A null V in group B, to show it adds nothing to either sum.
    data.push_back({QStringLiteral("n"), QStringLiteral("B"), QVariant()});  // empty adds nothing
    Report r = totalsReport(rows({QStringLiteral("NAME"), QStringLiteral("G"), QStringLiteral("V")}, data));
    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("en_US"));
    const Document doc = produce(r, options);
    // Page 1 holds A's header and 50 rows, 51 lines. Page 2 holds the other 20 A rows, A's footer,
    // B's header and rows, B's footer and the summary.
    ASSERT_EQ(doc.pageCount(), 2);

    // Finds the text at x 110 on the same line as the given caption, on the first page that has
    // that caption.
    auto after = [&](const QString& caption) {
        for (const Page& p : doc.pages) {
            const auto label = findText(p, caption);
            if (!label)
                continue;
            for (const TextCommand& t : textsOf(p))
                if (t.rect.left() == 110 && t.rect.top() == label->rect.top())
                    return t.text;
        }
        return QString();
    };
    // Every sum, collected in print order across the pages.
    QStringList subtotals;
    for (const Page& p : doc.pages)
        for (const TextCommand& t : textsOf(p))
            if (t.rect.left() == 110)
                subtotals << t.text;
    // A's subtotal of 70 counts the rows before and after the break once each. B's is 3 × 1000,
    // with the null adding nothing. The summary's 3,070 never resets. en_US groups digits with a
    // comma.
    EXPECT_EQ(subtotals, (QStringList{QStringLiteral("70"), QStringLiteral("3,000"), QStringLiteral("3,070")}));
    EXPECT_EQ(after(QStringLiteral("Total")), QStringLiteral("3,070"));
    int details = 0;
    for (const Page& p : doc.pages)
        details += static_cast<int>(stringsOf(p).count(QStringLiteral("n")));
    // 70 + 4 detail lines, each printing NAME "n", with none repeated across the break.
    EXPECT_EQ(details, 74);
}

TEST(Paginator, NestedGroupsCloseInnermostFirstAndFootersSeeTheLastRow)
{
    Report r = listReport(rows({QStringLiteral("NAME"), QStringLiteral("DAY"), QStringLiteral("KIND")},
                               {{QStringLiteral("a"), QStringLiteral("d1"), QStringLiteral("k1")},
                                {QStringLiteral("b"), QStringLiteral("d1"), QStringLiteral("k2")},
                                {QStringLiteral("c"), QStringLiteral("d2"), QStringLiteral("k2")}}));
    // Groups are pushed in order, so DAY is the outer group and KIND the inner.
    for (const QString& name : {QStringLiteral("DAY"), QStringLiteral("KIND")}) {
        Group g;
        g.name = name;
        g.breakField = name;
        g.header.height = kLine;
        g.header.add(text({0, 0, 40, 5}, QStringLiteral("[") + name));
        g.footer.height = kLine;
        g.footer.add(field({0, 0, 40, 5}, QStringLiteral("NAME")));
        r.body.groups.push_back(g);
    }
    // Replaces the KIND footer's NAME field with a closing mark, so only the DAY footer prints a
    // row value.
    r.body.groups[1].footer.components[0] = text({0, 0, 40, 5}, QStringLiteral("KIND]"));
    // The DAY footer keeps its NAME field at x 0 and gets its closing mark beside it at x 50.
    r.body.groups[0].footer.add(text({50, 0, 40, 5}, QStringLiteral("DAY]")));
    const Document doc = produce(r);
    QStringList order = stringsOf(doc.pages[0]);
    // Drops the page header text here and the page number "1" on the next line, leaving only the
    // body in print order.
    order.removeAll(QStringLiteral("Lista"));
    order.removeAll(QStringLiteral("1"));
    // "a" and "b" are different species within one day; "c" starts a new day
    // with the same species, which still opens a new species group. The day
    // footer prints the NAME of the day's last row.
    EXPECT_EQ(order, (QStringList{"[DAY", "[KIND", "a", "KIND]", "[KIND", "b", "KIND]", "b", "DAY]",
                                  "[DAY", "[KIND", "c", "KIND]", "c", "DAY]"}));
}

// ------------------------------------------------------------------ field options

struct ZeroCase {
    // Becomes the test's name through the name generator given to the suite.
    const char* name;
    QVariant value;
    bool blankWhenZero;
    const char* format;
    // Expected text, written for the pt_BR locale the test sets.
    const char* printed;  // empty: nothing drawn
};

class BlankWhenZero : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(BlankWhenZero, FieldAndSumPrintOrLeaveEmpty)
{
    const ZeroCase& c = GetParam();
    Report r = listReport(rows({QStringLiteral("V")}, {{c.value}}));
    // Replaces listReport's NAME field, so the only detail text is the value under test.
    r.body.detail.components.clear();
    DataField f;
    f.field = QStringLiteral("V");
    f.format = QString::fromLatin1(c.format);
    f.blankWhenZero = c.blankWhenZero;
    r.body.detail.add(component({0, 0, 40, 5}, f));
    // The sum takes the same blank-when-zero setting and format as the field, so both should print
    // the same text.
    SumField s = sumOf(QStringLiteral("V"), {}, c.blankWhenZero);
    s.format = QString::fromLatin1(c.format);
    r.body.summary.height = kLine;
    r.body.summary.add(component({0, 0, 40, 5}, s));

    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("pt_BR"));
    const Document doc = produce(r, options);
    // Collects texts at x 10 from 20 mm down: the detail value and the summary value. This leaves
    // out "Lista" at 10 mm and the page number at x 160.
    QStringList values;
    for (const TextCommand& t : textsOf(doc.pages[0]))
        if (t.rect.left() == 10 && t.rect.top() >= 20)
            values << t.text;
    const QString expected = QString::fromUtf8(c.printed);
    // An empty expectation means neither the field nor the sum drew anything. Otherwise both drew
    // the same text, once each.
    if (expected.isEmpty())
        EXPECT_TRUE(values.isEmpty()) << values.join(u'|').toStdString();
    else
        EXPECT_EQ(values, (QStringList{expected, expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BlankWhenZero,
    ::testing::Values(ZeroCase{"ZeroBlank", 0.0, true, "#,0;-#,0", ""},
                      ZeroCase{"ZeroPrinted", 0.0, false, "#,0;-#,0", "0"},
                      ZeroCase{"ZeroWeightPrinted", 0.0, false, "#,0.0;-#,0.0", "0,0"},
                      ZeroCase{"IntegerZeroBlank", QVariant::fromValue<qlonglong>(0), true, "#,0;-#,0", ""},
                      ZeroCase{"RoundsToZeroIsNotZero", 0.04, true, "#,0.0;-#,0.0", "0,0"},
                      ZeroCase{"NonZeroPrinted", 1234.5, true, "#,0.0;-#,0.0", "1.234,5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paginator, EmptyValueSumsToZeroAndPrintsNothingInItsField)
{
    // One row whose V is null.
    Report r = listReport(rows({QStringLiteral("V")}, {{QVariant()}}));
    r.body.detail.components = {field({0, 0, 40, 5}, QStringLiteral("V"), QStringLiteral("#,0;-#,0"))};
    r.body.summary.height = kLine;
    r.body.summary.add(component({0, 0, 40, 5}, sumOf(QStringLiteral("V"), {})));
    const Document doc = produce(r);
    QStringList values;
    for (const TextCommand& t : textsOf(doc.pages[0]))
        if (t.rect.left() == 10 && t.rect.top() >= 20)
            values << t.text;
    // Only the sum's "0" appears. The null field draws nothing, while the sum starts at zero and
    // adds nothing for the null.
    EXPECT_EQ(values, QStringList{QStringLiteral("0")});
}

// Weighings of a lot that cancel (a carcass split into its destinations, a
// correction among deboning weighings): the subtotal is zero and prints
// blank, as with the database's exact sums; binary doubles would leave
// 5.5E-14 or 1.8E-15 and print "0,0".
TEST(Paginator, SumsOfWeightsThatCancelAreZero)
{
    // Each list sums to exactly zero in decimal: 585.57 − 344.13 − 233 − 8.44 = 0, and 5.7 + 7.58
    // − 13.28 = 0.
    for (const QList<double>& weights : {QList<double>{585.57, -344.13, -233, -8.44}, QList<double>{5.7, 7.58, -13.28}}) {
        std::vector<std::vector<QVariant>> data;
        for (double w : weights)
            data.push_back({w});
        Report r = listReport(rows({QStringLiteral("V")}, std::move(data)));
        // No detail text, so the only possible text at x 10 is the summary's sum.
        r.body.detail.components.clear();
        SumField s = sumOf(QStringLiteral("V"), {}, true);
        s.format = QStringLiteral("#,0.0;-#,0.0");
        r.body.summary.height = kLine;
        r.body.summary.add(component({0, 0, 40, 5}, s));
        ProduceOptions options;
        options.locale = QLocale(QStringLiteral("pt_BR"));
        const Document doc = produce(r, options);
        QStringList values;
        for (const TextCommand& t : textsOf(doc.pages[0]))
            if (t.rect.left() == 10 && t.rect.top() >= 20)
                values << t.text;
        // Blank-when-zero on an exact zero leaves nothing drawn.
        EXPECT_TRUE(values.isEmpty()) << values.join(u'|').toStdString();
    }
}

TEST(Paginator, SuppressedRepeatedValuesPrintOnlyWhenTheyChange)
{
    Report r = listReport(rows({QStringLiteral("P"), QStringLiteral("ID")},
                               {{QStringLiteral("10"), 1}, {QStringLiteral("10"), 2}, {QStringLiteral("20"), 3},
                                {QStringLiteral("20"), 4}, {QStringLiteral("10"), 5}}));
    DataField product;
    product.field = QStringLiteral("P");
    // The value is compared with the previous row's value only, not with all earlier rows, so "10"
    // prints again on row 5 after the "20"s.
    product.suppressRepeated = true;
    r.body.detail.components = {component({0, 0, 20, 5}, product), field({30, 0, 20, 5}, QStringLiteral("ID"))};
    const Document doc = produce(r);
    QStringList products;
    double previousTop = 0;
    for (const TextCommand& t : textsOf(doc.pages[0]))
        if (t.rect.left() == 10 && t.rect.top() >= 20) {
            // Tags each printed value with its row index, (top − 20) / 5.
            products << QStringLiteral("%1@%2").arg(t.text).arg((t.rect.top() - 20) / kLine);
            previousTop = t.rect.top();
        }
    (void)previousTop;
    // Rows 0, 2 and 4 print. Rows 1 and 3 repeat the value above them and stay empty.
    EXPECT_EQ(products, (QStringList{"10@0", "20@2", "10@4"}));
}

// ------------------------------------------------------------------ growing bands

TEST(Paginator, WrappedTextGrowsItsBandAndKeepsEmptyLines)
{
    // One paragraph longer than a 60 mm line, a blank line, then a short paragraph.
    const QString longText = QStringLiteral(
        "Lançamento rejeitado pela contabilização porque a conta contábil informada não existe no plano "
        "de contas vigente da empresa\n\nVerifique o cadastro");
    Report r = listReport(rows({QStringLiteral("D"), QStringLiteral("ID")},
                               {{longText, QStringLiteral("1")}, {QStringLiteral("curta"), QStringLiteral("2")}}));
    Memo memo;
    memo.field = QStringLiteral("D");
    Line rule;
    rule.edge = LineEdge::Left;
    // A zero-width line on its component's left edge, 2 mm left of the memo, that grows with its
    // band.
    rule.stretchWithBand = true;
    // The detail band is 3.7 mm. The memo's wrapped lines make the first row taller than that.
    r.body.detail.height = 3.7;
    r.body.detail.components = {field({0, 0, 10, 3.7}, QStringLiteral("ID")), component({100, 0, 60, 3.7}, memo),
                                component({98, 0, 0, 3.7}, rule)};
    const Document doc = produce(r);
    const Page& page = doc.pages[0];

    std::vector<TextCommand> lines;
    // Memo lines are the only texts at x 110, which is 100 plus the margin. The ID field sits at x
    // 10.
    for (const TextCommand& t : textsOf(page))
        if (t.rect.left() == 110)
            lines.push_back(t);
    // Several wrapped lines, the empty line kept as room, then the last paragraph.
    ASSERT_GE(lines.size(), 4u);
    // The second-to-last line is the final paragraph. The last is the second row's memo.
    EXPECT_EQ(lines[lines.size() - 2].text, QStringLiteral("Verifique o cadastro"));
    EXPECT_EQ(lines.back().text, QStringLiteral("curta"));
    // The line pitch of the memo's font, checked below against a range around 8 pt.
    const double lineHeight = lines[1].rect.top() - lines[0].rect.top();
    EXPECT_GT(lineHeight, 2.5);  // 8 pt
    EXPECT_LT(lineHeight, 4.5);
    // The blank line leaves a gap of two pitches between the last wrapped line and "Verifique o
    // cadastro".
    EXPECT_NEAR(lines[lines.size() - 2].rect.top() - lines[lines.size() - 3].rect.top(), 2 * lineHeight, 1e-9);
    for (const TextCommand& t : lines)
        EXPECT_LE(t.rect.width(), 60.0);
    // The next row starts below the grown band.
    const auto second = findText(page, QStringLiteral("2"));
    ASSERT_TRUE(second);
    // The second row's ID and its memo share the top of the second band.
    EXPECT_NEAR(second->rect.top(), lines.back().rect.top(), 1e-9);
    // The first row had lines.size() − 1 text lines plus the blank one, so its band is
    // lines.size() pitches tall. The second row starts there, 20 mm being the body's top.
    EXPECT_NEAR(second->rect.top() - 20.0, lines.size() * lineHeight, 1e-9);  // the empty line has no text
    // The rule stretched with the first row's band.
    auto firstRule = std::find_if(page.commands.begin(), page.commands.end(),
                                  [](const Command& c) { return std::holds_alternative<LineCommand>(c); });
    ASSERT_NE(firstRule, page.commands.end());
    // The first line command is the first row's rule. Its length equals the first band's grown
    // height.
    EXPECT_NEAR(std::get<LineCommand>(*firstRule).line.length(), second->rect.top() - 20.0, 1e-9);
}

TEST(Paginator, ABandThatDoesNotFitMovesWholeToTheNextPage)
{
    // 50 short lines leave 7 mm; a 9 mm row does not fit and goes whole to page 2.
    std::vector<std::vector<QVariant>> data;
    for (int i = 0; i < 50; ++i)
        data.push_back({QStringLiteral("x"), QVariant()});
    data.push_back({QStringLiteral("alto"), QStringLiteral("a\nb\nc")});
    Report r = listReport(rows({QStringLiteral("NAME"), QStringLiteral("M")}, data));
    Memo memo;
    memo.field = QStringLiteral("M");
    // A 3 mm memo. Three lines grow the last row beyond the 7 mm left on page 1.
    r.body.detail.add(component({50, 0, 40, 3}, memo));
    r.body.detail.height = 5;
    const Document doc = produce(r);
    ASSERT_EQ(doc.pageCount(), 2);
    // The row moved whole: its NAME and the first memo line both begin page 2 at 20 mm.
    EXPECT_EQ(findText(doc.pages[1], QStringLiteral("alto"))->rect.top(), 20.0);
    EXPECT_EQ(findText(doc.pages[1], QStringLiteral("a"))->rect.top(), 20.0);
    // No part of the row is left on page 1.
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("alto")));
}

// ------------------------------------------------------------------ subreports

// Main report grouped by DAY; the day footer holds a purchase-like list
// (subreport on input "list") with a product group.
struct DayReport {
    Report report;
    // Cursors are kept so tests can replace rows after the report is built.
    std::shared_ptr<MemoryCursor> main;
    std::shared_ptr<MemoryCursor> list;
};

// All main rows are on day "d1", so there is a single day group and footer. List rows get PROD "P"
// + i/10: rows 0–9 are "P0", 10–19 "P1", and so on. reprint and keepTogether apply to the list's
// product group only.
DayReport dayReport(int mainRows, int listRows, bool reprint, bool keepTogether)
{
    DayReport d;
    std::vector<std::vector<QVariant>> mainData;
    for (int i = 0; i < mainRows; ++i)
        mainData.push_back({QStringLiteral("d1"), QStringLiteral("m%1").arg(i + 1)});
    d.main = rows({QStringLiteral("DAY"), QStringLiteral("NAME")}, mainData);
    std::vector<std::vector<QVariant>> listData;
    for (int i = 0; i < listRows; ++i)
        listData.push_back({QStringLiteral("P%1").arg(i / 10), QStringLiteral("l%1").arg(i + 1), 1.0});
    d.list = rows({QStringLiteral("PROD"), QStringLiteral("ITEM"), QStringLiteral("Q")}, listData);

    Report& r = d.report;
    r = listReport(d.main);
    // Binds the subreport's input name to the list cursor.
    r.setInput(QStringLiteral("list"), d.list);
    Group day;
    day.name = QStringLiteral("dia");
    day.breakField = QStringLiteral("DAY");
    day.header.height = kLine;
    day.header.add(text({0, 0, 20, 5}, QStringLiteral("Abate:")));
    // The footer's 5 mm text line plus 1 mm.
    day.footer.height = kLine + 1.0;
    day.footer.add(text({0, 0, 40, 5}, QStringLiteral("Total Abate")));

    Subreport sub;
    sub.body.input = QStringLiteral("list");
    // A title strip of 3.4 mm with no components. It pushes the product header down.
    sub.body.title.height = 3.4;
    Group product;
    product.name = QStringLiteral("produto");
    product.breakField = QStringLiteral("PROD");
    product.reprintHeaderOnNewPage = reprint;
    product.keepTogether = keepTogether;
    product.header.height = kLine;
    product.header.add(text({0, 0, 20, 5}, QStringLiteral("Produto")));
    product.footer.height = kLine;
    // Sums Q, restarting at each product break. Each Q is 1.0, so the sum is the product's row
    // count.
    product.footer.add(component({100, 0, 20, 5}, sumOf(QStringLiteral("Q"), QStringLiteral("produto"))));
    sub.body.groups.push_back(product);
    sub.body.detail.height = kLine;
    sub.body.detail.add(field({0, 0, 20, 5}, QStringLiteral("ITEM")));
    sub.body.summary.height = kLine;
    sub.body.summary.add(text({0, 0, 20, 5}, QStringLiteral("Total")));
    sub.body.summary.add(component({100, 0, 20, 5}, sumOf(QStringLiteral("Q"), {})));
    // The subreport sits 5 mm down in the day footer, under "Total Abate". Tests hide it by the
    // name "compras".
    day.footer.add(component(QStringLiteral("compras"), {0, kLine, 0, 1.0}, sub));
    r.body.groups.push_back(day);
    return d;
}

TEST(Subreport, PrintsInlineUnderTheFooterTextWithItsOwnTotals)
{
    DayReport d = dayReport(2, 3, false, false);
    const Document doc = produce(d.report);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    const double totalAbate = findText(p, QStringLiteral("Total Abate"))->rect.top();
    // Title strip 3.4 mm, then the product header.
    EXPECT_NEAR(findText(p, QStringLiteral("Produto"))->rect.top(), totalAbate + kLine + 3.4, 1e-9);
    // l1 follows the product header: footer top + 5 + 3.4 + 5.
    EXPECT_NEAR(findText(p, QStringLiteral("l1"))->rect.top(), totalAbate + 2 * kLine + 3.4, 1e-9);
    EXPECT_EQ(findText(p, QStringLiteral("Total"))->rect.left(), 10.0);  // full width: from the margin
    // Three list rows in one product, so "3" prints twice. The page number on this page is "1".
    EXPECT_EQ(stringsOf(p).count(QStringLiteral("3")), 2);  // product footer and list total
}

TEST(Subreport, GroupHeaderMarkedSoRepeatsOnAContinuedPageMainHeaderDoesNot)
{
    // 40 main rows, then a list of 40 rows in one product group: it continues on page 2.
    DayReport d = dayReport(40, 10, true, false);
    std::vector<std::vector<QVariant>> listData;
    for (int i = 0; i < 40; ++i)
        listData.push_back({QStringLiteral("P"), QStringLiteral("l%1").arg(i + 1), 1.0});
    d.list->setRows(listData);
    // Day header 20–25, 40 rows 25–225, footer text 225–230, title strip to 233.4, product header
    // to 238.4. l1 to l7 end at 273.4. l8 would end at 278.4, past the footer at 277 mm.
    const Document doc = produce(d.report);
    ASSERT_EQ(doc.pageCount(), 2);
    const Page& second = doc.pages[1];
    // Page header, then the repeated product header, then the rows that continue.
    const auto header = findText(second, QStringLiteral("Produto"));
    ASSERT_TRUE(header);
    // The repeated header sits right under the page header.
    EXPECT_EQ(header->rect.top(), 20.0);
    // The main day header is not repeated.
    EXPECT_FALSE(findText(second, QStringLiteral("Abate:")));
    EXPECT_EQ(stringsOf(doc.pages[0]).count(QStringLiteral("Produto")), 1);
    // pageOf is one-based: l7 is on the first page.
    EXPECT_EQ(pageOf(doc, QStringLiteral("l7")), 1);
    // l8 is one line below the repeated header.
    EXPECT_EQ(findText(second, QStringLiteral("l8"))->rect.top(), 25.0);
    // Each row once, the total over all of them.
    int listed = 0;
    for (const Page& p : doc.pages)
        for (const QString& s : stringsOf(p))
            listed += s.startsWith(u'l') ? 1 : 0;
    EXPECT_EQ(listed, 40);
    // The list total of 40 prints on page 2, after the last rows.
    EXPECT_TRUE(findText(second, QStringLiteral("40")));

    DayReport plain = dayReport(40, 10, false, false);
    plain.list->setRows(listData);
    const Document noRepeat = produce(plain.report);
    // Without reprint, page 2 starts with l8 and has no product header.
    EXPECT_FALSE(findText(noRepeat.pages[1], QStringLiteral("Produto")));
}

TEST(Subreport, MainGroupContinuedOnTheNextPageDoesNotRepeatItsHeader)
{
    DayReport d = dayReport(80, 0, true, false);
    // Removes the subreport, which is the footer's last component.
    d.report.findGroup(QStringLiteral("dia"))->footer.components.pop_back();  // no list
    const Document doc = produce(d.report);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(stringsOf(doc.pages[0]).count(QStringLiteral("Abate:")), 1);
    EXPECT_FALSE(findText(doc.pages[1], QStringLiteral("Abate:")));
    // Page 1 holds the day header and m1 to m50, from 25 to 275 mm. m51 would end at 280 mm, so it
    // starts page 2 at 20 mm. reprint in dayReport affects only the list's product group, so the
    // day header does not repeat.
    EXPECT_EQ(findText(doc.pages[1], QStringLiteral("m51"))->rect.top(), 20.0);
}

struct KeepCase {
    const char* name;
    int mainRows;
    int groupRows;
    bool keepTogether;
    int headerPage;  // where the group's header lands
};

class KeepTogether : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTogether, MovesAGroupThatDoesNotFitUnlessLongerThanAPage)
{
    const KeepCase& c = GetParam();
    DayReport d = dayReport(c.mainRows, 0, true, c.keepTogether);
    std::vector<std::vector<QVariant>> listData;
    // All rows are in product "P": one group of groupRows rows.
    for (int i = 0; i < c.groupRows; ++i)
        listData.push_back({QStringLiteral("P"), QStringLiteral("l%1").arg(i + 1), 1.0});
    d.list->setRows(listData);
    const Document doc = produce(d.report);
    // headerPage is compared with pageOf, so it is one-based.
    EXPECT_EQ(pageOf(doc, QStringLiteral("Produto")), c.headerPage);
    EXPECT_EQ(pageOf(doc, QStringLiteral("l1")), c.headerPage);
}

// The day header, 40 main rows, the footer's line and the list's title strip
// end at 233.4 mm, leaving 43.6 mm above the page footer:
// a group of 5 rows (header, rows, footer: 35 mm) fits, one of 10 (60 mm) does
// not; one of 60 rows is longer than a page and starts where it is.
INSTANTIATE_TEST_SUITE_P(Groups, KeepTogether,
                         ::testing::Values(KeepCase{"Fits", 40, 5, true, 1}, KeepCase{"Moves", 40, 10, true, 2},
                                           KeepCase{"NotKept", 40, 10, false, 1},
                                           KeepCase{"LongerThanAPage", 40, 60, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Subreport, BandRuleReopensTheListPerGroupAndDecidesItsVisibility)
{
    DayReport d;
    // d1 has two rows, d2 and d3 one each.
    d.main = rows({QStringLiteral("DAY"), QStringLiteral("NAME")}, {{QStringLiteral("d1"), QStringLiteral("a")},
                                                                   {QStringLiteral("d1"), QStringLiteral("b")},
                                                                   {QStringLiteral("d2"), QStringLiteral("c")},
                                                                   {QStringLiteral("d3"), QStringLiteral("e")}});
    // Borrows dayReport's layout. Only its inputs are replaced below.
    DayReport base = dayReport(1, 0, false, false);
    Report r = base.report;
    r.setInput(QStringLiteral("main"), d.main);
    // The list starts empty. The rule fills it for each day.
    auto list = rows({QStringLiteral("PROD"), QStringLiteral("ITEM"), QStringLiteral("Q")}, {});
    r.setInput(QStringLiteral("list"), list);

    // Purchases per day, as a query bound to the day would return them.
    std::map<QString, std::vector<std::vector<QVariant>>> purchases{
        {QStringLiteral("d1"), {{QStringLiteral("P"), QStringLiteral("compra-d1"), 2.0}}},
        {QStringLiteral("d3"), {{QStringLiteral("P"), QStringLiteral("compra-d3"), 5.0}}}};
    QStringList seen;
    // Runs before each day footer prints, with the row values of the day's last row.
    r.findGroup(QStringLiteral("dia"))->footer.beforePrint = [&](BandEvent& e) {
        const QString day = e.value(QStringLiteral("DAY")).toString();
        seen << day + u'/' + e.value(QStringLiteral("NAME")).toString();
        // A day with no purchases gets an empty list.
        list->setRows(purchases.count(day) ? purchases[day] : std::vector<std::vector<QVariant>>{});
        // Hides the subreport by name during the run when the day has no purchases.
        e.report().setVisible(QStringLiteral("compras"), list->recordCount() > 0);
    };
    const Document doc = produce(r);
    // The rule ran once per day with the day's last row.
    EXPECT_EQ(seen, (QStringList{"d1/b", "d2/c", "d3/e"}));
    const QStringList page = stringsOf(doc.pages[0]);
    EXPECT_TRUE(page.contains(QStringLiteral("compra-d1")));
    EXPECT_TRUE(page.contains(QStringLiteral("compra-d3")));
    EXPECT_EQ(page.count(QStringLiteral("Total Abate")), 3);
    // "Total" appears once per printed list summary: for d1 and for d3.
    EXPECT_EQ(page.count(QStringLiteral("Total")), 2);  // no list for d2
    // The list was read when each visible footer printed, not before.
    EXPECT_EQ(list->openCount(), 2);
    // The hidden list took no room: d3's header follows d2's footer line directly.
    const auto texts = textsOf(doc.pages[0]);
    double d2Footer = 0, d3Header = 0;
    int footers = 0, headers = 0;
    for (const TextCommand& t : texts) {
        // The second footer is d2's, and the third header is d3's.
        if (t.text == QStringLiteral("Total Abate") && ++footers == 2)
            d2Footer = t.rect.top();
        if (t.text == QStringLiteral("Abate:") && ++headers == 3)
            d3Header = t.rect.top();
    }
    // d2's footer takes 5 mm, its text line only, rather than its declared 6 mm. The 1 mm under
    // the text was the hidden list's strip.
    EXPECT_NEAR(d3Header - d2Footer, kLine, 1e-9);
}

// ------------------------------------------------------------------ run-time values and rules

TEST(Paginator, PageNumbersAndProductionTime)
{
    // 2 × 51 + 1 = 103 rows, so three pages.
    Report r = listReport(namedRows(2 * kLinesPerPage + 1));
    // Replaces the page footer's page number with a labelled number and the production time.
    r.pageFooter.components.clear();
    r.pageFooter.add(text({0, 2, 20, 5}, QStringLiteral("Pag.:")));
    r.pageFooter.add(component({20, 2, 20, 5}, SystemField{SystemValue::PageNumber, {}, {}}));
    r.pageFooter.add(
        component({60, 2, 40, 5}, SystemField{SystemValue::ProductionTime, QStringLiteral("dd/mm/yyyy h:nn"), {}}));
    ProduceOptions options;
    // Taken from options rather than the clock, so the expected text stays fixed. The pattern
    // drops the seconds.
    options.productionTime = QDateTime(QDate(2024, 3, 5), QTime(7, 5, 59));
    QStringList status;
    // Receives one message as each page starts.
    options.status = [&](const QString& s) { status << s; };
    const Document doc = produce(r, options);
    ASSERT_EQ(doc.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Page& p = doc.pages[static_cast<std::size_t>(i)];
        EXPECT_TRUE(findText(p, QString::number(i + 1))) << i;
        EXPECT_TRUE(findText(p, QStringLiteral("05/03/2024 7:05"))) << i;
    }
    EXPECT_EQ(status, (QStringList{QStringLiteral("Processando página 1"), QStringLiteral("Processando página 2"),
                                   QStringLiteral("Processando página 3")}));
}

TEST(Paginator, ReportRuleRunsBeforeEveryProductionAndCanChangeCaptions)
{
    Report r = listReport(namedRows(1));
    r.body.title.height = kLine;
    // A label with no text of its own. Only the rule gives it one.
    r.body.title.add(component(QStringLiteral("ppLblProducao"), {0, 0, 40, 5}, Label{}));
    int runs = 0;
    QString setting = QStringLiteral("E");
    // Runs at the start of each produce. It reads the captured setting every time.
    r.beforePrint = [&](ReportEvent& e) {
        ++runs;
        e.report().setText(QStringLiteral("ppLblProducao"),
                           setting == u"E" ? QStringLiteral("Produção(Peso Estimado)") : QStringLiteral("Produção"));
    };
    EXPECT_TRUE(findText(produce(r).pages[0], QStringLiteral("Produção(Peso Estimado)")));
    setting.clear();
    // The second run sees the cleared setting and sets the other caption.
    EXPECT_TRUE(findText(produce(r).pages[0], QStringLiteral("Produção")));
    // Once per produce.
    EXPECT_EQ(runs, 2);
}

TEST(Paginator, VisibilityFlagsHideComponentsAndBands)
{
    Report r = listReport(namedRows(2));
    r.body.title.name = QStringLiteral("titulo");
    // An 8 mm title band holding two 4 mm texts.
    r.body.title.height = 8;
    r.body.title.add(component(QStringLiteral("lblSIF"), {0, 0, 30, 4}, Label{QStringLiteral("Rastreabilidade:"), {}}));
    r.body.title.add(text({0, 4, 30, 4}, QStringLiteral("fica")));

    // Hides one component by its name.
    r.setVisible(QStringLiteral("lblSIF"), false);
    Document doc = produce(r);
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("Rastreabilidade:")));
    // A hidden component leaves its band's height as it is.
    EXPECT_EQ(findText(doc.pages[0], QStringLiteral("linha 1"))->rect.top(), 28.0);

    // Hiding the whole band removes its 8 mm, so the rows start at 20 mm.
    r.setVisible(QStringLiteral("titulo"), false);
    doc = produce(r);
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("fica")));
    EXPECT_EQ(findText(doc.pages[0], QStringLiteral("linha 1"))->rect.top(), 20.0);
    // The hidden setting can be read back through isVisible.
    EXPECT_FALSE(r.isVisible(QStringLiteral("titulo")));

    // An unknown name throws Error. setText on a band's name rather than a label's also throws.
    EXPECT_THROW(r.setVisible(QStringLiteral("naoExiste"), true), Error);
    EXPECT_THROW(r.setText(QStringLiteral("titulo"), QStringLiteral("x")), Error);
}

TEST(Paginator, ImageFitsItsAreaKeepingProportionsTopLeft)
{
    Report r = listReport(namedRows(1));
    // 200 × 50 pixels: a 4:1 ratio.
    QImage logo(200, 50, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // A 31 × 16.4 mm area in the page header at x 100.
    r.pageHeader.add(component(QStringLiteral("ppImage1"), {100, 0, 31, 16.4}, Image{}));
    r.setImage(QStringLiteral("ppImage1"), logo);
    const Document doc = produce(r);
    const auto& cmds = doc.pages[0].commands;
    auto it = std::find_if(cmds.begin(), cmds.end(),
                           [](const Command& c) { return std::holds_alternative<ImageCommand>(c); });
    ASSERT_NE(it, cmds.end());
    const QRectF rect = std::get<ImageCommand>(*it).rect;
    EXPECT_DOUBLE_EQ(rect.left(), 110.0);
    EXPECT_DOUBLE_EQ(rect.top(), 10.0);
    EXPECT_DOUBLE_EQ(rect.width(), 31.0);
    // The width bounds the scale: 31 mm at 4:1 gives 7.75 mm, under the 16.4 mm available. The
    // image is anchored at the area's top-left, (110, 10).
    EXPECT_DOUBLE_EQ(rect.height(), 31.0 / 4.0);
}

TEST(Paginator, DefinitionErrorsStopTheRun)
{
    {
        Report r = listReport(namedRows(1));
        // A column the input doesn't have.
        r.body.detail.add(field({50, 0, 10, 5}, QStringLiteral("MISSING")));
        EXPECT_THROW(produce(r), Error);
    }
    {
        Report r = listReport(namedRows(1));
        // An input name never bound with setInput.
        r.body.input = QStringLiteral("naoLigada");
        EXPECT_THROW(produce(r), Error);
    }
    {
        Report r = totalsReport(rows({QStringLiteral("NAME"), QStringLiteral("G"), QStringLiteral("V")}, {}));
        // A sum reset by a group the report doesn't have.
        r.body.summary.add(component({0, 0, 1, 1}, sumOf(QStringLiteral("V"), QStringLiteral("semGrupo"))));
        EXPECT_THROW(produce(r), Error);
    }
    {
        // A rule's failure ends the run.
        Report r = listReport(namedRows(1));
        r.body.detail.beforePrint = [](BandEvent&) { throw std::runtime_error("consulta falhou"); };
        // The rule's exception reaches the caller with its own type, not as Error.
        EXPECT_THROW(produce(r), std::runtime_error);
    }
}

TEST(Paginator, AnInputThatWasNeverOpenedReadsAsNoRows)
{
    // A cursor given no rows.
    Report r = totalsReport(std::make_shared<MemoryCursor>());
    const Document doc = produce(r);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("Total")));
    // The summary's sum prints "0" with nothing added.
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("0")));
}

} // namespace

// ------------------------------------------------------------------ text in its field

// A 7 pt description in a 41.8 mm column, as in the purchase lists: free text
// that does not fit is cut at the edges, a figure or date is narrowed, never cut.
struct OverflowCase {
    const char* name;
    QVariant value;
    QString format;
    // Field width. The drawn rect keeps it whatever the overflow.
    double width;  // mm
    // How the text is expected to be fitted into the field.
    Overflow expected;
};

class TextOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(TextOverflow, FollowsWhatTheValueIs)
{
    const OverflowCase& c = GetParam();
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    r.body.detail.height = 3.4;
    DataField f;
    f.field = QStringLiteral("V");
    f.format = c.format;
    f.style.font = Font{QStringLiteral("Arial"), 7, false, false};
    f.style.align = Align::Right;
    // A right-aligned 7 pt Arial field at x 13.8.
    r.body.detail.add(component({13.8, 0, c.width, 3.4}, f));
    r.setInput(QStringLiteral("main"), rows({QStringLiteral("V")}, {{c.value}}));
    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("pt_BR"));
    const Document doc = produce(r, options);
    const auto texts = textsOf(doc.pages[0]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].overflow, c.expected);
    EXPECT_DOUBLE_EQ(texts[0].rect.width(), c.width);  // the field itself, never widened
    // narrowing is the horizontal scale applied to the text: below 1 when narrowed, and above 0.2
    // in these cases. 1.0 means the text is drawn at its natural width.
    if (c.expected == Overflow::Narrow) {
        EXPECT_LT(texts[0].narrowing, 1.0);
        EXPECT_GT(texts[0].narrowing, 0.2);
    } else {
        EXPECT_DOUBLE_EQ(texts[0].narrowing, 1.0);
    }
}

// Free text that is too long is clipped. Figures and dates that are too wide are narrowed, and
// text that fits is left alone. The Greek string is measured in full, so it clips in 10 mm.
INSTANTIATE_TEST_SUITE_P(
    Paginator, TextOverflow,
    ::testing::Values(
        OverflowCase{"LongDescriptionIsClipped", QStringLiteral("TRASEIRO C/ PONTA DE AGULHA BOVINO MACHO"), {},
                     41.8, Overflow::Clip},
        OverflowCase{"ShortDescriptionFits", QStringLiteral("TRASEIRO BOVINO"), {}, 41.8, Overflow::None},
        OverflowCase{"WideWeightIsNarrowed", 123456789.5, QStringLiteral("#,0.0;-#,0.0"), 14.8, Overflow::Narrow},
        OverflowCase{"UsualWeightFits", 12345.5, QStringLiteral("#,0.0;-#,0.0"), 14.8, Overflow::None},
        OverflowCase{"DateInANarrowFieldIsNarrowed", QDate(2026, 11, 5), QStringLiteral("dd/mm/yyyy"), 8.0,
                     Overflow::Narrow},
        OverflowCase{"NonLatinTextIsMeasuredWhole", QStringLiteral("Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω Ω"), {}, 10.0,
                     Overflow::Clip}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paginator, LabelsSumsAndWrappedLinesStayInTheirFields)
{
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    r.body.detail.height = 4;
    // A label far wider than its 10 mm field.
    r.body.detail.add(text({0, 0, 10, 4}, QStringLiteral("Uma legenda longa demais")));
    // A sum of N in a 3 mm field, which 123456 cannot fit.
    r.body.detail.add(component({20, 0, 3, 4}, sumOf(QStringLiteral("N"), {})));
    Memo memo;
    memo.field = QStringLiteral("NAME");
    r.body.detail.add(component({40, 0, 20, 4}, memo));
    r.setInput(QStringLiteral("main"),
               rows({QStringLiteral("N"), QStringLiteral("NAME")}, {{123456, QStringLiteral("palavras que quebram")}}));
    const Document doc = produce(r);
    for (const TextCommand& t : textsOf(doc.pages[0])) {
        if (t.text.startsWith(QStringLiteral("Uma")))
            EXPECT_EQ(t.overflow, Overflow::Clip);
        else if (t.text.startsWith(QStringLiteral("123")))
            EXPECT_EQ(t.overflow, Overflow::Narrow);
        else  // each wrapped line was broken to fit
            EXPECT_EQ(t.overflow, Overflow::None) << t.text.toStdString();
    }
}

// A request that matched nothing: the page says so, and the page header and
// footer show the request's own values instead of the absent row's.
TEST(Paginator, AnEmptyRunSaysSoAndItsPageBandsReadTheRequest)
{
    // Columns NAME and LINHA, but no rows.
    Report r = listReport(rows({QStringLiteral("NAME"), QStringLiteral("LINHA")}, {}));
    r.pageHeader.add(field({60, 0, 60, 5}, QStringLiteral("LINHA")));
    // USUARIO is not a column of the input. whenEmpty.values supplies it.
    r.pageFooter.add(field({0, 2, 40, 5}, QStringLiteral("USUARIO")));
    r.whenEmpty.message = QStringLiteral("Nenhum abate encontrado.");
    // Fields in the page bands read these in place of the absent row.
    r.whenEmpty.values = {{QStringLiteral("LINHA"), QStringLiteral("<Todas>")},
                          {QStringLiteral("USUARIO"), QStringLiteral("ORVEX")}};

    const Document doc = produce(r);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = stringsOf(doc.pages[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("<Todas>")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ORVEX")));
    const auto message = findText(doc.pages[0], QStringLiteral("Nenhum abate encontrado."));
    ASSERT_TRUE(message.has_value());
    // The message is placed at or below 20 mm.
    EXPECT_GE(message->rect.top(), 10.0 + kHeader) << "below the page header";
    // The message is also kept on the document.
    EXPECT_EQ(doc.noDataMessage, QStringLiteral("Nenhum abate encontrado."));

    // With rows the same settings change nothing.
    Report full = listReport(rows({QStringLiteral("NAME"), QStringLiteral("LINHA")},
                                  {{QStringLiteral("a"), QStringLiteral("1 - ABATE")}}));
    full.pageHeader.add(field({60, 0, 60, 5}, QStringLiteral("LINHA")));
    // The same whenEmpty settings on a report with a row.
    full.whenEmpty = r.whenEmpty;
    const Document withRows = produce(full);
    // The page header reads the row's LINHA, not the whenEmpty value.
    EXPECT_TRUE(stringsOf(withRows.pages[0]).contains(QStringLiteral("1 - ABATE")));
    EXPECT_FALSE(stringsOf(withRows.pages[0]).contains(QStringLiteral("Nenhum abate encontrado.")));
    EXPECT_TRUE(withRows.noDataMessage.isEmpty());
}
