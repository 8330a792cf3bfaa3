// Faults of the connection the host hands over, met by the module as the host
// drives it: while DBSync takes over the session's parameters, while the
// report window's report is produced (the error reaches the error window,
// whose own question to the database fails too), and while the error window
// records and lists rejected accounting postings.

#include "FailingConnection.h"
#include "Plant.h"

#include "module/Entry.h"
#include "session/DataModuleLibrary.h"

#include "errors/TF_Erro.h"
#include "forms/TF_Preview.h"
#include "quarters/DataSets.h"
#include "quarters/DateField.h"
#include "quarters/TF_RMovimentacaoPecasQuarteadas.h"

#include "dbaccess/Error.h"
#include "dbaccess/Query.h"
#include "suitedb/Packages.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using reliability::FailingConnection;

std::string statementText(const std::string& name)
{
    std::string text;
    for (const std::string& line : quarters::statementLines(name))
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The host's side: a connection to a copy of the plant that fails on demand,
// hand-over rows, and the module with its message boxes and error window
// recorded instead of shown.
class ModuleFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = std::make_unique<FailingConnection>("sqlite:" + reliability::plantCopy(folder.path().toStdString()) +
                                                         ";user=ORVEX");
        ui::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        module::libExit();
        ui::setDialogs(nullptr);
        QApplication::processEvents();
        // A window deleted here may take other top-level windows with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_RMovimentacaoPecasQuarteadas"))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }

    void handOver(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        int n = 1;
        for (const auto& [name, value] : rows)
            connection->inner().execute(
                "insert into orvex.orvex_session (name, c_value, n_value) values (:n, :v, :o)",
                {{"n", dbaccess::Value::fromText(std::string("*BDE*") + name)},
                 {"v", dbaccess::Value::fromText(value)},
                 {"o", dbaccess::Value::fromFloat(n++)}});
    }
    long long handOverRows()
    {
        return dbaccess::executeNative(connection->inner(), R"(SELECT COUNT(*) FROM "ORVEX.ORVEX_SESSION" WHERE NAME LIKE '*BDE*%')")
            .rows.at(0)
            .at(0)
            .asInteger();
    }
    int language() const { return session::DataModule_Library->siLangDispatcher_Main.activeLanguage(); }
    const std::vector<std::string>& parameters() const { return session::DataModule_Library->Database1.params(); }

    // Every error the error window shows: its message, recorded instead of run.
    void recordErrorWindow()
    {
        errors::F_Erro->setModalRunner([this](QWidget& w) {
            if (&w == errors::F_Erro)
                errorMessages.push_back(errors::F_Erro->Memo1->toPlainText());
            else
                otherWindows.push_back(w.objectName());
        });
    }

    QTemporaryDir folder;
    std::unique_ptr<FailingConnection> connection;
    ui::ScriptedDialogs dialogs;
    QStringList errorMessages;
    QStringList otherWindows;
};

// ------------------------------------------------------------------ hand-over

struct HandOverFault {
    const char* name;
    const char* statement;  // a fragment of the statement that fails
    bool lose;              // else the statement is refused and the connection stays
};

void PrintTo(const HandOverFault& f, std::ostream* os)
{
    *os << f.name;
}

class HandOverFaults : public ModuleFaults, public ::testing::WithParamInterface<HandOverFault> {};

TEST_P(HandOverFaults, KeepParametersLanguageAndRowsAndTheNextHandOverTakesThem)
{
    handOver({{"LANGUAGE", "2"}, {"USER NAME", "ORVEX"}});
    module::dbSync(connection.get());
    ASSERT_EQ(language(), 2);
    const std::vector<std::string> previous = parameters();

    handOver({{"LANGUAGE", "3"}, {"DEFAULT COMPANY", "2"}});
    const HandOverFault& fault = GetParam();
    if (fault.lose)
        connection->loseAt(reliability::containing(fault.statement));
    else
        connection->refuseAt(reliability::containing(fault.statement),
                             "ORA-00054: resource busy and acquire with NOWAIT specified");
    EXPECT_THROW(module::dbSync(connection.get()), dbaccess::Error);

    EXPECT_EQ(language(), 2);
    EXPECT_EQ(parameters(), previous);
    EXPECT_TRUE(session::DataModule_Library->Database1.isAttached());
    if (fault.lose) {
        // The rows belong to the session that wrote them: a lost session
        // takes them along, and the host hands over again in its new one.
        connection->reconnect();
        EXPECT_EQ(handOverRows(), 0) << "rows of an ended session outlived it";
        handOver({{"LANGUAGE", "3"}, {"DEFAULT COMPANY", "2"}});
    }
    EXPECT_EQ(handOverRows(), 2) << "the rows went without being taken over";

    module::dbSync(connection.get());
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(parameters(), (std::vector<std::string>{"LANGUAGE=3", "DEFAULT COMPANY=2"}));
    EXPECT_EQ(handOverRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HandOverFaults,
    ::testing::Values(HandOverFault{"LostWhileReading", "select * from orvex.orvex_session", true},
                      HandOverFault{"LostWhileDeleting", "delete orvex.orvex_session", true},
                      HandOverFault{"DeleteRefused", "delete orvex.orvex_session", false}),
    [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------- report window

// Closes the preview once its report was produced or the error window spoke,
// so that the preview's own modal loop ends; gives up after 20 s.
class PreviewCloser {
public:
    explicit PreviewCloser(const QStringList& errors) : errors_(errors)
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* preview = qobject_cast<forms::TF_Preview*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            if (preview->executed() || errors_.size() > seenErrors_ || clock_.elapsed() > 20000) {
                produced_ = produced_ || preview->executed();
                ++closed_;
                seenErrors_ = errors_.size();
                preview->close();
            }
        });
        timer_.start(10);
    }
    int closed() const { return closed_; }
    bool produced() const { return produced_; }

private:
    const QStringList& errors_;
    qsizetype seenErrors_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
    int closed_ = 0;
    bool produced_ = false;
};

TEST_F(ModuleFaults, ConnectionLostWhileTheReportIsProducedReachesTheErrorWindowAndTheWindowRunsAgain)
{
    handOver({{"LANGUAGE", "1"}});
    module::dbSync(connection.get());
    recordErrorWindow();
    module::openReportWindow(false);
    auto* window = qobject_cast<quarters::TF_RMovimentacaoPecasQuarteadas*>(module::latestReportWindow());
    ASSERT_NE(window, nullptr);
    window->edtDataInicial->setDate(dbaccess::DateTime{reliability::PlantDays::first});
    for (quarters::DateField* f : {window->edtDataFinal, window->edtDataBase, window->edtDataBaseConsumo})
        f->setDate(dbaccess::DateTime{reliability::PlantDays::last});

    // The third day's purchase list is where the server goes away.
    connection->loseAt(reliability::exactly(statementText("Q_RecepcaoCompra")), 3);
    {
        PreviewCloser closer(errorMessages);
        window->B_Visualiza->click();
        EXPECT_FALSE(closer.produced());
    }
    ASSERT_EQ(errorMessages.size(), 1) << "the failure did not reach the error window";
    // Without a connection the readable text cannot be asked for: the raw message is shown.
    EXPECT_TRUE(errorMessages[0].startsWith(QStringLiteral("ORA-03114"))) << errorMessages[0].toStdString();
    errors::F_Erro->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              errors::technicalInformation(errorMessages[0], errors::F_Erro->sMensagemTecnica));
    EXPECT_TRUE(dialogs.messages().empty());

    connection->reconnect();
    {
        PreviewCloser closer(errorMessages);
        window->B_Visualiza->click();
        EXPECT_TRUE(closer.produced()) << "the window no longer produces its report";
        EXPECT_EQ(closer.closed(), 1);
    }
    EXPECT_EQ(errorMessages.size(), 1);
}

TEST_F(ModuleFaults, ConnectionLostWhileTheRequestOpensItsDataSetsReachesTheErrorWindow)
{
    module::dbSync(connection.get());
    recordErrorWindow();
    module::openReportWindow(false);
    auto* window = qobject_cast<quarters::TF_RMovimentacaoPecasQuarteadas*>(module::latestReportWindow());
    ASSERT_NE(window, nullptr);
    connection->loseAt(reliability::exactly(statementText("Q_Resumo")));
    {
        PreviewCloser closer(errorMessages);
        window->B_Visualiza->click();
        EXPECT_EQ(closer.closed(), 0) << "a preview opened without its data sets";
    }
    ASSERT_EQ(errorMessages.size(), 1);
    EXPECT_TRUE(errorMessages[0].startsWith(QStringLiteral("ORA-03114"))) << errorMessages[0].toStdString();
}

// --------------------------------------------------------- accounting listing

struct AccountingFault {
    const char* name;
    const char* statement;
    bool lose;
};

void PrintTo(const AccountingFault& f, std::ostream* os)
{
    *os << f.name;
}

class AccountingFaults : public ModuleFaults, public ::testing::WithParamInterface<AccountingFault> {};

// The error window's own statements fail: the failure leaves it as a new
// error, which the guard shows in a plain box; no window stays open.
TEST_P(AccountingFaults, TheFailureIsShownInAPlainBoxAndNoWindowStaysOpen)
{
    module::dbSync(connection.get());
    recordErrorWindow();
    const AccountingFault& fault = GetParam();
    if (fault.lose)
        connection->loseAt(reliability::containing(fault.statement));
    else
        connection->refuseAt(reliability::containing(fault.statement), "ORA-04021: timeout occurred while waiting to lock object");

    ui::dispatchException(dbaccess::Error(std::string(suitedb::kCtbOnlineMessage)));
    QApplication::processEvents();

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString expected = fault.lose ? QStringLiteral("ORA-03114") : QStringLiteral("ORA-04021");
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(expected)) << dialogs.messages()[0].text.toStdString();
    EXPECT_TRUE(errorMessages.empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AccountingFaults,
    ::testing::Values(AccountingFault{"LostWhileRecording", "grava_inconsistencia", true},
                      AccountingFault{"LostWhileListing", "inconsistencia_contabilizacao i", true},
                      AccountingFault{"ClearingRefused", "zera_inconsistencia", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
