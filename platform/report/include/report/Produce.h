#pragma once
// Producing a report: definition plus data in, pages of drawing commands out.
//
// How a run goes:
// - the report's beforePrint runs first; then each body reads its input from
//   the first row, the main body at the start, a subreport when the band that
//   holds it is produced (so a band's beforePrint can reopen that data);
// - a group breaks when its field, or the field of a group around it,
//   differs from the previous row's; footers close innermost first and see
//   the group's last row, headers open outermost first;
// - bands are placed whole: a band that does not fit in the rest of the page
//   goes to the next one (a band taller than a page starts a page and runs
//   past its bottom); a band that holds subreports prints its parts above each
//   subreport, then the subreport's bands one by one, then what is below;
// - sums are kept by the run, not by the drawing: a detail row is added once,
//   when its band is placed, whichever page it lands on;
// - page header and footer print on every page with the current main row;
//   main group headers are not repeated on a continued page, group headers
//   marked reprintHeaderOnNewPage are.

#include "report/Definition.h"
#include "report/Document.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>

namespace report {

enum class BandKind { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct ProduceOptions {
    // The moment shown by SystemValue::ProductionTime; invalid: the start of the run.
    QDateTime productionTime;
    // Separators of numbers.
    QLocale locale;
    // Dates of fields without a pattern.
    QString shortDatePattern = QStringLiteral("dd/mm/yyyy");
    // Progress for a status line ("Processando página 3").
    std::function<void(const QString&)> status;
    // Pages produced so far, each time a new page is started.
    std::function<void(int pages)> progress;
    // Asked before each band; true ends the run with Cancelled, leaving the
    // definition as the rules left it and producing no document. It may let
    // the user's events through (a progress display's Cancel button).
    std::function<bool()> cancelled;
};

class ProductionState;

// What a report's beforePrint rule gets.
class ReportEvent {
public:
    ReportEvent(Report& report, const QDateTime& productionTime)
        : report_(report), productionTime_(productionTime) {}
    Report& report() { return report_; }
    const QDateTime& productionTime() const { return productionTime_; }

private:
    Report& report_;
    QDateTime productionTime_;
};

// What a band's beforePrint rule gets: the report, the band, and the row the
// band prints with (for a group footer, the group's last row).
class BandEvent {
public:
    BandEvent(Report& report, Band& band, BandKind kind, const ProductionState& state,
              const QDateTime& productionTime, int pageNumber)
        : report_(report), band_(band), kind_(kind), state_(state),
          productionTime_(productionTime), pageNumber_(pageNumber) {}

    Report& report() { return report_; }
    Band& band() { return band_; }
    BandKind kind() const { return kind_; }
    const QDateTime& productionTime() const { return productionTime_; }
    int pageNumber() const { return pageNumber_; }
    // A field of the band's row; throws Error for a name the input lacks; null
    // when the input has no rows.
    QVariant value(const QString& field) const;

private:
    Report& report_;
    Band& band_;
    BandKind kind_;
    const ProductionState& state_;
    QDateTime productionTime_;
    int pageNumber_;
};

// Produces the report. Rules' exceptions and data errors propagate and end
// the run; so does Cancelled when options.cancelled asks for it. The
// definition may be changed by the rules it runs.
Document produce(Report& report, const ProduceOptions& options = {});

} // namespace report
