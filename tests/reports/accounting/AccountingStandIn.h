#pragma once
// An in-memory stand-in suite database attached as "Data_Base", with helpers
// to stage or record rejected accounting postings, to name the session's
// company and to read a PDF back as text.

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "dbaccess/Value.h"
#include "suitedb/Packages.h"
#include "suitedb/Schema.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace accounting_test {

inline constexpr const char* kRecordedTable = "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO";

struct Rejection {
    double company = 1;
    dbaccess::DateTime date = dbaccess::toDateTime({2026, 11, 5});
    double key = 1;
    std::string kind = "NF-E SAÍDA";
    std::string document = "000123456";
    std::string description = "Conta contábil não cadastrada";
};

class StandIn {
public:
    StandIn()
    {
        suitedb::registerPackages();
        connection = dbaccess::Connection::open("sqlite::memory:;user=orvex");
        dbaccess::executeNative(*connection, std::string(suitedb::schemaSql()));
        database.attach(connection.get());
    }

    // A rejection that the accounting package is holding: the next accounting
    // operation fails with CTB_ONLINE.
    void stage(const Rejection& r) { insert(std::string(suitedb::kPendingRejectionsTable), r); }
    // A rejection already recorded for the listing.
    void record(const Rejection& r) { insert(kRecordedTable, r); }

    long long rows(const std::string& table)
    {
        const auto result = dbaccess::executeNative(*connection, "SELECT count(*) FROM \"" + table + "\"");
        return result.rows.at(0).at(0).asInteger();
    }
    long long recordedRows() { return rows(kRecordedTable); }
    long long stagedRows() { return rows(std::string(suitedb::kPendingRejectionsTable)); }

    // Makes `code` the session's current company, with a name when given.
    void setCompany(double code, const std::optional<std::string>& name = std::nullopt)
    {
        if (name) {
            dbaccess::executeNative(*connection,
                "INSERT INTO \"ORVEX_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:code, :name)",
                {{"code", dbaccess::Value::fromFloat(code)}, {"name", dbaccess::Value::fromText(*name)}});
        }
        dbaccess::Query q;
        q.sql().add("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
        q.paramByName("empresa").setFloat(code);
        q.execSql();
    }

    // Runs the accounting operation; with rejections staged it fails with the
    // package's CTB_ONLINE error, which is returned.
    std::optional<dbaccess::Error> postOnline()
    {
        try {
            dbaccess::Query q;
            q.sql().add("BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;");
            q.execSql();
        } catch (const dbaccess::Error& e) {
            return e;
        }
        return std::nullopt;
    }

    // From here on the listing's statement fails while rejections are staged
    // (a descriptive column that cannot be read), but recording them and
    // deleting them after clearing the package still work. The recorded table
    // becomes a view over the real rows whose kind column fails to evaluate
    // while the package holds rows.
    void makeListingUnreadable()
    {
        dbaccess::executeNative(*connection, R"sql(
ALTER TABLE "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" RENAME TO INCONSISTENCIA_GRAVADA;
CREATE VIEW "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" AS
  SELECT T.CODIGO_EMPRESA, T.DATA, T.CHAVE,
         CASE WHEN EXISTS (SELECT 1 FROM "ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")
              THEN json(T.ESPECIE || ' {') ELSE T.ESPECIE END AS ESPECIE,
         T.DOCUMENTO, T.DESCRICAO_ERRO
    FROM INCONSISTENCIA_GRAVADA T;
CREATE TRIGGER INCONSISTENCIA_GRAVA INSTEAD OF INSERT ON "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" BEGIN
  INSERT INTO INCONSISTENCIA_GRAVADA VALUES (NEW.CODIGO_EMPRESA, NEW.DATA, NEW.CHAVE, NEW.ESPECIE,
                                             NEW.DOCUMENTO, NEW.DESCRICAO_ERRO);
END;
CREATE TRIGGER INCONSISTENCIA_APAGA INSTEAD OF DELETE ON "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" BEGIN
  DELETE FROM INCONSISTENCIA_GRAVADA;
END;
)sql");
    }

    std::unique_ptr<dbaccess::Connection> connection;
    dbaccess::Database database{"Data_Base"};

private:
    void insert(const std::string& table, const Rejection& r)
    {
        dbaccess::executeNative(*connection,
            "INSERT INTO \"" + table +
                "\" (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                " VALUES (:company, :date, :key, :kind, :document, :description)",
            {{"company", dbaccess::Value::fromFloat(r.company)},
             {"date", dbaccess::Value::fromFloat(dbaccess::toJulianDay(r.date))},
             {"key", dbaccess::Value::fromFloat(r.key)},
             {"kind", dbaccess::Value::fromText(r.kind)},
             {"document", dbaccess::Value::fromText(r.document)},
             {"description", dbaccess::Value::fromText(r.description)}});
    }
};

// Windows released with deleteLater are gone after this.
inline void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text of a PDF file in drawing order, every run of white space made one
// blank; nullopt when pdftotext is not installed.
inline std::optional<QString> pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                   QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace accounting_test
