#pragma once
// The report object of EST024, `ppRelatorio`, as the report window holds it:
// the layout (Layout.h), the two rules that run while it is produced, the
// flags a request sets, and production to the screen, the printer or a PDF
// file. One object lives as long as its window; the logo it loads at the
// first run stays for the later runs.

#include "quarters/DataSets.h"

#include "dbaccess/OpenTogether.h"
#include "dbaccess/Value.h"
#include "report/Definition.h"
#include "report/Document.h"
#include "report/PrinterDevice.h"
#include "report/Produce.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QPrinter;

namespace quarters {

// What the report's rules ask the database for. A report over a window's
// data sets asks the common routines and the data sets; tests answer
// themselves.
struct ReportSources {
    // The current company's logo, none when it has none (LogotipoEmpresa).
    std::function<std::optional<QImage>()> logotipoEmpresa;
    // A column of the configuration table (ValorConfiguracao).
    std::function<dbaccess::Value(const std::string& nome)> valorConfiguracao;
    // Closes, binds and reopens the purchase list of one slaughter day for a
    // company (0: all); true when the day has purchases.
    std::function<bool(dbaccess::DateTime day, double codigoEmpresa, dbaccess::DateTime dataBaseConsumo)>
        openPurchasesOfDay;
};

class QuartersReport {
public:
    // Over a window's data sets: the four report inputs read their queries as
    // they stand, and the rules ask the common routines.
    explicit QuartersReport(DataSets& dataSets);
    // Over inputs that the caller sets on ppRelatorio (by the input names of
    // Layout.h) and the given sources.
    explicit QuartersReport(ReportSources sources);
    QuartersReport(const QuartersReport&) = delete;
    QuartersReport& operator=(const QuartersReport&) = delete;

    // The definition. Its rules call back into this object, which therefore
    // must outlive every production of it (a page viewer bound to it, too).
    report::Report ppRelatorio;

    // What a request sets before each run.
    // The species summary and the purchase summary: shown for a range of
    // several slaughter days, hidden for one.
    void setSummariesVisible(bool visible);
    // "Rastreabilidade:" and the traceability code of each day header.
    void setTraceabilityVisible(bool visible);
    // The consumption base date that each day's purchase list is bound to.
    void setDataBaseConsumo(dbaccess::DateTime day) { dataBaseConsumo_ = day; }
    dbaccess::DateTime dataBaseConsumo() const { return dataBaseConsumo_; }

    // Whether the logo was fetched (or tried) in this object's life.
    bool logoLoaded() const { return logoLoaded_; }

    // The user's regional settings for numbers, the module's short date.
    static report::ProduceOptions defaultOptions();

    // Screen: the pages of one run, for a page viewer. (A viewer may also be
    // bound to ppRelatorio itself, PageViewer::setReport, and run it.)
    report::Document produce(const report::ProduceOptions& options = defaultOptions());
    // Printer: one run, then the print dialog (nothing is printed when it is
    // cancelled). Returns the sheets printed.
    int print(QPrinter& printer, const report::PrintDialog& dialog,
              const report::ProduceOptions& options = defaultOptions());
    // PDF file: one run written to path (an existing file is replaced once the
    // new one is complete). Returns the number of pages.
    int writePdf(const QString& path, const report::ProduceOptions& options = defaultOptions());

private:
    void installRules();
    // Before the report is produced: the logo once, the production headings.
    void ppRelatorioBeforePrint(report::ReportEvent& event);
    // Before each slaughter-day footer: the day's purchase list.
    void ppGroupFooterBand1BeforePrint(report::BandEvent& event);

    ReportSources sources_;
    dbaccess::DateTime dataBaseConsumo_;
    bool logoLoaded_ = false;
};

// The part of a request that follows the checks of its fields: opens the data
// sets, closes the summaries again for a one-day range, and sets the report's
// flags (summaries, traceability line, consumption base date).
// The data sets open with options' cancel token and wait callback (a
// progress display's); a cancel throws dbaccess::Cancelled and sets nothing.
void applyRequest(DataSets& dataSets, QuartersReport& report, const RequestFilters& filters,
                  const dbaccess::OpenOptions& options = {});

} // namespace quarters
