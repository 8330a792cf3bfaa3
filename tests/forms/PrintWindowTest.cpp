// The print window base: the guard around the derived window's Visualiza and
// Imprime handlers, the Enter rule, the translation table, and the preview it
// opens.

#include "PrintTestSupport.h"

#include "forms/TF_Preview.h"
#include "forms/TF_Print_Form5.h"
#include "report/PageViewer.h"
#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using printtest::WindowTest;

// A report request window as the suite derives them: its own caption, a
// field, and one handler for both buttons that tells them apart by the sender.
class RequestWindow : public forms::TF_Print_Form5 {
    Q_OBJECT
public:
    // Sets its own caption and adds two edits at layout positions 1 and 2, so `field` comes before
    // `second`. It records the first edit's text when editing finishes. It also hands
    // `bindImprime` a callback that calls the same override, so both buttons reach
    // `B_VisualizaClick`, each with its own sender.
    RequestWindow()
    {
        setWindowTitle(QStringLiteral("EST024 - Relatório"));
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("edtDataInicial"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("edtDataFinal"));
        formLayout()->insertWidget(1, field);
        formLayout()->insertWidget(2, second);
        // `committed` changes only on editingFinished, so the commit test can tell whether the
        // edit was closed before the handler ran.
        connect(field, &QLineEdit::editingFinished, this, [this] { committed = field->text(); });
        bindImprime([this](QObject* sender) { B_VisualizaClick(sender); });
    }

    // The base handler runs first. Only then is the sender recorded and the test's action run, so
    // `senders` grows by one for each call that reaches this point.
    void B_VisualizaClick(QObject* sender) override
    {
        TF_Print_Form5::B_VisualizaClick(sender);
        senders.push_back(sender);
        if (action)
            action(sender);
    }

    // The first edit; the Enter test expects Return here to move focus to `second`.
    QLineEdit* field;
    QLineEdit* second;
    // The first edit's text as of its last editingFinished, empty until then.
    QString committed;
    // One entry per handler run, in order, holding the button that was clicked.
    std::vector<QObject*> senders;
    // The per-test step run after recording; left empty, it is skipped.
    std::function<void(QObject*)> action;
};

// true picks `B_Visualiza`, false picks `B_Imprime`.
QToolButton* button(RequestWindow& w, bool visualiza)
{
    return visualiza ? w.B_Visualiza : w.B_Imprime;
}

// First click, and the click that arrives while the first one's handler runs.
struct ReentryCase {
    // Each flag picks a button through `button()`: true for Visualiza, false for Imprime.
    bool firstVisualiza;
    bool secondVisualiza;
};

class GuardReentry : public WindowTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(GuardReentry, ASecondClickInsideARunningHandlerEndsSilently)
{
    const ReentryCase c = GetParam();
    RequestWindow w;
    int finished = 0;
    // On the first run only, this queues a click and processes events inside the handler, so the
    // click arrives while the handler is still running. `finished` counts handler runs that reach
    // their end.
    w.action = [&](QObject*) {
        if (w.senders.size() == 1) {
            // The second click comes through the handler's own message processing.
            QMetaObject::invokeMethod(button(w, c.secondVisualiza), "click", Qt::QueuedConnection);
            QCoreApplication::processEvents();
        }
        ++finished;
    };
    button(w, c.firstVisualiza)->click();

    // Two clicks were delivered, but only the first is expected to reach the override.
    ASSERT_EQ(w.senders.size(), 1u) << "the second click must not run the handler";
    EXPECT_EQ(w.senders[0], button(w, c.firstVisualiza));
    EXPECT_EQ(finished, 1) << "the running handler goes on undisturbed";
    EXPECT_TRUE(hook.errors().empty()) << "the silent abort reaches nobody";
    EXPECT_TRUE(dialogs.messages().empty());

    // The guard is open again once the handler has returned.
    button(w, c.secondVisualiza)->click();
    EXPECT_EQ(w.senders.size(), 2u);
}

// All four pairs of first and second button; the name generator turns {true, false} into
// VisualizaThenImprime.
INSTANTIATE_TEST_SUITE_P(PrintWindow, GuardReentry,
                         ::testing::Values(ReentryCase{true, true}, ReentryCase{true, false},
                                           ReentryCase{false, true}, ReentryCase{false, false}),
                         [](const auto& info) {
                             auto name = [](bool visualiza) { return visualiza ? "Visualiza" : "Imprime"; };
                             return std::string(name(info.param.firstVisualiza)) + "Then" +
                                    name(info.param.secondVisualiza);
                         });

// The first run throws. The message is expected at the hook exactly once, and the next click, on
// the other button, runs the handler again. So whatever marks a running handler has to be released
// on the error path too.
TEST_F(WindowTest, AHandlerErrorGoesToTheHookAndTheNextClickRunsAgain)
{
    RequestWindow w;
    w.action = [&](QObject*) {
        // Only the first call throws; the second returns normally, which keeps the error count at
        // one.
        if (w.senders.size() == 1)
            throw std::runtime_error("ORA-01843: not a valid month");
    };
    w.B_Visualiza->click();
    ASSERT_EQ(hook.errors().size(), 1u);
    EXPECT_EQ(hook.errors()[0], "ORA-01843: not a valid month");

    w.B_Imprime->click();
    EXPECT_EQ(w.senders.size(), 2u) << "the flag was reset after the error";
    EXPECT_EQ(hook.errors().size(), 1u);
}

TEST_F(WindowTest, TheFieldBeingEditedIsCommittedBeforeTheHandlerReadsIt)
{
    RequestWindow w;
    // Shown and activated so that focus changes and key events behave as on screen.
    ASSERT_TRUE(printtest::showAndActivate(w));
    w.field->setFocus(Qt::TabFocusReason);
    // The text is typed without leaving the edit, so editingFinished has not fired and `committed`
    // is still empty.
    QTest::keyClicks(w.field, QStringLiteral("01/11/2026"));
    QString seen;
    w.action = [&](QObject*) { seen = w.committed; };
    // The toolbar buttons never take the focus: the edit is still open when clicked.
    QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("01/11/2026"));
    // The edit has lost focus by the time the handler ran, which is what fired editingFinished and
    // filled `committed`.
    EXPECT_FALSE(w.field->hasFocus());
    ASSERT_EQ(w.senders.size(), 1u);
    EXPECT_EQ(w.senders[0], w.B_Visualiza);
}

TEST_F(WindowTest, EnterMovesToTheNextField)
{
    RequestWindow w;
    ASSERT_TRUE(printtest::showAndActivate(w));
    w.field->setFocus(Qt::TabFocusReason);
    // The text check below shows Return is not taken as input by the first edit; it only moves
    // focus on.
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_TRUE(w.second->hasFocus());
    EXPECT_TRUE(w.field->text().isEmpty());
}

TEST_F(WindowTest, TheToolbarSpeaksTheActiveLanguageButADerivedWindowKeepsItsCaption)
{
    ui::LanguageDispatcher dispatcher;
    // A local dispatcher replaces the instance for this test. The windows live in the inner block
    // so they are destroyed before the previous instance is put back.
    ui::LanguageDispatcher* previous = ui::LanguageDispatcher::instance();
    ui::LanguageDispatcher::setInstance(&dispatcher);
    dispatcher.setActiveLanguage(2);
    {
        forms::TF_Print_Form5 base;
        // A base window takes its caption from the translation table.
        EXPECT_EQ(base.windowTitle(), QStringLiteral("Reporte"));
        RequestWindow derived;
        EXPECT_EQ(derived.B_Visualiza->text(), QStringLiteral("&Ver"));
        EXPECT_EQ(derived.B_Sair->toolTip(), QStringLiteral("Cierre la ventana"));
        EXPECT_EQ(derived.B_Exportar->text(), QStringLiteral("E&xportar"));

        // Changing the language retranslates windows that already exist. The derived window's
        // caption, set in its constructor, stays as it was while the base caption follows the
        // switch.
        dispatcher.setActiveLanguage(3);
        EXPECT_EQ(derived.B_Sair->text(), QStringLiteral("E&xit"));
        EXPECT_EQ(derived.windowTitle(), QStringLiteral("EST024 - Relatório"));
        EXPECT_EQ(base.windowTitle(), QStringLiteral("Report"));
    }
    ui::LanguageDispatcher::setInstance(previous);
}

TEST_F(WindowTest, PreviewShowsTheReportModallyAndReleasesTheWindow)
{
    // A report the test support builds with 3 pages; `productions` counts how often it was
    // produced.
    printtest::CountedReport counted(3);
    forms::TF_Print_Form5 w;
    bool inspected = false;
    // Runs when the modal window is shown, because `Preview` returns only once the window closes.
    // If the modal is not a preview, the test fails it and closes it so the modal loop still ends.
    printtest::whenModalShown([&](QWidget* modal) {
        auto* preview = qobject_cast<forms::TF_Preview*>(modal);
        if (!preview) {
            ADD_FAILURE() << "the modal window is no preview";
            modal->close();
            return;
        }
        // The report is produced once the window is up.
        QCoreApplication::processEvents();
        // While shown, the preview is the one held in `forms::F_Preview`.
        EXPECT_EQ(preview, forms::F_Preview.data());
        EXPECT_TRUE(preview->isMaximized());
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_EQ(preview->ppViewer1->pageCount(), 3);
        inspected = true;
        // Closing through its own exit button ends the modal loop so `Preview` returns.
        preview->B_Sair->click();
    });
    w.Preview(counted.definition);
    EXPECT_TRUE(inspected);
    // One production only, even though the preview was processed after showing.
    EXPECT_EQ(counted.productions, 1);
    EXPECT_TRUE(forms::F_Preview.isNull()) << "the preview is released when it closes";
}

} // namespace

#include "PrintWindowTest.moc"
