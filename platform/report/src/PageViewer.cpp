/*
 * Shows one page of a produced document at a time in a scroll area, scaled by a zoom mode, and
 * prints it. produce runs the attached report with a status callback that also feeds the viewer's
 * own status. setDocument then resets the page, the image cache and the marks. Each paint draws
 * the current page from an image cached per page and scale, with marks multiplied over it. Scroll
 * ranges follow the page's pixel size plus the margin, so they are recomputed on resize, zoom,
 * margin or document change.
 */
#include "report/PageViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace report {

PageViewer::PageViewer(QWidget* parent)
    : QAbstractScrollArea(parent),
      background_(palette().color(QPalette::Dark)),
      pageColor_(palette().color(QPalette::Base)),
      printDialog_(standardPrintDialog(this))
{
    // One wheel or arrow step moves 20 px.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

PageViewer::~PageViewer() = default;

void PageViewer::setReport(Report* report, ProduceOptions options)
{
    // Only stores the report and options; nothing is produced until produce is called.
    report_ = report;
    options_ = std::move(options);
}

void PageViewer::produce()
{
    // While busy_ is set, a nested produce returns at once and print returns 0.
    if (!report_ || busy_)
        return;
    busy_ = true;
    ProduceOptions options = options_;
    auto outer = options_.status;
    // The caller's callback is captured by value, so each text reaches both the viewer's status
    // and the caller.
    options.status = [this, outer](const QString& text) {
        setStatus(text);
        if (outer)
            outer(text);
    };
    try {
        auto doc = std::make_shared<const Document>(report::produce(*report_, options));
        busy_ = false;
        setDocument(std::move(doc));
    } catch (...) {
        // busy_ is cleared before any exception, cancellation included, is rethrown; the previous
        // document stays shown.
        busy_ = false;
        throw;
    }
}

void PageViewer::setDocument(std::shared_ptr<const Document> document)
{
    document_ = std::move(document);
    currentPage_ = 1;
    // -1 matches no page, so the next paint renders the new document rather than a stale image.
    // Marks are cleared because they name pages of the old document.
    cachePage_ = -1;
    marks_.clear();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    showPosition();
    emit documentChanged();
    emit pageChanged(currentPage());
}

int PageViewer::pageCount() const
{
    return document_ ? document_->pageCount() : 0;
}

void PageViewer::firstPage() { gotoPage(1); }
void PageViewer::priorPage() { gotoPage(currentPage_ - 1); }
void PageViewer::nextPage() { gotoPage(currentPage_ + 1); }
void PageViewer::lastPage() { gotoPage(pageCount()); }

void PageViewer::gotoPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    // Clamping makes priorPage on page 1 and nextPage on the last page no-ops, since the clamped
    // page equals the current one.
    page = std::clamp(page, 1, count);
    if (page == currentPage_)
        return;
    currentPage_ = page;
    // A new page starts at its top; the horizontal position is kept.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    showPosition();
    emit pageChanged(currentPage_);
}

void PageViewer::showArea(int page, const QRectF& area)
{
    gotoPage(page);
    const double scale = pixelsPerMm();
    // Each bar moves only as far as needed to show the area (mm) with 24 px of room. setValue
    // clamps to the bar's range, so near the page edges less room remains. Example: scale 4 px/mm,
    // margin 20, area 50–60 mm gives from 220 and to 260. With the bar at 300, 196 < 300, so the
    // bar goes to 196.
    const auto bringIntoView = [](QScrollBar* bar, double from, double to, int view) {
        constexpr double kRoom = 24.0;  // px kept around the area where the page allows
        if (from - kRoom < bar->value())
            bar->setValue(static_cast<int>(std::floor(from - kRoom)));
        else if (to + kRoom > bar->value() + view)
            bar->setValue(static_cast<int>(std::ceil(to + kRoom - view)));
    };
    bringIntoView(verticalScrollBar(), margin_ + area.top() * scale, margin_ + area.bottom() * scale,
                  viewport()->height());
    bringIntoView(horizontalScrollBar(), margin_ + area.left() * scale, margin_ + area.right() * scale,
                  viewport()->width());
    viewport()->update();
}

void PageViewer::showPlace(int page, double top)
{
    gotoPage(page);
    // The place lands half a margin below the view's top. Example: margin 20, 4 px/mm, top 30 mm
    // gives floor(140) - 10 = 130, so the place shows 10 px down.
    verticalScrollBar()->setValue(static_cast<int>(std::floor(margin_ + top * pixelsPerMm())) - margin_ / 2);
    viewport()->update();
}

void PageViewer::setMarks(std::vector<Mark> marks)
{
    // A stable sort keeps the given order within a page and lets paintMarks find a page's marks
    // with equal_range.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.page < b.page; });
    marks_ = std::move(marks);
    viewport()->update();
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    zoomSetting_ = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percent)
{
    // Percentages below 1 are raised to 1, so the scale stays positive.
    zoomPercent_ = std::max(1, percent);
    setZoomSetting(ZoomSetting::Percentage);
}

int PageViewer::zoomPercentage() const
{
    // Gives the effective zoom in every mode. Example: a 96 dpi screen is 3.78 px/mm, so a
    // page-width scale of 5.67 px/mm reads as 150.
    const double screenPxPerMm = logicalDpiX() / 25.4;
    return static_cast<int>(std::lround(pixelsPerMm() / screenPxPerMm * 100.0));
}

void PageViewer::setBackgroundColor(const QColor& c)
{
    background_ = c;
    viewport()->update();
}

void PageViewer::setPageColor(const QColor& c)
{
    pageColor_ = c;
    // The page colour is baked into the cached image, so the cache is dropped. The background is
    // painted fresh each time and needs no such step.
    cachePage_ = -1;
    viewport()->update();
}

void PageViewer::setPageMargin(int px)
{
    margin_ = std::max(0, px);
    updateScrollBars();
    viewport()->update();
}

double PageViewer::pixelsPerMm() const
{
    // Without a document, an A4 sheet of 210 x 297 mm sets the scale.
    const QSizeF paper = document_ ? document_->paperSize : QSizeF(210.0, 297.0);
    const double frame = 2.0 * frameWidth();
    const double w = width() - frame - 2.0 * margin_;
    const double h = height() - frame - 2.0 * margin_;
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth: {
        double scale = w / paper.width();
        // A page higher than the view needs the vertical bar, which takes width.
        if (paper.height() * scale > h)
            scale = (w - verticalScrollBar()->sizeHint().width()) / paper.width();
        return std::max(scale, 0.01);
    }
    case ZoomSetting::WholePage:
        // The 0.01 floor keeps the scale positive when the widget is smaller than its frame and
        // margins.
        return std::max(std::min(w / paper.width(), h / paper.height()), 0.01);
    case ZoomSetting::Percentage:
        break;
    }
    // At 100%, a millimetre takes the screen's logical dpi over 25.4; 96 dpi gives 3.78 px/mm.
    return zoomPercent_ / 100.0 * logicalDpiX() / 25.4;
}

QSize PageViewer::pagePixelSize() const
{
    const QSizeF paper = document_ ? document_->paperSize : QSizeF(210.0, 297.0);
    const double s = pixelsPerMm();
    return QSize(static_cast<int>(std::lround(paper.width() * s)), static_cast<int>(std::lround(paper.height() * s)));
}

void PageViewer::updateScrollBars()
{
    const QSize page = pagePixelSize();
    const QSize view = viewport()->size();
    // Each bar ranges over how far the page plus both margins exceeds the viewport, or 0 when it
    // fits. Example: an 800 px page, margin 20, and a 600 px view give 0..240.
    const int contentW = page.width() + 2 * margin_;
    const int contentH = page.height() + 2 * margin_;
    horizontalScrollBar()->setRange(0, std::max(0, contentW - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contentH - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void PageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Page-width and whole-page scales depend on the widget size, so the ranges follow every
    // resize.
    updateScrollBars();
}

const QImage& PageViewer::pageImage()
{
    const double scale = pixelsPerMm();
    // The cache is reused only for the same page at the same scale.
    if (cachePage_ == currentPage_ && cacheScale_ == scale)
        return cache_;
    const QSize size = pagePixelSize();
    cache_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // The image's resolution makes paintPage draw at this zoom.
    cache_.setDotsPerMeterX(static_cast<int>(std::lround(scale * 1000.0)));
    cache_.setDotsPerMeterY(static_cast<int>(std::lround(scale * 1000.0)));
    cache_.fill(pageColor_);
    QPainter p(&cache_);
    // Pages are counted from 1 in the viewer and from 0 in the document.
    document_->paintPage(currentPage_ - 1, p);
    p.end();
    cachePage_ = currentPage_;
    cacheScale_ = scale;
    return cache_;
}

void PageViewer::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), background_);
    if (!document_ || document_->pageCount() == 0)
        return;
    const QImage& image = pageImage();
    const int view = viewport()->width();
    const int contentW = image.width() + 2 * margin_;
    // Centred when narrower than the view, scrolled otherwise.
    const int x = contentW < view ? (view - image.width()) / 2 : margin_ - horizontalScrollBar()->value();
    // Vertically the page is never centred; it always follows the scroll value.
    const int y = margin_ - verticalScrollBar()->value();
    p.drawImage(QPoint(x, y), image);
    paintMarks(p, QPoint(x, y));
}

void PageViewer::paintMarks(QPainter& painter, QPoint pageOrigin)
{
    // The probe Mark carries only the page, and equal_range relies on the page order setMarks
    // sorted into.
    const auto onPage = std::equal_range(marks_.begin(), marks_.end(), Mark{currentPage_, {}, false},
                                         [](const Mark& a, const Mark& b) { return a.page < b.page; });
    if (onPage.first == onPage.second)
        return;
    // Multiplied over the page: the text stays black on a coloured ground.
    static const QColor kMark(255, 235, 90);
    static const QColor kCurrent(255, 150, 30);
    const double scale = pixelsPerMm();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (auto it = onPage.first; it != onPage.second; ++it) {
        const QRectF r(pageOrigin.x() + it->area.left() * scale, pageOrigin.y() + it->area.top() * scale,
                       it->area.width() * scale, it->area.height() * scale);
        // Each highlight is widened by 1 px on the left and right.
        painter.fillRect(r.adjusted(-1, 0, 1, 0), it->current ? kCurrent : kMark);
    }
    painter.restore();
}

void PageViewer::setStatus(const QString& text)
{
    // An unchanged text emits nothing.
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged(status_);
}

void PageViewer::showPosition()
{
    // Without pages, the last status text stays.
    if (pageCount() > 0)
        setStatus(QStringLiteral("Página %1 de %2").arg(currentPage_).arg(pageCount()));
}

int PageViewer::print()
{
    // Returns 0 while producing or without a document.
    if (busy_ || !document_)
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    return print(printer);
}

int PageViewer::print(QPrinter& printer)
{
    if (busy_ || !document_)
        return 0;
    // The current page is handed to printDocument along with the viewer's own dialog.
    return printDocument(*document_, printer, printDialog_, currentPage());
}

} // namespace report
