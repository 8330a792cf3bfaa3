// GROUP BY as the adapter prints it for speed: one composite sort key for
// several terms, and a UNION ALL inline view whose branches are grouped first.
// Every case compares the rows with the grouping Oracle makes.

#include "SqliteCatalog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace dialect_test;

namespace {

// Rows joined by ';', cells by ','.
std::string flatten(const Result& r)
{
    std::string s;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        s += i ? ";" : "";
        for (std::size_t k = 0; k < r.rows[i].size(); ++k)
            s += (k ? "," : "") + r.rows[i][k];
    }
    return s;
}

class Grouping : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values GROUP BY holds equal or apart: NULLs together, 'a'+'bc' apart
        // from 'ab'+'c'; N's days are stored as reals, so 1.0 meets M's 1.
        db.exec(R"(
            CREATE TABLE "ORVEX.M" (DIA NUMBER, NOME VARCHAR2(10), PARTE VARCHAR2(10), QTD NUMBER, PESO NUMBER);
            INSERT INTO "ORVEX.M" VALUES (1, 'a', 'bc', 1, 10), (1.0, 'a', 'bc', 2, NULL), (1, 'ab', 'c', 4, 1.5),
                                         (NULL, NULL, 'x', 8, 2), (NULL, NULL, 'x', 16, 3), (2, '2', 'x', 32, NULL),
                                         (2, 'x', NULL, 64, 7);
            CREATE TABLE "ORVEX.N" (DIA FLOAT, NOME VARCHAR2(10), QTD NUMBER);
            INSERT INTO "ORVEX.N" VALUES (1, 'a', 100), (3, 'z', NULL), (NULL, NULL, 200);)");
    }

    Result query(const std::string& sql) { return run(db, catalog, sql); }

    Database db;
    SqliteCatalog catalog{db.handle()};
};

TEST_F(Grouping, SeveralTermsGroupExactlyAsTheirValuesCompare)
{
    // Over an inline view, where the composite key is printed: same groups
    // as Oracle's GROUP BY of the three terms.
    const Result r = query("select m.dia, m.nome, m.parte, sum(m.qtd) q, max(m.peso) p, count(*) n "
                           "from (select * from orvex.m) m group by m.dia, m.nome, m.parte "
                           "order by m.dia, m.nome, m.parte");
    EXPECT_NE(r.translation.steps[0].sql.find("ora_group_key("), std::string::npos) << r.translation.steps[0].sql;
    EXPECT_EQ(flatten(r), "1,a,bc,3,10,2;1,ab,c,4,1.5,1;2,2,x,32,NULL,1;2,x,NULL,64,7,1;NULL,NULL,x,24,3,2");
}

TEST_F(Grouping, TextTermsNeverRunTogether)
{
    // Written one after the other, both pairs would read "aTbTc".
    db.exec(R"(CREATE TABLE "ORVEX.P" (NOME VARCHAR2(10), PARTE VARCHAR2(10));
               INSERT INTO "ORVEX.P" VALUES ('aTb', 'c'), ('a', 'bTc'), ('a', 'bTc');)");
    const Result r = query("select p.nome, p.parte, count(*) n from (select nome, parte from orvex.p) p "
                           "group by p.nome, p.parte order by 1, 2");
    EXPECT_EQ(flatten(r), "a,bTc,2;aTb,c,1");
}

TEST_F(Grouping, TablesKeepTheirPlainGroupBy)
{
    // An index may deliver the rows in group order.
    const Result r = query("select m.nome, m.parte, sum(m.qtd) from orvex.m m, dual group by m.nome, m.parte order by 1, 2");
    EXPECT_EQ(r.translation.steps[0].sql.find("ora_group_key("), std::string::npos) << r.translation.steps[0].sql;
    EXPECT_EQ(flatten(r), "2,x,32;a,bc,3;ab,c,4;x,NULL,64;NULL,x,24");
}

TEST_F(Grouping, BranchesRepeatingRowsOfConstantsAreGroupedBeforeTheRepetition)
{
    // Each row of M under both types, as the report's carcass labels under
    // the five piece types; N's rows under type 1 only.
    const std::string types = "(select 1 tipo from dual union all select 2 from dual)";
    const Result r = query("select v.dia, v.tipo, sum(v.qtd) q, max(v.peso) p from (select m.dia, t.tipo, m.qtd, m.peso "
                           "from orvex.m m, " + types + " t union all select n.dia, 1, n.qtd, null from orvex.n n) v "
                           "group by v.dia, v.tipo order by 1, 2");
    EXPECT_NE(r.translation.steps[0].sql.find("$grouped"), std::string::npos) << r.translation.steps[0].sql;
    EXPECT_EQ(flatten(r), "1,1,107,10;1,2,7,10;2,1,96,7;2,2,96,7;3,1,NULL,NULL;NULL,1,224,3;NULL,2,24,3");

    // A condition on the constants, or keys from the constants alone (a
    // branch without rows must give no group at all): the branch is grouped as
    // it stands.
    const Result filtered = query("select v.dia, v.tipo, sum(v.qtd) q from (select m.dia, t.tipo, m.qtd from orvex.m m, "
                                  + types + " t where t.tipo = 2 union all select n.dia, 1, n.qtd from orvex.n n) v "
                                  "group by v.dia, v.tipo order by 1, 2");
    EXPECT_EQ(filtered.translation.steps[0].sql.find("$grouped"), std::string::npos);
    EXPECT_EQ(flatten(filtered), "1,1,100;1,2,7;2,2,96;3,1,NULL;NULL,1,200;NULL,2,24");
    const Result none = query("select v.tipo, sum(v.qtd) q from (select t.tipo, m.qtd from orvex.m m, " + types
                              + " t where m.qtd > 1000 union all select 3, n.qtd from orvex.n n where n.qtd > 1000) v "
                              "group by v.tipo");
    EXPECT_EQ(none.translation.steps[0].sql.find("$grouped"), std::string::npos);
    EXPECT_EQ(flatten(none), "");
}

TEST_F(Grouping, BranchesChoosingConstantRowsByARowValueAreGroupedBeforeTheChoice)
{
    // The movements' piece type: the first known of A and B, else every type;
    // a type no constant row has chooses none.
    db.exec(R"(CREATE TABLE "ORVEX.Q" (DIA NUMBER, A NUMBER, B NUMBER, QTD NUMBER);
               INSERT INTO "ORVEX.Q" VALUES (1, 1, NULL, 10), (1, NULL, 2, 20), (1, NULL, NULL, 40), (2, 3, 1, 80),
                                            (2, 9, NULL, 160), (2, 1, NULL, 5), (NULL, NULL, NULL, NULL);)");
    const std::string types = "(select 1 tipo from dual union all select 2 from dual union all select 3 from dual)";
    const std::string rows = "1,1,150;1,2,60;1,3,40;2,3,80;3,1,NULL;NULL,1,200";
    const Result r = query("select v.dia, v.tipo, sum(v.qtd) q from (select q.dia, t.tipo, q.qtd from orvex.q q, " + types
                           + " t where nvl(nvl(q.a, q.b), t.tipo) = t.tipo and q.qtd <> 5 "
                             "union all select n.dia, 1, n.qtd from orvex.n n) v group by v.dia, v.tipo order by 1, 2");
    EXPECT_NE(r.translation.steps[0].sql.find("$grouped"), std::string::npos) << r.translation.steps[0].sql;
    EXPECT_EQ(flatten(r), rows);

    // Any other condition on the constants keeps the branch as it stands.
    const Result other = query("select v.dia, v.tipo, sum(v.qtd) q from (select q.dia, t.tipo, q.qtd from orvex.q q, " + types
                               + " t where nvl(nvl(q.a, q.b), t.tipo) = t.tipo + 0 and q.qtd <> 5 "
                                 "union all select n.dia, 1, n.qtd from orvex.n n) v group by v.dia, v.tipo order by 1, 2");
    EXPECT_EQ(other.translation.steps[0].sql.find("$grouped"), std::string::npos) << other.translation.steps[0].sql;
    EXPECT_EQ(flatten(other), rows);
}

struct ViewCase {
    const char* name;
    std::string sql;
    const char* rows;
    bool groupedFirst;  // the branches are grouped inside the view
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnionView : public Grouping, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(UnionView, GivesTheRowsOfTheBlockAsWritten)
{
    const ViewCase& c = GetParam();
    const Result r = query(c.sql);
    const std::string& sql = r.translation.steps[0].sql;
    EXPECT_EQ(sql.find("$partial") != std::string::npos, c.groupedFirst) << sql;
    EXPECT_EQ(flatten(r), c.rows) << sql;
}

constexpr const char* kView = " from (select dia, nome, qtd, peso from orvex.m "
                              "union all select dia, nome, qtd, null from orvex.n) v ";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnionView,
    ::testing::Values(
        // A group found in one branch only, a branch whose values are all
        // NULL in a group, NULL keys grouped together across branches.
        ViewCase{"SumsAndGreatest",
                 "select v.dia, v.nome, sum(v.qtd) q, max(v.peso) hi" + std::string(kView)
                     + "group by v.dia, v.nome order by v.dia, v.nome",
                 "1,a,103,10;1,ab,4,1.5;2,2,32,NULL;2,x,64,7;3,z,NULL,NULL;NULL,NULL,224,3", true},
        ViewCase{"LeastAndGreatest",
                 "select v.nome, min(v.peso) lo, max(v.qtd) hi" + std::string(kView) + "group by v.nome order by 1",
                 "2,NULL,32;a,10,100;ab,1.5,4;x,7,64;z,NULL,NULL;NULL,2,200", true},
        // Aggregates over the groups, as the report's window figures are.
        ViewCase{"WindowOverTheGroups",
                 "select v.dia, v.nome, sum(sum(v.qtd)) over (partition by v.dia) t, sum(v.qtd) q" + std::string(kView)
                     + "group by v.dia, v.nome having sum(v.qtd) > 4 order by v.dia, v.nome",
                 "1,a,103,103;2,2,96,32;2,x,96,64;NULL,NULL,224,224",
                 true},
        // The branches name their columns differently: the first one names the view's.
        ViewCase{"BranchesWithOtherNames",
                 "select v.nome, sum(v.qtd) q from (select nome, qtd from orvex.m union all "
                 "select nome outro, qtd * 2 dobro from orvex.n) v group by v.nome order by 1",
                 "2,32;a,203;ab,4;x,64;z,NULL;NULL,424",
                 true},
        // What a branch's groups cannot tell: the block stays as written.
        ViewCase{"CountIsNoSum",
                 "select v.dia, count(*) n, count(v.qtd) c" + std::string(kView) + "group by v.dia order by 1",
                 "1,4,4;2,2,2;3,1,0;NULL,3,3", false},
        ViewCase{"SumOfAConstantCountsRows",
                 "select v.dia, sum(1) n" + std::string(kView) + "group by v.dia order by 1", "1,4;2,2;3,1;NULL,3",
                 false},
        ViewCase{"Average", "select v.dia, avg(v.qtd) a" + std::string(kView) + "group by v.dia order by 1",
                 "1,26.75;2,48;3,NULL;NULL,74.66666666666667", false},
        ViewCase{"FilterOnTheBlock",
                 "select v.dia, sum(v.qtd) q" + std::string(kView) + "where v.qtd > 2 group by v.dia order by 1",
                 "1,104;2,96;NULL,224", false},
        ViewCase{"DistinctUnion",
                 "select v.dia, sum(v.qtd) q from (select dia, qtd from orvex.m union select dia, qtd from orvex.m) v "
                 "group by v.dia order by 1",
                 "1,7;2,96;NULL,24", false},
        ViewCase{"OneColumnSummedAndMaximised",
                 "select v.dia, sum(v.qtd) q, max(v.qtd) - min(v.peso) d" + std::string(kView)
                     + "group by v.dia order by 1",
                 "1,107,98.5;2,96,57;3,NULL,NULL;NULL,224,198", false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

} // namespace
