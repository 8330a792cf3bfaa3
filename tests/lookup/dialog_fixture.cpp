/*
 * Builds a fresh test world before each lookup test and takes it down afterwards. SetUp opens an
 * in-memory database from a sqlite connection string and fills CLIENTE with five rows. It wraps
 * the connection in a RecordingConnection attached to a Database named "Data_Base", installs the
 * scripted dialogs through a ScopedDialogs seam, and makes the exception hook append each message
 * to errors. TearDown undoes this in reverse order and fails the test if a modal window is still
 * active. whenShown drives a modal dialog from inside its own event loop: it polls until the
 * dialog is the active modal widget, then queues the action.
 */
#include "dialog_fixture.h"

#include "ui/Guard.h"
#include "dbaccess/NativeAccess.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace lookup_test {

void LookupTest::SetUp()
{
    // These setup statements go to the inner connection through executeNative before it is
    // wrapped, so none of them land in conn->sent; sent starts empty in each test.
    auto inner = dbaccess::Connection::open("sqlite::memory:;user=TESTE");
    dbaccess::executeNative(*inner,
        "CREATE TABLE CLIENTE (CODIGO NUMBER, NOME VARCHAR2(60), CIDADE VARCHAR2(40), ATIVO NUMBER)");
    // The doubled quote stores the name as D'Avila Ltda, and row 5 has a NULL CIDADE.
    dbaccess::executeNative(*inner, "INSERT INTO CLIENTE VALUES "
                         "(1, 'Alfa Carnes', 'Lins', 1), "
                         "(2, 'Beta Frigorífico', 'Bauru', 1), "
                         "(3, 'D''Avila Ltda', 'Marília', 0), "
                         "(4, 'Zabumba Alimentos', 'Lins', 1), "
                         "(5, 'Gama', NULL, 0)");
    // The wrapper takes ownership of the inner connection; from here on every execute is logged in
    // sent and bindings before being forwarded.
    conn = std::make_unique<RecordingConnection>(std::move(inner));
    db = std::make_unique<dbaccess::Database>("Data_Base");
    // attach receives a raw pointer, so conn must outlive db; TearDown resets db before conn.
    db->attach(conn.get());
    seam = std::make_unique<ui::ScopedDialogs>(dialogs);
    // The hook captures this, so it has to be cleared before the fixture goes away; each
    // exception's what() text becomes one entry of errors.
    ui::setExceptionHook([this](const std::exception& e) { errors.emplace_back(e.what()); });
}

void LookupTest::TearDown()
{
    // Cleared first, while the fixture the lambda points to is still whole.
    ui::setExceptionHook({});
    seam.reset();
    db.reset();
    conn.reset();
    // Checked last, so a dialog left running by a failed action is reported even when the test's
    // own expectations passed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a modal window was left open";
}

void LookupTest::whenShown(QDialog* dialog, std::function<void()> action)
{
    // This showing only: when the dialog closes by itself first (a pick made
    // on showing), the action is dropped and never runs on a later showing.
    auto alive = std::make_shared<bool>(true);
    // Both timers are children of the dialog, so they are deleted with it even if finished is
    // never emitted.
    auto* poll = new QTimer(dialog);
    poll->setInterval(5);
    auto* watchdog = new QTimer(dialog);
    watchdog->setSingleShot(true);
    // Clearing alive stops a queued action that has not run yet; deleteLater frees the timers once
    // the current signal has returned.
    auto finish = [alive, poll, watchdog] {
        *alive = false;
        poll->stop();
        watchdog->stop();
        poll->deleteLater();
        watchdog->deleteLater();
    };
    // poll is the connection's context object, so once poll is deleted the finished signal no
    // longer reaches finish.
    QObject::connect(dialog, &QDialog::finished, poll, finish);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, alive, action] {
        // Until the dialog is the active modal widget, the poll keeps firing every 5 ms.
        if (QApplication::activeModalWidget() != dialog)
            return;
        // Stopping here queues the action only once for this showing.
        poll->stop();
        // Posted after the dialog's own showing handler, which was posted when it appeared.
        QMetaObject::invokeMethod(
            dialog,
            [dialog, alive, action] {
                // Skipped if the dialog closed in between, for example by an automatic pick during
                // showing.
                if (*alive && dialog->isVisible())
                    action();
            },
            Qt::QueuedConnection);
    });
    // The 5000 ms count starts when whenShown is called, not when the dialog appears, so time
    // spent before Open counts too.
    QObject::connect(watchdog, &QTimer::timeout, dialog, [dialog] {
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            // reject ends the dialog so Open returns and the test can go on to its checks.
            dialog->reject();
        }
    });
    poll->start();
    watchdog->start(5000);
}

void LookupTest::typeInto(QWidget* widget, const QString& text)
{
    QTest::keyClicks(widget, text);
}

void LookupTest::press(QWidget* widget, int key)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key));
}

void LookupTest::doubleClickCell(QAbstractItemView* view, const QModelIndex& index)
{
    // visualRect is in viewport coordinates, so the cell must be in view for the clicks to land on
    // it.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

std::vector<std::string> columnTexts(const QAbstractItemModel& model, int column)
{
    std::vector<std::string> texts;
    // Reads the display role of each row; a null value, such as Gama's CIDADE, gives an empty
    // string.
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.data(model.index(row, column)).toString().toStdString());
    return texts;
}

} // namespace lookup_test
