#include "StandIn.h"

#include "session/CommonRoutines.h"
#include "session/DataModuleLibrary.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace session;

namespace {

class Routines : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_standin::openMemory();
        dm = std::make_unique<TDataModule_Library>(DeploymentSettings{});
        DataModule_Library = dm.get();
        // Attaching Database1 to the same connection lets the routines see exactly what native()
        // writes.
        dm->Database1.attach(conn.get());
    }
    void TearDown() override
    {
        DataModule_Library = nullptr;
        dm.reset();
    }
    void native(const std::string& sql, const dbaccess::Bindings& b = {}) { dbaccess::executeNative(*conn, sql, b); }

    std::unique_ptr<dbaccess::Connection> conn;
    std::unique_ptr<TDataModule_Library> dm;
};

// Encodes the image in the given Qt format and returns the encoded bytes as a blob for binding.
dbaccess::Blob bytesOf(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return dbaccess::Blob(data.begin(), data.end());
}

} // namespace

TEST_F(Routines, NomeEmpresa)
{
    native(R"(INSERT INTO "ORVEX_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'frigorífico são joão ltda'))");
    struct Case {
        double code;
        const char* expected;
    } cases[] = {{0, "<Todas>"}, {-3, "<Todas>"}, {99, ""}, {1, "FRIGORíFICO SãO JOãO LTDA"}};
    for (const Case& c : cases)
        EXPECT_EQ(NomeEmpresa(c.code), c.expected) << c.code;
}

TEST_F(Routines, LogotipoEmpresaIsABitmapOrNone)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Company 1 stores a BMP logo, company 2 none and company 3 a JPEG of the same picture.
    native(R"(INSERT INTO "ORVEX_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'A', :bmp), (2, 'B', NULL), (3, 'C', :jpg))",
           {{"bmp", dbaccess::Value::fromBlob(bytesOf(picture, "BMP"))}, {"jpg", dbaccess::Value::fromBlob(bytesOf(picture, "JPG"))}});

    EXPECT_FALSE(LogotipoEmpresa().has_value());  // no current company yet
    dm->SetEmpresa(1);
    auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(40, 20));
    dm->SetEmpresa(2);
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    dm->SetEmpresa(3);
    // A logo stored as JPEG gives no image, the same as no logo.
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    conn->close();  // a lost connection gives none, not an error
    EXPECT_FALSE(LogotipoEmpresa().has_value());
}

TEST_F(Routines, ValorConfiguracao)
{
    // A known setting read from an empty table is null, while a setting the table lacks throws.
    EXPECT_TRUE(ValorConfiguracao("GERAR_ESTOQUE_ABATE").isNull());  // empty table
    native(R"(INSERT INTO "ORVEX.CONFIG_ORVEX" (GERAR_ESTOQUE_ABATE) VALUES ('E'))");
    EXPECT_EQ(ValorConfiguracao("GERAR_ESTOQUE_ABATE").asText(), "E");
    EXPECT_THROW(ValorConfiguracao("NO_SUCH_SETTING"), dbaccess::Error);
}

TEST_F(Routines, EmpresaAtualAndServerClock)
{
    dm->SetEmpresa(7);
    EXPECT_EQ(EmpresaAtual(), 7);
    const double before = DataHoraServidor().days;
    // The offset is in days, so the server clock moves about two days; the tolerance is 0.01 day.
    dbaccess::setClockOffset(*conn, 2.0);
    EXPECT_NEAR(DataHoraServidor().days - before, 2.0, 0.01);
}

TEST_F(Routines, HandOverReadsInOrderRemovesThePrefixAndDeletesOnlyItsRows)
{
    // Only names starting with the upper-case prefix are handed over, in N_VALUE order: LANGUAGE
    // 1, USER NAME 2, PASSWORD 3, NOTE 4. A null value becomes empty, a CR LF inside a value
    // passes as is, and each pair ends in CR LF.
    native(R"(INSERT INTO "ORVEX.ORVEX_SESSION" (NAME, C_VALUE, N_VALUE) VALUES
              ('*BDE*USER NAME', 'ORVEX', 2), ('*BDE*LANGUAGE', '3', 1), ('*BDE*PASSWORD', NULL, 3),
              ('*BDE*NOTE', 'a' || char(13) || char(10) || 'b', 4), ('OTHER', 'x', 0), ('*bde*LOWER', 'y', 5))");
    EXPECT_EQ(ParametrosSessao(), "LANGUAGE=3\r\nUSER NAME=ORVEX\r\nPASSWORD=\r\nNOTE=a\r\nb\r\n");
    auto left = dbaccess::executeNative(*conn, R"(SELECT NAME FROM "ORVEX.ORVEX_SESSION" ORDER BY NAME)");
    ASSERT_EQ(left.rows.size(), 2u);  // the row without the prefix and the lower-case one stay
    EXPECT_EQ(left.rows[0][0].asText(), "*bde*LOWER");
    EXPECT_EQ(left.rows[1][0].asText(), "OTHER");
    // The first call deleted the rows it read, so a second call finds nothing.
    EXPECT_EQ(ParametrosSessao(), "");
}

TEST_F(Routines, HandOverWhoseDeleteFailsKeepsTheRows)
{
    // The trigger aborts every delete, so the hand-over must fail as a whole and leave both rows
    // in place.
    native(R"(INSERT INTO "ORVEX.ORVEX_SESSION" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1), ('*BDE*USER NAME', 'A', 2);
              CREATE TRIGGER keep BEFORE DELETE ON "ORVEX.ORVEX_SESSION" BEGIN SELECT RAISE(ABORT, 'ORA-20001: bloqueado'); END;)");
    EXPECT_THROW(ParametrosSessao(), dbaccess::Error);
    EXPECT_EQ(dbaccess::executeNative(*conn, R"(SELECT COUNT(*) FROM "ORVEX.ORVEX_SESSION")").rows[0][0].asInteger(), 2);
}

TEST(UpperAsciiOnly, AccentedLettersKeepTheirCase)
{
    EXPECT_EQ(upperAsciiOnly("ação é Ç"), "AçãO é Ç");
}
