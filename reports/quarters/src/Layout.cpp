#include "quarters/Layout.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace quarters {

using report::Align;
using report::Band;
using report::Body;
using report::Box;
using report::Component;
using report::DataField;
using report::Font;
using report::Group;
using report::Label;
using report::Line;
using report::LineEdge;
using report::OutlineEntry;
using report::Report;
using report::SumField;
using report::SystemField;
using report::SystemValue;
using report::TextStyle;

namespace {

// ------------------------------------------------------------------ geometry
// Millimetres from the left margin (x) or from the top of the band (y).

constexpr double kPrintableWidth = 284.3;  // A4 landscape less two margins of 6.35
constexpr double kPad = 0.6;               // text inside a cell keeps off its rules
constexpr double kLine = 3.4;              // detail and total lines (7 pt)
constexpr double kHeadRow = 4.0;           // a heading row (8 pt)

// Column edges. Right of the species and "Abate" columns every grid of the
// report is the same: the "Quartos" block of the movement grids, whose figure
// columns the purchase grids share.
constexpr double kQuartos = 130.4;          // the piece name; the "Quartos" block starts
constexpr double kFigures = 146.6;          // production count, or received count
constexpr double kFiguresWeight = 158.5;    // production weight, or received weight
constexpr double kExpedido = 173.3;         // the shipped block: count, weight
constexpr double kExpedidoWeight = 189.2;
constexpr double kDesossado = 205.1;        // the deboned block: count, weight
constexpr double kDesossadoWeight = 220.95;
constexpr double kAjuste = 236.8;           // the weight adjustment
constexpr double kSaldo = 252.7;            // the balance block: count, weight
constexpr double kSaldoWeight = 268.7;
constexpr double kGridRight = 284.7;        // the grid ends 0.4 past the margin, as designed

// The purchase grids' own columns, left of the figures.
constexpr double kPurchaseDescricao = 13.8;
constexpr double kPurchaseId = 55.6;        // the per-day list; the summary's name runs on to kFigures
constexpr double kPurchaseOrigem = 74.3;
constexpr double kPurchaseRazao = 92.6;
constexpr double kPurchaseBoxRight = 173.6;  // the black box over them ends 0.3 past kExpedido, as designed

// Line spacing of Arial at a point size, in mm: what a text of that size
// needs vertically, to centre it in a cell.
double textHeight(double pointSize)
{
    return report::pointsToMm(pointSize * 1.15);
}

Font arial(double pointSize, bool bold = false, bool italic = false)
{
    return Font{QStringLiteral("Arial"), pointSize, bold, italic};
}

TextStyle style(Font font, Align align = Align::Left, QColor color = Qt::black)
{
    return TextStyle{std::move(font), color, align};
}

Component label(QRectF rect, QString text, TextStyle s, QString name = {})
{
    return report::component(std::move(name), rect, Label{std::move(text), std::move(s)});
}

Component hrule(double y, double x0 = 0.0, double x1 = kGridRight)
{
    return report::component(QRectF(x0, y, x1 - x0, 0.0), Line{LineEdge::Top, 0.75, Qt::black, false});
}

Component vrule(double x, double y0, double y1)
{
    return report::component(QRectF(x, y0, 0.0, y1 - y0), Line{LineEdge::Left, 0.75, Qt::black, false});
}

Component filled(QRectF rect, QColor fill)
{
    return report::component(rect, Box{QColor(), fill, 0.75, false});
}

Component outlined(QRectF rect, QColor fill = QColor())
{
    return report::component(rect, Box{Qt::black, fill, 0.75, false});
}

// The rectangle of a cell's text: the cell less its padding, from `top`.
QRectF textRect(double x0, double x1, double top, double height)
{
    return QRectF(x0 + kPad, top, x1 - x0 - 2 * kPad, height);
}

// The text of a detail or total line whose cells start at `top`: it sits a
// little below the cell's top rule, as designed.
constexpr double kLineTextDrop = 0.3;
QRectF lineText(double x0, double x1, double top)
{
    return textRect(x0, x1, top + kLineTextDrop, kLine - kLineTextDrop);
}

// An outlined heading box with its caption centred, or aligned right for
// the "Qde" and "KG" over numbers.
void headingCell(Band& band, double x0, double x1, double y, double h, const QString& caption, Font font,
                 QColor fill = QColor(), QColor textColor = Qt::black, Align align = Align::Center,
                 const QString& name = {})
{
    band.add(outlined(QRectF(x0, y, x1 - x0, h), fill));
    if (caption.isEmpty() && name.isEmpty())
        return;
    const double th = textHeight(font.pointSize);
    band.add(label(textRect(x0, x1, y + (h - th) / 2, th), caption, style(font, align, textColor), name));
}

// ------------------------------------------------------------------ column grids

enum class Kind { Text, Code, Count, Weight };

struct Column {
    double x0, x1;
    const char* field;
    Kind kind;
    bool grey = false;  // a balance column: shaded in headings, detail and totals
};

QString formatOf(Kind k)
{
    switch (k) {
    case Kind::Count: return kCountFormat;
    case Kind::Weight: return kWeightFormat;
    case Kind::Text:
    case Kind::Code: break;
    }
    return {};
}

bool isNumber(Kind k)
{
    return k == Kind::Count || k == Kind::Weight;
}

// The nine figure columns from kFigures to the grid's right edge: produced or
// received, shipped, deboned (count and weight each), the adjustment's
// weight, the balance (count and weight). `fields` names them in that order.
std::vector<Column> figureColumns(const std::array<const char*, 9>& fields, bool greyBalance)
{
    static constexpr std::array<double, 10> edges{kFigures,         kFiguresWeight, kExpedido, kExpedidoWeight,
                                                  kDesossado,       kDesossadoWeight, kAjuste, kSaldo,
                                                  kSaldoWeight,     kGridRight};
    static constexpr std::array<Kind, 9> kinds{Kind::Count, Kind::Weight, Kind::Count, Kind::Weight, Kind::Count,
                                               Kind::Weight, Kind::Weight, Kind::Count, Kind::Weight};
    std::vector<Column> out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out.push_back({edges[i], edges[i + 1], fields[i], kinds[i], greyBalance && edges[i] >= kSaldo});
    return out;
}

// The quarter block, the same in the main report and the species summary.
const std::vector<Column>& quarterColumns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> out{{kQuartos, kFigures, "DESCRICAO_PECA", Kind::Text}};
        const std::vector<Column> figures =
            figureColumns({"QTDE_PRODUCAO", "PESO_PRODUCAO", "QTDE_EXPEDIDO", "PESO_EXPEDIDO", "QTDE_DESOSSA",
                           "PESO_DESOSSA", "PESO_QUEBRA", "SALDO_QTDE_QUARTOS", "SALDO_PESO_QUARTOS"},
                          true);
        out.insert(out.end(), figures.begin(), figures.end());
        return out;
    }();
    return columns;
}

// Vertical rules after the names: the "Quartos" block (movement grids only),
// then the shipped, deboned, adjustment and balance blocks.
const std::vector<double> kFigureBlockRules{kExpedido, kDesossado, kAjuste, kSaldo, kGridRight};

// The movement grid: the main report's or the species summary's, which
// differ only in the widths of the species and "Abate" columns.
struct MovementGrid {
    double cab, carcacas, saldoCarcacas;  // left edges of the three "Abate" columns

    std::vector<Column> columns() const
    {
        std::vector<Column> out{
            {0.0, cab, "DESCRICAO_ESPECIE", Kind::Text},
            {cab, carcacas, "QTDE_CABECAS", Kind::Count},
            {carcacas, saldoCarcacas, "QTDE_ABATE", Kind::Count},
            {saldoCarcacas, kQuartos, "QUANTIDADE_NAO_QUARTEADO", Kind::Count, true},
        };
        out.insert(out.end(), quarterColumns().begin(), quarterColumns().end());
        return out;
    }
    // Vertical rules between the column blocks.
    std::vector<double> rules() const
    {
        std::vector<double> out{0.0, cab, carcacas, saldoCarcacas, kQuartos};
        out.insert(out.end(), kFigureBlockRules.begin(), kFigureBlockRules.end());
        return out;
    }
};

constexpr MovementGrid kMainGrid{69.6, 79.4, 104.8};
constexpr MovementGrid kSummaryGrid{56.6, 66.1, 98.7};

// The nine quarter fields that the species totals sum.
const std::vector<Column> quarterTotals()
{
    std::vector<Column> out;
    for (const Column& c : quarterColumns())
        if (isNumber(c.kind))
            out.push_back(c);
    return out;
}

// The purchase grid: the per-day list, or the purchase summary without the
// receipt, origin and partner columns and with a wide name column.
std::vector<Column> purchaseColumns(bool perDay)
{
    std::vector<Column> out{{0.0, kPurchaseDescricao, "CODIGO_PRODUTO", Kind::Text}};
    if (perDay) {
        out.push_back({kPurchaseDescricao, kPurchaseId, "DESCRICAO", Kind::Text});
        out.push_back({kPurchaseId, kPurchaseOrigem, "ID", Kind::Text});
        out.push_back({kPurchaseOrigem, kPurchaseRazao, "CODIGO_ENTIDADE", Kind::Code});
        out.push_back({kPurchaseRazao, kFigures, "RAZAO_SOCIAL", Kind::Text});
    } else {
        out.push_back({kPurchaseDescricao, kFigures, "DESCRICAO", Kind::Text});
    }
    const std::vector<Column> figures =
        figureColumns({"QUANTIDADE_COMPRA", "PESO_COMPRA", "QUANTIDADE_EXPEDICAO", "PESO_EXPEDICAO",
                       "QUANTIDADE_DESOSSA", "PESO_DESOSSA", "PESO_QUEBRA", "SALDO_QUANTIDADE", "SALDO_PESO"},
                      false);
    out.insert(out.end(), figures.begin(), figures.end());
    return out;
}

const std::vector<double> kPurchaseRules = [] {
    std::vector<double> out{0.0, kFigures};
    out.insert(out.end(), kFigureBlockRules.begin(), kFigureBlockRules.end());
    return out;
}();

// Only what entered stock is left blank for 0 in the purchase lists; what
// left it prints its zeros.
bool purchaseBlankWhenZero(const Column& c)
{
    const QString f = QString::fromLatin1(c.field);
    return f == QLatin1String("QUANTIDADE_COMPRA") || f == QLatin1String("PESO_COMPRA");
}

// ------------------------------------------------------------------ lines

// One line of data fields over a grid: grey cells, rules, then the fields.
struct LineSpec {
    double top = 0.0;          // of the cells
    Font font = arial(7);
    bool shadeGrey = true;
    std::vector<double> rules;
};

void addGreyCells(Band& band, const std::vector<Column>& columns, double top)
{
    for (const Column& c : columns)
        if (c.grey)
            band.add(filled(QRectF(c.x0, top, c.x1 - c.x0, kLine), kGrey));
}

void addRules(Band& band, const std::vector<double>& xs, double top)
{
    for (double x : xs)
        band.add(vrule(x, top, top + kLine));
}

Align alignOf(Kind k)
{
    return isNumber(k) ? Align::Right : Align::Left;
}

// The detail line of the main report or of the species summary: numbers
// right-aligned and blank when zero.
Band movementDetail(const QString& name, const MovementGrid& grid, bool suppressSpeciesAndSides)
{
    Band band;
    band.name = name;
    band.height = kLine;
    const std::vector<Column> columns = grid.columns();
    addGreyCells(band, columns, 0.0);
    addRules(band, grid.rules(), 0.0);
    for (const Column& c : columns) {
        DataField f;
        f.field = QString::fromLatin1(c.field);
        f.format = formatOf(c.kind);
        f.style = style(arial(7), alignOf(c.kind));
        f.blankWhenZero = isNumber(c.kind);
        f.suppressRepeated = suppressSpeciesAndSides && (f.field == QLatin1String("DESCRICAO_ESPECIE") ||
                                                         f.field == QLatin1String("QUANTIDADE_NAO_QUARTEADO"));
        band.add(report::component(lineText(c.x0, c.x1, 0.0), f));
    }
    return band;
}

SumField sumOf(const Column& c, const QString& resetGroup, bool bold, bool blankWhenZero)
{
    SumField s;
    s.field = QString::fromLatin1(c.field);
    s.resetGroup = resetGroup;
    s.format = formatOf(c.kind);
    s.style = style(arial(7, bold), Align::Right);
    s.blankWhenZero = blankWhenZero;
    return s;
}

// Species subtotals of the quarter fields, with the production cell outlined.
Band speciesFooter(const QString& name, const MovementGrid& grid, const QString& resetGroup)
{
    Band band;
    band.name = name;
    band.height = kLine + 0.4;
    addGreyCells(band, grid.columns(), 0.0);
    addRules(band, grid.rules(), 0.0);
    band.add(outlined(QRectF(kQuartos, 0.0, kExpedido - kQuartos, kLine)));
    for (const Column& c : quarterTotals())
        band.add(report::component(lineText(c.x0, c.x1, 0.0), sumOf(c, resetGroup, true, true)));
    return band;
}

// "Total Abate": every numeric column, grey cells, between two full-width
// rules. resetGroup empty: over the whole input.
Band totalAbate(const QString& name, const MovementGrid& grid, const QString& resetGroup, double height)
{
    Band band;
    band.name = name;
    band.height = height;
    constexpr double top = 0.2;
    const std::vector<Column> columns = grid.columns();
    addGreyCells(band, columns, top);
    addRules(band, grid.rules(), top);
    band.add(hrule(top));
    band.add(hrule(top + kLine));
    band.add(label(lineText(0.0, grid.cab, top), QStringLiteral("Total Abate"),
                   style(arial(7, true))));
    for (const Column& c : columns)
        if (isNumber(c.kind))
            band.add(report::component(lineText(c.x0, c.x1, top), sumOf(c, resetGroup, true, true)));
    return band;
}

// The captions of the shipped, deboned, adjustment and balance blocks, one
// heading row from y: the same over every grid.
void figureBlockHeadings(Band& band, double y)
{
    const Font bold = arial(8, true);
    headingCell(band, kExpedido, kDesossado, y, kHeadRow, QStringLiteral("Expedido"), bold);
    headingCell(band, kDesossado, kAjuste, y, kHeadRow, QStringLiteral("Desossado"), bold);
    headingCell(band, kAjuste, kSaldo, y, kHeadRow, QStringLiteral("Ajuste"), bold, Qt::red, Qt::white);
    headingCell(band, kSaldo, kGridRight, y, kHeadRow, QStringLiteral("Saldo"), bold, kGrey);
}

// The three heading rows of a movement grid, from y; the production heading
// is the label `productionName`.
void movementHeadings(Band& band, const MovementGrid& grid, double y, const QString& productionName, bool summary)
{
    const Font bold = arial(8, true);
    const Font boldItalic = arial(8, true, true);
    const Font italic = arial(8, false, true);
    const double r1 = y, r2 = y + kHeadRow, r3 = y + 2 * kHeadRow;

    // First row: the black "Abate" box and the outlined "Quartos" box.
    headingCell(band, grid.cab, kQuartos, r1, kHeadRow, QStringLiteral("Abate"), bold, Qt::black, Qt::white);
    headingCell(band, kQuartos, kGridRight, r1, kHeadRow, QStringLiteral("Quartos"), bold);

    // The "Abate" columns: over both lower rows in the main report; in the
    // summary the carcass columns name their unit below.
    headingCell(band, grid.cab, grid.carcacas, r2, 2 * kHeadRow, QStringLiteral("Cab"), boldItalic);
    if (summary) {
        headingCell(band, grid.carcacas, grid.saldoCarcacas, r2, kHeadRow, QStringLiteral("Carcaças"), boldItalic);
        headingCell(band, grid.carcacas, grid.saldoCarcacas, r3, kHeadRow, QStringLiteral("Qde"), italic, QColor(),
                    Qt::black, Align::Right);
        headingCell(band, grid.saldoCarcacas, kQuartos, r2, kHeadRow, QStringLiteral("Saldo Carcaças"), boldItalic,
                    kGrey);
        headingCell(band, grid.saldoCarcacas, kQuartos, r3, kHeadRow, QStringLiteral("Qde"), italic, kGrey,
                    Qt::black, Align::Right);
    } else {
        headingCell(band, grid.carcacas, grid.saldoCarcacas, r2, 2 * kHeadRow, QStringLiteral("Carcaças"), boldItalic);
        headingCell(band, grid.saldoCarcacas, kQuartos, r2, 2 * kHeadRow, QStringLiteral("Saldo Carcaças"),
                    boldItalic, kGrey);
    }

    // The quarter blocks: caption over their units.
    headingCell(band, kQuartos, kExpedido, r2, kHeadRow, kProducao, bold, QColor(), Qt::black, Align::Center,
                productionName);
    figureBlockHeadings(band, r2);
    for (const Column& c : quarterColumns()) {
        const QColor fill = c.grey ? kGrey : QColor();
        QString unit;
        if (c.kind == Kind::Count)
            unit = QStringLiteral("Qde");
        else if (c.kind == Kind::Weight)
            unit = QStringLiteral("KG");
        headingCell(band, c.x0, c.x1, r3, kHeadRow, unit, italic, fill, Qt::black, Align::Right);
    }
}

// The two heading rows of a purchase grid, from y.
void purchaseHeadings(Band& band, bool perDay, double y)
{
    const Font bold = arial(8, true);
    const Font italic = arial(8, false, true);
    const Font small = arial(7, true);
    const double r1 = y, r2 = y + kHeadRow;

    headingCell(band, 0.0, kPurchaseBoxRight, r1, kHeadRow,
                QStringLiteral("Recepção / Transferência / Devolução / Reprocesso"), bold, Qt::black, Qt::white);
    figureBlockHeadings(band, r1);

    for (const Column& c : purchaseColumns(perDay)) {
        const QString field = QString::fromLatin1(c.field);
        const bool balance = field.startsWith(QLatin1String("SALDO_"));
        QString caption;
        if (field == QLatin1String("CODIGO_PRODUTO"))
            caption = QStringLiteral("Produto");
        else if (field == QLatin1String("DESCRICAO"))
            caption = QStringLiteral("Descrição");
        else if (field == QLatin1String("ID"))
            caption = QStringLiteral("ID");
        else if (field == QLatin1String("CODIGO_ENTIDADE"))
            caption = QStringLiteral("Origem");
        if (isNumber(c.kind))
            headingCell(band, c.x0, c.x1, r2, kHeadRow, c.kind == Kind::Count ? QStringLiteral("Qde") : QStringLiteral("KG"),
                        italic, balance ? kGrey : QColor(), Qt::black, Align::Right);
        else  // the supplier or customer column has a blank heading
            headingCell(band, c.x0, c.x1, r2, kHeadRow, caption, small, QColor(), Qt::black, Align::Left);
    }
}

Band purchaseDetail(const QString& name, bool perDay)
{
    Band band;
    band.name = name;
    band.height = kLine;
    addRules(band, kPurchaseRules, 0.0);
    for (const Column& c : purchaseColumns(perDay)) {
        DataField f;
        f.field = QString::fromLatin1(c.field);
        f.format = formatOf(c.kind);
        f.style = style(arial(7), alignOf(c.kind));
        f.blankWhenZero = purchaseBlankWhenZero(c);
        f.suppressRepeated = f.field == QLatin1String("CODIGO_PRODUTO") || f.field == QLatin1String("DESCRICAO");
        band.add(report::component(lineText(c.x0, c.x1, 0.0), f));
    }
    return band;
}

// Product subtotals: short rules over the figures, 7 pt regular.
Band productFooter(const QString& name, bool perDay, const QString& resetGroup)
{
    Band band;
    band.name = name;
    band.height = kLine + 0.8;
    // The block rules run on from the detail lines above.
    for (double x : kPurchaseRules)
        band.add(vrule(x, 0.0, band.height));
    for (const Column& c : purchaseColumns(perDay)) {
        if (!isNumber(c.kind))
            continue;
        band.add(hrule(0.2, c.x0 + 1.0, c.x1 - 0.3));
        band.add(report::component(lineText(c.x0, c.x1, 0.2),
                                   sumOf(c, resetGroup, false, purchaseBlankWhenZero(c))));
    }
    return band;
}

// "Total" of a purchase list: bold, in a full-width outlined box, zeros printed.
Band purchaseTotal(const QString& name, bool perDay)
{
    Band band;
    band.name = name;
    band.height = kLine + 1.0;
    constexpr double top = 0.6;
    band.add(outlined(QRectF(0.0, top, kGridRight, kLine)));
    band.add(label(lineText(0.0, kPurchaseId, top), QStringLiteral("Total"), style(arial(7, true))));
    for (const Column& c : purchaseColumns(perDay))
        if (isNumber(c.kind))
            band.add(report::component(lineText(c.x0, c.x1, top), sumOf(c, QString(), true, false)));
    return band;
}

// A subreport component: printed inline where its band puts it, at the full
// printable width; only its top matters.
Component subreport(const QString& name, double top, Body body, bool visible)
{
    Component c = report::component(name, QRectF(0.0, top, kPrintableWidth, 0.0), report::Subreport{std::move(body)});
    c.visible = visible;
    return c;
}

// ------------------------------------------------------------------ subreports

Body comprasBody()
{
    Body body;
    body.input = kInputRecepcaoCompra;
    body.title.name = QStringLiteral("ppTitleBandCompras");
    body.title.height = kLine;  // an empty strip between "Total Abate" and the list
    body.title.outline.caption = QStringLiteral("Recepção / Devolução");

    Group company;
    company.name = QStringLiteral("ppGroup6");
    company.breakField = QStringLiteral("CODIGO_EMPRESA");
    company.reprintHeaderOnNewPage = true;
    company.keepTogether = true;
    company.header.name = QStringLiteral("ppGroupHeaderBand6");
    company.header.height = 2 * kHeadRow + 0.3;
    purchaseHeadings(company.header, true, 0.0);

    Group product;
    product.name = QStringLiteral("ppGroup4");
    product.breakField = QStringLiteral("CODIGO_PRODUTO");
    product.keepTogether = true;
    product.footer = productFooter(QStringLiteral("ppGroupFooterBand4"), true, product.name);

    body.groups = {company, product};
    body.detail = purchaseDetail(QStringLiteral("ppDetailBandCompras"), true);
    body.summary = purchaseTotal(QStringLiteral("ppSummaryBandCompras"), true);
    return body;
}

Body resumoBody()
{
    Body body;
    body.input = kInputResumo;
    body.title.name = QStringLiteral("ppTitleBandResumo");
    body.title.outline.caption = QStringLiteral("Resumo");
    constexpr double gap = 4.0;  // between the last day and the summary
    body.title.add(label(QRectF(0.0, gap, 60.0, textHeight(9)), QStringLiteral("Resumo"), style(arial(9, true))));
    const double headings = gap + 5.0;
    movementHeadings(body.title, kSummaryGrid, headings, kLblProducaoResumo, true);
    body.title.add(hrule(headings + 3 * kHeadRow + 0.3));
    body.title.height = headings + 3 * kHeadRow + 0.6;

    Group species;
    species.name = QStringLiteral("ppGroup3");
    species.breakField = QStringLiteral("ID_ESPECIE_GADO");
    species.keepTogether = true;
    species.header.name = QStringLiteral("ppGroupHeaderBand3");
    species.header.height = 0.5;
    species.header.add(hrule(0.25));
    species.header.outline.field = QStringLiteral("DESCRICAO_ESPECIE");
    species.footer = speciesFooter(QStringLiteral("ppGroupFooterBand3"), kSummaryGrid, species.name);

    body.groups = {species};
    body.detail = movementDetail(QStringLiteral("ppDetailBandResumo"), kSummaryGrid, true);
    body.summary = totalAbate(QStringLiteral("ppSummaryBandResumo"), kSummaryGrid, QString(), kLine + 0.4);
    return body;
}

Body resumoComprasBody()
{
    Body body;
    body.input = kInputResumoRecepcaoCompra;
    body.title.name = QStringLiteral("ppTitleBandResumoCompras");
    body.title.outline.caption = QStringLiteral("Resumo Recepção / Devolução");
    constexpr double gap = 3.0;  // below the species summary
    purchaseHeadings(body.title, false, gap);
    body.title.height = gap + 2 * kHeadRow + 0.3;

    Group product;
    product.name = QStringLiteral("ppGroup5");
    product.breakField = QStringLiteral("CODIGO_PRODUTO");
    product.keepTogether = true;
    product.footer = productFooter(QStringLiteral("ppGroupFooterBand5"), false, product.name);

    body.groups = {product};
    body.detail = purchaseDetail(QStringLiteral("ppDetailBandResumoCompras"), false);
    body.summary = purchaseTotal(QStringLiteral("ppSummaryBandResumoCompras"), false);
    return body;
}

// ------------------------------------------------------------------ page bands

void pageHeader(Band& band)
{
    band.name = QStringLiteral("ppHeaderBand1");
    band.height = 31.0;
    const Font caption = arial(8, false, true);
    const Font value = arial(8);
    const double th = textHeight(8);

    band.add(report::component(kImageLogo, QRectF(0.0, 0.0, 31.0, 16.4), report::Image{}));
    // Ends 1.5 mm before the right margin.
    band.add(label(QRectF(100.0, 3.0, kPrintableWidth - 1.5 - 100.0, textHeight(14)),
                   QStringLiteral("Movimentação de Peças Quarteadas"), style(arial(14, true), Align::Right)));
    band.add(hrule(17.5, 0.0, kPrintableWidth));

    auto captionAt = [&](double x1, double y, const QString& text) {
        band.add(label(QRectF(x1 - 32.0, y, 32.0, th), text, style(caption, Align::Right)));
    };
    auto valueAt = [&](double x0, double width, double y, const QString& field) {
        DataField f;
        f.field = field;
        f.style = style(value);
        f.format = field.startsWith(QLatin1String("P_DATA")) ? kDateFormat : QString();
        band.add(report::component(QRectF(x0, y, width, th), f));
    };
    constexpr double row2 = 19.0, row3 = 24.5;
    constexpr double leftCaptions = 24.0, middleCaptions = 150.0;  // where the captions end
    captionAt(leftCaptions, row2, QStringLiteral("Linha Produção:"));
    valueAt(leftCaptions + 1.0, 100.0, row2, QStringLiteral("P_LINHA_PRODUCAO"));
    captionAt(middleCaptions, row2, QStringLiteral("Data Base Produção:"));
    valueAt(middleCaptions + 1.0, 30.0, row2, QStringLiteral("P_DATA_BASE"));

    captionAt(leftCaptions, row3, QStringLiteral("Data Abate:"));
    valueAt(leftCaptions + 1.0, 16.0, row3, QStringLiteral("P_DATA_INICIAL"));
    band.add(label(QRectF(leftCaptions + 17.5, row3, 4.0, th), QStringLiteral("à"), style(value, Align::Center)));
    valueAt(leftCaptions + 22.5, 20.0, row3, QStringLiteral("P_DATA_FINAL"));
    captionAt(middleCaptions, row3, QStringLiteral("Data Base Consumo:"));
    valueAt(middleCaptions + 1.0, 30.0, row3, QStringLiteral("P_DATA_BASE_CONSUMO"));

    // "EST024" in a grey box at the bottom right.
    const QRectF est(kPrintableWidth - 30.0, 23.2, 30.0, 6.6);
    band.add(outlined(est, kGrey));
    const double estText = textHeight(10);
    band.add(label(QRectF(est.left(), est.top() + (est.height() - estText) / 2, est.width(), estText),
                   QStringLiteral("EST024"), style(arial(10, true), Align::Center)));
    band.add(hrule(30.6, 0.0, kPrintableWidth));
}

void pageFooter(Band& band)
{
    band.name = QStringLiteral("ppFooterBand1");
    band.height = 6.0;
    const TextStyle left = style(arial(9));
    const TextStyle right = style(arial(9), Align::Right);
    const double y = 1.5, th = textHeight(9);
    band.add(hrule(0.5, 0.0, kPrintableWidth));
    band.add(label(QRectF(0.0, y, 60.0, th), QStringLiteral("BREVANTO Software"), left));
    band.add(label(QRectF(90.0, y, 20.0, th), QStringLiteral("Usuário:"), right));
    DataField user;
    user.field = QStringLiteral("USUARIO");
    user.style = left;
    band.add(report::component(QRectF(111.0, y, 60.0, th), user));
    band.add(label(QRectF(175.0, y, 20.0, th), QStringLiteral("Emissão:"), right));
    band.add(report::component(QRectF(196.0, y, 40.0, th), SystemField{SystemValue::ProductionTime, kEmissaoFormat, left}));
    band.add(label(QRectF(kPrintableWidth - 34.0, y, 16.0, th), QStringLiteral("Pag.:"), right));
    band.add(report::component(QRectF(kPrintableWidth - 17.5, y, 17.5, th), SystemField{SystemValue::PageNumber, {}, right}));
}

// ------------------------------------------------------------------ main groups

Group slaughterDayGroup()
{
    Group day;
    day.name = QStringLiteral("ppGroup1");
    day.breakField = QStringLiteral("DATA_ABATE");

    Band& h = day.header;
    h.name = QStringLiteral("ppGroupHeaderBand1");
    const Font bold9 = arial(9, true);
    const double th = textHeight(9);
    constexpr double captionEnd = 25.0;  // "Rastreabilidade:" ends here, "Abate:" is aligned on it
    h.add(label(QRectF(0.0, 1.5, captionEnd, th), QStringLiteral("Abate:"), style(bold9, Align::Right)));
    DataField dataAbate;
    dataAbate.field = QStringLiteral("DATA_ABATE");
    dataAbate.format = kDateFormat;
    dataAbate.style = style(bold9);
    h.add(report::component(QRectF(captionEnd + 1.0, 1.5, 40.0, th), dataAbate));
    h.add(label(QRectF(0.0, 5.5, captionEnd, th), QStringLiteral("Rastreabilidade:"), style(bold9), kLblSIF));
    DataField sif;
    sif.field = QStringLiteral("SIF");
    sif.style = style(bold9);
    h.add(report::component(kTxtSIF, QRectF(captionEnd + 1.0, 5.5, 100.0, th), sif));
    constexpr double headings = 10.5;
    movementHeadings(h, kMainGrid, headings, kLblProducao, false);
    h.add(hrule(headings + 3 * kHeadRow + 0.3));
    h.height = headings + 3 * kHeadRow + 0.6;
    // With company breaking a day prints once per company: the company tells them apart.
    h.outline = OutlineEntry{QStringLiteral("Abate"), dataAbate.field, kDateFormat, QStringLiteral("empresa"),
                             QStringLiteral("CODIGO_EMPRESA")};

    Band& f = day.footer;
    f = totalAbate(kDayFooterBand, kMainGrid, day.name, 0.0);
    // The day's purchase list under "Total Abate"; the footer grows with it.
    constexpr double listTop = 0.2 + kLine + 0.2;
    f.add(subreport(kSubReportCompras, listTop, comprasBody(), true));
    f.height = listTop;
    return day;
}

Group speciesGroup()
{
    Group species;
    species.name = QStringLiteral("ppGroup2");
    species.breakField = QStringLiteral("ID_ESPECIE_GADO");
    species.header.name = QStringLiteral("ppGroupHeaderBand2");
    species.header.height = 0.5;
    species.header.add(hrule(0.25));
    // The data set names the species on the first row of each day and species.
    species.header.outline.field = QStringLiteral("DESCRICAO_ESPECIE");
    species.footer = speciesFooter(QStringLiteral("ppGroupFooterBand2"), kMainGrid, species.name);
    return species;
}

} // namespace

void buildLayout(Report& r)
{
    r.name = QStringLiteral("ppRelatorio");
    r.page.paper = QPageSize::A4;
    r.page.orientation = report::Orientation::Landscape;
    r.page.margins = {6.35, 6.35, 6.35, 6.35};
    r.page.documentName = QStringLiteral("Report");

    pageHeader(r.pageHeader);
    pageFooter(r.pageFooter);

    r.body.input = kInputRelatorio;
    r.body.groups = {slaughterDayGroup(), speciesGroup()};
    r.body.detail = movementDetail(QStringLiteral("ppDetailBand1"), kMainGrid, false);

    // The two summaries, one below the other; hidden until a request of
    // several days shows them.
    Band& s = r.body.summary;
    s.name = QStringLiteral("ppSummaryBand1");
    s.height = 0.0;
    s.add(subreport(kSubReportResumo, 0.0, resumoBody(), false));
    s.add(subreport(kSubReportResumoCompras, 0.0, resumoComprasBody(), false));
}

} // namespace quarters
