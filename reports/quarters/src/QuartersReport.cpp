#include "quarters/QuartersReport.h"

#include "quarters/EmptyRequest.h"
#include "quarters/Layout.h"
#include "session/CommonRoutines.h"

#include "report/PdfDevice.h"
#include "report/QueryCursor.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <memory>

namespace quarters {

namespace {

// A day of the report's data as the statements bind it.
dbaccess::DateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    dbaccess::CivilDateTime c;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        c = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
             dt.time().second(), dt.time().msec()};
    } else {
        const QDate d = v.toDate();
        c = {d.year(), d.month(), d.day()};
    }
    return dbaccess::toDateTime(c);
}

ReportSources sourcesOver(DataSets& dataSets)
{
    ReportSources s;
    s.logotipoEmpresa = [] { return session::LogotipoEmpresa(); };
    s.valorConfiguracao = [](const std::string& nome) { return session::ValorConfiguracao(nome); };
    s.openPurchasesOfDay = [&dataSets](dbaccess::DateTime day, double empresa, dbaccess::DateTime consumo) {
        return dataSets.openPurchasesOfDay(day, empresa, consumo);
    };
    return s;
}

} // namespace

QuartersReport::QuartersReport(DataSets& dataSets) : QuartersReport(sourcesOver(dataSets))
{
    ppRelatorio.setInput(kInputRelatorio, std::make_shared<report::QueryCursor>(dataSets.Q_Relatorio));
    ppRelatorio.setInput(kInputResumo, std::make_shared<report::QueryCursor>(dataSets.Q_Resumo));
    ppRelatorio.setInput(kInputRecepcaoCompra, std::make_shared<report::QueryCursor>(dataSets.Q_RecepcaoCompra));
    ppRelatorio.setInput(kInputResumoRecepcaoCompra,
                         std::make_shared<report::QueryCursor>(dataSets.Q_ResumoRecepcaoCompra));
}

QuartersReport::QuartersReport(ReportSources sources) : sources_(std::move(sources))
{
    buildLayout(ppRelatorio);
    installRules();
}

void QuartersReport::installRules()
{
    ppRelatorio.beforePrint = [this](report::ReportEvent& e) { ppRelatorioBeforePrint(e); };
    ppRelatorio.band(kDayFooterBand).beforePrint = [this](report::BandEvent& e) { ppGroupFooterBand1BeforePrint(e); };
}

void QuartersReport::setSummariesVisible(bool visible)
{
    ppRelatorio.setVisible(kSubReportResumo, visible);
    ppRelatorio.setVisible(kSubReportResumoCompras, visible);
}

void QuartersReport::setTraceabilityVisible(bool visible)
{
    ppRelatorio.setVisible(kLblSIF, visible);
    ppRelatorio.setVisible(kTxtSIF, visible);
}

void QuartersReport::ppRelatorioBeforePrint(report::ReportEvent& event)
{
    report::Report& r = event.report();

    // The logo is fetched once in the life of the window's report; the mark
    // goes first so that a company without a usable logo is not asked again.
    if (r.isVisible(kImageLogo) && !logoLoaded_) {
        logoLoaded_ = true;
        try {
            if (sources_.logotipoEmpresa)
                if (const std::optional<QImage> logo = sources_.logotipoEmpresa())
                    r.setImage(kImageLogo, *logo);
        } catch (...) {
            // A logo that cannot be had leaves the area empty; the report goes on.
        }
    }

    // Slaughter stock may be generated from estimated weights; the heading says so.
    const dbaccess::Value gerar =
        sources_.valorConfiguracao ? sources_.valorConfiguracao(std::string("GERAR_ESTOQUE_ABATE")) : dbaccess::Value();
    const bool estimated = gerar.type() == dbaccess::FieldType::Text && gerar.asText() == "E";
    const QString caption = estimated ? kProducaoPesoEstimado : kProducao;
    r.setText(kLblProducao, caption);
    r.setText(kLblProducaoResumo, caption);
}

void QuartersReport::ppGroupFooterBand1BeforePrint(report::BandEvent& event)
{
    // The group's last row gives the day and its company (empty: all companies).
    const dbaccess::DateTime day = toDateTime(event.value(QStringLiteral("DATA_ABATE")));
    const QVariant company = event.value(QStringLiteral("CODIGO_EMPRESA"));
    const double codigoEmpresa = company.isNull() ? 0.0 : company.toDouble();
    const bool hasPurchases =
        sources_.openPurchasesOfDay && sources_.openPurchasesOfDay(day, codigoEmpresa, dataBaseConsumo_);
    event.report().setVisible(kSubReportCompras, hasPurchases);
}

report::ProduceOptions QuartersReport::defaultOptions()
{
    report::ProduceOptions o;
    o.locale = QLocale();
    o.shortDatePattern = kDateFormat;
    return o;
}

report::Document QuartersReport::produce(const report::ProduceOptions& options)
{
    return report::produce(ppRelatorio, options);
}

int QuartersReport::print(QPrinter& printer, const report::PrintDialog& dialog, const report::ProduceOptions& options)
{
    const report::Document document = produce(options);
    return report::printDocument(document, printer, dialog);
}

int QuartersReport::writePdf(const QString& path, const report::ProduceOptions& options)
{
    const report::Document document = produce(options);
    report::writePdf(document, path);
    return document.pageCount();
}

void applyRequest(DataSets& dataSets, QuartersReport& report, const RequestFilters& filters,
                  const dbaccess::OpenOptions& options)
{
    dataSets.openRequest(filters, options);
    const bool oneDay = dbaccess::dateOnly(filters.dataInicial) == dbaccess::dateOnly(filters.dataFinal);
    if (oneDay)
        dataSets.closeSummaries();
    report.setSummariesVisible(!oneDay);
    report.setTraceabilityVisible(filters.quebraEmpresa);
    report.setDataBaseConsumo(dbaccess::dateOnly(filters.dataBaseConsumo));
    setEmptyRequestValues(report.ppRelatorio, dataSets, filters);
}

} // namespace quarters
