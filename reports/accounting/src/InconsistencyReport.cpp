/*
 * Builds the rejected-postings list as a report definition in code, with no data attached. Small
 * helpers make Arial black text styles, one-line labels and fields, and full-width rules;
 * pageHeader, detail and pageFooter assemble the three bands from them. inconsistencyReport puts
 * the bands on an A4 portrait page and names the input the detail reads. The caller attaches a
 * cursor under kReportInput and fills the two named header labels before printing.
 */
#include "accounting/InconsistencyReport.h"

namespace accounting {

namespace {

using report::Align;
using report::Component;
using report::component;

// The rules span the printable width of the page, in mm.
constexpr double kRuleLength = 202.14;

// Every text in the list goes through here, so all of it is Arial in black; the defaults give
// regular, left-aligned text.
report::TextStyle textStyle(double pointSize, bool bold = false, bool italic = false,
                            Align align = Align::Left)
{
    report::TextStyle s;
    s.font.family = QStringLiteral("Arial");
    s.font.pointSize = pointSize;
    s.font.bold = bold;
    s.font.italic = italic;
    s.color = Qt::black;
    s.align = align;
    return s;
}

// A text box one line high for its font, in mm.
double lineHeight(double pointSize)
{
    // The height grows with the font, so a 14-point title gets a taller box than an 8-point
    // heading without its own figure.
    return report::pointsToMm(pointSize) * 1.25;
}

// The name is what Report::setText finds the label by later; the unnamed overload below is for
// fixed texts nobody changes.
Component label(QString name, const QString& text, double left, double top, double width,
                const report::TextStyle& style)
{
    return component(std::move(name), QRectF(left, top, width, lineHeight(style.font.pointSize)),
                     report::Label{text, style});
}

Component label(const QString& text, double left, double top, double width,
                const report::TextStyle& style)
{
    return label(QString(), text, left, top, width, style);
}

// A field is named after the column it prints and sits at the top of the detail band in 8 points,
// so only its left, width and alignment differ between columns.
Component field(const QString& name, double left, double width, Align align)
{
    report::DataField f;
    f.field = name;
    f.style = textStyle(8, false, false, align);
    return component(name, QRectF(left, 0.0, width, lineHeight(8)), f);
}

// A zero-height box with only its top edge drawn, always kRuleLength long whatever its left.
Component rule(double left, double top)
{
    report::Line line;
    line.edge = report::LineEdge::Top;
    return component(QRectF(left, top, kRuleLength, 0.0), line);
}

report::Band pageHeader()
{
    report::Band band;
    band.name = QStringLiteral("ppHeaderBand1");
    band.height = 38.1;
    band.add(label(QStringLiteral("Relação Inconsistências Contabilização"), 99.75, 11.38, 97.10,
                   textStyle(14, true, false, Align::Right)));
    band.add(rule(0.27, 18.26));

    const report::TextStyle italic = textStyle(9, false, true);
    band.add(label(QStringLiteral("Empresa:"), 0.79, 20.64, 14.5, italic));
    // Both start as "-" and keep it unless the company and period are set by name before printing.
    band.add(label(kCompanyLabel, QStringLiteral("-"), 15.61, 20.64, 113.24, italic));
    band.add(label(QStringLiteral("Período:"), 2.12, 25.40, 13.2, italic));
    band.add(label(kPeriodLabel, QStringLiteral("-"), 15.61, 25.40, 67.73, italic));

    band.add(rule(0.0, 32.81));
    band.add(rule(0.0, 37.31));
    // Each heading runs up to the next one; the last to the end of the rules.
    struct Heading {
        const char16_t* text;
        double left;
    };
    const Heading headings[] = {{u"Empresa", 0.79}, {u"Data", 13.23},      {u"Chave", 40.22},
                                {u"Espécie", 49.48}, {u"Documento", 86.52}, {u"Descrição", 107.95}};
    const std::size_t count = std::size(headings);
    for (std::size_t i = 0; i < count; ++i) {
        // The width is the gap to the next heading's left: "Empresa" gets 13.23 - 0.79 = 12.44 mm,
        // and "Descrição", the last, gets 202.14 - 107.95 = 94.19 mm.
        const double right = i + 1 < count ? headings[i + 1].left : kRuleLength;
        band.add(label(QString::fromUtf16(headings[i].text), headings[i].left, 33.34,
                       right - headings[i].left, textStyle(8)));
    }
    return band;
}

report::Band detail()
{
    report::Band band;
    band.name = QStringLiteral("ppDetailBand1");
    band.height = 3.70;
    band.add(field(QStringLiteral("CODIGO_EMPRESA"), 0.53, 11.11, Align::Right));
    band.add(field(QStringLiteral("DATA"), 13.23, 16.93, Align::Left));
    band.add(field(QStringLiteral("CHAVE"), 30.96, 17.46, Align::Right));
    band.add(field(QStringLiteral("ESPECIE"), 49.21, 35.98, Align::Left));
    band.add(field(QStringLiteral("DOCUMENTO"), 86.52, 20.64, Align::Left));
    // The whole description, not the 250 characters the grid shows: the band
    // grows by as many lines as it needs.
    report::Memo memo;
    memo.field = QStringLiteral("DESCRICAO_ERRO");
    memo.style = textStyle(8);
    // The box is one line high, as high as the band, and the memo then grows it for longer
    // descriptions.
    band.add(component(QStringLiteral("DESCRICAO_ERRO"), QRectF(107.95, 0.0, 85.46, 3.70), memo));
    return band;
}

report::Band pageFooter()
{
    report::Band band;
    band.name = QStringLiteral("ppFooterBand1");
    band.height = 5.03;
    band.add(rule(0.0, 0.0));
    const report::TextStyle plain = textStyle(9);
    band.add(label(QStringLiteral("Orvex - Sistemas Corporativos - RB"), 0.0, 0.53, 80.0, plain));
    band.add(label(QStringLiteral("Emissão:"), 138.38, 0.53, 15.0, plain));

    report::SystemField issued;
    issued.value = report::SystemValue::ProductionTime;
    // The issue date is the moment the pages are produced, not a value from the data.
    issued.format = QStringLiteral("dd/mm/yyyy");
    issued.style = plain;
    band.add(component(QStringLiteral("ppSystemVariable1"), QRectF(153.72, 0.53, 24.0, lineHeight(9)),
                       issued));

    band.add(label(QStringLiteral("Pag.:"), 178.86, 0.53, 16.0, plain));
    report::SystemField page;
    page.value = report::SystemValue::PageNumber;
    page.style = textStyle(9, false, false, Align::Right);
    // The page number fills what is left of the rule: 202.14 - 195.00 = 7.14 mm, right-aligned so
    // that it ends where the rule ends.
    band.add(component(QStringLiteral("ppSystemVariable2"),
                       QRectF(195.00, 0.53, kRuleLength - 195.00, lineHeight(9)), page));
    return band;
}

} // namespace

// Each call builds a new definition; it names the detail's input but attaches no data, so setInput
// must follow before producing it.
report::Report inconsistencyReport()
{
    report::Report r;
    r.name = QStringLiteral("Relatorio");
    r.page.paper = QPageSize::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.margins = report::Margins{6.35, 6.35, 6.35, 19.05};
    r.page.documentName = QStringLiteral("Report");
    r.pageHeader = pageHeader();
    r.pageFooter = pageFooter();
    r.body.input = kReportInput;
    r.body.detail = detail();
    return r;
}

} // namespace accounting
