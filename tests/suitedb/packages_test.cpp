// The suite's package objects as the stand-in implements them, called as the
// SQLite functions that the dialect adapter turns the suite's calls into.

#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace suitedb::test {
namespace {

TEST(Packages, RegistersEverySuiteRoutineUnderItsQualifiedName)
{
    StandinConnection standin;
    struct Expected {
        const char* name;
        bool isProcedure;
        dbaccess::SqlType result;
        int args;
    };
    // The names mix upper and lower case because the registry's map compares them without case.
    const Expected expected[] = {
        {"ORVEX.SET_NLS_PARAMETERS", true, dbaccess::SqlType::Unknown, 0},
        {"ORVEX.PKG_ORVEX.SET_EMPRESA", true, dbaccess::SqlType::Unknown, 1},
        {"orvex.pkg_orvex.get_empresa", false, dbaccess::SqlType::Number, 0},
        {"orvex.pkg_erro.mensagem_erro", false, dbaccess::SqlType::Text, 1},
        {"ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", true, dbaccess::SqlType::Unknown, 0},
        {"ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", true, dbaccess::SqlType::Unknown, 0},
    };
    for (const Expected& e : expected) {
        // The lookup ignores case, so "orvex.pkg_orvex.get_empresa" finds the entry under any
        // spelling.
        auto it = standin.registry.routines.find(e.name);
        ASSERT_NE(it, standin.registry.routines.end()) << e.name;
        EXPECT_EQ(it->second.isProcedure, e.isProcedure) << e.name;
        EXPECT_EQ(it->second.resultType, e.result) << e.name;
        // minArgs equal to maxArgs means each routine takes a fixed number of arguments.
        EXPECT_EQ(it->second.minArgs, e.args) << e.name;
        EXPECT_EQ(it->second.maxArgs, e.args) << e.name;
        // The SQLite function the adapter will call exists with that many arguments.
        std::string call = "SELECT " + it->second.sqliteName + "(" + (e.args ? "'1'" : "") + ")";
        // No error means a function with that name and that argument count exists in the
        // connection.
        EXPECT_EQ(standin.errorOf(call), "") << call;
    }
}

TEST(Packages, CurrentCompanyIsNullUntilSetAndBelongsToOneSession)
{
    // A file, not ":memory:", so that two connections open the same database.
    const std::string path = std::filesystem::temp_directory_path() / ("suitedb-company-" + std::to_string(::getpid()) + ".db");
    std::remove(path.c_str());
    {
        StandinConnection first(path);
        // The second connection skips creating the schema that the first one already made in the
        // file.
        StandinConnection second(path, false);
        EXPECT_EQ(first.scalar("SELECT orvex_pkg_orvex_get_empresa()"), std::nullopt);
        ASSERT_EQ(first.errorOf("SELECT orvex_pkg_orvex_set_empresa(2.0)"), "");
        EXPECT_EQ(first.scalar("SELECT orvex_pkg_orvex_get_empresa()"), "2");
        // The float 2.0 is stored as an integer.
        EXPECT_EQ(first.scalar("SELECT typeof(orvex_pkg_orvex_get_empresa())"), "integer");
        // Package state is per session, as in the suite's database.
        EXPECT_EQ(second.scalar("SELECT orvex_pkg_orvex_get_empresa()"), std::nullopt);
        // Text that reads as a number is accepted.
        ASSERT_EQ(second.errorOf("SELECT orvex_pkg_orvex_set_empresa('1')"), "");
        EXPECT_EQ(second.scalar("SELECT orvex_pkg_orvex_get_empresa()"), "1");
        // Setting the second session's company leaves the first session's value unchanged.
        EXPECT_EQ(first.scalar("SELECT orvex_pkg_orvex_get_empresa()"), "2");
        // NULL clears the company, and the getter returns NULL again.
        ASSERT_EQ(first.errorOf("SELECT orvex_pkg_orvex_set_empresa(NULL)"), "");
        EXPECT_EQ(first.scalar("SELECT orvex_pkg_orvex_get_empresa()"), std::nullopt);
    }
    std::remove(path.c_str());
}

TEST(Packages, SetEmpresaRefusesTextThatIsNoNumber)
{
    StandinConnection standin;
    // Sets 3 first so the next line can show that a refused value does not replace it.
    standin.errorOf("SELECT orvex_pkg_orvex_set_empresa(3)");
    // Text that is not a number fails with ORA-06502, as the suite's database reports a value
    // error.
    EXPECT_EQ(standin.errorOf("SELECT orvex_pkg_orvex_set_empresa('três')").substr(0, 10), "ORA-06502:");
    // After the refusal the company is still 3.
    EXPECT_EQ(standin.scalar("SELECT orvex_pkg_orvex_get_empresa()"), "3");
}

struct MessageCase {
    const char* raw;
    const char* readable;
};

// Runs the same check once for each MessageCase given below.
class MensagemErroTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MensagemErroTest, GivesTheReadableText)
{
    // Calls the C++ function directly, with no database involved.
    EXPECT_EQ(mensagemErro(GetParam().raw), GetParam().readable);
}

// Known codes map to fixed texts, some with the column or identifier taken from the raw message.
// Other codes lose only their prefix and any call-stack lines. Text without a valid code stays
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Packages, MensagemErroTest,
    ::testing::Values(
        MessageCase{"ORA-00001: unique constraint (ORVEX_PCP.LOTE_ENTRADA.ID_LOTE_ENTRADA) violated",
                    "Registro duplicado: já existe um registro com esta chave."},
        MessageCase{"ORA-00942: table or view does not exist (ORVEX_PEC.ABATE)", "Tabela ou visão inexistente no banco de dados."},
        MessageCase{"ORA-00904: \"DATA_ABATES\": invalid identifier",
                    "Coluna inexistente no banco de dados (identificador inválido): DATA_ABATES."},
        MessageCase{"ORA-03113: end-of-file on communication channel",
                    "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
        MessageCase{"ORA-03114: not connected to ORACLE",
                    "Não há conexão com o banco de dados. Feche o sistema e entre novamente."},
        MessageCase{"ORA-01476: divisor is equal to zero", "Divisão por zero."},
        MessageCase{"ORA-01400: cannot insert NULL into (\"ORVEX_PEC\".\"REGISTRO_ABATE\".\"DATA_ABATE\")",
                    "Campo obrigatório não informado: DATA_ABATE."},
        MessageCase{"ORA-01400: cannot insert NULL into (ORVEX_PEC.REGISTRO_ABATE.DATA_ABATE)",
                    "Campo obrigatório não informado: DATA_ABATE."},
        MessageCase{"ORA-02291: integrity constraint (ORVEX_PCP.FK_LOTE) violated - parent key not found",
                    "O registro relacionado não existe: informe um valor cadastrado."},
        MessageCase{"ORA-02292: integrity constraint (ORVEX_PCP.FK_LOTE) violated - child record found",
                    "O registro não pode ser excluído ou alterado: existem registros que dependem dele."},
        MessageCase{"ORA-01979: missing or invalid password for role 'ORVEX_USER'",
                    "Senha de acesso ao banco de dados (role) inválida ou não informada. Verifique a configuração da instalação."},
        MessageCase{"ORA-01017: invalid username/password; logon denied",
                    "Usuário ou senha inválidos: acesso ao banco de dados negado."},
        // Other errors lose only their code; the PL/SQL call stack is for support.
        MessageCase{"ORA-20001: Saldo insuficiente", "Saldo insuficiente"},
        MessageCase{"ORA-20001: Saldo insuficiente\nORA-06512: at \"ORVEX.PKG_ESTOQUE\", line 12\nORA-06512: at line 1",
                    "Saldo insuficiente"},
        MessageCase{"ORA-20002: Lote bloqueado\npara expedição", "Lote bloqueado\npara expedição"},
        MessageCase{"Saldo insuficiente", "Saldo insuficiente"},
        MessageCase{"Access violation at address 0040A1B2", "Access violation at address 0040A1B2"},
        // A known error behind a context still gets its text.
        MessageCase{"while opening Q_Relatorio: ORA-00942: table or view does not exist",
                    "Tabela ou visão inexistente no banco de dados."},
        // Not an error code: unchanged.
        MessageCase{"ORA-123: short", "ORA-123: short"},
        MessageCase{"ORA-2000X: not a code", "ORA-2000X: not a code"}));

TEST(Packages, MensagemErroAsAFunctionOfTheDatabase)
{
    StandinConnection standin;
    // The same translation, reached through the function installed in the connection.
    EXPECT_EQ(standin.scalar("SELECT orvex_pkg_erro_mensagem_erro('ORA-01476: divisor is equal to zero')"), "Divisão por zero.");
    // NULL in gives NULL out.
    EXPECT_EQ(standin.scalar("SELECT orvex_pkg_erro_mensagem_erro(NULL)"), std::nullopt);
    // The suite's database has no empty text: a message that was only a code reads as NULL.
    EXPECT_EQ(standin.scalar("SELECT orvex_pkg_erro_mensagem_erro('ORA-20001: ')"), std::nullopt);
}

// Accounting rejections: staged, recorded by grava_inconsistencia, forgotten by
// zera_inconsistencia; CONTABILIZA_ONLINE raises CTB_ONLINE while any is staged.
TEST(Packages, StagedRejectionsAreRecordedRaisedAndReset)
{
    StandinConnection standin;
    // The SQLite names of the three procedures and of the check, plus a count of recorded rows.
    const std::string online = "SELECT orvex_fis_pkg_inconsistencia_contabil_contabiliza_online()";
    const std::string grava = "SELECT orvex_fis_pkg_inconsistencia_contabil_grava_inconsistencia()";
    const std::string zera = "SELECT orvex_fis_pkg_inconsistencia_contabil_zera_inconsistencia()";
    const std::string recorded = "SELECT count(*) FROM \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\"";

    // With nothing staged, CONTABILIZA_ONLINE succeeds and grava_inconsistencia records nothing.
    EXPECT_EQ(standin.errorOf(online), "");
    EXPECT_EQ(standin.errorOf(grava), "");
    EXPECT_EQ(standin.count(recorded), 0);

    // Stages two rejections directly in the pending table, for two companies and two days.
    exec(standin.db.get(),
         "INSERT INTO \"ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE\" (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
         " VALUES (2, julianday('2026-11-05'), 77, 'NF-E', '000123', 'Conta contábil não cadastrada'),"
         "        (1, julianday('2026-11-04'), 78, 'DEVOLUÇÃO', 'BO-1', 'Período encerrado')");
    const std::string error = standin.errorOf(online);
    // The error text is exactly the package's CTB_ONLINE message.
    EXPECT_EQ(error, kCtbOnlineMessage);
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos);

    ASSERT_EQ(standin.errorOf(grava), "");
    // Each recorded row must keep every staged field, company, day, key, kind, document and
    // description, and the expected text lists the rows in the order they were staged.
    EXPECT_EQ(standin.scalar("SELECT group_concat(CODIGO_EMPRESA || '|' || date(DATA) || '|' || CHAVE || '|' || ESPECIE || '|'"
                             " || DOCUMENTO || '|' || DESCRICAO_ERRO, ';') FROM \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\""),
              "2|2026-11-05|77|NF-E|000123|Conta contábil não cadastrada;1|2026-11-04|78|DEVOLUÇÃO|BO-1|Período encerrado");

    ASSERT_EQ(standin.errorOf(zera), "");
    // zera_inconsistencia empties the pending table, so CONTABILIZA_ONLINE no longer raises.
    EXPECT_EQ(standin.count("SELECT count(*) FROM \"ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE\""), 0);
    EXPECT_EQ(standin.errorOf(online), "");
    // The recorded rows are the module's to delete.
    EXPECT_EQ(standin.count(recorded), 2);
}

} // namespace
} // namespace suitedb::test
