// The page viewer: producing into it, paging, zoom, scroll bars, what it
// shows, and printing from it.

#include "support.h"

#include "report/Error.h"
#include "report/PageViewer.h"

#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Three pages; a black box at the top-left of every page's printable area.
Report threePages()
{
    // A fresh report is built for each fixture, so a test that changes it (as the failed-run test
    // does) does not affect the others.
    Report r;
    r.page = testPage();
    r.pageHeader.height = 10;
    Box black;
    black.fill = Qt::black;
    r.pageHeader.add(component({0, 0, 40, 10}, black));
    r.body.input = QStringLiteral("main");
    r.body.detail.height = 5;
    r.body.detail.add(field({50, 0, 40, 5}, QStringLiteral("NAME")));
    // The report has 120 single-column rows with their text numbered from 1. With 5-unit detail
    // bands on testPage(), this produces the three pages the tests expect.
    std::vector<std::vector<QVariant>> data;
    for (int i = 0; i < 120; ++i)
        data.push_back({QStringLiteral("linha %1").arg(i + 1)});
    r.setInput(QStringLiteral("main"), rows({QStringLiteral("NAME")}, data));
    return r;
}

// The fixture sizes and shows the viewer so its viewport has real geometry before any zoom, scroll
// or screenshot check.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer.resize(800, 600);
        // setReport only binds the report. Nothing is produced until produce(), which is why the
        // page count starts at 0.
        viewer.setReport(&report);
        viewer.show();
    }
    // report is declared before viewer, so it is built first and destroyed last, and it outlives
    // the viewer that holds its address.
    Report report = threePages();
    PageViewer viewer;
};

TEST_F(Viewer, ProducesTheBoundReportAndReportsItsProgress)
{
    QStringList status;
    // The handlers are connected before produce() so the per-page status texts sent during the run
    // are captured along with the final one.
    QObject::connect(&viewer, &PageViewer::statusChanged, [&](const QString& s) { status << s; });
    QList<int> pages;
    QObject::connect(&viewer, &PageViewer::pageChanged, [&](int p) { pages << p; });
    EXPECT_EQ(viewer.pageCount(), 0);
    EXPECT_EQ(viewer.currentPage(), 0);
    viewer.produce();
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.currentPage(), 1);
    // Each page produces one status text while it is being processed, and the page-of-count
    // summary comes last.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Processando página 1"), QStringLiteral("Processando página 2"),
                                   QStringLiteral("Processando página 3"), QStringLiteral("Página 1 de 3")}));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 3"));
    // A run announces the page only once, for page 1, not for each page as it is produced.
    EXPECT_EQ(pages, QList<int>{1});
}

TEST_F(Viewer, PagesByOperationsAndSignalsEachChange)
{
    viewer.produce();
    QList<int> seen;
    // The handler is connected after producing, so only the navigation below is recorded.
    QObject::connect(&viewer, &PageViewer::pageChanged, [&](int p) { seen << p; });
    viewer.nextPage();
    viewer.nextPage();
    viewer.nextPage();  // already on the last page: no change
    viewer.priorPage();
    viewer.firstPage();
    viewer.lastPage();
    viewer.gotoPage(2);
    viewer.gotoPage(99);  // out of range: the nearest page
    viewer.gotoPage(-5);
    // The sequence is next to 2, next to 3, a third next with no signal, prior to 2, first to 1,
    // last to 3, goto to 2, 99 clamped to 3 and -5 clamped to 1.
    EXPECT_EQ(seen, (QList<int>{2, 3, 2, 1, 3, 2, 3, 1}));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 3"));
}

TEST_F(Viewer, ZoomSettingsFitThePageOrScaleIt)
{
    viewer.produce();
    const int margin = viewer.pageMargin();
    EXPECT_EQ(margin, 30);
    const QSize view = viewer.viewport()->size();

    EXPECT_EQ(viewer.zoomSetting(), PageViewer::ZoomSetting::PageWidth);
    QSize page = viewer.pagePixelSize();
    // At PageWidth, the sheet plus both margins fits the viewport, with 1 px allowed for rounding.
    // It is no narrower than the viewport less a vertical scroll bar and 2 px, which allows for a
    // scroll bar appearing.
    EXPECT_LE(page.width() + 2 * margin, view.width() + 1);
    EXPECT_GE(page.width() + 2 * margin, view.width() - viewer.verticalScrollBar()->sizeHint().width() - 2);

    viewer.setZoomSetting(PageViewer::ZoomSetting::WholePage);
    page = viewer.pagePixelSize();
    EXPECT_LE(page.height() + 2 * margin, viewer.height());
    EXPECT_LE(page.width() + 2 * margin, viewer.width());
    // WholePage fits the sheet and margins inside the widget, so there is nothing to scroll
    // vertically.
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);

    viewer.setZoomPercentage(100);
    EXPECT_EQ(viewer.zoomSetting(), PageViewer::ZoomSetting::Percentage);
    EXPECT_EQ(viewer.zoomPercentage(), 100);
    // At 100% the 210 mm sheet is drawn at logical DPI. At 96 DPI that is 210 × 96 / 25.4 ≈ 793.7
    // px, and at 50% it is about 396.9 px.
    EXPECT_NEAR(viewer.pagePixelSize().width(), 210.0 * viewer.logicalDpiX() / 25.4, 1.0);
    viewer.setZoomPercentage(50);
    EXPECT_NEAR(viewer.pagePixelSize().width(), 105.0 * viewer.logicalDpiX() / 25.4, 1.0);
}

TEST_F(Viewer, ScrollBarsCoverThePageAndANewPageShowsItsTop)
{
    viewer.produce();
    viewer.setZoomPercentage(150);
    QScrollBar* v = viewer.verticalScrollBar();
    // The scrollable height is the page plus a margin above and below. The bar's maximum is that
    // height less the visible height, and one page step is one full view.
    const int contentHeight = viewer.pagePixelSize().height() + 2 * viewer.pageMargin();
    EXPECT_EQ(v->maximum(), contentHeight - viewer.viewport()->height());
    EXPECT_EQ(v->pageStep(), viewer.viewport()->height());
    EXPECT_GT(v->singleStep(), 0);
    // The view is scrolled to the bottom first, so the check after nextPage shows that the new
    // page starts from the top.
    v->setValue(v->maximum());
    viewer.nextPage();
    EXPECT_EQ(v->value(), 0);
}

TEST_F(Viewer, ShowsThePageOnItsBackground)
{
    viewer.setBackgroundColor(QColor(128, 128, 128));
    viewer.setPageColor(Qt::white);
    viewer.produce();
    viewer.setZoomSetting(PageViewer::ZoomSetting::WholePage);
    const QImage shot = viewer.viewport()->grab().toImage();
    const QSize page = viewer.pagePixelSize();
    // In WholePage the sheet is centred horizontally, and its top edge sits one margin below the
    // view's top.
    const int left = (viewer.viewport()->width() - page.width()) / 2;
    const int top = viewer.pageMargin();
    const double pxPerMm = page.width() / 210.0;
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(128, 128, 128));
    EXPECT_EQ(shot.pixelColor(left + 2, top + 2), QColor(Qt::white));  // in the margin of the sheet
    // Inside the black box drawn 10 mm from the sheet's corner.
    const QPoint inBox(left + static_cast<int>(30 * pxPerMm), top + static_cast<int>(15 * pxPerMm));
    EXPECT_EQ(shot.pixelColor(inBox), QColor(Qt::black));
}

TEST_F(Viewer, ShowsAnAreaOrAPlaceAndMarksAreasOverThePage)
{
    viewer.setPageColor(Qt::white);
    viewer.produce();
    viewer.setZoomPercentage(200);
    QScrollBar* v = viewer.verticalScrollBar();
    QScrollBar* h = viewer.horizontalScrollBar();
    const double scale = viewer.pagePixelSize().width() / 210.0;  // px per mm
    const int margin = viewer.pageMargin();

    // Near the bottom right of page 2: both bars move just enough.
    const QRectF area(150, 250, 30, 5);
    viewer.showArea(2, area);
    EXPECT_EQ(viewer.currentPage(), 2);
    // Each pair of checks shows the area's near edge is at or after the scroll position and its
    // far edge is within one viewport of it, so the whole area is visible.
    EXPECT_LE(v->value(), margin + area.top() * scale);
    EXPECT_GE(v->value() + viewer.viewport()->height(), margin + area.bottom() * scale);
    EXPECT_LE(h->value(), margin + area.left() * scale);
    EXPECT_GE(h->value() + viewer.viewport()->width(), margin + area.right() * scale);

    // Each mark is a page, an area and a flag. Only page 2 has one here, and page 3's mark is not
    // on screen.
    viewer.setMarks({{2, area, true}, {3, area, false}});
    QImage shot = viewer.viewport()->grab().toImage();
    // The area's centre at (165, 252.5) mm is converted to viewport pixels: the margin, minus the
    // scroll offset, plus millimetres times the scale.
    const QPoint centre(static_cast<int>(margin - h->value() + area.center().x() * scale),
                        static_cast<int>(margin - v->value() + area.center().y() * scale));
    const QColor marked = shot.pixelColor(centre);
    EXPECT_NE(marked, QColor(Qt::white));
    EXPECT_GT(marked.red(), marked.blue());  // a warm colour over the white page
    viewer.gotoPage(1);  // no mark on page 1
    // Showing the same area on page 1 restores the same scroll position, so the same pixel can be
    // compared, and it must be the plain page colour.
    viewer.showArea(1, area);
    shot = viewer.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(centre), QColor(Qt::white));

    // A place goes to the top of the view.
    viewer.showPlace(3, 100);
    EXPECT_EQ(viewer.currentPage(), 3);
    // showPlace puts millimetre 100 half a margin below the top of the view. With the 30 px
    // margin, the bar value is 100 × scale + 15.
    EXPECT_NEAR(v->value(), margin + 100 * scale - margin / 2, 1.0);

    // A new production has no marks.
    viewer.produce();
    // Producing again clears any marks set before.
    EXPECT_TRUE(viewer.marks().empty());
}

TEST_F(Viewer, PrintsWhatItShowsWithTheShownPageAsCurrent)
{
    viewer.produce();
    viewer.gotoPage(2);
    QTemporaryDir dir;
    // Output goes to a PDF file in a temporary folder, so no physical printer is involved.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("v.pdf")));
    int current = 0;
    // The dialog callback receives the printer, an unused int and the page being shown. It records
    // the page, narrows the range to that page and accepts.
    viewer.setPrintDialog([&](QPrinter& p, int, int page) {
        current = page;
        p.setPrintRange(QPrinter::CurrentPage);
        return true;
    });
    // An accepted print limited to the current page returns 1. When the dialog is declined,
    // print() returns 0.
    EXPECT_EQ(viewer.print(printer), 1);
    EXPECT_EQ(current, 2);

    viewer.setPrintDialog([](QPrinter&, int, int) { return false; });
    EXPECT_EQ(viewer.print(printer), 0);
}

TEST_F(Viewer, DoesNotPrintWhileProducing)
{
    // -1 marks that no print has been tried yet, so the status callback tries to print only once,
    // on the first status of the run.
    int duringRun = -1;
    int dialogs = 0;
    viewer.setPrintDialog([&](QPrinter&, int, int) {
        ++dialogs;
        return false;
    });
    ProduceOptions options;
    // The status callback runs inside produce(), so print() is called while the viewer is still
    // busy producing.
    options.status = [&](const QString&) {
        if (duringRun < 0) {
            QPrinter printer;
            duringRun = viewer.print(printer);
        }
    };
    viewer.setReport(&report, options);
    viewer.produce();
    EXPECT_EQ(duringRun, 0);
    // A print attempted during a run returns 0 without ever reaching the print dialog.
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(viewer.isBusy());
}

TEST_F(Viewer, AFailedRunKeepsThePagesShownAndCanBeRetried)
{
    viewer.produce();
    viewer.gotoPage(3);
    // The added field names a column the input does not have, so the next run throws. The pages
    // from the previous run stay shown and the page is unchanged.
    report.body.detail.add(field({0, 0, 10, 5}, QStringLiteral("MISSING")));
    EXPECT_THROW(viewer.produce(), Error);
    EXPECT_FALSE(viewer.isBusy());
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.currentPage(), 3);
    // Removing the last component takes out exactly the field added above, so the retry runs the
    // original report and returns to page 1.
    report.body.detail.components.pop_back();
    viewer.produce();
    EXPECT_EQ(viewer.currentPage(), 1);
}

} // namespace
