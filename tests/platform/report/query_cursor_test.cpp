// The report input over the data-access engine's query object.

#include "support.h"

#include "report/Produce.h"
#include "report/Error.h"
#include "report/QueryCursor.h"
#include "dbaccess/NativeAccess.h"

#include <dbaccess/Connection.h>
#include <dbaccess/Database.h>
#include <dbaccess/Query.h>

#include <gtest/gtest.h>

using namespace report;
using namespace report::test;

namespace {

// Each test gets a fresh in-memory SQLite connection holding three COMPRA rows: products 10 and 11
// on 5 March (product 11 with a null description) and product 10 on 6 March at 06:30.
class QueryInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = dbaccess::Connection::open("sqlite::memory:;user=tester");
        // DIA holds julianday numbers, yet the first test expects the cursor to type it as
        // DateTime, giving a plain date for midnight and a date with time for 06:30.
        dbaccess::executeNative(*conn, R"(CREATE TABLE COMPRA (DIA DATE, PRODUTO NUMBER, DESCRICAO VARCHAR2(40), PESO NUMBER);
            INSERT INTO COMPRA VALUES (julianday('2024-03-05'), 10, 'Dianteiro', 1234.5);
            INSERT INTO COMPRA VALUES (julianday('2024-03-05'), 11, NULL, 10);
            INSERT INTO COMPRA VALUES (julianday('2024-03-06 06:30:00'), 10, 'Dianteiro', 99);)");
        db.attach(conn.get());
    }

    std::unique_ptr<dbaccess::Connection> conn;
    // db is declared after conn, so it is destroyed first and never outlives the connection it was
    // given as a raw pointer.
    dbaccess::Database db{"Data_Base"};
};

TEST_F(QueryInput, ReadsRowsAndFieldsByNameWithTheirTypes)
{
    dbaccess::Query q;
    q.sql().setText("select dia, produto, descricao, peso from compra order by dia, produto");
    // The cursor wraps the query before it is opened and is never rebuilt, so what it reports
    // follows the query's current state.
    QueryCursor cursor(q);
    // Not opened yet: no rows, no fields.
    cursor.first();
    EXPECT_TRUE(cursor.eof());
    EXPECT_EQ(cursor.fieldCount(), 0);
    EXPECT_EQ(cursor.recordCount(), 0);

    q.open();
    cursor.first();
    ASSERT_FALSE(cursor.eof());
    EXPECT_EQ(cursor.recordCount(), 3);
    // Lookup by name ignores case: "Descricao" finds the third selected column, index 2 counted
    // from 0.
    EXPECT_EQ(cursor.fieldIndex(QStringLiteral("Descricao")), 2);
    EXPECT_EQ(cursor.fieldType(QStringLiteral("PESO")), FieldType::Number);
    EXPECT_EQ(cursor.fieldType(QStringLiteral("DIA")), FieldType::DateTime);
    // A midnight value compares equal to a bare QDate, while the 06:30 row below yields a
    // QDateTime.
    EXPECT_EQ(cursor.value(QStringLiteral("dia")), QVariant(QDate(2024, 3, 5)));
    EXPECT_DOUBLE_EQ(cursor.value(QStringLiteral("PESO")).toDouble(), 1234.5);
    EXPECT_EQ(cursor.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Dianteiro"));
    cursor.next();
    // Product 11 sorts second on 5 March, and its null description reads as a null QVariant rather
    // than an empty string.
    EXPECT_TRUE(cursor.value(QStringLiteral("DESCRICAO")).isNull());
    cursor.next();
    EXPECT_EQ(cursor.value(QStringLiteral("DIA")), QVariant(QDateTime(QDate(2024, 3, 6), QTime(6, 30))));
    cursor.next();
    EXPECT_TRUE(cursor.eof());
    // An unknown field name throws report::Error even after the last row.
    EXPECT_THROW(cursor.value(QStringLiteral("NADA")), report::Error);
}

// The body walks three days from a memory cursor and breaks a group on DIA. Before each group
// footer prints, its rule reopens the purchases query for that day, and the subreport reads that
// same query through a QueryCursor.
TEST_F(QueryInput, ASubreportSeesTheQueryItsBandRuleReopened)
{
    dbaccess::Query purchases;
    // The same :dia parameter bounds both ends, giving the half-open day [dia, dia + 1), which
    // takes in the 06:30 row of 6 March.
    purchases.sql().setText("select descricao, peso from compra where dia >= :dia and dia < :dia + 1 order by produto");
    Report r;
    r.page = testPage();
    r.body.input = QStringLiteral("dias");
    r.setInput(QStringLiteral("dias"),
               rows({QStringLiteral("DIA")}, {{QDate(2024, 3, 5)}, {QDate(2024, 3, 6)}, {QDate(2024, 3, 7)}}));
    r.setInput(QStringLiteral("compras"), std::make_shared<QueryCursor>(purchases));
    Group day;
    day.name = QStringLiteral("dia");
    day.breakField = QStringLiteral("DIA");
    day.footer.height = 6;
    day.footer.add(field({0, 0, 30, 5}, QStringLiteral("DIA")));
    Subreport list;
    list.body.input = QStringLiteral("compras");
    list.body.detail.height = 5;
    list.body.detail.add(field({10, 0, 40, 5}, QStringLiteral("DESCRICAO")));
    list.body.detail.add(field({60, 0, 20, 5}, QStringLiteral("PESO"), QStringLiteral("#,0.0;-#,0.0")));
    list.body.summary.height = 5;
    SumField total;
    total.field = QStringLiteral("PESO");
    total.format = QStringLiteral("#,0.0;-#,0.0");
    list.body.summary.add(component({60, 0, 20, 5}, total));
    day.footer.add(component(QStringLiteral("ppSubReportCompras"), {0, 5, 0, 1}, list));
    // The query is closed before its parameter changes and reopened after. On 7 March it is empty,
    // so the subreport is hidden and only the date prints.
    day.footer.beforePrint = [&](BandEvent& e) {
        purchases.close();
        const QDate d = e.value(QStringLiteral("DIA")).toDate();
        purchases.paramByName("DIA").setDateTime(dbaccess::toDateTime({d.year(), d.month(), d.day()}));
        purchases.open();
        e.report().setVisible(QStringLiteral("ppSubReportCompras"), !purchases.isEmpty());
    };
    r.body.groups.push_back(day);

    ProduceOptions options;
    options.locale = QLocale(QStringLiteral("pt_BR"));
    const QStringList page = stringsOf(produce(r, options).pages[0]);
    // With the pt_BR locale, dates read dd/MM/yyyy and 1234.5 reads "1.234,5". Product 11's null
    // description prints no text, so only "10,0" follows, and the total 1.244,5 is 1234.5 + 10.
    EXPECT_EQ(page, (QStringList{"05/03/2024", "Dianteiro", "1.234,5", "10,0", "1.244,5",  //
                                 "06/03/2024", "Dianteiro", "99,0", "99,0",                 //
                                 "07/03/2024"}));
}

} // namespace
