// The error window and its exception handler over the stand-in database: the
// message path, the accounting path, the clipboard text and closing.

#include "AccountingStandIn.h"

#include "accounting/TF_ProcessarContabilizacaoInconsistencia.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "errors/TF_Erro.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using accounting::F_ProcessarContabilizacaoInconsistencia;
using accounting::TF_ProcessarContabilizacaoInconsistencia;

// What a window showed when it was shown modally.
struct Shown {
    QString window;   // objectName
    QString memo;     // the error window's message
    // Stays -1 for any window other than the listing, so an unset count differs from a listing
    // with no rows.
    int rows = -1;    // the listing's rows
    QString footer;   // the listing's count
};

// Runs act on the first modal window that shows up (checked every 10 ms, since
// a window may process events while it is being created, before its loop runs).
class WhenModal {
public:
    // The timer fires only while something runs the event loop, such as a modal loop, so the
    // action reaches the window while it is open.
    explicit WhenModal(std::function<void(QWidget&)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Stopped before act_ runs, because the action may open or close windows and must
                // run only once.
                timer_.stop();
                act_(*w);
            }
        });
        timer_.start(10);
    }

private:
    std::function<void(QWidget&)> act_;
    // Owned by the object, so polling ends when the WhenModal goes out of scope.
    QTimer timer_;
};

// The readable text the database gives for a raw message, used as the memo a test expects.
QString readable(const std::string& raw)
{
    return QString::fromStdString(suitedb::mensagemErro(raw));
}

class ErrorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Modal windows are recorded instead of run.
        window.setModalRunner([this](QWidget& w) {
            // Taken when the window is shown, since a later error may change the memo before the
            // test reads it.
            Shown s;
            s.window = w.objectName();
            // Only the error window has a memo to read.
            if (&w == &window)
                s.memo = window.Memo1->toPlainText();
            // Rows and footer are read while the listing is still open, before it is released.
            if (auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&w)) {
                s.rows = listing->DS_Inconsistencia->rowCount();
                s.footer = listing->cxGrid1DBTableView1->footerText(0);
            }
            shown.push_back(s);
            // The hook runs after the entry is pushed, so a hook that throws still leaves the
            // window in shown.
            if (onShow)
                onShow(w);
        });
        // Errors handed on by ui::runGuarded now reach this fixture's error window.
        ui::setExceptionHook(window.exceptionHook());
    }

    void TearDown() override
    {
        // Removed so no later test sends errors to this destroyed window.
        ui::setExceptionHook({});
        // Pending deletions run first, so a listing already scheduled for deletion is gone before
        // the checks below.
        accounting_test::flushDeferredDeletes();
        // Every listing was released, and nothing stays on the screen.
        EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    }

    // An error escaping an event handler, as the guard hands it on.
    void raise(const std::string& message)
    {
        // Thrown from inside the guard, the same way an error escaping an event handler travels.
        ui::runGuarded([&] { throw std::runtime_error(message); });
    }

    // Window names in the order they were shown, compared with expected lists.
    QStringList shownWindows() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.window;
        return out;
    }

    // Declared before the window, so the window is destroyed first and the database outlives it.
    accounting_test::StandIn db;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scopedDialogs{dialogs};
    errors::TF_Erro window;
    std::vector<Shown> shown;
    std::function<void(QWidget&)> onShow;
};

const QString kErrorWindow = QStringLiteral("F_Erro");
const QString kListing = QStringLiteral("F_ProcessarContabilizacaoInconsistencia");

// ---------------------------------------------------------------- the marker

struct MarkerCase {
    const char* label;
    const char* message;
    // True when the listing, not the error window, is expected.
    bool accounting;
};

class MarkerDecidesThePath : public ErrorWindowTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerDecidesThePath, AccountingListingOrMessageWindow)
{
    // One staged rejection, so the accounting path has something to list; with nothing staged it
    // shows no window at all.
    db.stage({});
    raise(GetParam().message);
    EXPECT_EQ(shownWindows(), QStringList{GetParam().accounting ? kListing : kErrorWindow});
    EXPECT_TRUE(dialogs.messages().empty());
}

// The marker is matched case-sensitively anywhere in the text, even inside a word or on a later
// line; lower case, mixed case or a blank for the underscore go to the error window.
INSTANTIATE_TEST_SUITE_P(
    Messages, MarkerDecidesThePath,
    ::testing::Values(
        MarkerCase{"package_error", "ORA-20100: CTB_ONLINE - lançamento contábil rejeitado", true},
        MarkerCase{"behind_other_lines", "ORA-06512: at line 3\nORA-20100: erro CTB_ONLINE", true},
        MarkerCase{"inside_a_word", "xxCTB_ONLINEyy", true},
        MarkerCase{"lower_case", "ORA-20100: ctb_online - lançamento contábil rejeitado", false},
        MarkerCase{"mixed_case", "ORA-20100: Ctb_Online", false},
        MarkerCase{"without_underscore", "ORA-20100: CTB ONLINE", false},
        MarkerCase{"other_error", "ORA-00942: table or view does not exist", false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- accounting path

TEST_F(ErrorWindowTest, RejectedPostingsAreListedThenDeletedWithoutMessage)
{
    // A first error fills the window, so the test can check that the accounting path leaves it
    // untouched.
    raise("ORA-00001: unique constraint (ORVEX.PK) violated");
    const QString memoBefore = window.Memo1->toPlainText();
    const QString technicalBefore = window.sMensagemTecnica;

    db.stage({1, dbaccess::toDateTime({2026, 11, 5}), 10, "NF-E SAÍDA", "D1", "sem conta"});
    db.stage({1, dbaccess::toDateTime({2026, 11, 4}), 11, "CT-E", "D2", "sem centro de custo"});
    // Posting with rows staged fails with the CTB_ONLINE error, the same one the accounting
    // package raises.
    const std::optional<dbaccess::Error> rejected = db.postOnline();
    ASSERT_TRUE(rejected.has_value());
    ui::dispatchException(*rejected);

    // The error window comes from the first error, the listing from the rejected posting.
    ASSERT_EQ(shownWindows(), (QStringList{kErrorWindow, kListing}));
    EXPECT_EQ(shown[1].rows, 2);
    EXPECT_EQ(shown[1].footer, QStringLiteral("Total:2"));
    // The listed rows are deleted and the package reset, so nothing is recorded or staged
    // afterwards.
    EXPECT_EQ(db.recordedRows(), 0);
    EXPECT_EQ(db.stagedRows(), 0);
    // The error window still holds the previous error.
    EXPECT_EQ(window.Memo1->toPlainText(), memoBefore);
    EXPECT_EQ(window.sMensagemTecnica, technicalBefore);
    EXPECT_TRUE(dialogs.messages().empty());
    // With nothing staged, posting goes through and gives no error.
    EXPECT_TRUE(db.postOnline() == std::nullopt);  // nothing is held any more
}

TEST_F(ErrorWindowTest, NothingRecordedShowsNothing)
{
    // No staged rows: the marker alone records nothing and opens no window.
    raise("ORA-20100: CTB_ONLINE - lançamento contábil rejeitado");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(db.recordedRows(), 0);
}

TEST_F(ErrorWindowTest, ListingRunsItsOwnModalLoopUntilSair)
{
    // An empty runner brings back the real modal loops, so WhenModal must close whatever opens.
    window.setModalRunner({});  // the real modal loops
    db.stage({});
    db.stage({});
    QString modal;
    int rows = -1;
    WhenModal closer([&](QWidget& w) {
        modal = w.objectName();
        if (auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&w)) {
            rows = listing->DS_Inconsistencia->rowCount();
            // Without this click the listing's loop never ends and raise never returns.
            listing->B_Sair->click();  // the listing's own way out
        } else {
            // Any other modal window is closed so the test cannot hang.
            w.close();
        }
    });

    // Returns only after the listing's modal loop has ended.
    raise("ORA-20100: CTB_ONLINE - lançamento contábil rejeitado");

    EXPECT_EQ(modal, kListing);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(db.recordedRows(), 0);
}

struct ListingFailureCase {
    const char* label;
    bool whileOpening;  // else while showing
};

class FailureWhileListing : public ErrorWindowTest,
                            public ::testing::WithParamInterface<ListingFailureCase> {};

TEST_P(FailureWhileListing, RecordedPostingsAreStillDeletedAndTheFailureLeaves)
{
    db.stage({});
    if (GetParam().whileOpening) {
        // Opening fails here; the other case lets the listing open and fails while it is shown.
        db.makeListingUnreadable();
    } else {
        onShow = [](QWidget&) { throw std::runtime_error("falha ao exibir"); };
    }

    // Called directly so the failure reaches the test instead of being handled by the guard.
    EXPECT_ANY_THROW(window.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE")));

    // The recorded rows are deleted and the package reset even when the listing fails.
    EXPECT_EQ(db.recordedRows(), 0);
    EXPECT_EQ(db.stagedRows(), 0);
    // A failure while opening comes before any window; a failure while showing comes after the
    // listing was recorded.
    EXPECT_EQ(shownWindows(), GetParam().whileOpening ? QStringList{} : QStringList{kListing});
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureWhileListing,
                         ::testing::Values(ListingFailureCase{"opening", true},
                                           ListingFailureCase{"showing", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ErrorWindowTest, FailedRecordingLeavesAtOnceAndClearsNothing)
{
    db.stage({});
    // Without this table the recording step cannot insert, so the first step of the accounting
    // path fails.
    dbaccess::executeNative(*db.connection, "DROP TABLE \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\"");

    EXPECT_ANY_THROW(window.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE")));

    // The failed recording leaves before any window is shown.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(db.stagedRows(), 1);  // the package was not reset
}

TEST_F(ErrorWindowTest, FailureInTheListingsCreationIsShownAndTheListingGoesOn)
{
    // Dropping this table makes a query on it fail with ORA-00942 while the listing is being
    // created.
    db.setCompany(5);
    dbaccess::executeNative(*db.connection, "DROP TABLE \"ORVEX_FIS.EMPRESA\"");
    db.stage({});

    raise("ORA-20100: CTB_ONLINE");

    // That failure is shown first in the error window, then the listing still opens with its one
    // row.
    ASSERT_EQ(shownWindows(), (QStringList{kErrorWindow, kListing}));
    EXPECT_TRUE(window.sMensagemTecnica.startsWith(QStringLiteral("ORA-00942")))
        << window.sMensagemTecnica.toStdString();
    // The memo is the readable text of the creation failure, not of the CTB_ONLINE error.
    EXPECT_EQ(shown[0].memo, readable(window.sMensagemTecnica.toStdString()));
    EXPECT_EQ(shown[1].rows, 1);
    EXPECT_EQ(db.recordedRows(), 0);
}

// ---------------------------------------------------------------- message path

TEST_F(ErrorWindowTest, SecondErrorReplacesTheFirstInWindowAndClipboard)
{
    const std::string first = "ORA-00942: table or view does not exist";
    const std::string second = "ORA-00001: unique constraint (ORVEX_FIS.PK_EMPRESA) violated";
    raise(first);
    raise(second);

    // The same window is shown twice, each time with its own memo.
    ASSERT_EQ(shownWindows(), (QStringList{kErrorWindow, kErrorWindow}));
    EXPECT_EQ(shown[0].memo, readable(first));
    EXPECT_EQ(shown[1].memo, readable(second));
    // The technical text keeps only the latest raw message.
    EXPECT_EQ(window.sMensagemTecnica, QString::fromStdString(second));

    // The menu item copies the pair as errors::technicalInformation lays it out.
    window.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              errors::technicalInformation(readable(second), QString::fromStdString(second)));
}

TEST_F(ErrorWindowTest, TheTechnicalTextSaysWhichDataSetFailed)
{
    const std::string raw = "ORA-00942: table or view does not exist";
    dbaccess::Error failure(raw);
    // The context is added only to the technical text, on a line of its own after two blanks, as
    // the last check shows.
    failure.addContext("while opening Q_Relatorio");
    ui::runGuarded([&] { throw failure; });

    ASSERT_EQ(shownWindows(), QStringList{kErrorWindow});
    EXPECT_EQ(shown[0].memo, readable(raw)) << "the readable text is the database's own";
    EXPECT_EQ(window.sMensagemTecnica, QString::fromStdString(raw + "\n  while opening Q_Relatorio"));
}

TEST_F(ErrorWindowTest, LineBreaksOfBothMessagesReachTheClipboardUnchanged)
{
    // A message without an error code comes back from the database unchanged.
    const std::string raw = "Lote 12 bloqueado\r\nProcure o faturamento";
    raise(raw);

    ASSERT_EQ(shownWindows(), QStringList{kErrorWindow});
    // The CR LF pair makes one line break, so the memo holds two lines, not three.
    EXPECT_EQ(window.Memo1->document()->blockCount(), 2);
    window.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              errors::technicalInformation(readable(raw), QString::fromStdString(raw)));
    // The readable text keeps the CR LF, so the clipboard gets it unchanged.
    EXPECT_TRUE(readable(raw).contains(QStringLiteral("\r\n")));
}

struct LookupFailureCase {
    const char* label;
    // Damages the database access before the error is raised, so the readable-text lookup fails.
    std::function<void(accounting_test::StandIn&)> breakIt;
};

class ReadableMessageUnavailable : public ErrorWindowTest,
                                   public ::testing::WithParamInterface<LookupFailureCase> {};

TEST_P(ReadableMessageUnavailable, RawMessageIsShownAndTheLookupsFailureKept)
{
    GetParam().breakIt(db);
    const std::string raw = "ORA-01722: invalid number";

    raise(raw);

    ASSERT_EQ(shownWindows(), QStringList{kErrorWindow});
    // With no readable text the memo falls back to the raw message.
    EXPECT_EQ(shown[0].memo, QString::fromStdString(raw));
    EXPECT_FALSE(window.sMensagemTecnica.isEmpty());
    // The technical text holds the lookup's own failure in place of the raw message.
    EXPECT_NE(window.sMensagemTecnica, QString::fromStdString(raw));
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ReadableMessageUnavailable,
    ::testing::Values(
        LookupFailureCase{"connection_closed", [](accounting_test::StandIn& s) { s.connection->close(); }},
        // Neither attached nor able to log in by itself: no parameters.
        LookupFailureCase{"no_connection", [](accounting_test::StandIn& s) { s.database.detach(); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The database has no readable text for these (null, or only blanks): the
// window shows the raw message rather than nothing.
class ReadableMessageBlank : public ErrorWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadableMessageBlank, RawMessageIsShown)
{
    const std::string raw = GetParam();
    // Checked first, so the test fails plainly if the database were to find readable text for it.
    ASSERT_TRUE(readable(raw).trimmed().isEmpty()) << "the stand-in reads it as blank";

    raise(raw);

    ASSERT_EQ(shownWindows(), QStringList{kErrorWindow});
    EXPECT_EQ(shown[0].memo, QString::fromStdString(raw));
    // Unlike a failed lookup, a blank answer leaves the raw message as the technical text.
    EXPECT_EQ(window.sMensagemTecnica, QString::fromStdString(raw));
}

// A code followed by a blank, and a code followed by blanks and a newline.
INSTANTIATE_TEST_SUITE_P(Messages, ReadableMessageBlank, ::testing::Values("ORA-20001: ", "ORA-20001:   \n "));

TEST_F(ErrorWindowTest, OpensInTheMiddleOfTheWindowInUseOrOfTheScreen)
{
    QPoint centre;
    // The runner only records where the window's frame is centred.
    window.setModalRunner([&](QWidget& w) { centre = w.frameGeometry().center(); });

    raise("ORA-00942: table or view does not exist");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With no active window the error window is centred on the primary screen's free area, within
    // 2 pixels.
    EXPECT_LE((centre - screen.center()).manhattanLength(), 2);

    QWidget working;
    // Placed off the screen's centre, so the two expected centres differ.
    working.setGeometry(screen.left() + 40, screen.top() + 60, 600, 400);
    working.show();
    working.activateWindow();
    // Until the window is active the error window would still centre on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&working));
    raise("ORA-00942: table or view does not exist");
    EXPECT_LE((centre - working.frameGeometry().center()).manhattanLength(), 2);
    // Hidden so the check in TearDown finds no visible window.
    working.hide();
}

TEST_F(ErrorWindowTest, SilentAbortNeverOpensTheWindow)
{
    // Neither a guarded silent abort nor a direct SilentAbort opens the window or a message.
    ui::runGuarded([] { ui::abortSilently(); });
    window.Translate(nullptr, ui::SilentAbort{});
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

// ---------------------------------------------------------------- clipboard

TEST(TechnicalInformation, MarkerLinesTextsAndEmptyLineEachEndedByCrLf)
{
    struct Case {
        const char* shown;
        const char* technical;
        const char* clipboard;
    };
    // Each item is followed by CR LF, with an empty line between the two parts; empty items leave
    // only the line ends.
    const Case cases[] = {
        {"A", "B",
         "****** Mensagem Exibida ******\r\nA\r\n\r\n****** Mensagem Técnica ******\r\nB\r\n"},
        // Line breaks inside an item stay as they are.
        {"linha 1\nlinha 2", "ORA-06512: at line 3\r\nORA-00942",
         "****** Mensagem Exibida ******\r\nlinha 1\nlinha 2\r\n\r\n"
         "****** Mensagem Técnica ******\r\nORA-06512: at line 3\r\nORA-00942\r\n"},
        {"", "", "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errors::technicalInformation(QString::fromUtf8(c.shown), QString::fromUtf8(c.technical)),
                  QString::fromUtf8(c.clipboard));
}

TEST_F(ErrorWindowTest, MenuItemCopiesWhatTheWindowHolds)
{
    // Set directly: the item copies whatever the window holds at that moment.
    window.Memo1->setPlainText(QStringLiteral("A"));
    window.sMensagemTecnica = QStringLiteral("B");
    window.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\nA\r\n\r\n****** Mensagem Técnica ******\r\nB\r\n"));
}

// ---------------------------------------------------------------- closing

struct CloseCase {
    const char* label;
    std::function<void(errors::TF_Erro&)> act;
    // Whether the action alone ends the window's modal loop.
    bool closes;
};

class ClosingTheWindow : public ErrorWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheWindow, InItsOwnModalLoop)
{
    window.setModalRunner({});  // the real modal loop
    bool wasModal = false;
    bool focused = false;
    bool stillOpen = false;
    WhenModal closer([&](QWidget& modal) {
        // The first modal widget must be the error window itself.
        wasModal = &modal == &window;
        // Keys go to the window the user sees: wait until it is the active one.
        focused = QTest::qWaitForWindowActive(&window) && window.Memo1->hasFocus();
        GetParam().act(window);
        // The actions close at once; what one left open is closed here, so
        // that the test ends.
        stillOpen = window.isVisible();
        // Whatever an action left open is closed with OK, so raise returns.
        if (stillOpen)
            window.SpeedButton1->click();
    });

    raise("ORA-00942: table or view does not exist");

    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(focused);
    EXPECT_EQ(stillOpen, !GetParam().closes);
    EXPECT_FALSE(window.isVisible());
    // Every way out, including the OK click after Escape or typing, ends with Accepted.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Enter, keypad Enter, the OK button and the Fechar item close the window; Escape and typing leave
// it open.
INSTANTIATE_TEST_SUITE_P(
    Actions, ClosingTheWindow,
    ::testing::Values(
        CloseCase{"enter", [](errors::TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Return); }, true},
        CloseCase{"keypad_enter",
                  [](errors::TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Enter, Qt::KeypadModifier); },
                  true},
        CloseCase{"ok_button", [](errors::TF_Erro& w) { w.SpeedButton1->click(); }, true},
        CloseCase{"fechar_item", [](errors::TF_Erro& w) { w.Fechar1->trigger(); }, true},
        CloseCase{"escape", [](errors::TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Escape); }, false},
        CloseCase{"typing", [](errors::TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_A); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ErrorWindowTest, WindowKeepsItsDesign)
{
    EXPECT_EQ(window.size(), QSize(479, 208));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_TRUE(window.Memo1->isReadOnly());
    EXPECT_EQ(window.Memo1->geometry(), QRect(159, 71, 305, 90));
    EXPECT_EQ(window.SpeedButton1->text(), QStringLiteral("&OK"));
    // The button takes no focus, so keys stay with the memo, as the closing tests need.
    EXPECT_EQ(window.SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.Copiarinformaestcnicas1->text(), QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(window.Fechar1->text(), QStringLiteral("Fechar"));
}

} // namespace
