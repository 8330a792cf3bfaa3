#pragma once
// The progress of a long request: what is being done (opening the report's
// data, producing its pages), the pages produced so far, and a Cancel button.
//
// The work runs on the window's own thread and calls poll() often. The display
// appears only once the work has lasted a moment (a quick request shows
// nothing), and from then on poll() lets the user's events through a few
// times a second, so that Cancel can be pressed; meanwhile the display is the
// only window that takes input. After Cancel, poll() and cancelRequested()
// say so, and the work stops at its next cancel point.

#include "ui/TranslationData.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace report {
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

    // In ms; tests shorten them.
    void setTimings(int showAfterMs, int pollIntervalMs);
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
    int showAfter_ = 400;
    int pollInterval_ = 50;
    bool cancelled_ = false;
};

// Produces the report bound to viewer under a progress display over window.
// Cancel closes window and ends in the silent abort: nothing is reported, and
// the window that asked for the preview stays as it was. Other errors of the
// run propagate.
void producePreview(QWidget& window, report::PageViewer& viewer);

} // namespace forms
