// The EST024 layout as the engine records it: what is printed where, in which
// font and format, and which rules ran, over rows held in memory.

#include "LayoutFixture.h"

#include "report/Fonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace quarters;
using namespace quarters::test;

namespace {

// The two days are consecutive. Their dd/mm/yyyy texts, 04/03/2024 and 05/03/2024, are what the
// tests look for on the pages.
const QDate kDay1{2024, 3, 4};
const QDate kDay2{2024, 3, 5};

// A day with one species and two piece types, the figures on the first row
// only as the data set gives them.
std::vector<MainRow> oneSpecies(QDate day, int especie, const QString& name, double scale = 1.0)
{
    MainRow traseiro;
    traseiro.day = day;
    traseiro.especie = especie;
    traseiro.descricaoEspecie = name;
    // scale multiplies every figure. With scale 10 the species' production count becomes (18 + 16)
    // * 10 = 340, and with 100 it becomes 3.400.
    traseiro.cab = 10 * scale;
    traseiro.abate = 20 * scale;
    traseiro.naoQuarteado = 2 * scale;
    traseiro.qtdeProducao = 18 * scale;
    traseiro.pesoProducao = 1500.5 * scale;
    traseiro.qtdeExpedido = 8 * scale;
    traseiro.pesoExpedido = 700.25 * scale;
    traseiro.qtdeDesossa = 4 * scale;
    traseiro.pesoDesossa = 300 * scale;
    traseiro.quebra = -3.5 * scale;
    traseiro.saldoQtde = 6 * scale;
    traseiro.saldoPeso = 496.75 * scale;
    // The second row has no species name, head count or slaughter figures, so it prints as a piece
    // line under the first.
    MainRow dianteiro;
    dianteiro.day = day;
    dianteiro.especie = especie;
    dianteiro.peca = QStringLiteral("Dianteiro");
    dianteiro.qtdeProducao = 16 * scale;
    dianteiro.pesoProducao = 1200 * scale;
    dianteiro.saldoQtde = 16 * scale;
    dianteiro.saldoPeso = 1200 * scale;
    return {traseiro, dianteiro};
}

// Parts are appended in the given order, and the tests use that order to set days and companies
// one after another.
std::vector<MainRow> concat(std::vector<std::vector<MainRow>> parts)
{
    std::vector<MainRow> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every purchase has origin 501 and the same partner name, and its description is "Quarto " plus
// the product code. Its balance starts equal to the received quantity and weight.
PurchaseRow purchase(const QString& produto, const QString& id, double qtde, double peso)
{
    PurchaseRow r;
    r.produto = produto;
    r.descricao = QStringLiteral("Quarto ") + produto;
    r.id = id;
    r.entidade = 501;
    r.razao = QStringLiteral("Frigorífico Boa Vista");
    r.qtdeCompra = qtde;
    r.pesoCompra = peso;
    r.saldoQtde = qtde;
    r.saldoPeso = peso;
    return r;
}

// ------------------------------------------------------------------ page

TEST(Page, A4LandscapeWithHeaderAndFooterOnEveryPage)
{
    // Sixty species of two rows each in one day give 120 detail lines plus footers, enough for at
    // least three pages.
    LayoutFixture f;
    Filters filters;
    filters.linha = QStringLiteral("3 - Abate Bovinos");
    std::vector<MainRow> rows;
    for (int i = 0; i < 60; ++i)  // a few pages of one day
        for (const MainRow& r : oneSpecies(kDay1, i + 1, QStringLiteral("Espécie %1").arg(i + 1)))
            rows.push_back(r);
    f.setMain(rows, filters);
    const report::Document doc = f.produce();
    ASSERT_GE(doc.pageCount(), 3);
    EXPECT_EQ(doc.paperSize, QSizeF(297, 210));
    EXPECT_EQ(doc.orientation, report::Orientation::Landscape);

    // Header and footer are checked on every page, not just the first.
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const report::Page& page = doc.pages[static_cast<std::size_t>(p)];
        const auto title = findText(page, QStringLiteral("Movimentação de Peças Quarteadas"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->align, report::Align::Right);
        // The title's right edge sits 1.5 mm inside the right margin of the 297 mm wide sheet.
        EXPECT_NEAR(title->rect.right(), 297 - kMargin - 1.5, 1e-9);
        EXPECT_EQ(doc.fonts[static_cast<std::size_t>(title->font)], (report::Font{QStringLiteral("Arial"), 14, true, false}));

        // Filters: caption then value on the same line.
        const struct {
            // Only the line filter is set here; the dates are those the fixture supplies by
            // default.
            QString caption, value;
        } filtersShown[] = {{QStringLiteral("Linha Produção:"), QStringLiteral("3 - Abate Bovinos")},
                            {QStringLiteral("Data Base Produção:"), QStringLiteral("10/03/2024")},
                            {QStringLiteral("Data Abate:"), QStringLiteral("04/03/2024")},
                            {QStringLiteral("Data Base Consumo:"), QStringLiteral("12/03/2024")}};
        for (const auto& shown : filtersShown) {
            const auto caption = findText(page, shown.caption);
            ASSERT_TRUE(caption) << shown.caption.toStdString();
            EXPECT_EQ(caption->align, report::Align::Right);
            EXPECT_TRUE(doc.fonts[static_cast<std::size_t>(caption->font)].italic);
            bool found = false;
            // The value must be on the caption's line and start at or right of the caption's right
            // edge.
            for (const TextCommand& t : lineOf(page, *caption))
                if (t.text == shown.value && t.rect.left() >= caption->rect.right())
                    found = true;
            EXPECT_TRUE(found) << shown.caption.toStdString();
        }
        const auto de = findText(page, QStringLiteral("Data Abate:"));
        const auto line = lineOf(page, *de);
        // The slaughter filter is a range: first date, "à", then second date, all to the left of x
        // = 120 mm.
        QStringList range;
        for (const TextCommand& t : line)
            if (t.rect.left() > de->rect.right() && t.rect.left() < 120)
                range << t.text;
        EXPECT_EQ(range, (QStringList{QStringLiteral("04/03/2024"), QStringLiteral("à"), QStringLiteral("05/03/2024")}));

        // "EST024" in the grey box, the box drawn first.
        const auto est = findText(page, QStringLiteral("EST024"));
        ASSERT_TRUE(est);
        // The grey box is any kGrey rectangle containing the centre of "EST024".
        bool greyBox = false;
        for (const report::Command& c : page.commands)
            if (const auto* r = std::get_if<report::RectCommand>(&c))
                if (r->fill == kGrey && r->rect.contains(est->rect.center()))
                    greyBox = true;
        EXPECT_TRUE(greyBox);

        // Footer.
        EXPECT_TRUE(findText(page, QStringLiteral("BREVANTO Software")));
        const auto user = findText(page, QStringLiteral("Usuário:"));
        ASSERT_TRUE(user);
        EXPECT_EQ(cell(lineOf(page, *user), {user->rect.right() - kMargin, 200}), QStringLiteral("ORVEX"));
        const auto emissao = findText(page, QStringLiteral("Emissão:"));
        ASSERT_TRUE(emissao);
        EXPECT_EQ(cell(lineOf(page, *emissao), {emissao->rect.right() - kMargin, 240}), QStringLiteral("05/03/2024 7:05"));
        // "Pag.:" and the page number, right-aligned at the margin; no page count.
        const auto pag = findText(page, QStringLiteral("Pag.:"));
        ASSERT_TRUE(pag);
        // 190 mm is near the bottom of the 210 mm high landscape sheet.
        EXPECT_GT(pag->rect.top(), 190);  // at the bottom of the sheet
        const auto footerLine = lineOf(page, *pag);
        // The last text on the footer line is the page number, counted from 1.
        ASSERT_EQ(footerLine.back().text, QString::number(p + 1));
        EXPECT_EQ(footerLine.back().align, report::Align::Right);
        EXPECT_NEAR(footerLine.back().rect.right(), 297 - kMargin, 1e-9);
    }
}

TEST(Page, CaptionsAreFixedPortugueseTexts)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    f.purchasesByDay[kDay1] = {purchase(QStringLiteral("101"), QStringLiteral("REC-7"), 4, 320)};
    f.report->setSummariesVisible(true);
    f.setResumo({ResumoRow{1, QStringLiteral("Bovino"), 10, 20}});
    f.setResumoCompras({purchase(QStringLiteral("101"), {}, 4, 320)});
    // The strings of all pages are gathered, so a caption only has to appear somewhere in the
    // document.
    const QStringList all = allStrings(f.produce());
    for (const char* caption :
         {"Abate:", "Rastreabilidade:", "Abate", "Quartos", "Cab", "Carcaças", "Saldo Carcaças", "Produção", "Expedido",
          "Desossado", "Ajuste", "Saldo", "Qde", "KG", "Total Abate", "Recepção / Transferência / Devolução / Reprocesso",
          "Produto", "Descrição", "ID", "Origem", "Total", "Resumo"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(caption))) << caption;
}

TEST(Page, CaptionsFitTheirColumns)
{
    // The designed page: a heading no wider than its box, a filter caption
    // not running into its value or past the left margin.
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    f.purchasesByDay[kDay1] = {purchase(QStringLiteral("101"), QStringLiteral("REC-7"), 4, 320)};
    // The "E" setting makes the wider "Produção(Peso Estimado)" heading print, the widest case to
    // fit.
    f.gerarEstoqueAbate = dbaccess::Value::fromText("E");
    const report::Document doc = f.produce();
    // Substitutions are registered before any text is measured, so the metrics below use the
    // report's font mapping.
    report::registerFontSubstitutions();
    for (const TextCommand& t : textsOf(doc.pages[0])) {
        const QFontMetricsF metrics(doc.qfont(t.font));
        // Point-size fonts measured at 72 dpi: 1 pixel is 1 pt.
        const double width = report::pointsToMm(metrics.horizontalAdvance(t.text) * 72.0 / metrics.fontDpi());
        SCOPED_TRACE(t.text.toStdString());
        // A left-aligned text starts at its rect's left edge. Otherwise it is taken to start at
        // the right edge minus its measured width, and it must not begin more than 0.01 mm inside
        // the left margin.
        EXPECT_GE(t.rect.left() + (t.align == report::Align::Left ? 0 : t.rect.width() - width), kMargin - 0.01);
        // Texts of one or two characters and those beginning with a digit skip the width check.
        // The others may exceed their box by at most 0.3 mm.
        if (t.text.size() > 2 && !t.text.front().isDigit()) {  // figures may run over, as designed
            EXPECT_LE(width, t.rect.width() + 0.3);
        }
        // Nothing of the designed page needs cutting or narrowing to stay in its field.
        EXPECT_EQ(t.overflow, report::Overflow::None);
    }
}

TEST(Page, LongTextsStayInTheirColumns)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    // The description and partner name are too long for their columns, while the six-digit receipt
    // fits its own.
    PurchaseRow longOne = purchase(QStringLiteral("101"), QStringLiteral("120045"), 4, 320);
    longOne.descricao = QStringLiteral("TRASEIRO C/ PONTA DE AGULHA BOVINO MACHO");
    longOne.razao = QStringLiteral("FRIGORÍFICO E COMÉRCIO DE CARNES BOA VISTA DO SUL LTDA");
    f.purchasesByDay[kDay1] = {longOne};
    const report::Document doc = f.produce();
    const auto description = findText(doc.pages[0], longOne.descricao);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->overflow, report::Overflow::Clip);
    // The clipped description must end at the start of the ID column, within 0.01 mm.
    EXPECT_LE(description->rect.right(), kMargin + kDescricao.x1 + 0.01) << "cut before the ID column";
    const auto receipt = findText(doc.pages[0], QStringLiteral("120045"));
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->overflow, report::Overflow::None);
    const auto supplier = findText(doc.pages[0], longOne.razao);
    ASSERT_TRUE(supplier.has_value());
    EXPECT_EQ(supplier->overflow, report::Overflow::Clip);
    EXPECT_LE(supplier->rect.right(), kMargin + kRazao.x1 + 0.01);
}

// ------------------------------------------------------------------ rules

struct CaptionCase {
    // value is what the GERAR_ESTOQUE_ABATE setting returns, and caption is the production heading
    // expected from it.
    const char* name;
    dbaccess::Value value;
    QString caption;
};

class ProductionCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ProductionCaption, FollowsTheConfigurationOnBothHeadings)
{
    LayoutFixture f;
    // Two days give two day headings; with the summaries shown, the summary title makes a third.
    f.setMain(concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")), oneSpecies(kDay2, 1, QStringLiteral("Bovino"))}));
    f.report->setSummariesVisible(true);
    f.setResumo({ResumoRow{1, QStringLiteral("Bovino"), 10, 20}});
    f.gerarEstoqueAbate = GetParam().value;
    const report::Document doc = f.produce();
    // The setting is read once per run, under exactly this name.
    EXPECT_EQ(f.configNames, std::vector<std::string>{"GERAR_ESTOQUE_ABATE"});
    // Two day headers and the summary's title.
    EXPECT_EQ(countOf(doc, GetParam().caption), 3);
    // Whichever caption is chosen, the other one must never appear.
    const QString other = GetParam().caption == kProducao ? kProducaoPesoEstimado : kProducao;
    EXPECT_EQ(countOf(doc, other), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProductionCaption,
    ::testing::Values(CaptionCase{"E", dbaccess::Value::fromText("E"), QStringLiteral("Produção(Peso Estimado)")},
                      CaptionCase{"Null", dbaccess::Value::null(), QStringLiteral("Produção")},
                      CaptionCase{"Empty", dbaccess::Value::fromText(""), QStringLiteral("Produção")},
                      CaptionCase{"OtherText", dbaccess::Value::fromText("N"), QStringLiteral("Produção")},
                      CaptionCase{"LowerCase", dbaccess::Value::fromText("e"), QStringLiteral("Produção")},
                      CaptionCase{"TrailingBlank", dbaccess::Value::fromText("E "), QStringLiteral("Produção")},
                      CaptionCase{"Number", dbaccess::Value::fromFloat(1), QStringLiteral("Produção")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductionCaptionRule, IsSetAgainAtEveryRun)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    f.gerarEstoqueAbate = dbaccess::Value::fromText("E");
    EXPECT_EQ(countOf(f.produce(), kProducaoPesoEstimado), 1);
    // The second run must drop the caption chosen by the first.
    f.gerarEstoqueAbate = dbaccess::Value::null();
    const report::Document second = f.produce();
    EXPECT_EQ(countOf(second, kProducaoPesoEstimado), 0);
    EXPECT_EQ(countOf(second, kProducao), 1);
}

TEST(Logo, FetchedOnceAndKeptForLaterRuns)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    QImage logo(120, 64, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    f.logo = logo;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const report::Document doc = f.produce();
        // The count stays 1 over three runs because the image fetched on the first run is reused.
        EXPECT_EQ(f.logoCalls, 1);
        const report::Page& page = doc.pages[0];
        const report::ImageCommand* image = nullptr;
        for (const report::Command& c : page.commands)
            if (const auto* i = std::get_if<report::ImageCommand>(&c))
                image = i;
        ASSERT_TRUE(image);
        // 120 x 64 px stretched into 31 x 16.4 mm keeping proportions: the height limits.
        EXPECT_NEAR(image->rect.left(), kMargin, 1e-9);
        EXPECT_NEAR(image->rect.top(), kMargin, 1e-9);
        EXPECT_NEAR(image->rect.height(), 16.4, 1e-9);
        // The height limits the fit: 16.4 * 120 / 64 = 30.75 mm wide, just inside the 31 mm box.
        EXPECT_NEAR(image->rect.width(), 16.4 * 120 / 64, 1e-9);
        EXPECT_EQ(image->image.pixelColor(0, 0), QColor(Qt::blue));
        // After the first run the fixture offers no logo, yet later runs still draw the blue image
        // they kept.
        f.logo = std::nullopt;  // a later change of company is not seen
    }
}

TEST(Logo, AFailedOrMissingLogoIsNotAskedAgainAndLeavesTheAreaEmpty)
{
    // throws makes the fetch throw; otherwise the fixture has no image to give.
    for (bool throws : {true, false}) {
        SCOPED_TRACE(throws);
        LayoutFixture f;
        f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
        f.logoThrows = throws;
        for (int run = 0; run < 2; ++run) {
            const report::Document doc = f.produce();
            for (const report::Command& c : doc.pages[0].commands)
                EXPECT_FALSE(std::holds_alternative<report::ImageCommand>(c));
            EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("Bovino")));
        }
        // A failed or empty fetch is not retried on the second run.
        EXPECT_EQ(f.logoCalls, 1);
    }
}

TEST(Logo, AHiddenImageIsNotFetched)
{
    LayoutFixture f;
    // While the image is hidden produce does not fetch it. Once visible again, the next run
    // fetches it.
    f.report->ppRelatorio.setVisible(kImageLogo, false);
    f.produce();
    EXPECT_EQ(f.logoCalls, 0);
    EXPECT_FALSE(f.report->logoLoaded());
    f.report->ppRelatorio.setVisible(kImageLogo, true);
    f.produce();
    EXPECT_EQ(f.logoCalls, 1);
}

TEST(RuleErrors, StopTheRun)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    // The day footer's beforePrint handler must exist, because it is the rule made to fail next.
    report::Band* footer = f.report->ppRelatorio.findBand(kDayFooterBand);
    ASSERT_TRUE(footer && footer->beforePrint);
    // A failing reopening of the day's list.
    ReportSources failing;
    // The throwing reopen must come out of produce as std::runtime_error, not be swallowed.
    failing.openPurchasesOfDay = [](dbaccess::DateTime, double, dbaccess::DateTime) -> bool {
        throw std::runtime_error("ORA-00942: table or view does not exist");
    };
    // This report is built directly from the failing sources, with its two inputs set by hand.
    QuartersReport r(failing);
    r.ppRelatorio.setInput(kInputRelatorio, mainCursor(oneSpecies(kDay1, 1, QStringLiteral("Bovino"))));
    r.ppRelatorio.setInput(kInputRecepcaoCompra, purchaseCursor({}));
    EXPECT_THROW(r.produce(), std::runtime_error);
    // A failing configuration read.
    ReportSources badConfig;
    badConfig.valorConfiguracao = [](const std::string&) -> dbaccess::Value {
        throw std::runtime_error("ORA-00904: invalid identifier");
    };
    QuartersReport r2(badConfig);
    // Even with no main rows the run reads the setting, and that read's failure stops it.
    r2.ppRelatorio.setInput(kInputRelatorio, mainCursor({}));
    EXPECT_THROW(r2.produce(), std::runtime_error);
}

// ------------------------------------------------------------------ purchase list of the day

TEST(PurchaseList, ReopenedForEachDayWithItsCompanyAndTheConsumptionDate)
{
    LayoutFixture f;
    // Company breaking: company 1 has days 1 and 2, company 2 days 2 and 3;
    // day 2 of both companies forms one group, queried for its last row's company.
    const QDate day3 = kDay2.addDays(1);
    std::vector<MainRow> rows = concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")),
                                        oneSpecies(kDay2, 1, QStringLiteral("Bovino")),
                                        oneSpecies(kDay2, 1, QStringLiteral("Bovino")), oneSpecies(day3, 1, QStringLiteral("Bovino"))});
    // The first four rows, day 1 and the first copy of day 2, belong to company 1; the rest belong
    // to company 2.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].empresa = i < 4 ? 1.0 : 2.0;
    f.setMain(rows);
    f.report->setDataBaseConsumo(dbaccess::toDateTime({2024, 3, 20}));
    f.produce();
    // Day 2 of both companies makes one group, so there are three calls and not four.
    ASSERT_EQ(f.purchaseCalls.size(), 3u);
    const QDate consumo(2024, 3, 20);
    EXPECT_EQ(f.purchaseCalls[0].day, kDay1);
    EXPECT_EQ(f.purchaseCalls[0].empresa, 1.0);
    EXPECT_EQ(f.purchaseCalls[1].day, kDay2);
    EXPECT_EQ(f.purchaseCalls[1].empresa, 2.0);
    EXPECT_EQ(f.purchaseCalls[2].day, day3);
    EXPECT_EQ(f.purchaseCalls[2].empresa, 2.0);
    // Every call gets the consumption date set on the report.
    for (const PurchaseCall& c : f.purchaseCalls)
        EXPECT_EQ(c.consumo, consumo);

    // Without company breaking the company is empty: all companies.
    LayoutFixture g;
    g.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    g.produce();
    ASSERT_EQ(g.purchaseCalls.size(), 1u);
    // Rows with no company give 0.0, which stands for all companies.
    EXPECT_EQ(g.purchaseCalls[0].empresa, 0.0);
}

TEST(PurchaseList, PrintedUnderTotalAbateOnlyOnDaysWithPurchases)
{
    LayoutFixture f;
    f.setMain(concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")), oneSpecies(kDay2, 1, QStringLiteral("Bovino"))}));
    PurchaseRow a1 = purchase(QStringLiteral("101"), QStringLiteral("REC-7"), 4, 320.5);
    // a2 shares product 101 with a1 and differs in receipt, partner and origin.
    PurchaseRow a2 = purchase(QStringLiteral("101"), QStringLiteral("DEV-3"), 2, 150);
    a2.razao = QStringLiteral("Açougue Central");
    a2.entidade = 77;
    PurchaseRow b1 = purchase(QStringLiteral("202"), QStringLiteral("REC-8"), 1, 80);
    f.purchasesByDay[kDay2] = {a1, a2, b1};
    const report::Document doc = f.produce();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];

    // One list, for day 2, below day 2's "Total Abate" and above nothing of day 1.
    const QString heading = QStringLiteral("Recepção / Transferência / Devolução / Reprocesso");
    EXPECT_EQ(countOf(doc, heading), 1);
    const auto totals = linesCaptioned(doc, QStringLiteral("Total Abate"));
    // There is one "Total Abate" line per day, in day order.
    ASSERT_EQ(totals.size(), 2u);
    const double listTop = findText(page, heading)->rect.top();
    // The list lies below day 2's total, and day 1's total lies above it.
    EXPECT_GT(listTop, totals[1][0].rect.top());
    EXPECT_LT(totals[0][0].rect.top(), listTop);
    // Directly under: the empty strip and nothing else between them.
    EXPECT_LT(listTop - totals[1][0].rect.bottom(), 10.0);

    // Detail lines: product code and name only when they change.
    const auto rec7 = lineOf(page, *findText(page, QStringLiteral("REC-7")));
    EXPECT_EQ(cell(rec7, kProduto), QStringLiteral("101"));
    EXPECT_EQ(cell(rec7, kDescricao), QStringLiteral("Quarto 101"));
    EXPECT_EQ(cell(rec7, kOrigem), QStringLiteral("501"));
    EXPECT_EQ(cell(rec7, kRazao), QStringLiteral("Frigorífico Boa Vista"));
    EXPECT_EQ(cell(rec7, kQtdeCompra), QStringLiteral("4"));
    EXPECT_EQ(cell(rec7, kPesoCompra), QStringLiteral("320,5"));
    const auto dev3 = lineOf(page, *findText(page, QStringLiteral("DEV-3")));
    // A repeated product leaves its code and description blank.
    EXPECT_EQ(cell(dev3, kProduto), QString());
    EXPECT_EQ(cell(dev3, kDescricao), QString());
    EXPECT_EQ(cell(dev3, kRazao), QStringLiteral("Açougue Central"));
    const auto rec8 = lineOf(page, *findText(page, QStringLiteral("REC-8")));
    EXPECT_EQ(cell(rec8, kProduto), QStringLiteral("202"));

    // Product subtotals after each product, then the day's "Total".
    std::vector<QString> receivedColumn;
    for (const TextCommand& t : textsOf(page))
        if (t.rect.top() > listTop && cell({t}, kPesoCompra) == t.text && t.text != QStringLiteral("KG"))
            receivedColumn.push_back(t.text);
    EXPECT_EQ(receivedColumn, (std::vector<QString>{QStringLiteral("320,5"), QStringLiteral("150,0"),
                                                    QStringLiteral("470,5"), QStringLiteral("80,0"),
                                                    QStringLiteral("80,0"), QStringLiteral("550,5")}));
    const auto total = linesCaptioned(doc, QStringLiteral("Total"));
    ASSERT_EQ(total.size(), 1u);
    // The day total quantity is 4 + 2 + 1 = 7, printed in bold.
    EXPECT_EQ(cell(total[0], kQtdeCompra), QStringLiteral("7"));
    EXPECT_TRUE(doc.fonts[static_cast<std::size_t>(total[0][0].font)].bold);
}

TEST(PurchaseList, TheListOfOneDayIsNotShownUnderTheNextDay)
{
    LayoutFixture f;
    f.setMain(concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")), oneSpecies(kDay2, 1, QStringLiteral("Bovino"))}));
    f.purchasesByDay[kDay1] = {purchase(QStringLiteral("101"), QStringLiteral("REC-7"), 4, 320)};
    const report::Document doc = f.produce();
    // Day 1's list prints once, with one "Total", and it sits above day 2's "Abate:" header.
    EXPECT_EQ(countOf(doc, QStringLiteral("REC-7")), 1);
    EXPECT_EQ(countOf(doc, QStringLiteral("Total")), 1);
    const report::Page& page = doc.pages[0];
    const auto days = linesCaptioned(doc, QStringLiteral("Abate:"));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_LT(findText(page, QStringLiteral("REC-7"))->rect.top(), days[1][0].rect.top());
}

// ------------------------------------------------------------------ zeros

TEST(Zeros, BlankInMovementLinesAndTotalsPrintedInPurchaseLists)
{
    LayoutFixture f;
    // A species with nothing shipped, deboned or adjusted.
    std::vector<MainRow> rows = oneSpecies(kDay1, 1, QStringLiteral("Bovino"));
    for (MainRow& r : rows) {
        // With nothing shipped, deboned or adjusted, the balance equals production.
        r.qtdeExpedido = r.pesoExpedido = r.qtdeDesossa = r.pesoDesossa = r.quebra = 0;
        r.saldoQtde = r.qtdeProducao;
        r.saldoPeso = r.pesoProducao;
    }
    rows[0].naoQuarteado = 0;
    // The copied first row loses its species name, becomes piece "PA" and has all its figures
    // zeroed.
    rows.push_back(rows[0]);  // a third piece type with no figures at all
    rows.back().descricaoEspecie.clear();
    rows.back().peca = QStringLiteral("PA");
    rows.back().cab = rows.back().abate = rows.back().qtdeProducao = rows.back().pesoProducao = 0;
    rows.back().saldoQtde = rows.back().saldoPeso = 0;
    f.setMain(concat({rows, oneSpecies(kDay2, 1, QStringLiteral("Bovino"))}));
    f.report->setSummariesVisible(true);
    ResumoRow resumo{1, QStringLiteral("Bovino"), 10, 20};
    resumo.qtdeProducao = 5;
    f.setResumo({resumo});
    // A purchase with nothing received but a return shipped: zeros print.
    PurchaseRow p = purchase(QStringLiteral("101"), QStringLiteral("REC-7"), 0, 0);
    p.saldoQtde = p.saldoPeso = 0;
    f.purchasesByDay[kDay1] = {p};
    f.setResumoCompras({p});
    const report::Document doc = f.produce();
    const report::Page& page = doc.pages[0];

    const auto pa = lineOf(page, *findText(page, QStringLiteral("PA")));
    // A line of zeros prints only its piece name, so the line holds a single text.
    EXPECT_EQ(pa.size(), 1u) << "only the piece name prints on a line of zeros";
    const auto traseiro = lineOf(page, *findText(page, QStringLiteral("Traseiro")));
    for (Col c : {kSaldoCarcacas, kQtdeExpedido, kPesoExpedido, kQtdeDesossa, kPesoDesossa, kQuebra})
        EXPECT_EQ(cell(traseiro, c), QString()) << c.x0;

    // Day 1's "Total Abate" leaves its zero sums blank.
    const auto dayTotal = linesCaptioned(doc, QStringLiteral("Total Abate"))[0];
    EXPECT_EQ(cell(dayTotal, kQtdeExpedido), QString());
    EXPECT_EQ(cell(dayTotal, kQuebra), QString());
    EXPECT_EQ(cell(dayTotal, kSaldoCarcacas), QString());
    // Production is 18 + 16 + 0 = 34, while the zero sums stay blank.
    EXPECT_EQ(cell(dayTotal, kQtdeProducao), QStringLiteral("34"));

    // The summary's detail and totals too.
    const auto summaryTotal = linesCaptioned(doc, QStringLiteral("Total Abate")).back();
    // The summary row has a production count of 5 but no weight, so the weight cell is blank.
    EXPECT_EQ(cell(summaryTotal, kQtdeProducao), QStringLiteral("5"));
    EXPECT_EQ(cell(summaryTotal, kPesoProducao), QString());
    EXPECT_EQ(cell(summaryTotal, kQtdeExpedido), QString());

    // The purchase lists: received quantity and weight blank, the rest as zeros,
    // in the detail line, the product subtotal and the "Total".
    const auto rec = lineOf(page, *findText(page, QStringLiteral("REC-7")));
    // On the purchase line, received quantity and weight are blank while shipped and balance print
    // as zeros.
    EXPECT_EQ(cell(rec, kQtdeCompra), QString());
    EXPECT_EQ(cell(rec, kPesoCompra), QString());
    EXPECT_EQ(cell(rec, kQtdeExpedido), QStringLiteral("0"));
    EXPECT_EQ(cell(rec, kPesoExpedido), QStringLiteral("0,0"));
    EXPECT_EQ(cell(rec, kSaldoPeso), QStringLiteral("0,0"));
    // Returns the line of the first "0" in the shipped-quantity column more than 1 mm below
    // belowTop, or an empty line if none is found.
    const auto subtotal = [&](double belowTop) {
        std::vector<TextCommand> line;
        for (const TextCommand& t : textsOf(page))
            if (t.rect.top() > belowTop + 1 && t.text == QStringLiteral("0") && cell({t}, kQtdeExpedido) == t.text)
                return lineOf(page, t);
        return line;
    };
    const auto productLine = subtotal(rec[0].rect.top());
    ASSERT_FALSE(productLine.empty());
    EXPECT_EQ(cell(productLine, kQtdeCompra), QString());
    EXPECT_EQ(cell(productLine, kQuebra), QStringLiteral("0,0"));
    const auto totals = linesCaptioned(doc, QStringLiteral("Total"));
    // One "Total" belongs to the day's list and one to the purchase summary; both print their
    // zeros.
    ASSERT_EQ(totals.size(), 2u);  // the day's list and the purchase summary
    for (const auto& t : totals) {
        EXPECT_EQ(cell(t, kQtdeCompra), QStringLiteral("0"));
        EXPECT_EQ(cell(t, kPesoCompra), QStringLiteral("0,0"));
        EXPECT_EQ(cell(t, kSaldoPeso), QStringLiteral("0,0"));
    }
}

// ------------------------------------------------------------------ totals

TEST(Totals, SpeciesAndDayTotalsRestartAndTheSummaryCoversAll)
{
    LayoutFixture f;
    // Bovino on day 1 at scale 1, Bubalino on day 1 at scale 10, Bovino on day 2 at scale 100.
    f.setMain(concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")), oneSpecies(kDay1, 2, QStringLiteral("Bubalino"), 10),
                      oneSpecies(kDay2, 1, QStringLiteral("Bovino"), 100)}));
    f.report->setSummariesVisible(true);
    ResumoRow a{1, QStringLiteral("Bovino"), 1010, 2020};
    a.qtdeProducao = 1818;
    a.naoQuarteado = 7;
    ResumoRow a2{1, {}, 0, 0};
    a2.peca = QStringLiteral("Dianteiro");
    a2.qtdeProducao = 1616;
    a2.naoQuarteado = 7;  // repeated: not printed again, but summed
    ResumoRow b{2, QStringLiteral("Bubalino"), 100, 200};
    b.qtdeProducao = 180;
    f.setResumo({a, a2, b});
    const report::Document doc = f.produce();

    // Species footers: the production cell's sum per species within the day.
    QStringList speciesTotals;
    for (const report::Page& p : doc.pages)
        for (const TextCommand& t : textsOf(p))
            if (doc.fonts[static_cast<std::size_t>(t.font)].bold && cell({t}, kQtdeProducao) == t.text &&
                t.text.front().isDigit() && cell(lineOf(p, t), kPeca).isEmpty() &&
                cell(lineOf(p, t), kEspecie).isEmpty())
                speciesTotals << t.text;
    // Bovino day 1, Bubalino day 1, Bovino day 2, then the summary's two species.
    EXPECT_EQ(speciesTotals, (QStringList{QStringLiteral("34"), QStringLiteral("340"), QStringLiteral("3.400"),
                                          QStringLiteral("3.434"), QStringLiteral("180")}));

    const auto totals = linesCaptioned(doc, QStringLiteral("Total Abate"));
    ASSERT_EQ(totals.size(), 3u);
    // Day 1: both species. Day 2: only its own.
    EXPECT_EQ(cell(totals[0], kCab), QStringLiteral("110"));
    EXPECT_EQ(cell(totals[0], kCarcacas), QStringLiteral("220"));
    EXPECT_EQ(cell(totals[0], kSaldoCarcacas), QStringLiteral("22"));
    EXPECT_EQ(cell(totals[0], kQtdeProducao), QStringLiteral("374"));
    EXPECT_EQ(cell(totals[0], kPesoProducao), QStringLiteral("29.705,5"));
    EXPECT_EQ(cell(totals[0], kQuebra), QStringLiteral("-38,5"));
    // Day 2 at scale 100 counts only itself: 10 * 100 = 1.000 head.
    EXPECT_EQ(cell(totals[1], kCab), QStringLiteral("1.000"));
    EXPECT_EQ(cell(totals[1], kQtdeProducao), QStringLiteral("3.400"));
    // The summary's own columns: the whole range.
    EXPECT_EQ(cell(totals[2], kResumoCab), QStringLiteral("1.110"));
    EXPECT_EQ(cell(totals[2], kResumoSaldoCarcacas), QStringLiteral("14"));
    EXPECT_EQ(cell(totals[2], kQtdeProducao), QStringLiteral("3.614"));

    // The summary suppresses the repeated not-quartered count.
    const report::Page& last = doc.pages.back();
    const auto resumo = findText(last, QStringLiteral("Resumo"));
    ASSERT_TRUE(resumo);
    // Only one text exactly "7" may appear below the "Resumo" title.
    int sevens = 0;
    for (const TextCommand& t : textsOf(last))
        if (t.rect.top() > resumo->rect.top() && t.text == QStringLiteral("7"))
            ++sevens;
    EXPECT_EQ(sevens, 1);
}

TEST(Totals, GreyUnderTheBalanceColumns)
{
    LayoutFixture f;
    f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
    const report::Document doc = f.produce();
    const report::Page& page = doc.pages[0];
    // x is measured from the left margin; the point is tested against every kGrey rectangle on the
    // page.
    auto greyAt = [&](double x, double y) {
        for (const report::Command& c : page.commands)
            if (const auto* r = std::get_if<report::RectCommand>(&c))
                if (r->fill == kGrey && r->rect.contains(QPointF(x + kMargin, y)))
                    return true;
        return false;
    };
    const auto total = linesCaptioned(doc, QStringLiteral("Total Abate"))[0];
    const auto detail = lineOf(page, *findText(page, QStringLiteral("Traseiro")));
    for (const auto& line : {total, detail}) {
        const double y = line[0].rect.center().y();
        // The balance columns are grey at 117, 260 and 280 mm, and the movement columns at 160 and
        // 240 mm are not.
        EXPECT_TRUE(greyAt(117, y));
        EXPECT_TRUE(greyAt(260, y));
        EXPECT_TRUE(greyAt(280, y));
        EXPECT_FALSE(greyAt(160, y));
        EXPECT_FALSE(greyAt(240, y));
    }
    // Headings: black "Abate", red "Ajuste", grey "Saldo", white text on the dark boxes.
    auto fillUnder = [&](const QString& caption) {
        const auto t = findText(page, caption);
        QColor fill;
        for (const report::Command& c : page.commands)
            if (const auto* r = std::get_if<report::RectCommand>(&c))
                if (r->fill.isValid() && r->rect.contains(t->rect.center()))
                    fill = r->fill;
        return std::make_pair(fill, t->color);
    };
    EXPECT_EQ(fillUnder(QStringLiteral("Abate")), std::make_pair(QColor(Qt::black), QColor(Qt::white)));
    EXPECT_EQ(fillUnder(QStringLiteral("Ajuste")), std::make_pair(QColor(Qt::red), QColor(Qt::white)));
    EXPECT_EQ(fillUnder(QStringLiteral("Saldo")), std::make_pair(kGrey, QColor(Qt::black)));
    EXPECT_EQ(fillUnder(QStringLiteral("Saldo Carcaças")), std::make_pair(kGrey, QColor(Qt::black)));
}

// ------------------------------------------------------------------ formats

struct FormatCase {
    const char* locale;
    QString weight, count, negative;
};

class NumberFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormats, FollowTheUsersSeparators)
{
    LayoutFixture f;
    std::vector<MainRow> rows = oneSpecies(kDay1, 1, QStringLiteral("Bovino"));
    // The weight prints with one decimal, so 1234567,46 rounds to 1.234.567,5.
    rows[0].pesoProducao = 1234567.46;
    rows[0].qtdeProducao = 12345;
    rows[0].quebra = -1234.5;
    f.setMain(rows);
    const report::Document doc = f.produce(QString::fromLatin1(GetParam().locale));
    const report::Page& page = doc.pages[0];
    const auto line = lineOf(page, *findText(page, QStringLiteral("Traseiro")));
    EXPECT_EQ(cell(line, kPesoProducao), GetParam().weight);
    EXPECT_EQ(cell(line, kQtdeProducao), GetParam().count);
    EXPECT_EQ(cell(line, kQuebra), GetParam().negative);
    EXPECT_EQ(cell(line, kCab), QStringLiteral("10"));
    // The date keeps the same form in both locales.
    EXPECT_TRUE(findText(page, QStringLiteral("04/03/2024")));  // dates as dd/mm/yyyy whatever the locale
}

// Each locale's separators apply to weights, counts and negative values.
INSTANTIATE_TEST_SUITE_P(Locales, NumberFormats,
                         ::testing::Values(FormatCase{"pt_BR", QStringLiteral("1.234.567,5"), QStringLiteral("12.345"),
                                                      QStringLiteral("-1.234,5")},
                                           FormatCase{"en_US", QStringLiteral("1,234,567.5"), QStringLiteral("12,345"),
                                                      QStringLiteral("-1,234.5")}),
                         [](const auto& info) { return std::string(info.param.locale); });

// ------------------------------------------------------------------ request flags

TEST(Summaries, HiddenForOneDayAndPrintedOneBelowTheOtherForSeveral)
{
    for (bool several : {false, true}) {
        SCOPED_TRACE(several);
        LayoutFixture f;
        f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
        f.setResumo({ResumoRow{1, QStringLiteral("Bovino"), 10, 20}});
        f.setResumoCompras({purchase(QStringLiteral("909"), {}, 3, 210)});
        f.report->setSummariesVisible(several);
        const report::Document doc = f.produce();
        // A nonzero page means the text was printed somewhere in the document.
        EXPECT_EQ(pageOf(doc, QStringLiteral("Resumo")) != 0, several);
        EXPECT_EQ(pageOf(doc, QStringLiteral("909")) != 0, several);
        if (!several)
            continue;
        // "Resumo", its "Total Abate", then the purchase summary's headings and lines.
        const report::Page& page = doc.pages.back();
        const double resumo = findText(page, QStringLiteral("Resumo"))->rect.top();
        const double resumoTotal = linesCaptioned(doc, QStringLiteral("Total Abate")).back()[0].rect.top();
        const double purchases = findText(page, QStringLiteral("Recepção / Transferência / Devolução / Reprocesso"))->rect.top();
        const double product = findText(page, QStringLiteral("909"))->rect.top();
        EXPECT_LT(resumo, resumoTotal);
        EXPECT_LT(resumoTotal, purchases);
        EXPECT_LT(purchases, product);
        // The purchase summary has no receipt, origin or partner columns.
        const auto line = lineOf(page, *findText(page, QStringLiteral("909")));
        // The description fills the column from 13.8 to 146.6 mm, where the detail list had
        // separate receipt, origin and partner columns.
        EXPECT_EQ(cell(line, {13.8, 146.6}), QStringLiteral("Quarto 909"));
        EXPECT_FALSE(findText(page, QStringLiteral("Origem")));
    }
}

TEST(Traceability, LineShownOrLeftEmptyWithoutMovingTheHeadings)
{
    // The top of the "Cab" heading is recorded in both cases and must not move.
    double cabTop[2] = {0, 0};
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        LayoutFixture f;
        std::vector<MainRow> rows = oneSpecies(kDay1, 1, QStringLiteral("Bovino"));
        for (MainRow& r : rows) {
            // Every row carries the same traceability text, printed only when the line is shown.
            r.sif = QStringLiteral("1234") + QStringLiteral("04032024ØØØØ");
            r.empresa = 1.0;
        }
        f.setMain(rows);
        f.report->setTraceabilityVisible(shown);
        const report::Document doc = f.produce();
        EXPECT_EQ(pageOf(doc, QStringLiteral("Rastreabilidade:")) != 0, shown);
        EXPECT_EQ(pageOf(doc, QStringLiteral("123404032024ØØØØ")) != 0, shown);
        cabTop[shown] = findText(doc.pages[0], QStringLiteral("Cab"))->rect.top();
    }
    EXPECT_EQ(cabTop[0], cabTop[1]);
}

// ------------------------------------------------------------------ pages

TEST(Continuation, ADayGoesOnWithoutItsHeaderWhileThePurchaseHeadingsRepeat)
{
    LayoutFixture f;
    // Day 1 fills more than a page; day 2 has a purchase list of more than a page.
    std::vector<MainRow> rows;
    // Day 1 gets 20 species, or 40 lines. Day 2 gets 80 purchases, four per product from 100 to
    // 119.
    for (int s = 1; s <= 20; ++s)
        for (const MainRow& r : oneSpecies(kDay1, s, QStringLiteral("Espécie %1").arg(s)))
            rows.push_back(r);
    for (const MainRow& r : oneSpecies(kDay2, 1, QStringLiteral("Bovino")))
        rows.push_back(r);
    f.setMain(rows);
    std::vector<PurchaseRow> list;
    for (int i = 0; i < 80; ++i)
        list.push_back(purchase(QStringLiteral("%1").arg(100 + i / 4), QStringLiteral("REC-%1").arg(i), 1, 75));
    f.purchasesByDay[kDay2] = list;
    const report::Document doc = f.produce();
    ASSERT_GE(doc.pageCount(), 3);

    // Day 1's header once, on page 1; its rows go on to page 2 without it.
    EXPECT_EQ(countOf(doc, QStringLiteral("04/03/2024")) - doc.pageCount(), 1);  // the page headers show it too
    EXPECT_EQ(pageOf(doc, QStringLiteral("Espécie 20")), 2);
    const report::Page& second = doc.pages[1];
    const double firstOnSecond = findText(second, QStringLiteral("Espécie 20"))->rect.top();
    for (const TextCommand& t : textsOf(second))
        if (t.text == QStringLiteral("Cab") || t.text == QStringLiteral("Abate:")) {
            EXPECT_GT(t.rect.top(), firstOnSecond) << "day 1's header repeated";
        }

    // The purchase list of day 2 runs over a page; its headings open the continued page.
    const QString heading = QStringLiteral("Recepção / Transferência / Devolução / Reprocesso");
    const int listStart = pageOf(doc, QStringLiteral("REC-0"));
    const int listEnd = pageOf(doc, QStringLiteral("REC-79"));
    ASSERT_GT(listEnd, listStart);
    // On each page the list spans, its heading stands above every receipt line.
    for (int p = listStart; p <= listEnd; ++p) {
        const report::Page& page = doc.pages[static_cast<std::size_t>(p - 1)];
        const auto h = findText(page, heading);
        ASSERT_TRUE(h) << "page " << p;
        for (const TextCommand& t : textsOf(page))
            if (t.text.startsWith(QStringLiteral("REC-"))) {
                EXPECT_GT(t.rect.top(), h->rect.top());
            }
    }
    // No line lost or doubled, and each product's lines kept together.
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(countOf(doc, QStringLiteral("REC-%1").arg(i)), 1);
    // Product p holds REC-4p to REC-4p+3, and its first and last lines share a page.
    for (int product = 0; product < 20; ++product)
        EXPECT_EQ(pageOf(doc, QStringLiteral("REC-%1").arg(product * 4)),
                  pageOf(doc, QStringLiteral("REC-%1").arg(product * 4 + 3)));
    // Pages numbered in order.
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_TRUE(findText(doc.pages[static_cast<std::size_t>(p)], QString::number(p + 1)));
}

TEST(Printer, TheDialogSeesThePagesAndCancellingPrintsNothing)
{
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        LayoutFixture f;
        f.setMain(oneSpecies(kDay1, 1, QStringLiteral("Bovino")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        int offered = 0;
        // The dialog callback is given the printer and the page count. Its return value decides
        // whether anything is printed, and print returns the number of sheets printed.
        const int sheets = f.report->print(printer, [&](QPrinter&, int pageCount, int) {
            offered = pageCount;
            return accept;
        });
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(sheets, accept ? 1 : 0);
        // The PDF file exists only when the dialog was accepted.
        EXPECT_EQ(QFile::exists(path), accept);
        // The page layout is landscape whether the dialog was accepted or cancelled.
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }
}

// ------------------------------------------------------------------ outline

TEST(Outline, DaysWithTheirSpeciesAndPurchasesThenTheSummaries)
{
    LayoutFixture f;
    f.setMain(concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")), oneSpecies(kDay1, 2, QStringLiteral("Suíno")),
                      oneSpecies(kDay2, 1, QStringLiteral("Bovino"))}));
    f.purchasesByDay[kDay1] = {purchase(QStringLiteral("101"), QStringLiteral("REC-1"), 4, 300)};
    f.setResumo({ResumoRow{1, QStringLiteral("Bovino"), 10, 20}, ResumoRow{2, QStringLiteral("Suíno"), 5, 10}});
    f.setResumoCompras({purchase(QStringLiteral("909"), {}, 3, 210)});
    f.report->setSummariesVisible(true);
    const report::Document doc = f.produce();

    // Each outline node is paired with its parent's text, or an empty text for a top-level node.
    std::vector<std::pair<QString, QString>> tree;  // text, parent's text
    for (const report::OutlineNode& node : doc.outline)
        tree.emplace_back(node.text, node.parent < 0 ? QString() : doc.outline[static_cast<std::size_t>(node.parent)].text);
    const QString day1 = QStringLiteral("Abate 04/03/2024"), day2 = QStringLiteral("Abate 05/03/2024"),
                  resumo = QStringLiteral("Resumo");
    // Day 1 has its species and its purchase list as children. Day 2 has no purchases, so it has
    // no list node. Both summaries are top-level.
    const std::vector<std::pair<QString, QString>> expected{
        {day1, {}},
        {QStringLiteral("Bovino"), day1},
        {QStringLiteral("Suíno"), day1},
        {QStringLiteral("Recepção / Devolução"), day1},
        {day2, {}},  // no purchases that day: no list
        {QStringLiteral("Bovino"), day2},
        {resumo, {}},
        {QStringLiteral("Bovino"), resumo},
        {QStringLiteral("Suíno"), resumo},
        {QStringLiteral("Resumo Recepção / Devolução"), {}},
    };
    EXPECT_EQ(tree, expected);

    // A day's entry leads to its header: "Abate:" prints 1.5 mm into it.
    for (const report::OutlineNode& node : doc.outline) {
        if (!node.text.startsWith(QStringLiteral("Abate ")))
            continue;
        const auto caption = std::find_if(
            doc.pages[static_cast<std::size_t>(node.page)].commands.begin(),
            doc.pages[static_cast<std::size_t>(node.page)].commands.end(), [&](const report::Command& c) {
                const auto* t = std::get_if<TextCommand>(&c);
                return t && t->text == QStringLiteral("Abate:") && std::abs(t->rect.top() - node.top - 1.5) < 1e-6;
            });
        EXPECT_NE(caption, doc.pages[static_cast<std::size_t>(node.page)].commands.end()) << node.text.toStdString();
    }
}

TEST(Outline, WithCompanyBreakingADayOfEachCompanyNamesItsCompany)
{
    LayoutFixture f;
    std::vector<MainRow> rows = concat({oneSpecies(kDay1, 1, QStringLiteral("Bovino")),
                                        oneSpecies(kDay2, 1, QStringLiteral("Bovino"))});
    // Company 2 repeats day 1, so the top-level day entries carry the company to tell them apart.
    std::vector<MainRow> second = oneSpecies(kDay1, 1, QStringLiteral("Bovino"));
    for (MainRow& r : rows)
        r.empresa = 1.0;
    for (MainRow& r : second)
        r.empresa = 2.0;
    rows.insert(rows.end(), second.begin(), second.end());
    f.setMain(rows);
    QStringList days;
    for (const report::OutlineNode& node : f.produce().outline)
        if (node.parent < 0)
            days << node.text;
    EXPECT_EQ(days, (QStringList{QStringLiteral("Abate 04/03/2024 (empresa 1)"), QStringLiteral("Abate 05/03/2024 (empresa 1)"),
                                 QStringLiteral("Abate 04/03/2024 (empresa 2)")}));
}

TEST(EmptyData, OnePageWithHeaderAndFooterAndNoDay)
{
    // With no rows the report still makes one page with header and page number 1, no day header,
    // and no purchase lookups.
    LayoutFixture f;
    const report::Document doc = f.produce();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("Movimentação de Peças Quarteadas")));
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("1")));
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("Abate:")));
    EXPECT_TRUE(f.purchaseCalls.empty());
}

} // namespace
