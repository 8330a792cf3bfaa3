// The outline a production leaves beside its pages, and a run's progress and
// cancellation.

#include "support.h"

#include "report/Error.h"
#include "report/Produce.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace report;
using namespace report::test;

namespace {

// Days of two species, each species a few detail lines; under each day a
// list of its purchases (a subreport with a title entry), and a summary
// subreport at the end. Detail lines are tall enough for headers to fall on
// page breaks.
struct OutlinedReport {
    // The definition each test produces. Tests change its bands, groups or visibility before
    // calling produce.
    Report report;
    // Kept so a test can replace the list's rows after construction. The constructor gives it one
    // row, so each day's list prints one line.
    std::shared_ptr<MemoryCursor> purchases = rows({QStringLiteral("ITEM")}, {});

    // The main input holds days × 2 species × 3 pieces rows, in day-then-species order: days = 2
    // gives 12 rows and 4 species groups. The 20 mm default line height makes few lines fit on a
    // page, so with six days the run needs more than three pages.
    explicit OutlinedReport(int days, double lineHeight = 20.0)
    {
        report.page = testPage();
        report.pageHeader.height = 10;
        report.pageHeader.add(text({0, 0, 60, 5}, QStringLiteral("Cabeçalho")));
        report.body.input = QStringLiteral("main");

        Group day;
        day.name = QStringLiteral("day");
        day.breakField = QStringLiteral("DAY");
        day.header.name = QStringLiteral("dayHeader");
        day.header.height = 8;
        day.header.add(field({0, 1, 50, 5}, QStringLiteral("DAY")));
        // Caption and field together give entries such as "Dia 1/03": the caption, a space, then
        // the row's DAY value.
        day.header.outline.caption = QStringLiteral("Dia");
        day.header.outline.field = QStringLiteral("DAY");
        Subreport list;
        list.body.input = QStringLiteral("purchases");
        list.body.title.name = QStringLiteral("purchasesTitle");
        list.body.title.height = 5;
        list.body.title.add(text({0, 0, 50, 5}, QStringLiteral("Compras do dia")));
        // A caption without a field: every list title gives the same text, "Compras", placed under
        // the day whose footer holds the list.
        list.body.title.outline.caption = QStringLiteral("Compras");
        list.body.detail.height = 5;
        list.body.detail.add(field({0, 0, 50, 5}, QStringLiteral("ITEM")));
        day.footer.name = QStringLiteral("dayFooter");
        day.footer.height = 5;
        day.footer.add(text({0, 0, 50, 5}, QStringLiteral("Total do dia")));
        // Placed 5 mm down, below the footer's own 5 mm text, so the list's title starts one line
        // after "Total do dia".
        day.footer.add(component(QStringLiteral("list"), {0, 5, 0, 0}, list));

        Group species;
        species.name = QStringLiteral("species");
        species.breakField = QStringLiteral("SPECIES");
        species.header.name = QStringLiteral("speciesHeader");
        species.header.height = 6;
        species.header.add(field({10, 0, 50, 5}, QStringLiteral("SPECIES")));
        // A field without a caption: the entry is the value alone, "Bovino" or "Suíno".
        species.header.outline.field = QStringLiteral("SPECIES");
        // Day comes first and is the outer group, so each species entry becomes a child of the day
        // entry opened before it.
        report.body.groups = {day, species};

        report.body.detail.height = lineHeight;
        report.body.detail.add(field({20, 0, 50, 5}, QStringLiteral("PIECE")));

        Subreport summary;
        summary.body.title.height = 6;
        summary.body.title.add(text({0, 0, 50, 5}, QStringLiteral("Resumo geral")));
        summary.body.title.outline.caption = QStringLiteral("Resumo");
        // No group is open when the summary prints, so its title's entry lands at the root after
        // the last day.
        report.body.summary.add(component(QStringLiteral("summary"), {0, 0, 0, 0}, summary));

        std::vector<std::vector<QVariant>> data;
        // DAY runs "1/03", "2/03" and so on. Each day repeats both species, and each species has
        // pieces "peça 1" to "peça 3".
        for (int d = 1; d <= days; ++d)
            for (const QString& s : {QStringLiteral("Bovino"), QStringLiteral("Suíno")})
                for (int p = 1; p <= 3; ++p)
                    data.push_back({QStringLiteral("%1/03").arg(d), s, QStringLiteral("peça %1").arg(p)});
        report.setInput(QStringLiteral("main"),
                        rows({QStringLiteral("DAY"), QStringLiteral("SPECIES"), QStringLiteral("PIECE")}, data));
        report.setInput(QStringLiteral("purchases"), purchases);
        // Rows are set after the cursor is bound, so they take effect because the cursor is read
        // at produce time.
        purchases->setRows({{QStringLiteral("recepção 1")}});
    }
};

// Gives an empty string for a root entry (parent below zero). Otherwise parent is an index into
// the same outline vector.
QString parentText(const Document& doc, const OutlineNode& node)
{
    return node.parent < 0 ? QString() : doc.outline[static_cast<std::size_t>(node.parent)].text;
}

// ------------------------------------------------------------------ structure

TEST(Outline, FollowsTheGroupsAndSubreportsAsTheyPrint)
{
    OutlinedReport r(2);
    const Document doc = produce(r.report);
    std::vector<std::pair<QString, QString>> tree;  // text, parent's text
    for (const OutlineNode& node : doc.outline)
        tree.emplace_back(node.text, parentText(doc, node));
    // Two days give nine entries: four per day in print order, then the summary at the root.
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Dia 1/03"), {}},
        {QStringLiteral("Bovino"), QStringLiteral("Dia 1/03")},
        {QStringLiteral("Suíno"), QStringLiteral("Dia 1/03")},
        // The day's footer still belongs to the day: its list sits under it.
        {QStringLiteral("Compras"), QStringLiteral("Dia 1/03")},
        {QStringLiteral("Dia 2/03"), {}},
        {QStringLiteral("Bovino"), QStringLiteral("Dia 2/03")},
        {QStringLiteral("Suíno"), QStringLiteral("Dia 2/03")},
        {QStringLiteral("Compras"), QStringLiteral("Dia 2/03")},
        {QStringLiteral("Resumo"), {}},
    };
    EXPECT_EQ(tree, expected);
    for (std::size_t i = 0; i < doc.outline.size(); ++i)
        EXPECT_LT(doc.outline[i].parent, static_cast<int>(i)) << "a parent comes before its children";
}

TEST(Outline, EachEntryLeadsToWhereItsBandPrinted)
{
    // Tall lines: day and species headers fall on page breaks and move on.
    OutlinedReport r(6);
    // Six days of 20 mm lines with their headers run over several pages, so some headers are
    // pushed onto a new page.
    const Document doc = produce(r.report);
    ASSERT_GT(doc.pageCount(), 3);
    // Maps each entry to the first text its band draws. A day entry "Dia 4/03" maps to its field
    // "4/03", the list and summary captions map to their title texts, and a species maps to its
    // own value.
    auto firstTextOf = [&](const OutlineNode& node) -> QString {
        if (node.text.startsWith(QStringLiteral("Dia ")))
            return node.text.mid(4);
        if (node.text == QStringLiteral("Compras"))
            return QStringLiteral("Compras do dia");
        if (node.text == QStringLiteral("Resumo"))
            return QStringLiteral("Resumo geral");
        return node.text;  // a species
    };
    int checked = 0;
    for (const OutlineNode& node : doc.outline) {
        // node.page is a zero-based index into pages. The failure message shows it one-based.
        const Page& page = doc.pages.at(static_cast<std::size_t>(node.page));
        const QString expected = firstTextOf(node);
        // The band's first text is on the entry's page, at the entry's place
        // (the day's text 1 mm into its band).
        const auto texts = textsOf(page);
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const TextCommand& t) {
            // The day header's field sits at y = 1 in its band, so a day entry's top is 1 mm above
            // its text. The other bands draw their first text at y = 0.
            const double offset = node.text.startsWith(QStringLiteral("Dia ")) ? 1.0 : 0.0;
            return t.text == expected && std::abs(t.rect.top() - (node.top + offset)) < 1e-6;
        });
        EXPECT_TRUE(found) << node.text.toStdString() << " on page " << node.page + 1 << " at " << node.top;
        ++checked;
    }
    // Six days, each with a day entry, two species and one list title, plus the summary: 6 × 4 + 1
    // = 25 entries checked.
    EXPECT_EQ(checked, 6 * 4 + 1);
}

TEST(Outline, RepeatedHeadersOnAContinuedPageAddNoEntry)
{
    OutlinedReport r(3);
    // The day header then prints again at the top of each page the day continues onto.
    r.report.findGroup(QStringLiteral("day"))->reprintHeaderOnNewPage = true;
    const Document doc = produce(r.report);
    ASSERT_GT(doc.pageCount(), 1);
    const auto days = std::count_if(doc.outline.begin(), doc.outline.end(),
                                    [](const OutlineNode& n) { return n.text.startsWith(QStringLiteral("Dia ")); });
    // Three days give three day entries. The reprinted headers add none.
    EXPECT_EQ(days, 3);
}

TEST(Outline, WhatDoesNotPrintHasNoEntry)
{
    OutlinedReport r(1);
    // Hiding the summary component removes the root "Resumo" entry.
    r.report.setVisible(QStringLiteral("summary"), false);
    r.purchases->setRows({});  // an empty list still prints its title
    // A hidden band adds no entries, so neither species appears.
    r.report.band(QStringLiteral("speciesHeader")).visible = false;
    const Document doc = produce(r.report);
    QStringList texts;
    for (const OutlineNode& node : doc.outline)
        texts << node.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Dia 1/03"), QStringLiteral("Compras")}));
}

TEST(Outline, AnEntryWithNothingToSayIsLeftOutAndAFieldAloneIsItsValue)
{
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    Group g;
    g.name = QStringLiteral("g");
    g.breakField = QStringLiteral("K");
    g.header.height = 5;
    g.header.outline.field = QStringLiteral("K");
    // The outline text goes through the same number format as a printed field, with the locale
    // taken from options.
    g.header.outline.format = QStringLiteral("#,0;-#,0");
    r.body.groups = {g};
    r.body.detail.height = 5;
    // The rows form two groups. The null key formats to an empty text and gives no entry. 1234.0
    // formats under pt_BR as "1.234" and becomes the only entry.
    r.setInput(QStringLiteral("main"), rows({QStringLiteral("K")}, {{QVariant()}, {1234.0}}));
    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("pt_BR"));
    const Document doc = produce(r, options);
    ASSERT_EQ(doc.outline.size(), 1u);
    EXPECT_EQ(doc.outline[0].text, QStringLiteral("1.234"));
    // With a single group level, the entry sits at the root, parent -1.
    EXPECT_EQ(doc.outline[0].parent, -1);
}

TEST(Outline, ADetailInParenthesesTellsApartEntriesOfTheSameText)
{
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("main");
    Group g;
    g.name = QStringLiteral("g");
    // Breaking on KEY rather than DAY makes each row its own group, so two groups can show the
    // same day.
    g.breakField = QStringLiteral("KEY");
    g.header.height = 5;
    g.header.outline.caption = QStringLiteral("Dia");
    g.header.outline.field = QStringLiteral("DAY");
    g.header.outline.detailCaption = QStringLiteral("empresa");
    // The detail caption and field are appended as " (empresa <value>)". The values 1.0 and 2.0
    // print as "1" and "2".
    g.header.outline.detailField = QStringLiteral("COMPANY");
    r.body.groups = {g};
    r.body.detail.height = 5;
    r.setInput(QStringLiteral("main"),
               rows({QStringLiteral("KEY"), QStringLiteral("DAY"), QStringLiteral("COMPANY")},
                    {{1, QStringLiteral("01/03"), 1.0}, {2, QStringLiteral("01/03"), 2.0},
                     {3, QStringLiteral("02/03"), QVariant()}}));
    QStringList texts;
    for (const OutlineNode& node : produce(r).outline)
        texts << node.text;
    // The third row's COMPANY is null, so its entry has no part in parentheses.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Dia 01/03 (empresa 1)"), QStringLiteral("Dia 01/03 (empresa 2)"),
                                  QStringLiteral("Dia 02/03")}));
}

TEST(Outline, AnEmptyBandTakesThePlaceOfWhatFollowsIt)
{
    OutlinedReport r(2);
    Band& header = r.report.band(QStringLiteral("speciesHeader"));
    header.components.clear();
    // With no components and height 0 the band draws nothing. Its entry takes the position of the
    // first thing printed after it.
    header.height = 0;
    const Document doc = produce(r.report);
    // Takes the first "Bovino" entry, which belongs to the first day.
    const auto species = std::find_if(doc.outline.begin(), doc.outline.end(),
                                      [](const OutlineNode& n) { return n.text == QStringLiteral("Bovino"); });
    ASSERT_NE(species, doc.outline.end());
    // The species' first detail line.
    const auto line = findText(doc.pages[static_cast<std::size_t>(species->page)], QStringLiteral("peça 1"));
    ASSERT_TRUE(line);
    // The entry's top equals the top of the first detail line on the same page.
    EXPECT_DOUBLE_EQ(line->rect.top(), species->top);
}

TEST(Outline, AReportWithoutEntriesHasNone)
{
    OutlinedReport r(2);
    // Clearing the outline settings of each band that had one leaves nothing to build an entry
    // from.
    for (const QString& band : {QStringLiteral("dayHeader"), QStringLiteral("speciesHeader"),
                                QStringLiteral("purchasesTitle")})
        r.report.band(band).outline = {};
    // The summary subreport's title is reached through findSubreport, not through band.
    r.report.findSubreport(QStringLiteral("summary"))->body.title.outline = {};
    EXPECT_TRUE(produce(r.report).outline.empty());
}

// ------------------------------------------------------------------ progress and cancel

TEST(Production, ReportsEachPageAsItStarts)
{
    OutlinedReport r(4);
    std::vector<int> pages;
    ProduceOptions options;
    // Called with the one-based number of each page as that page starts.
    options.progress = [&](int n) { pages.push_back(n); };
    const Document doc = produce(r.report, options);
    ASSERT_EQ(static_cast<int>(pages.size()), doc.pageCount());
    // Numbers arrive as 1, 2, 3 and so on, with no repeats or gaps.
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], static_cast<int>(i) + 1);
}

TEST(Production, StopsBetweenBandsWhenCancelledAndALaterRunIsWhole)
{
    OutlinedReport r(4);
    // Produced first, as the reference that the run after cancellation must match.
    const Document whole = produce(r.report);
    int asked = 0;
    int pagesWhenCancelled = 0;
    ProduceOptions options;
    // Keeps the number of the latest page started, which the cancel test reads.
    options.progress = [&](int n) { pagesWhenCancelled = n; };
    // Cancelled once the second page has started.
    options.cancelled = [&] {
        ++asked;
        // Polled repeatedly. It returns true only once progress has reported page 2.
        return pagesWhenCancelled >= 2;
    };
    EXPECT_THROW(produce(r.report, options), Cancelled);
    // Page 3 never started: the run stopped while on page 2.
    EXPECT_EQ(pagesWhenCancelled, 2);
    // More than ten polls show that cancellation is checked between bands, not once per page.
    EXPECT_GT(asked, 10);

    // Nothing of the stopped run stays behind in the definition or its sums.
    const Document again = produce(r.report);
    ASSERT_EQ(again.pageCount(), whole.pageCount());
    for (int p = 0; p < whole.pageCount(); ++p)
        EXPECT_EQ(stringsOf(again.pages[static_cast<std::size_t>(p)]),
                  stringsOf(whole.pages[static_cast<std::size_t>(p)]));
    // The outline matches the reference as well as the page texts, so no entries or sums carry
    // over from the stopped run.
    EXPECT_EQ(again.outline, whole.outline);
}

TEST(Production, ACancelledRunIsNotAFailure)
{
    // Callers that report failures catch Error; a cancelled run must pass them.
    OutlinedReport r(1);
    ProduceOptions options;
    // Returns true at the first poll, so the run stops before it finishes.
    options.cancelled = [] { return true; };
    // Error is caught first. If Cancelled were caught as Error, the first handler would take it
    // and the test would fail. Only the Cancelled handler lets the test pass.
    try {
        produce(r.report, options);
        FAIL() << "the run went on";
    } catch (const Error&) {
        FAIL() << "a cancelled run reported as a failure";
    } catch (const Cancelled&) {
    }
}

} // namespace
