// The engine's cache of translations: a statement whose parameters only bind
// is translated once whatever their values; one whose values the adapter
// folds is translated per value, and never answers a value with the text made
// for another.

#include "SqliteDialectSupport.h"

#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

using namespace dbaccess;

namespace {

// Slaughter records of three days.
constexpr const char* kRecords = R"(CREATE TABLE "ORVEX.REGISTRO" (ID NUMBER, DATA_ABATE DATE);
    INSERT INTO "ORVEX.REGISTRO" VALUES (1, julianday('2026-11-02 08:00:00')), (2, julianday('2026-11-03 10:00:00')),
        (3, julianday('2026-11-03 23:59:00')), (4, julianday('2026-11-04 07:00:00'));)";

// That table as the engine describes it to the adapter.
class RecordsCatalog : public dialect::Catalog {
public:
    std::optional<dialect::TableInfo> table(std::string_view name) const override
    {
        std::string upper(name);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (upper != "ORVEX.REGISTRO")
            return std::nullopt;
        return dialect::TableInfo{"ORVEX.REGISTRO", {{"ID", SqlType::Number}, {"DATA_ABATE", SqlType::Date}}};
    }
    std::optional<RoutineInfo> routine(std::string_view) const override { return std::nullopt; }
};

struct SharingCase {
    const char* name;
    const char* sql;
    std::size_t translations;  // held after one run for each of 100 days
};

class CacheSharing : public ::testing::TestWithParam<SharingCase> {
protected:
    // As a report binds them for day `i`: that day and the next, and company 0 (all).
    static dialect::ParamMap dayParameters(int i)
    {
        const DateTime first = toDateTime({2026, 1, 1});
        Bindings b;
        b["A"] = Value::fromDateTime(DateTime{first.days + i});
        b["B"] = Value::fromDateTime(DateTime{first.days + i + 1});
        b["E"] = Value::fromFloat(0);
        return paramInfoFor(b);
    }

    RecordsCatalog catalog;
    TranslationCache cache;
};

TEST_P(CacheSharing, TranslatesOncePerValueThatShapesTheText)
{
    const std::string sql = GetParam().sql;
    for (int i = 0; i < 100; ++i) {
        const dialect::ParamMap params = dayParameters(i);
        const dialect::Translation& cached = cache.get(sql, params, catalog);
        ASSERT_EQ(cached.steps.at(0).sql, dialect::translate(sql, catalog, params).steps.at(0).sql) << "day " << i;
    }
    EXPECT_EQ(cache.size(), GetParam().translations);

    // The latest day is found again, not translated anew.
    const dialect::Translation* latest = &cache.get(sql, dayParameters(99), catalog);
    EXPECT_EQ(&cache.get(sql, dayParameters(99), catalog), latest);
    EXPECT_EQ(cache.size(), GetParam().translations);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CacheSharing,
    ::testing::Values(
        SharingCase{"daysOnlyBind", "select r.id from orvex.registro r where r.data_abate between :a and :b", 1},
        SharingCase{"daysBindCompanyFolds",
                    "select r.id from orvex.registro r where r.data_abate between :a and :b "
                    "and r.id = decode(:e, 0, r.id, :e)",
                    1},
        // Each day its own text; the oldest days make room (the cache holds 64).
        SharingCase{"dayFolds", "select r.id from orvex.registro r where r.data_abate <= trunc(:a) + 0.99999", 64}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs of one statement on one connection: the second value must give its
// own rows, not those of the text folded for the first.
struct RunCase {
    const char* name;
    const char* sql;
    Bindings first;
    std::vector<int> firstIds;
    Bindings second;
    std::vector<int> secondIds;
};

class FoldedValues : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        conn = Connection::open("sqlite::memory:");
        dbaccess::executeNative(*conn, kRecords);
    }

    std::vector<int> ids(const Bindings& params)
    {
        std::vector<int> got;
        for (const auto& row : conn->execute(GetParam().sql, params).rows)
            got.push_back(static_cast<int>(row.at(0).asInteger()));
        return got;
    }

    std::unique_ptr<Connection> conn;
};

TEST_P(FoldedValues, GiveTheRowsOfEachValue)
{
    EXPECT_EQ(ids(GetParam().first), GetParam().firstIds);
    EXPECT_EQ(ids(GetParam().second), GetParam().secondIds);
}

Value day(int d, int hour) { return Value::fromDateTime(toDateTime({2026, 11, d, hour})); }

constexpr const char* kOneDay =
    "select id from orvex.registro where data_abate between trunc(:d) and trunc(:d) + 0.99999 order by id";
constexpr const char* kCompany = "select r.id from orvex.registro r where r.id = decode(:id, 0, r.id, :id) order by r.id";

INSTANTIATE_TEST_SUITE_P(
    Cache, FoldedValues,
    ::testing::Values(
        RunCase{"truncatedDay", kOneDay, {{"D", day(2, 12)}}, {1}, {{"D", day(3, 6)}}, {2, 3}},
        RunCase{"decodeAllThenOne", kCompany, {{"ID", Value::fromFloat(0)}}, {1, 2, 3, 4}, {{"ID", Value::fromFloat(2)}}, {2}},
        RunCase{"decodeOneThenAll", kCompany, {{"ID", Value::fromFloat(2)}}, {2}, {{"ID", Value::fromFloat(0)}}, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
