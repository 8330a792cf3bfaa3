// The request over a database file, where the main data set and the species
// summary run at the same time on two sessions: the same rows as one after
// the other on one session.

#include "DataSetsFixture.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"

#include <QTemporaryDir>

using namespace quarters;
using namespace quarters::test;

namespace {

// Each test gets two slaughter days, 2 and 3 November, with one animal apiece. Each day has one
// quarter of product 1 shipped on the 4th and one of product 3 deboned on the 4th, so both days
// carry shipping and deboning rows.
class RequestOnTwoSessions : public DataSetsTest {
protected:
    void SetUp() override
    {
        standardPlant();
        for (int day : {2, 3}) {
            const int a = animal({.slaughter = nov(day)});
            label(nov(day), 1, 1, 258, 2);
            const int lot = quarter({.animal = a, .product = 1, .peso = 62});
            ship(lot, nov(4), 61.5);
            debone(quarter({.animal = a, .product = 3, .peso = 65}), 60, nov(4));
        }
        // ASSERT in SetUp ends the test before the path of an unusable directory is used.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("plant.db")).toStdString();
        // SQLite's VACUUM INTO writes the whole current database, including the rows just
        // inserted, into the file at path.
        native("VACUUM INTO '" + path + "'");
        // The file connection is owned here. onFile keeps only its raw pointer and is declared
        // after it, so it is destroyed first.
        file = dbaccess::Connection::open("sqlite:" + path + ";user=teste");
        onFile.attach(file.get());
    }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<dbaccess::Connection> file;
    // Every DataSets in these tests is built with this same name.
    dbaccess::Database onFile{"Arquivo"};
};

TEST_F(RequestOnTwoSessions, GivesTheRowsOfOneSession)
{
    // The request needs a reader session on the file; without one the test stops here instead of
    // comparing anything.
    ASSERT_NE(file->openReader(), nullptr);
    // The loop runs once without the sif flag and once with it, which is the fourth argument of
    // request.
    for (const bool sif : {false, true}) {
        const RequestFilters f = request(2, 3, 5, sif);
        DataSets together("Arquivo");
        together.openRequest(f);
        // The three data sets are opened one after the other on one session, and their rows are
        // the reference.
        DataSets inTurn("Arquivo");
        inTurn.openRelatorio(f);
        inTurn.openResumo(f);
        inTurn.openResumoRecepcaoCompra(f, inTurn.currentCompany());
        // An empty summary would make the equality checks pass on nothing, so it is ruled out
        // first.
        ASSERT_FALSE(together.Q_Resumo.isEmpty());
        EXPECT_EQ(together.Q_Relatorio.result().rows, inTurn.Q_Relatorio.result().rows);
        EXPECT_EQ(together.Q_Resumo.result().rows, inTurn.Q_Resumo.result().rows);
        EXPECT_EQ(together.Q_ResumoRecepcaoCompra.result().rows, inTurn.Q_ResumoRecepcaoCompra.result().rows);
        EXPECT_TRUE(together.Q_Resumo.isActive());
        // After the request the summary is open and stands on its first record.
        EXPECT_EQ(together.Q_Resumo.recNo(), 0);
    }
}

TEST_F(RequestOnTwoSessions, AFailureOfEitherReachesTheCallerNamingItsDataSet)
{
    // Both statements read the carcass weighings.
    dbaccess::executeNative(*file, "ALTER TABLE \"ORVEX_PEC.CARCACA_PESAGEM\" RENAME TO gone");
    // Both statements now fail, but the error carries one context naming Q_Relatorio only.
    DataSets sets("Arquivo");
    try {
        sets.openRequest(request(2, 3, 5));
        FAIL() << "no failure";
    } catch (const dbaccess::Error& e) {
        // Only the first nine characters, the error code, are compared.
        EXPECT_EQ(std::string(e.what()).substr(0, 9), "ORA-00942");
        EXPECT_EQ(e.contexts(), std::vector<std::string>{"while opening Q_Relatorio"});
    }
    // After the failure neither data set is left open.
    EXPECT_FALSE(sets.Q_Relatorio.isActive());
    EXPECT_FALSE(sets.Q_Resumo.isActive());
}

TEST_F(RequestOnTwoSessions, ACancelledRequestLeavesEveryDataSetClosed)
{
    DataSets sets("Arquivo");
    dbaccess::CancelToken cancel;
    dbaccess::OpenOptions options;
    options.cancel = &cancel;
    int waits = 0;
    // The wait callback only counts calls; the count is not checked.
    options.whileWaiting = [&] { ++waits; };
    sets.openRequest(request(2, 3, 5), options);
    EXPECT_TRUE(sets.Q_ResumoRecepcaoCompra.isActive()) << "a request nobody cancels opens as usual";

    // The same options, now cancelled, make the second call throw Cancelled. The data sets opened
    // by the first call all end closed.
    cancel.cancel();
    EXPECT_THROW(sets.openRequest(request(2, 3, 5), options), dbaccess::Cancelled);
    EXPECT_FALSE(sets.Q_Relatorio.isActive());
    EXPECT_FALSE(sets.Q_Resumo.isActive());
    EXPECT_FALSE(sets.Q_ResumoRecepcaoCompra.isActive());
}

} // namespace
