#pragma once
// The screen device: a scroll area that shows one page of a produced report
// at a time, zoomed to the page width, the whole page or a percentage, with
// paging operations and signals for a preview window.
//
// Scrolling: the page is drawn pageMargin pixels inside the scrolled area.
// verticalScrollBar() and horizontalScrollBar() are the page area's bars:
// value() is the position, singleStep() the step, pageStep() the height (or
// width) of the visible part, and maximum() the position at which the bottom
// (right edge) of the page is in view.

#include "report/Document.h"
#include "report/PrinterDevice.h"
#include "report/Produce.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

#include <memory>
#include <vector>

class QPrinter;

namespace report {

class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);
    ~PageViewer() override;

    // The report that produce() runs; not owned. Options supply the status
    // callback's companions (locale, production time); the viewer reports
    // status through statusChanged.
    void setReport(Report* report, ProduceOptions options = {});
    Report* report() const { return report_; }
    const ProduceOptions& options() const { return options_; }
    // Produces the bound report and shows its first page. Errors of the run
    // propagate to the caller; the pages shown before stay.
    void produce();
    bool isBusy() const { return busy_; }

    // Shows pages produced elsewhere.
    void setDocument(std::shared_ptr<const Document> document);
    const Document* document() const { return document_.get(); }
    std::shared_ptr<const Document> sharedDocument() const { return document_; }

    int pageCount() const;
    int currentPage() const { return pageCount() ? currentPage_ : 0; }  // 1-based
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Out-of-range numbers go to the nearest page.
    void gotoPage(int page);
    // Shows the page and scrolls the least that brings area (mm on the
    // sheet) into view.
    void showArea(int page, const QRectF& area);
    // Shows the page with the place top (mm from the sheet's top) at the top
    // of the view, as far as the page scrolls.
    void showPlace(int page, double top);

    // Areas highlighted over the pages, such as the matches of a search;
    // the current one stands out. A new document clears them.
    struct Mark {
        int page = 1;  // 1-based
        QRectF area;   // mm on the sheet
        bool current = false;
    };
    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    // The effective zoom: 100 is the page at its real size on this screen.
    int zoomPercentage() const;
    // Sets ZoomSetting::Percentage.
    void setZoomPercentage(int percent);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& c);
    QColor pageColor() const { return pageColor_; }
    void setPageColor(const QColor& c);
    int pageMargin() const { return margin_; }  // px around the page
    void setPageMargin(int px);

    QString statusText() const { return status_; }

    // Printing what is shown; the page on screen is the dialog's current page.
    void setPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }
    // Prints on a new printer of the system's default; returns sheets printed
    // (0 when cancelled or while the report is being produced).
    int print();
    int print(QPrinter& printer);

    // The pixel size of the page at the current zoom.
    QSize pagePixelSize() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);
    // Another document is shown (a production ended, or setDocument).
    void documentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pixelsPerMm() const;
    void setStatus(const QString& text);
    void updateScrollBars();
    void showPosition();
    const QImage& pageImage();
    void paintMarks(QPainter& painter, QPoint pageOrigin);

    Report* report_ = nullptr;
    ProduceOptions options_;
    std::shared_ptr<const Document> document_;
    int currentPage_ = 1;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercent_ = 100;
    QColor background_;
    QColor pageColor_;
    int margin_ = 30;
    QString status_;
    bool busy_ = false;
    PrintDialog printDialog_;
    QImage cache_;
    int cachePage_ = -1;
    double cacheScale_ = 0.0;
    std::vector<Mark> marks_;  // sorted by page
};

} // namespace report
