/*
 * Tests `forms::sortedByColumn` and `TF_Consult_Form5::CliqueTitulo`. `sortedByColumn` rewrites a
 * statement's lines so that a single ORDER BY on the quoted field follows the ORDER BY marker
 * comment, adding the WHERE and ORDER BY markers when they are missing. `CliqueTitulo` applies
 * that rewrite to a live query over an in-memory SQLite connection and reopens it. The fixture
 * sends errors to a hook that also records whether an override cursor is still set. With that
 * record, the failure test can check that the cursor is restored before the hook sees the error.
 */
#include "forms/SortClause.h"
#include "forms/TF_Consult_Form5.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One rewrite case: a description printed as the case's text, the input lines, the field to sort
// by and the expected lines.
struct SortCase {
    const char* what;
    Lines before;
    const char* field;
    Lines after;
};

// Lets gtest print a failing case by its description.
std::ostream& operator<<(std::ostream& os, const SortCase& c)
{
    return os << c.what;
}

class SortClause : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortClause, RewritesTheStatementLines)
{
    EXPECT_EQ(forms::sortedByColumn(GetParam().before, GetParam().field), GetParam().after);
}

// Case 2 shows the last line holding the marker is chosen even with text around it; that line
// becomes the bare marker, and every line after it becomes the single clause, so "ORDER BY 1" is
// dropped. Case 3 keeps letter case and doubles inner quotes, so Nome "curto" becomes "Nome
// ""curto""". An empty statement gets both markers and the clause.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortClause,
    ::testing::Values(
        SortCase{"no marker: WHERE marker, ORDER BY marker and clause appended",
                 {"SELECT CODIGO, DESCRICAO", "FROM PRODUTO"},
                 "DESCRICAO",
                 {"SELECT CODIGO, DESCRICAO", "FROM PRODUTO", "/* Clausula WHERE */",
                  "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}},
        SortCase{"author's clause after the marker is replaced",
                 {"SELECT * FROM PRODUTO", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                  "ORDER BY CODIGO DESC", "  , DESCRICAO"},
                 "CODIGO",
                 {"SELECT * FROM PRODUTO", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                  "ORDER BY \"CODIGO\""}},
        SortCase{"the last line holding the marker counts, also with text around it",
                 {"SELECT 1 /* Clausula ORDER BY */", "FROM DUAL", "  /* Clausula ORDER BY */ x",
                  "ORDER BY 1"},
                 "X",
                 {"SELECT 1 /* Clausula ORDER BY */", "FROM DUAL", "/* Clausula ORDER BY */",
                  "ORDER BY \"X\""}},
        SortCase{"letter case kept, inner quotes doubled",
                 {"SELECT 1"},
                 "Nome \"curto\"",
                 {"SELECT 1", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                  "ORDER BY \"Nome \"\"curto\"\"\""}},
        SortCase{"empty statement", {}, "A",
                 {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Three rewrites in a row; each replaces the previous clause, so only the clause for C remains and
// each marker appears once.
TEST(SortClause, RepeatedClicksLeaveExactlyOneClause)
{
    Lines lines{"SELECT * FROM PRODUTO"};
    for (const char* field : {"A", "B", "C"})
        lines = forms::sortedByColumn(lines, field);
    EXPECT_EQ(lines, (Lines{"SELECT * FROM PRODUTO", "/* Clausula WHERE */",
                            "/* Clausula ORDER BY */", "ORDER BY \"C\""}));
}

// The consult window sorting a real query over the module's database name.
class CliqueTitulo : public ::testing::Test {
protected:
    // Fills an in-memory SQLite table with three rows that are not in DESCRICAO order, and
    // attaches it under "Data_Base", the name each Query below is given.
    void SetUp() override
    {
        connection = dbaccess::Connection::open("sqlite::memory:");
        dbaccess::executeNative(*connection, "CREATE TABLE PRODUTO (CODIGO INTEGER, DESCRICAO TEXT)");
        dbaccess::executeNative(*connection,
            "INSERT INTO PRODUTO VALUES (1, 'PERNIL'), (2, 'COSTELA'), (3, 'ALCATRA')");
        database.attach(connection.get());
        // Records each message and whether an override cursor is set at that moment.
        // `cursorDuringHook` starts true, so its false check passes only if the hook ran with no
        // cursor set.
        ui::setExceptionHook([this](const std::exception& e) {
            errors.emplace_back(e.what());
            cursorDuringHook = QApplication::overrideCursor() != nullptr;
        });
    }
    // Clears the hook so that later tests do not call into a destroyed fixture.
    void TearDown() override { ui::setExceptionHook({}); }

    // Walks the query from the first row to eof, collecting the field's text; the query is left at
    // eof.
    std::vector<std::string> column(dbaccess::Query& q, const char* name)
    {
        std::vector<std::string> values;
        for (q.first(); !q.eof(); q.next())
            values.push_back(q.fieldByName(name).asString());
        return values;
    }

    std::unique_ptr<dbaccess::Connection> connection;
    dbaccess::Database database{"Data_Base"};
    ui::ScriptedDialogs seam;
    // Declared after `seam`, so it is constructed after `seam` and destroyed before it, as members
    // are destroyed in reverse order.
    ui::ScopedDialogs installed{seam};
    std::vector<std::string> errors;
    bool cursorDuringHook = true;
};

TEST_F(CliqueTitulo, SortsAndReopensTheQuery)
{
    forms::TF_Consult_Form5 window;
    dbaccess::Query query("Data_Base");
    query.sql().setLines({"SELECT CODIGO, DESCRICAO", "FROM PRODUTO"});
    query.open();

    // Two statement lines become five once the two markers and the clause are added, and the rows
    // come back sorted by DESCRICAO.
    window.CliqueTitulo(query, "DESCRICAO");
    ASSERT_TRUE(query.isActive());
    EXPECT_EQ(column(query, "DESCRICAO"), (Lines{"ALCATRA", "COSTELA", "PERNIL"}));
    EXPECT_EQ(query.sql().count(), 5);

    // The second sort replaces the clause instead of adding one, so the line count stays at 5.
    window.CliqueTitulo(query, "CODIGO");
    EXPECT_EQ(column(query, "CODIGO"), (Lines{"1", "2", "3"}));
    EXPECT_EQ(query.sql().lines().back(), "ORDER BY \"CODIGO\"");
    EXPECT_EQ(query.sql().count(), 5);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CliqueTitulo, FailureReachesTheHookWithTheCursorRestoredAndKeepsTheNewText)
{
    forms::TF_Consult_Form5 window;
    dbaccess::Query query("Data_Base");
    // The query is never opened, and its table does not exist, so reopening after the rewrite
    // fails.
    query.sql().setLines({"SELECT * FROM NAO_EXISTE"});

    // `CliqueTitulo` keeps the error from the caller. It is expected at the hook once, with the
    // cursor already restored, the query inactive and the rewritten text kept.
    EXPECT_NO_THROW(window.CliqueTitulo(query, "DESCRICAO"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(cursorDuringHook);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.sql().lines(),
              (Lines{"SELECT * FROM NAO_EXISTE", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                     "ORDER BY \"DESCRICAO\""}));
}

} // namespace
