#pragma once
// A small world for the lookup dialogs: an in-memory database with a customer
// table, attached as "Data_Base" through a connection that records every
// statement sent; the dialog seam scripted; the application-wide error hook
// recording; and a driver that acts on a modal dialog once it is up.

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Value.h"

#include "ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lookup_test {

// Forwards to a real connection and keeps the statements it was asked to run.
class RecordingConnection final : public dbaccess::Connection, public dbaccess::NativeAccess {
public:
    explicit RecordingConnection(std::unique_ptr<dbaccess::Connection> inner) : inner_(std::move(inner)) {}

    dbaccess::ResultSet execute(std::string_view sql, const dbaccess::Bindings& params) override
    {
        sent.emplace_back(sql);
        bindings.push_back(params);
        return inner_->execute(sql, params);
    }
    dbaccess::ResultSet executeNative(std::string_view sql, const dbaccess::Bindings& params) override
    {
        return dbaccess::executeNative(*inner_, sql, params);
    }
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }
    std::string user() const override { return inner_->user(); }
    void setClockOffset(double days) override { dbaccess::setClockOffset(*inner_, days); }
    std::string backend() const override { return inner_->backend(); }

    std::vector<std::string> sent;
    std::vector<dbaccess::Bindings> bindings;

private:
    std::unique_ptr<dbaccess::Connection> inner_;
};

// The customers every test searches:
//   CODIGO NOME                 CIDADE    ATIVO
//   1      Alfa Carnes          Lins      1
//   2      Beta Frigorífico     Bauru     1
//   3      D'Avila Ltda         Marília   0
//   4      Zabumba Alimentos    Lins      1
//   5      Gama                 (null)    0
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `action` once `dialog` is the active modal window (after its
    // showing handler has run). Fails the test and closes the dialog when the
    // action leaves it open longer than a few seconds.
    void whenShown(QDialog* dialog, std::function<void()> action);

    // Types into the focused widget of the dialog and presses keys.
    static void typeInto(QWidget* widget, const QString& text);
    static void press(QWidget* widget, int key);
    // A double click on a cell: press and release, then the double click, as a mouse sends them.
    static void doubleClickCell(QAbstractItemView* view, const QModelIndex& index);

    // The statement as last sent to the database.
    const std::string& lastSent() const { return conn->sent.back(); }

    std::unique_ptr<RecordingConnection> conn;
    std::unique_ptr<dbaccess::Database> db;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::ScopedDialogs> seam;
    std::vector<std::string> errors;  // what reached the application-wide handler
};

// The texts of a column of the query's rows (grid order).
std::vector<std::string> columnTexts(const QAbstractItemModel& model, int column);

} // namespace lookup_test
