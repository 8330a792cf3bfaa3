/*
 * Shows a modal busy display while data opens or report pages are produced, and carries the user's
 * cancel request back into that work. The work drives it: attach() wires the options' callbacks so
 * that every progress report or wait calls poll(). poll() keeps the display hidden for the first
 * showAfter_ ms, lets events through at most every pollInterval_ ms, and returns whether a cancel
 * was asked. cancel() is reached from the button, Escape or closing the window; it sets the flag
 * and cancels any attached token at once. The work then throws its Cancelled exception, which the
 * three helpers at the end turn into a silent abort.
 */
#include "forms/ProgressDisplay.h"

#include "forms/PanelTranslations.h"
#include "dbaccess/Cancel.h"
#include "dbaccess/OpenTogether.h"
#include "report/Document.h"
#include "report/Error.h"
#include "report/PageViewer.h"
#include "report/Produce.h"
#include "ui/Guard.h"
#include "ui/SilentAbort.h"
#include "ui/TranslationTable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// A request shorter than this (ms) shows no display; the user's events get
// through at most this often (ms) while it runs.
int defaultShowAfter = 400;
int defaultPollInterval = 50;

} // namespace

// Only displays constructed after this call take the new values, because the constructor copies
// them into showAfter_ and pollInterval_.
void ProgressDisplay::setDefaultTimings(int showAfterMs, int pollIntervalMs)
{
    defaultShowAfter = showAfterMs;
    defaultPollInterval = pollIntervalMs;
}

// The custom window hint with only the title hint asks the platform for a bare title bar. Both
// timers start here, so the delay before showing counts from construction, not from the first
// poll.
ProgressDisplay::ProgressDisplay(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      texts_(progressDisplayTranslationData()),
      showAfter_(defaultShowAfter),
      pollInterval_(defaultPollInterval)
{
    setObjectName(QStringLiteral("F_Progresso"));
    setWindowTitle(QStringLiteral("Processando"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    L_Etapa = new QLabel(this);
    L_Etapa->setObjectName(QStringLiteral("L_Etapa"));
    L_Etapa->setMinimumWidth(300);
    L_Paginas = new QLabel(this);
    L_Paginas->setObjectName(QStringLiteral("L_Paginas"));
    // Busy: how much is left is not known beforehand.
    pbAndamento = new QProgressBar(this);
    pbAndamento->setObjectName(QStringLiteral("pbAndamento"));
    pbAndamento->setRange(0, 0);
    pbAndamento->setTextVisible(false);
    B_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    B_Cancelar->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Cancelar);
    layout->addWidget(L_Etapa);
    layout->addWidget(pbAndamento);
    layout->addWidget(L_Paginas);
    layout->addLayout(buttons);
    new ui::TranslationTable(this, texts_);
    ui::connectGuarded(B_Cancelar, &QPushButton::clicked, this, &ProgressDisplay::cancel);
    // The display starts at the data step; the production helpers move it on to pages at once.
    setStep(Step::OpeningData);
    started_.start();
    lastPoll_.start();
}

ProgressDisplay::~ProgressDisplay() = default;

void ProgressDisplay::setTimings(int showAfterMs, int pollIntervalMs)
{
    showAfter_ = showAfterMs;
    pollInterval_ = pollIntervalMs;
}

// Picks the step text from the translation table, and shows the page count only while producing.
// For example, OpeningData shows "AbrindoDados" and hides L_Paginas.
void ProgressDisplay::setStep(Step step)
{
    if (cancelled_)
        return;  // "Cancelando..." stays until the work has stopped
    L_Etapa->setText(tableString(
        texts_, step == Step::OpeningData ? QStringLiteral("AbrindoDados") : QStringLiteral("ProduzindoPaginas")));
    L_Paginas->setVisible(step == Step::ProducingPages);
}

void ProgressDisplay::setPages(int pages)
{
    // The table text takes the count as %1.
    L_Paginas->setText(tableString(texts_, QStringLiteral("PaginasProduzidas")).arg(pages));
}

// Throttled, so callers may call it as often as they like. With 400/50, calls within 50 ms of the
// last real poll return at once. Before 400 ms from construction, nothing is shown. After that,
// the display appears and events are processed for up to 50 ms. Every path returns the cancel
// flag.
bool ProgressDisplay::poll()
{
    if (lastPoll_.elapsed() < pollInterval_)
        return cancelled_;
    lastPoll_.restart();
    if (!isVisible()) {
        if (started_.elapsed() < showAfter_)
            return cancelled_;
        show();
        raise();
    }
    // The display is modal: of the user's input, only its own gets through.
    QCoreApplication::processEvents(QEventLoop::AllEvents, pollInterval_);
    return cancelled_;
}

// Chains onto any progress callback already in the options, so the caller's own reporting still
// runs after the display updates. The lambdas capture this, so the options must not be used after
// the display is gone.
void ProgressDisplay::attach(report::ProduceOptions& options)
{
    auto outer = options.progress;
    options.progress = [this, outer](int pages) {
        setStep(Step::ProducingPages);
        setPages(pages);
        if (outer)
            outer(pages);
    };
    options.cancelled = [this] { return poll(); };
}

// Keeps a pointer to the token so that cancel() can stop statements while they wait. The token
// must outlive the display; openWithProgress declares it first for that reason.
void ProgressDisplay::attach(dbaccess::OpenOptions& options, dbaccess::CancelToken& token)
{
    token_ = &token;
    options.cancel = &token;
    // The wait callback ignores poll's result; cancellation reaches the open through the token
    // instead.
    options.whileWaiting = [this] { poll(); };
}

// A second request, for example Escape after the button, does nothing.
void ProgressDisplay::cancel()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    // The statements stop now, on whichever thread they run.
    if (token_)
        token_->cancel();
    // The button stays disabled and the label keeps "Cancelando" until the display is destroyed,
    // because setStep() returns early once cancelled_ is set.
    B_Cancelar->setEnabled(false);
    L_Etapa->setText(tableString(texts_, QStringLiteral("Cancelando")));
}

void ProgressDisplay::closeEvent(QCloseEvent* event)
{
    // Closing the display is asking to stop; it goes away with the work.
    event->ignore();
    cancel();
}

void ProgressDisplay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape cancels instead of rejecting the dialog, so it cannot close the display while the
        // work runs.
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs the open with a display and a token. Cancellation becomes a silent abort; any other
// exception passes to the caller.
void openWithProgress(QWidget& window, const std::function<void(const dbaccess::OpenOptions&)>& open)
{
    dbaccess::CancelToken token;  // outlives the display that cancels it
    ProgressDisplay progress(&window);
    dbaccess::OpenOptions options;
    progress.attach(options, token);
    try {
        open(options);
    } catch (const dbaccess::Cancelled&) {
        ui::abortSilently();
    }
}

// Works on a copy of the options, so the caller's options keep no callbacks that point at this
// short-lived display.
report::Document produceWithProgress(QWidget& window, const report::ProduceOptions& options,
                                     const std::function<report::Document(const report::ProduceOptions&)>& produce)
{
    ProgressDisplay progress(&window);
    progress.setStep(ProgressDisplay::Step::ProducingPages);
    report::ProduceOptions watched = options;
    progress.attach(watched);
    try {
        return produce(watched);
    } catch (const report::Cancelled&) {
        ui::abortSilently();
    }
}

// Produces the viewer's own report with a display. A viewer without a report is left alone.
void producePreview(QWidget& window, report::PageViewer& viewer)
{
    report::Report* report = viewer.report();
    if (!report)
        return;
    ProgressDisplay progress(&window);
    progress.setStep(ProgressDisplay::Step::ProducingPages);
    // The viewer asks the display only for this production.
    struct OptionsBack {
        report::PageViewer& viewer;
        report::Report* report;
        report::ProduceOptions options;
        // Destroyed before progress (reverse declaration order), on every exit including a throw.
        // The viewer is therefore back on its own options before the display its callbacks point
        // at disappears.
        ~OptionsBack() { viewer.setReport(report, options); }
    } back{viewer, report, viewer.options()};
    report::ProduceOptions options = back.options;
    progress.attach(options);
    viewer.setReport(report, options);
    try {
        viewer.produce();
    } catch (const report::Cancelled&) {
        // The display is hidden, and the window it belongs to closed, before the abort.
        progress.hide();
        window.close();
        ui::abortSilently();
    }
}

} // namespace forms
