#include "LayoutFixture.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace quarters::test {

namespace {

QVariant num(double v)
{
    return v;
}

} // namespace

std::shared_ptr<MemoryCursor> mainCursor(const std::vector<MainRow>& rows, const Filters& f)
{
    using FD = MemoryCursor::FieldDef;
    using report::FieldType;
    std::vector<FD> fields{
        {QStringLiteral("DATA_ABATE"), FieldType::DateTime},
        {QStringLiteral("ID_ESPECIE_GADO"), FieldType::Number},
        {QStringLiteral("DESCRICAO_ESPECIE"), FieldType::Text},
        {QStringLiteral("QTDE_ABATE"), FieldType::Number},
        {QStringLiteral("QTDE_CABECAS"), FieldType::Number},
        {QStringLiteral("PESO_PRODUCAO"), FieldType::Number},
        {QStringLiteral("QTDE_PRODUCAO"), FieldType::Number},
        {QStringLiteral("QTDE_EXPEDIDO"), FieldType::Number},
        {QStringLiteral("PESO_EXPEDIDO"), FieldType::Number},
        {QStringLiteral("PESO_DESOSSA"), FieldType::Number},
        {QStringLiteral("QTDE_DESOSSA"), FieldType::Number},
        {QStringLiteral("PESO_QUEBRA"), FieldType::Number},
        {QStringLiteral("DESCRICAO_PECA"), FieldType::Text},
        {QStringLiteral("SALDO_QTDE_QUARTOS"), FieldType::Number},
        {QStringLiteral("SALDO_PESO_QUARTOS"), FieldType::Number},
        {QStringLiteral("P_DATA_BASE"), FieldType::DateTime},
        {QStringLiteral("P_DATA_BASE_CONSUMO"), FieldType::DateTime},
        {QStringLiteral("P_DATA_INICIAL"), FieldType::DateTime},
        {QStringLiteral("P_DATA_FINAL"), FieldType::DateTime},
        {QStringLiteral("P_LINHA_PRODUCAO"), FieldType::Text},
        {QStringLiteral("USUARIO"), FieldType::Text},
        {QStringLiteral("SIF"), FieldType::Text},
        {QStringLiteral("QUANTIDADE_NAO_QUARTEADO"), FieldType::Number},
        {QStringLiteral("CODIGO_EMPRESA"), FieldType::Number},
    };
    std::vector<std::vector<QVariant>> data;
    for (const MainRow& r : rows)
        data.push_back({r.day, r.especie, r.descricaoEspecie.isEmpty() ? QVariant() : QVariant(r.descricaoEspecie),
                        num(r.abate), num(r.cab), num(r.pesoProducao), num(r.qtdeProducao), num(r.qtdeExpedido),
                        num(r.pesoExpedido), num(r.pesoDesossa), num(r.qtdeDesossa), num(r.quebra), r.peca,
                        num(r.saldoQtde), num(r.saldoPeso), f.base, f.consumo, f.inicial, f.final_, f.linha,
                        f.usuario, r.sif.isEmpty() ? QVariant() : QVariant(r.sif), num(r.naoQuarteado), r.empresa});
    return std::make_shared<MemoryCursor>(std::move(fields), std::move(data));
}

namespace {

std::vector<MemoryCursor::FieldDef> purchaseFields(bool summary)
{
    using report::FieldType;
    std::vector<MemoryCursor::FieldDef> fields{
        {QStringLiteral("CODIGO_PRODUTO"), FieldType::Text},
        {QStringLiteral("DESCRICAO"), FieldType::Text},
    };
    if (!summary) {
        fields.push_back({QStringLiteral("ID"), FieldType::Text});
        fields.push_back({QStringLiteral("CODIGO_ENTIDADE"), FieldType::Number});
        fields.push_back({QStringLiteral("RAZAO_SOCIAL"), FieldType::Text});
    }
    for (const char* name : {"PESO_COMPRA", "QUANTIDADE_COMPRA", "PESO_EXPEDICAO", "QUANTIDADE_EXPEDICAO",
                             "PESO_DESOSSA", "QUANTIDADE_DESOSSA", "PESO_QUEBRA", "SALDO_QUANTIDADE", "SALDO_PESO"})
        fields.push_back({QString::fromLatin1(name), FieldType::Number});
    if (!summary)
        fields.push_back({QStringLiteral("CODIGO_EMPRESA"), FieldType::Number});
    return fields;
}

std::vector<std::vector<QVariant>> purchaseValues(const std::vector<PurchaseRow>& rows, bool summary)
{
    std::vector<std::vector<QVariant>> data;
    for (const PurchaseRow& r : rows) {
        std::vector<QVariant> row{r.produto, r.descricao};
        if (!summary) {
            row.push_back(r.id);
            row.push_back(r.entidade);
            row.push_back(r.razao);
        }
        for (double v : {r.pesoCompra, r.qtdeCompra, r.pesoExpedicao, r.qtdeExpedicao, r.pesoDesossa, r.qtdeDesossa,
                         r.quebra, r.saldoQtde, r.saldoPeso})
            row.push_back(v);
        if (!summary)
            row.push_back(r.empresa);
        data.push_back(std::move(row));
    }
    return data;
}

} // namespace

std::shared_ptr<MemoryCursor> purchaseCursor(const std::vector<PurchaseRow>& rows, bool summary)
{
    return std::make_shared<MemoryCursor>(purchaseFields(summary), purchaseValues(rows, summary));
}

std::shared_ptr<MemoryCursor> resumoCursor(const std::vector<ResumoRow>& rows)
{
    using FD = MemoryCursor::FieldDef;
    using report::FieldType;
    std::vector<FD> fields{{QStringLiteral("ID_ESPECIE_GADO"), FieldType::Number},
                           {QStringLiteral("DESCRICAO_ESPECIE"), FieldType::Text},
                           {QStringLiteral("QTDE_ABATE"), FieldType::Number},
                           {QStringLiteral("QTDE_CABECAS"), FieldType::Number},
                           {QStringLiteral("PESO_PRODUCAO"), FieldType::Number},
                           {QStringLiteral("QTDE_PRODUCAO"), FieldType::Number},
                           {QStringLiteral("QTDE_EXPEDIDO"), FieldType::Number},
                           {QStringLiteral("PESO_EXPEDIDO"), FieldType::Number},
                           {QStringLiteral("PESO_DESOSSA"), FieldType::Number},
                           {QStringLiteral("QTDE_DESOSSA"), FieldType::Number},
                           {QStringLiteral("PESO_QUEBRA"), FieldType::Number},
                           {QStringLiteral("DESCRICAO_PECA"), FieldType::Text},
                           {QStringLiteral("SALDO_QTDE_QUARTOS"), FieldType::Number},
                           {QStringLiteral("SALDO_PESO_QUARTOS"), FieldType::Number},
                           {QStringLiteral("QUANTIDADE_NAO_QUARTEADO"), FieldType::Number}};
    std::vector<std::vector<QVariant>> data;
    for (const ResumoRow& r : rows)
        data.push_back({r.especie, r.descricaoEspecie.isEmpty() ? QVariant() : QVariant(r.descricaoEspecie),
                        num(r.abate), num(r.cab), num(r.pesoProducao), num(r.qtdeProducao), num(r.qtdeExpedido),
                        num(r.pesoExpedido), num(r.pesoDesossa), num(r.qtdeDesossa), num(r.quebra), r.peca,
                        num(r.saldoQtde), num(r.saldoPeso), num(r.naoQuarteado)});
    return std::make_shared<MemoryCursor>(std::move(fields), std::move(data));
}

LayoutFixture::LayoutFixture()
{
    ReportSources s;
    s.logotipoEmpresa = [this]() -> std::optional<QImage> {
        ++logoCalls;
        if (logoThrows)
            throw std::runtime_error("ORA-01403: no data found");
        return logo;
    };
    s.valorConfiguracao = [this](const std::string& nome) {
        configNames.push_back(nome);
        return gerarEstoqueAbate;
    };
    s.openPurchasesOfDay = [this](dbaccess::DateTime day, double empresa, dbaccess::DateTime consumo) {
        const dbaccess::CivilDateTime d = dbaccess::toCivil(day);
        const dbaccess::CivilDateTime c = dbaccess::toCivil(consumo);
        const QDate date(d.year, d.month, d.day);
        purchaseCalls.push_back({date, empresa, QDate(c.year, c.month, c.day)});
        std::vector<PurchaseRow> rows;
        for (const PurchaseRow& r : purchasesByDay[date])
            if (empresa == 0 || r.empresa.toDouble() == empresa)
                rows.push_back(r);
        // The same input, new rows: the subreport reads it as it reads the reopened query.
        compras->setRows(purchaseValues(rows, false));
        return !rows.empty();
    };
    report = std::make_unique<QuartersReport>(std::move(s));
    // The purchase list's input has its columns before any day reopens it.
    compras = purchaseCursor({});
    report->ppRelatorio.setInput(kInputRecepcaoCompra, compras);
    setMain({});
    setResumo({});
    setResumoCompras({});
    report->setDataBaseConsumo(dbaccess::toDateTime({2024, 3, 12}));
}

void LayoutFixture::setMain(const std::vector<MainRow>& rows, const Filters& f)
{
    report->ppRelatorio.setInput(kInputRelatorio, mainCursor(rows, f));
}

void LayoutFixture::setResumo(const std::vector<ResumoRow>& rows)
{
    report->ppRelatorio.setInput(kInputResumo, resumoCursor(rows));
}

void LayoutFixture::setResumoCompras(const std::vector<PurchaseRow>& rows)
{
    report->ppRelatorio.setInput(kInputResumoRecepcaoCompra, purchaseCursor(rows, true));
}

Document LayoutFixture::produce(const QString& locale)
{
    report::ProduceOptions o = QuartersReport::defaultOptions();
    o.locale = QLocale(locale);
    o.productionTime = kPrintTime;
    return report->produce(o);
}

// ------------------------------------------------------------------ reading pages

std::vector<TextCommand> textsOf(const Page& page)
{
    std::vector<TextCommand> out;
    for (const report::Command& c : page.commands)
        if (const auto* t = std::get_if<TextCommand>(&c))
            out.push_back(*t);
    return out;
}

QStringList stringsOf(const Page& page)
{
    QStringList out;
    for (const TextCommand& t : textsOf(page))
        out << t.text;
    return out;
}

QStringList allStrings(const Document& doc)
{
    QStringList out;
    for (const Page& p : doc.pages)
        out << stringsOf(p);
    return out;
}

std::optional<TextCommand> findText(const Page& page, const QString& text)
{
    for (const TextCommand& t : textsOf(page))
        if (t.text == text)
            return t;
    return std::nullopt;
}

int pageOf(const Document& doc, const QString& text)
{
    for (int i = 0; i < doc.pageCount(); ++i)
        if (findText(doc.pages[static_cast<std::size_t>(i)], text))
            return i + 1;
    return 0;
}

int countOf(const Document& doc, const QString& text)
{
    return static_cast<int>(allStrings(doc).count(text));
}

std::vector<TextCommand> lineOf(const Page& page, const TextCommand& anchor)
{
    std::vector<TextCommand> out;
    for (const TextCommand& t : textsOf(page))
        if (std::abs(t.rect.top() - anchor.rect.top()) < 0.5)
            out.push_back(t);
    return out;
}

QString cell(const std::vector<TextCommand>& line, Col c)
{
    for (const TextCommand& t : line) {
        const double centre = t.rect.center().x() - kMargin;
        if (centre > c.x0 && centre < c.x1)
            return t.text;
    }
    return {};
}

std::vector<std::vector<TextCommand>> linesCaptioned(const Document& doc, const QString& caption)
{
    std::vector<std::vector<TextCommand>> out;
    for (const Page& p : doc.pages)
        for (const TextCommand& t : textsOf(p))
            if (t.text == caption)
                out.push_back(lineOf(p, t));
    return out;
}

} // namespace quarters::test
