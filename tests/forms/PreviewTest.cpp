// The preview window: producing the report once, paging with the buttons and
// the keys, the zoom list, printing and the menu's shortcuts.

#include "PrintTestSupport.h"

#include "forms/NumEdit.h"
#include "forms/TF_Preview.h"
#include "report/DataCursor.h"
#include "report/PageViewer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cctype>

namespace {

using Zoom = report::PageViewer::ZoomSetting;

// Fixture for the preview window tests, holding a five-page counted report and the preview.
// counted is declared before preview, so the preview is destroyed first, while the report it was
// opened over still exists. Both are gone before the WindowTest destructor checks for leftover
// windows.
class PreviewTest : public printtest::WindowTest {
protected:
    // Opens the preview over a report of five pages and lets it produce.
    void open()
    {
        preview.Open(counted.definition);
        // Production is tied to the page box being entered (see the first two tests), so the
        // window must be active before anything is checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        // Runs the events queued during activation so that production has finished before a test
        // reads counts, pages or the status line.
        QCoreApplication::processEvents();
    }
    int page() const { return preview.ppViewer1->currentPage(); }
    // Truncates the page box's value to an int so it compares directly with page(); the box also
    // takes values far beyond int range (see the 1e12 test).
    int box() const { return static_cast<int>(preview.NumEdit1->value()); }
    QScrollBar* vertical() const { return preview.ppViewer1->verticalScrollBar(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the page box because it holds the focus after open(); the paging and
        // scrolling keys tested below are all sent through it.
        QTest::keyClick(preview.NumEdit1, static_cast<Qt::Key>(k), mods);
    }

    // Five pages at two rows a page give the report ten rows.
    printtest::CountedReport counted{5};
    forms::TF_Preview preview;
};

TEST_F(PreviewTest, ProducesTheReportOnceHoweverOftenThePageBoxIsEntered)
{
    open();
    EXPECT_EQ(counted.productions, 1);
    EXPECT_TRUE(preview.executed());
    EXPECT_EQ(preview.ppViewer1->pageCount(), 5);
    EXPECT_TRUE(preview.NumEdit1->hasFocus()) << "the page box is the first control with the focus";
    EXPECT_EQ(box(), 1);
    EXPECT_EQ(preview.L_Status->text(), preview.ppViewer1->statusText());
    EXPECT_FALSE(preview.L_Status->text().isEmpty());

    // Each loop moves the focus away and back by Tab, so the page box is entered three more times;
    // none of these entries may produce again once the report has been produced.
    for (int i = 0; i < 3; ++i) {
        preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
        preview.NumEdit1->setFocus(Qt::TabFocusReason);
    }
    EXPECT_EQ(counted.productions, 1);

    // Every showing produces anew.
    preview.hide();
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QCoreApplication::processEvents();
    EXPECT_EQ(counted.productions, 2);
}

TEST_F(PreviewTest, AFailedProductionGoesToTheHookAndIsTriedAgainOnTheNextEntry)
{
    // The next production throws this text once and then clears it, so only the first attempt
    // fails.
    counted.failNext = "ORA-00942: table or view does not exist";
    open();
    // The failure reaches the exception hook instead of escaping open(), and nothing is marked as
    // produced.
    ASSERT_EQ(hook.errors().size(), 1u);
    EXPECT_EQ(hook.errors()[0], "ORA-00942: table or view does not exist");
    EXPECT_FALSE(preview.executed());
    EXPECT_EQ(preview.ppViewer1->pageCount(), 0);

    // Entering the page box again retries because the report was not produced; the count of 2
    // includes the failed attempt and the one that succeeds.
    preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    preview.NumEdit1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(counted.productions, 2);
    EXPECT_TRUE(preview.executed());
    EXPECT_EQ(preview.ppViewer1->pageCount(), 5);
}

TEST_F(PreviewTest, PagingButtonsMoveTheViewerAndTheNumberFollows)
{
    open();
    // Expected trace from page 1: SpeedButton6 goes to the last page (5), SpeedButton4 steps back
    // to 4 and then 3, SpeedButton3 goes to the first page, SpeedButton4 on page 1 stays at 1, and
    // SpeedButton5 steps forward to 2.
    const struct {
        QToolButton* button;
        int page;
    } steps[] = {
        {preview.SpeedButton6, 5}, {preview.SpeedButton4, 4}, {preview.SpeedButton4, 3},
        {preview.SpeedButton3, 1}, {preview.SpeedButton4, 1}, {preview.SpeedButton5, 2},
    };
    for (const auto& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        // The button's object name in the message shows which step failed.
        EXPECT_EQ(page(), step.page) << step.button->objectName().toStdString();
        EXPECT_EQ(box(), step.page) << step.button->objectName().toStdString();
    }
}

TEST_F(PreviewTest, PageDownScrollsThroughEachPageAndTurnsItAtTheBottom)
{
    open();
    ASSERT_GT(vertical()->maximum(), 0) << "a page at page width must be taller than the view";
    // A Page Down is expected to scroll ten single steps.
    const int step = 10 * vertical()->singleStep();
    int turns = 0;
    // The 500-press bound stops the loop if paging never reaches the bottom of page 5; normally it
    // ends as soon as it does.
    for (int presses = 0; presses < 500 && !(page() == 5 && vertical()->value() == vertical()->maximum());
         ++presses) {
        const int before = vertical()->value();
        const int beforePage = page();
        key(Qt::Key_PageDown);
        if (page() != beforePage) {
            ++turns;
            // A page turns only when the previous press had already reached the bottom of the
            // page.
            EXPECT_EQ(before, vertical()->maximum()) << "the page turns only at its bottom";
            EXPECT_EQ(page(), beforePage + 1);
            EXPECT_EQ(vertical()->value(), 0) << "the next page shows from its top";
            EXPECT_EQ(box(), page());
        } else {
            // Otherwise the view moves down by step, clamped at the bottom. With a maximum of 1000
            // and a step of 200, the positions are 0, 200, 400, 600, 800, 1000, and the next press
            // turns the page.
            EXPECT_EQ(vertical()->value(), std::min(before + step, vertical()->maximum()));
        }
    }
    // Five pages give four turns.
    EXPECT_EQ(turns, 4);
    ASSERT_EQ(page(), 5);
    // At the bottom of the last page there is nowhere further to go.
    key(Qt::Key_PageDown);
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());

    // Page Up walks back: at the top of a page it shows the bottom of the one before.
    key(Qt::Key_Home);
    // Home has put page 5 at its top, so Page Up goes to page 4 and shows its bottom.
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    // Ctrl+Home jumps to the top of page 1, where Page Up has no earlier page to go to.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_PageUp);
    EXPECT_EQ(page(), 1) << "no page before the first";
    EXPECT_EQ(vertical()->value(), 0);
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int page;          // the page after the key, starting on page 3 scrolled halfway
    int position;      // -1: top, 1: bottom, 0: unchanged
};

// Runs the preview fixture once for each KeyCase.
class PreviewKeys : public PreviewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PreviewKeys, HomeAndEndScrollOrJumpWithCtrlAlone)
{
    const KeyCase c = GetParam();
    open();
    // Starting on page 3, halfway down, keeps each key's effect distinguishable: a jump changes
    // the page, and a scroll moves the view to either end.
    preview.ppViewer1->gotoPage(3);
    const int middle = vertical()->maximum() / 2;
    vertical()->setValue(middle);
    key(c.key, c.modifiers);
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(box(), c.page);
    // Maps the case's position code to a scroll value: -1 gives 0, 1 gives the maximum, and 0
    // gives the unchanged middle.
    const int expected = c.position < 0 ? 0 : c.position > 0 ? vertical()->maximum() : middle;
    EXPECT_EQ(vertical()->value(), expected);
}

// Ctrl+End and Ctrl+Home jump to the top of the last or first page. Plain End and Home only scroll
// within page 3. Shift+Ctrl+End behaves like plain End, because a jump needs Ctrl alone. Each case
// is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewKeys,
    ::testing::Values(KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 5, -1},
                      KeyCase{"End", Qt::Key_End, Qt::NoModifier, 3, 1},
                      KeyCase{"ShiftCtrlEnd", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 3, 1},
                      KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 1, -1},
                      KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, 3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, ArrowsScrollByOneStep)
{
    // Set before open(); at 150% the page is wider than the view, so the horizontal bar has a
    // range as well.
    preview.ppViewer1->setZoomPercentage(150);  // wider than the view: both bars scroll
    open();
    QScrollBar* h = preview.ppViewer1->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    // Two Downs and one Up leave the view one single step down.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(vertical()->value(), vertical()->singleStep());
    key(Qt::Key_Right);
    EXPECT_EQ(h->value(), h->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(h->value(), 0);
}

TEST_F(PreviewTest, TypingAPageNumberAndEnterShowsThatPage)
{
    open();
    ASSERT_TRUE(preview.NumEdit1->hasFocus());
    QTest::keyClicks(preview.NumEdit1, QStringLiteral("3"));
    // Enter shows page 3 and keeps the focus in the page box.
    key(Qt::Key_Return);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(box(), 3);
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_EQ(dialogs.beeps(), 1) << "the page box rejects the Enter character";
}

TEST_F(PreviewTest, APageNumberTooLargeForAnIntegerIsAConversionError)
{
    open();
    // 1e12 is far beyond int range, so converting it for paging fails. The error text, which
    // contains the number, goes to the hook and the view stays on page 1.
    preview.NumEdit1->setValue(1e12);
    key(Qt::Key_Return);
    ASSERT_EQ(hook.errors().size(), 1u);
    EXPECT_NE(hook.errors()[0].find("1000000000000"), std::string::npos) << hook.errors()[0];
    EXPECT_EQ(page(), 1);
}

struct ZoomCase {
    const char* item;
    Zoom setting;
    int percent;  // for Percentage
};

class PreviewZoom : public PreviewTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PreviewZoom, EachItemSetsTheViewerAndSendsTheFocusBackToThePageBox)
{
    const ZoomCase c = GetParam();
    open();
    // Items are found by their displayed text, so the test depends on the list's exact texts.
    const int index = preview.AdrockComboBox1->findText(QString::fromUtf8(c.item));
    ASSERT_GE(index, 0);
    // The focus is put on the list first, so its return to the page box can be seen.
    preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    preview.AdrockComboBox1->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which QComboBox sends only on a user's
    // choice; the test emits it so the item's handler runs.
    emit preview.AdrockComboBox1->activated(index);
    EXPECT_EQ(preview.ppViewer1->zoomSetting(), c.setting);
    // The percentage is checked only for percentage items; "Tamanho Normal" is expected to mean
    // 100.
    if (c.setting == Zoom::Percentage) {
        EXPECT_EQ(preview.ppViewer1->zoomPercentage(), c.percent);
    }
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewZoom,
    ::testing::Values(ZoomCase{"Largura da Página", Zoom::PageWidth, 0},
                      ZoomCase{"Página Inteira", Zoom::WholePage, 0},
                      ZoomCase{"Tamanho Normal", Zoom::Percentage, 100},
                      ZoomCase{"10%", Zoom::Percentage, 10}, ZoomCase{"25%", Zoom::Percentage, 25},
                      ZoomCase{"50%", Zoom::Percentage, 50}, ZoomCase{"75%", Zoom::Percentage, 75},
                      ZoomCase{"100%", Zoom::Percentage, 100},
                      ZoomCase{"150%", Zoom::Percentage, 150}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // dropped (bytes of non-ASCII letters fail isalnum). The index keeps names unique; for
        // example, "50%" at index 5 becomes "50_5".
        std::string name;
        for (const char ch : std::string(info.param.item))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name + "_" + std::to_string(info.index);
    });

TEST_F(PreviewTest, TheZoomListStartsAtPageWidthOnEveryShowing)
{
    open();
    EXPECT_EQ(preview.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    const int half = preview.AdrockComboBox1->findText(QStringLiteral("50%"));
    preview.AdrockComboBox1->setCurrentIndex(half);
    emit preview.AdrockComboBox1->activated(half);
    // The viewer's page size at 50%, recorded to show that the reset below leaves it alone.
    const QSize halfSize = preview.ppViewer1->pagePixelSize();

    preview.hide();
    // Showing again puts the list back on its first item.
    preview.show();
    EXPECT_EQ(preview.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(preview.ppViewer1->pagePixelSize(), halfSize)
        << "resetting the list does not run its handler";
}

TEST_F(PreviewTest, ShortcutsReachTheirControlsFromThePageBox)
{
    open();
    // Ctrl+Z moves the focus to the zoom list and Ctrl+G moves it back to the page box. Ctrl+P
    // goes to the scripted print dialog, and Esc hides the window.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(preview.AdrockComboBox1->hasFocus()) << "Ctrl+Z is the zoom list, not undo";
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.printRequests(), 1) << "Ctrl+P prints";
    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible()) << "Esc closes";
}

TEST_F(PreviewTest, ImprimePrintsTheProducedPagesThroughThePrintDialog)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("impresso.pdf"));
    // The scripted dialog accepts and sends the printer to a PDF file in a temporary directory, so
    // the output can be checked by its header.
    dialogs.answerPrint({true, [&](QPrinter& p) { p.setOutputFileName(out); }});
    open();
    QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(dialogs.printRequests(), 1);
    EXPECT_TRUE(printtest::fileBytes(out).startsWith("%PDF"));
    EXPECT_EQ(counted.productions, 1) << "printing uses the pages already produced";
    EXPECT_TRUE(hook.errors().empty());
}

} // namespace

namespace {

// Measured in the font the list draws with on this machine: every item is
// shown whole, "Largura da Página" first of all.
TEST_F(PreviewTest, TheZoomListShowsItsLongestItemWhole)
{
    open();
    QComboBox* zoom = preview.AdrockComboBox1;
    // Builds the style option of a non-editable combo box and asks the style how wide the box must
    // be for each item's text in the list's font. No item may need more than the current width.
    QStyleOptionComboBox option;
    option.initFrom(zoom);
    option.editable = false;
    const QFontMetrics metrics(zoom->font());
    for (int i = 0; i < zoom->count(); ++i) {
        const QString item = zoom->itemText(i);
        const QSize needed = zoom->style()->sizeFromContents(
            QStyle::CT_ComboBox, &option, QSize(metrics.horizontalAdvance(item), metrics.height()), zoom);
        EXPECT_LE(needed.width(), zoom->width()) << item.toStdString();
    }
    EXPECT_GE(zoom->width(), 124) << "never narrower than designed";
    // The group holds the list.
    EXPECT_LE(zoom->geometry().right(), preview.Panel3->contentsRect().right());
    // Panel3 in turn must fit inside the contents of Panel4.
    EXPECT_LE(preview.Panel3->geometry().right(), preview.Panel4->contentsRect().right());
}

TEST_F(PreviewTest, AReportThatFoundNothingSaysSoInTheStatusLine)
{
    counted.definition.whenEmpty.message = QStringLiteral("Nenhum abate encontrado.");
    // Replaces the input with a cursor that has the field N and no rows, so the report finds
    // nothing and the empty message is used.
    counted.definition.setInput(counted.definition.body.input,
                                std::make_shared<report::MemoryCursor>(QStringList{QStringLiteral("N")},
                                                                       std::vector<std::vector<QVariant>>{}));
    open();
    EXPECT_TRUE(preview.L_Status->text().endsWith(QStringLiteral("Nenhum abate encontrado.")))
        << preview.L_Status->text().toStdString();
    // The status line is the viewer's own status text with the empty message after it.
    EXPECT_TRUE(preview.L_Status->text().startsWith(preview.ppViewer1->statusText()));
}

} // namespace
