#pragma once
// The progress of a long request: what is being done (opening the report's
// data, producing its pages), the pages produced so far, and a Cancel button.
//
// The work runs on the window's own thread and calls poll() often (the
// statements of the data sets run off it, and the engine calls back while it
// waits). The display appears only once the work has lasted a moment (a quick
// request shows nothing), and from then on poll() lets the user's events
// through a few times a second, so that Cancel can be pressed; meanwhile the
// display is the only window that takes input. Cancel stops the statements at
// once (the request's cancel token) and the production at its next band.

#include "ui/TranslationData.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dbaccess {
class CancelToken;
struct OpenOptions;
} // namespace dbaccess

namespace report {
class Document;
class PageViewer;
struct ProduceOptions;
} // namespace report

namespace forms {

class ProgressDisplay : public QDialog {
    Q_OBJECT
public:
    enum class Step { OpeningData, ProducingPages };

    explicit ProgressDisplay(QWidget* parent = nullptr);
    ~ProgressDisplay() override;

    QLabel* L_Etapa;
    QLabel* L_Paginas;
    QProgressBar* pbAndamento;
    QPushButton* B_Cancelar;

    void setStep(Step step);
    void setPages(int pages);

    // Called from the work: shows the display once the work has lasted
    // showAfter(), then lets events through at most every pollInterval().
    // True once Cancel has been pressed.
    bool poll();
    bool cancelRequested() const { return cancelled_; }

    // A production reports its pages to this display and asks it whether to stop.
    void attach(report::ProduceOptions& options);
    // Statements opened with these options stop when Cancel is pressed, and
    // the engine lets the display through while it waits for them.
    void attach(dbaccess::OpenOptions& options, dbaccess::CancelToken& token);

    // In ms; tests shorten them, for one display or for those made from now on.
    void setTimings(int showAfterMs, int pollIntervalMs);
    static void setDefaultTimings(int showAfterMs, int pollIntervalMs);
    int showAfter() const { return showAfter_; }
    int pollInterval() const { return pollInterval_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();

    ui::TranslationData texts_;
    QElapsedTimer started_;
    QElapsedTimer lastPoll_;
    int showAfter_;
    int pollInterval_;
    bool cancelled_ = false;
    dbaccess::CancelToken* token_ = nullptr;
};

// Opens a request's data sets under a progress display over window: open gets
// options with a new cancel token and the display's wait callback. Cancel
// (dbaccess::Cancelled) ends in the silent abort, nothing reported; other
// errors propagate.
void openWithProgress(QWidget& window, const std::function<void(const dbaccess::OpenOptions&)>& open);

// Runs a production under a progress display over window: produce gets
// options with the display's progress and cancel added. Cancel ends in the
// silent abort, nothing reported; other errors propagate. The display is gone
// when this returns (before a print dialog, say).
report::Document produceWithProgress(QWidget& window, const report::ProduceOptions& options,
                                     const std::function<report::Document(const report::ProduceOptions&)>& produce);

// Produces the report bound to viewer under a progress display over window.
// Cancel closes window and ends in the silent abort: nothing is reported, and
// the window that asked for the preview stays as it was. Other errors of the
// run propagate.
void producePreview(QWidget& window, report::PageViewer& viewer);

} // namespace forms
