// The preview's finding aids as its user meets them: searching the pages with
// the keys, the outline and the thumbnails leading to pages, what a hidden aid
// costs, what the session remembers, their labels in the three languages,
// and the progress display that can stop a long production.

#include "PrintTestSupport.h"

#include "dbaccess/Cancel.h"
#include "dbaccess/OpenTogether.h"
#include "forms/NumEdit.h"
#include "forms/PageThumbnails.h"
#include "forms/PanelTranslations.h"
#include "forms/PreviewOutline.h"
#include "forms/PreviewPanels.h"
#include "forms/PreviewSearchBar.h"
#include "forms/ProgressDisplay.h"
#include "forms/TF_Preview.h"
#include "report/DataCursor.h"
#include "report/Error.h"
#include "report/PageViewer.h"
#include "report/Produce.h"
#include "ui/LanguageDispatcher.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace report;

// Days of three species over `days` pages: one day a page, a species header
// with an outline entry under the day's.
struct FarmReport {
    // Builds a report with a day group around a species group. Both headers carry an outline
    // entry: the day's has the caption plus the day field, and the species' has the field alone.
    // keepTogether on the day, with 80 mm detail lines, puts each day on its own page, so `days`
    // days give `days` pages.
    explicit FarmReport(int days)
    {
        definition.body.input = QStringLiteral("rows");
        Group day;
        day.name = QStringLiteral("day");
        day.breakField = QStringLiteral("DAY");
        day.header.height = 10;
        DataField dayField;
        dayField.field = QStringLiteral("DAY");
        day.header.add(component(QRectF(0, 0, 60, 6), dayField));
        day.header.outline.caption = QStringLiteral("Abate");
        day.header.outline.field = QStringLiteral("DAY");
        day.keepTogether = true;  // a day a page
        Group species;
        species.name = QStringLiteral("species");
        species.breakField = QStringLiteral("SPECIES");
        species.header.height = 6;
        DataField speciesField;
        speciesField.field = QStringLiteral("SPECIES");
        species.header.add(component(QRectF(10, 0, 60, 6), speciesField));
        species.header.outline.field = QStringLiteral("SPECIES");
        definition.body.groups = {day, species};
        // Three lines of 80 mm and their headers fill a page.
        definition.body.detail.height = 80;
        DataField piece;
        piece.field = QStringLiteral("PIECE");
        definition.body.detail.add(component(QRectF(20, 0, 60, 6), piece));
        std::vector<std::vector<QVariant>> data;
        // Three rows a day, in the species order BOVINO, SUÍNO, OVINO. The day is zero-padded to
        // two digits, and each piece text carries the day number, so all three lines of a day read
        // "Traseiro d".
        for (int d = 1; d <= days; ++d)
            for (const QString& s : {QStringLiteral("BOVINO"), QStringLiteral("SUÍNO"), QStringLiteral("OVINO")})
                data.push_back({QStringLiteral("%1/03/2027").arg(d, 2, 10, QLatin1Char('0')), s,
                                QStringLiteral("Traseiro %1").arg(d)});
        definition.setInput(QStringLiteral("rows"),
                            std::make_shared<MemoryCursor>(
                                QStringList{QStringLiteral("DAY"), QStringLiteral("SPECIES"), QStringLiteral("PIECE")},
                                std::move(data)));
        // The handler captures `this`, so a FarmReport must not be copied or moved once built, or
        // the counter of the old object would be incremented.
        definition.beforePrint = [this](ReportEvent&) { ++productions; };
    }
    Report definition;
    int productions = 0;
};

// Session state of the panels is static. It is reset both before and after each test, so no test
// sees aids remembered by another.
class PanelsTest : public printtest::WindowTest {
protected:
    PanelsTest() { forms::PreviewPanels::resetSessionState(); }
    ~PanelsTest() override { forms::PreviewPanels::resetSessionState(); }

    // After the window is active, processing events lets pending work for the newly opened preview
    // run before the checks.
    void open(forms::TF_Preview& window)
    {
        window.Open(farm.definition);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }
    forms::PreviewPanels& panels() { return *preview.Panels; }
    forms::PreviewSearchBar& bar() { return *preview.Panels->pnlLocalizar; }
    int page() const { return preview.ppViewer1->currentPage(); }
    // Ctrl+F is sent to the preview to open the bar. The field is cleared first, so a second
    // search replaces the old text instead of appending to it.
    void search(const QString& text)
    {
        QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
        bar().edtLocalizar->clear();
        QTest::keyClicks(bar().edtLocalizar, text);
        QTest::keyClick(bar().edtLocalizar, Qt::Key_Return);
    }
    QString count() const { return preview.Panels->pnlLocalizar->L_Ocorrencias->text(); }

    // Declared before the preview, so the preview is destroyed first and never outlives the report
    // it shows.
    FarmReport farm{12};
    forms::TF_Preview preview;
};

// ------------------------------------------------------------------ search

TEST_F(PanelsTest, CtrlFSearchesThePagesAndF3WalksTheMatches)
{
    // Twelve days give twelve pages, and "suino" matches one species header on each, so there are
    // 12 matches. Starting from page 5, the current match is the 5th.
    open(preview);
    ASSERT_EQ(preview.ppViewer1->pageCount(), 12);
    EXPECT_TRUE(bar().isHidden()) << "the search is closed until asked for";
    preview.ppViewer1->gotoPage(5);

    search(QStringLiteral("suino"));  // case and accents ignored
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(bar().edtLocalizar->hasFocus());
    EXPECT_EQ(bar().matchCount(), 12);
    // The first match from the page shown, not from the report's start.
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(count(), QStringLiteral("5 de 12"));
    EXPECT_EQ(preview.NumEdit1->value(), 5) << "the page box follows";
    ASSERT_EQ(preview.ppViewer1->marks().size(), 1u);
    EXPECT_TRUE(preview.ppViewer1->marks()[0].current);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // F3 and Return step to the next match; with Shift, they step to the previous one. The
        // counter follows the page: page 6 reads "6 de 12".
        int page;
    } steps[] = {
        {Qt::Key_F3, Qt::NoModifier, 6},       {Qt::Key_Return, Qt::NoModifier, 7},
        {Qt::Key_F3, Qt::ShiftModifier, 6},    {Qt::Key_Return, Qt::ShiftModifier, 5},
    };
    for (const auto& s : steps) {
        QTest::keyClick(bar().edtLocalizar, s.key, s.mods);
        EXPECT_EQ(page(), s.page);
        EXPECT_EQ(count(), QStringLiteral("%1 de 12").arg(s.page));
    }
    // Round the ends.
    preview.ppViewer1->lastPage();
    search(QStringLiteral("SUÍNO"));
    EXPECT_EQ(count(), QStringLiteral("12 de 12"));
    QTest::keyClick(bar().edtLocalizar, Qt::Key_F3);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(count(), QStringLiteral("1 de 12"));
}

TEST_F(PanelsTest, SaysWhenNothingIsFoundAndEscClosesTheSearchNotTheWindow)
{
    // A search with no match leaves the page where it was and shows no marks.
    open(preview);
    search(QStringLiteral("caprino"));
    EXPECT_EQ(count(), QStringLiteral("Texto não encontrado"));
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(preview.ppViewer1->marks().empty());

    search(QStringLiteral("ovino"));  // "BOVINO" and "OVINO": two a page
    EXPECT_EQ(bar().matchCount(), 24);
    EXPECT_EQ(preview.ppViewer1->marks().size(), 2u);
    // Esc closes the bar, clears the marks and unchecks the toggle button, while the preview
    // itself stays open.
    QTest::keyClick(bar().edtLocalizar, Qt::Key_Escape);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_TRUE(preview.isVisible()) << "Esc in the search closes the search only";
    EXPECT_TRUE(preview.ppViewer1->marks().empty());
    EXPECT_FALSE(panels().B_Localizar->isChecked());
}

TEST_F(PanelsTest, HighlightsTheMatchesOfEachPageShown)
{
    open(preview);
    // Only the three detail lines of day 3 contain "traseiro 3", so all matches are on page 3.
    // Marks are kept for the page shown only: they vanish on page 4 and return on page 3.
    search(QStringLiteral("traseiro 3"));  // the three lines of day 3
    EXPECT_EQ(page(), 3);
    const auto& marks = preview.ppViewer1->marks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.current; }), 1);
    EXPECT_TRUE(marks[0].current) << "the first in reading order";
    for (const auto& m : marks)
        EXPECT_EQ(m.page, 3);
    preview.ppViewer1->nextPage();
    EXPECT_TRUE(preview.ppViewer1->marks().empty());
    preview.ppViewer1->priorPage();
    EXPECT_EQ(preview.ppViewer1->marks().size(), 3u);
}

TEST_F(PanelsTest, ANewProductionDropsTheMatchesOfTheOldPages)
{
    open(preview);
    search(QStringLiteral("bovino"));
    EXPECT_EQ(bar().matchCount(), 12);
    // The cursor is rewound so that the new production can read the rows again. The old matches
    // refer to the old pages and are dropped, and Return searches the new pages.
    farm.definition.input(QStringLiteral("rows"))->first();
    preview.ppViewer1->produce();
    EXPECT_EQ(bar().matchCount(), 0);
    EXPECT_TRUE(count().isEmpty());
    QTest::keyClick(bar().edtLocalizar, Qt::Key_Return);
    EXPECT_EQ(bar().matchCount(), 12);
}

// ------------------------------------------------------------------ outline and thumbnails

TEST_F(PanelsTest, OutlineEntriesLeadToTheirPageAndPlace)
{
    // Day 7 is top-level row 6, and its children follow the data order, so SUÍNO is child 1.
    // Zooming to 150 % makes the page taller than the view, so reaching the third species needs a
    // vertical scroll.
    open(preview);
    QTest::mouseClick(panels().B_Estrutura, Qt::LeftButton);
    QTreeWidget* tree = panels().pnlEstrutura->tvEstrutura;
    ASSERT_EQ(tree->topLevelItemCount(), 12);
    QTreeWidgetItem* day7 = tree->topLevelItem(6);
    EXPECT_EQ(day7->text(0), QStringLiteral("Abate 07/03/2027"));
    ASSERT_EQ(day7->childCount(), 3);
    EXPECT_EQ(day7->child(1)->text(0), QStringLiteral("SUÍNO"));

    preview.ppViewer1->setZoomPercentage(150);
    tree->expandItem(day7);
    tree->scrollToItem(day7->child(2));
    QCoreApplication::processEvents();  // the tree lays its rows out
    const QRect rect = tree->visualItemRect(day7->child(2));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(page(), 7);
    EXPECT_GT(preview.ppViewer1->verticalScrollBar()->value(), 0) << "scrolled down to the third species";
}

TEST_F(PanelsTest, ThumbnailsDrawOnlyThePagesInViewAndLeadToAPage)
{
    // Waiting 100 ms lets the list draw the rows in view. Thumbnails are drawn lazily, so fewer
    // than 12 are drawn.
    open(preview);
    QTest::mouseClick(panels().B_Miniaturas, Qt::LeftButton);
    forms::PageThumbnails& thumbs = *panels().pnlMiniaturas;
    ASSERT_EQ(thumbs.model().rowCount(), 12);
    QTest::qWait(100);
    const int drawn = thumbs.model().drawnCount();
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 12) << "pages out of view are not drawn";
    EXPECT_EQ(thumbs.lvMiniaturas->currentIndex().row(), 0) << "the page shown is marked";

    // The current thumbnail row tracks the page shown: page 11 is row 10. Clicking row 1 goes to
    // page 2 and updates the page box.
    preview.ppViewer1->gotoPage(11);
    EXPECT_EQ(thumbs.lvMiniaturas->currentIndex().row(), 10);
    const QModelIndex second = thumbs.model().index(1);
    thumbs.lvMiniaturas->scrollTo(second);
    QTest::mouseClick(thumbs.lvMiniaturas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      thumbs.lvMiniaturas->visualRect(second).center());
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(preview.NumEdit1->value(), 2);
}

TEST_F(PanelsTest, HiddenAidsReadNothingUntilShown)
{
    // Every aid starts hidden and unbuilt: no tree rows, no thumbnail rows, no matches.
    open(preview);
    forms::PreviewPanels& p = panels();
    // As the preview always opened: the whole width for the pages.
    EXPECT_TRUE(p.pnlEstrutura->isHidden());
    EXPECT_TRUE(p.pnlMiniaturas->isHidden());
    EXPECT_TRUE(p.pnlLocalizar->isHidden());
    EXPECT_FALSE(p.B_Estrutura->isChecked());
    // Hidden: no tree, no pages drawn, nothing searched.
    EXPECT_FALSE(p.pnlEstrutura->isBuilt());
    EXPECT_EQ(p.pnlEstrutura->tvEstrutura->topLevelItemCount(), 0);
    EXPECT_EQ(p.pnlMiniaturas->model().rowCount(), 0);
    EXPECT_EQ(p.pnlLocalizar->matchCount(), 0);

    // Shown, each reads the pages shown.
    QTest::mouseClick(p.B_Estrutura, Qt::LeftButton);
    EXPECT_TRUE(p.B_Estrutura->isChecked());
    EXPECT_EQ(p.pnlEstrutura->tvEstrutura->topLevelItemCount(), 12);
    QTest::mouseClick(p.B_Miniaturas, Qt::LeftButton);
    EXPECT_EQ(p.pnlMiniaturas->model().rowCount(), 12);
    // Hidden again, the thumbnails let their pages go.
    QTest::mouseClick(p.B_Miniaturas, Qt::LeftButton);
    // Hiding the thumbnails empties their model again, releasing the drawn pages.
    EXPECT_EQ(p.pnlMiniaturas->model().rowCount(), 0);
}

TEST_F(PanelsTest, TheSessionRemembersWhichAidsAreShown)
{
    // Aids shown, search text and splitter widths are remembered for the next preview in the same
    // process. `second` is scoped, so it is destroyed before `third` opens.
    open(preview);
    QTest::mouseClick(panels().B_Estrutura, Qt::LeftButton);
    QTest::mouseClick(panels().B_Miniaturas, Qt::LeftButton);
    search(QStringLiteral("ovino"));
    const QByteArray widths = panels().splPaginas->saveState();
    preview.close();

    {
        forms::TF_Preview second;
        open(second);
        forms::PreviewPanels& p = *second.Panels;
        EXPECT_TRUE(p.pnlEstrutura->isVisible());
        EXPECT_TRUE(p.pnlMiniaturas->isVisible());
        EXPECT_TRUE(p.B_Estrutura->isChecked());
        EXPECT_TRUE(p.pnlLocalizar->isVisible());
        EXPECT_TRUE(p.B_Localizar->isChecked());
        EXPECT_EQ(p.pnlLocalizar->edtLocalizar->text(), QStringLiteral("ovino"));
        EXPECT_TRUE(second.NumEdit1->hasFocus()) << "the page box still takes the focus first";
        EXPECT_EQ(p.splPaginas->saveState(), widths);
        EXPECT_EQ(p.pnlEstrutura->tvEstrutura->topLevelItemCount(), 12);
        // Hiding the outline in the second window is remembered too. The third window opens
        // without it but still shows the thumbnails.
        QTest::mouseClick(p.B_Estrutura, Qt::LeftButton);
        second.close();
    }
    forms::TF_Preview third;
    open(third);
    EXPECT_TRUE(third.Panels->pnlEstrutura->isHidden());
    EXPECT_TRUE(third.Panels->pnlMiniaturas->isVisible());
    third.close();
}

// ------------------------------------------------------------------ languages

TEST_F(PanelsTest, LabelsAndMessagesFollowTheLanguage)
{
    // A local dispatcher is installed for the test and the previous one is put back at the end.
    // With language 3, the aids' labels are expected in English while the window title keeps its
    // own text. Switching to 2 relabels the open window at once.
    ui::LanguageDispatcher dispatcher;
    ui::LanguageDispatcher* previous = ui::LanguageDispatcher::instance();
    ui::LanguageDispatcher::setInstance(&dispatcher);
    dispatcher.setActiveLanguage(3);
    {
        forms::TF_Preview english;
        open(english);
        forms::PreviewPanels& p = *english.Panels;
        EXPECT_EQ(english.windowTitle(), QStringLiteral("Visualização")) << "the preview's own texts stay";
        EXPECT_EQ(p.pnlLocalizar->L_Localizar->text(), QStringLiteral("Find:"));
        EXPECT_EQ(p.pnlEstrutura->L_Estrutura->text(), QStringLiteral("Outline"));
        EXPECT_EQ(p.B_Miniaturas->toolTip(), QStringLiteral("Page thumbnails"));
        QTest::keyClick(&english, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(p.pnlLocalizar->edtLocalizar, QStringLiteral("bovino"));
        QTest::keyClick(p.pnlLocalizar->edtLocalizar, Qt::Key_Return);
        EXPECT_EQ(p.pnlLocalizar->L_Ocorrencias->text(), QStringLiteral("1 of 12"));

        dispatcher.setActiveLanguage(2);
        EXPECT_EQ(p.pnlLocalizar->L_Localizar->text(), QStringLiteral("Buscar:"));
        english.close();
    }
    ui::LanguageDispatcher::setInstance(previous);
}

// Every row of the aids' tables names a control that exists and has a text
// in each language; a misspelt name would silently leave a label untranslated.
TEST_F(PanelsTest, TheTablesNameRealControlsInThreeLanguages)
{
    // The preview is not opened: its controls already exist as children after construction, so
    // findChild can check each key. Strings rows name no control, so only their texts are checked.
    forms::ProgressDisplay progress;
    const std::pair<ui::TranslationData, QWidget*> tables[] = {
        {forms::previewPanelsTranslationData(), &preview},
        {forms::progressDisplayTranslationData(), &progress},
    };
    for (const auto& [data, window] : tables) {
        for (const ui::Section s : {ui::Section::Captions, ui::Section::Hints}) {
            const auto& rows = data.rows(s);
            for (std::size_t i = 1; i < rows.size(); ++i) {  // the first row is the window's
                EXPECT_NE(window->findChild<QObject*>(rows[i].key), nullptr) << rows[i].key.toStdString();
                for (const QString& text : rows[i].texts)
                    EXPECT_FALSE(text.isEmpty()) << rows[i].key.toStdString();
            }
        }
        for (const ui::TranslationRow& row : data.rows(ui::Section::Strings))
            for (const QString& text : row.texts)
                EXPECT_FALSE(text.isEmpty()) << row.key.toStdString();
    }
}

// ------------------------------------------------------------------ progress and cancel

TEST(ProgressDisplay, AppearsOnlyForLongWorkAndStopsItOnCancel)
{
    // A display that is polled before any work is attached stays hidden. The loop reports pages
    // until the display shows itself, or for at most 200 steps. A Cancel click then makes the
    // attached options report cancelled and disables the button.
    forms::ProgressDisplay progress;
    progress.setTimings(80, 5);
    EXPECT_FALSE(progress.poll());
    EXPECT_FALSE(progress.isVisible()) << "a quick piece of work shows nothing";

    int pages = 0;
    report::ProduceOptions options;
    progress.attach(options);
    for (int i = 0; i < 200 && !progress.isVisible(); ++i) {
        options.progress(++pages);
        QThread::msleep(2);
        options.cancelled();
    }
    ASSERT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.L_Paginas->text().contains(QString::number(pages)));
    EXPECT_FALSE(progress.cancelRequested());
    QTest::mouseClick(progress.B_Cancelar, Qt::LeftButton);
    EXPECT_TRUE(progress.cancelRequested());
    EXPECT_TRUE(options.cancelled());
    EXPECT_FALSE(progress.B_Cancelar->isEnabled());
}

// openWithProgress gives the engine a cancel token and a whileWaiting callback. Once the display
// is visible and past 20 waits, the engine presses Cancel, so the token stops the loop.
// throwIfCancelled then surfaces as ui::SilentAbort, and the display is removed with the request.
TEST(ProgressDisplay, CancelStopsTheRequestsStatementsAndEndsItQuietly)
{
    forms::ProgressDisplay::setDefaultTimings(0, 1);
    QWidget window;
    window.show();
    // Stands in for the engine: it calls back while its statements run, until
    // the request's token stops them.
    int waits = 0;
    bool finished = false;
    const auto engine = [&](const dbaccess::OpenOptions& o) {
        ASSERT_NE(o.cancel, nullptr);
        ASSERT_TRUE(o.whileWaiting);
        // An ASSERT inside the lambda returns only from the lambda, so a missing token or callback
        // is reported without ending the test body.
        for (; waits < 2000 && !o.cancel->isCancelled(); ++waits) {
            o.whileWaiting();
            QThread::msleep(1);
            if (auto* display = window.findChild<forms::ProgressDisplay*>(); display && display->isVisible() && waits > 20)
                QTest::mouseClick(display->B_Cancelar, Qt::LeftButton);
        }
        o.cancel->throwIfCancelled();
        finished = true;
    };
    EXPECT_THROW(forms::openWithProgress(window, engine), ui::SilentAbort);
    EXPECT_FALSE(finished);
    EXPECT_LT(waits, 2000);
    EXPECT_EQ(window.findChild<forms::ProgressDisplay*>(), nullptr) << "the display goes with the request";

    // The next request has a token of its own; a failure is no cancel and is reported.
    EXPECT_THROW(forms::openWithProgress(window,
                                         [](const dbaccess::OpenOptions& o) {
                                             EXPECT_FALSE(o.cancel->isCancelled());
                                             throw dbaccess::Error("ORA-00942: table or view does not exist");
                                         }),
                 dbaccess::Error);
    // Sets the default timings away from the 0, 1 used above, so later tests do not inherit them.
    forms::ProgressDisplay::setDefaultTimings(400, 50);
}

TEST_F(PanelsTest, CancellingTheProductionClosesThePreviewWithoutAWord)
{
    // A production slow enough for the display to come up: 5 ms a band.
    FarmReport slow(200);
    // 200 days give 200 day headers and 600 species headers. At 5 ms each, that is about 4 s if
    // the production ran to the end, long enough for the display to appear.
    for (Group& g : slow.definition.body.groups)
        g.header.beforePrint = [](BandEvent&) { QThread::msleep(5); };
    forms::TF_Preview window;
    // The preview is modal too: the display is looked for by its class.
    QTimer watch;
    // Execute is modal and blocks this function, so a 10 ms timer looks through the top-level
    // widgets for a visible display. It stops after the first one, so Cancel is pressed only once.
    int displays = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* display = qobject_cast<forms::ProgressDisplay*>(w); display && display->isVisible()) {
                ++displays;
                watch.stop();
                QTest::mouseClick(display->B_Cancelar, Qt::LeftButton);
            }
    });
    watch.start(10);
    window.Execute(slow.definition);  // returns once the window has closed
    // Cancelling closes the preview without executing it, leaves no pages and records no error in
    // the hook.
    EXPECT_EQ(displays, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.executed());
    EXPECT_EQ(window.ppViewer1->pageCount(), 0);
    EXPECT_TRUE(hook.errors().empty()) << "cancelling is no error";
}

} // namespace
