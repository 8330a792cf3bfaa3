// The SQL functions that translated statements call (ora_*). Each gives
// Oracle's answer on the stand-in's representation: numbers as SQLite numbers,
// dates as Julian day numbers, '' as NULL. Errors are Oracle's messages
// ("ORA-01476: divisor is equal to zero"), which the engine passes on as they
// are. Compiled twice: into the engine, and into the loadable extension.

#include "ExactNumbers.h"
#include "FunctionNames.h"
#include "GroupKey.h"
#include "GroupSums.h"
#include "OracleDates.h"
#include "OracleNumbers.h"
#include "OracleText.h"
#include "SqliteApi.h"

#include "dbaccess/Session.h"
#include "dbaccess/dialect/Translator.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

namespace dbaccess::dialect {

namespace {

// Outcome of reading one argument. Value means the out parameter was set; Null means SQL NULL or
// '' and the caller answers NULL; Failed means the reader has already set an error result on ctx,
// so the caller must return without setting another result.
enum class Read { Value, Null, Failed };

// SQLITE_TRANSIENT makes SQLite copy the bytes before returning, which is needed because s is
// usually a local or temporary string.
void resultText(sqlite3_context* ctx, const std::string& s)
{
    // Oracle holds no empty text: '' is NULL.
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& message)
{
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

// NaN becomes NULL. Otherwise a whole value below 9.0e15, which lies under 2^53, is cast to an
// integer with no loss: 3.0 gives INTEGER 3, 2.5 stays REAL, and 1e16 stays REAL although it is
// whole.
void resultNumber(sqlite3_context* ctx, double v)
{
    if (std::isnan(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Whole results stay integers, as the suite's NUMBER shows them.
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// The text is fetched before the byte count, so the count is that of the UTF-8 form. A null
// pointer gives an empty view, which every caller here treats as NULL.
std::string_view textOf(sqlite3_value* v)
{
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

// Reads a NUMBER argument as a double. Integers above 2^53 may lose digits in the conversion, text
// goes through oracle::parseNumber, and '' counts as NULL. On failure the error is already set on
// ctx.
Read number(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Read::Null;
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return Read::Value;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return Read::Value;
    case SQLITE_TEXT: {
        std::string_view t = textOf(v);
        if (t.empty())
            return Read::Null;
        if (!oracle::parseNumber(t, out)) {
            resultError(ctx, "ORA-01722: invalid number");
            return Read::Failed;
        }
        return Read::Value;
    }
    // The only type left is a BLOB. One that carries an exact number is read as its nearest
    // double, and any other BLOB is a type error.
    default:
        // A value the exact functions carry as a BLOB, read as its nearest double.
        if (const auto carried = carriedDouble(sqlite3_value_blob(v), sqlite3_value_bytes(v))) {
            out = *carried;
            return Read::Value;
        }
        resultError(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
        return Read::Failed;
    }
}

// A date argument: a Julian day number.
Read date(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    // Integers and reals are taken as Julian day numbers as they stand. Text is parsed, and every
    // accepted kind is range-checked afterwards.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Read::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        std::string_view t = textOf(v);
        if (t.empty())
            return Read::Null;
        std::string error;
        // A date written by another tool as ISO text, or text in the session's format.
        double jd = 0;
        // The ISO form is tried first and the session's format, given as an empty format string,
        // second. If both fail, whatever message the attempts left in error is reported.
        if (oracle::parseDate(t, "YYYY-MM-DD HH24:MI:SS", jd, error) || oracle::parseDate(t, "", jd, error)) {
            out = jd;
            break;
        }
        resultError(ctx, error);
        return Read::Failed;
    }
    default: resultError(ctx, "ORA-00932: inconsistent datatypes: expected DATE got BLOB"); return Read::Failed;
    }
    // This check also covers stored numbers, so a day number outside the range of a date fails
    // here with ORA-01841 rather than later in formatting.
    if (!oracle::dateInRange(out)) {
        resultError(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        return Read::Failed;
    }
    return Read::Value;
}

// A text argument; numbers read as Oracle writes them.
Read text(sqlite3_context* ctx, sqlite3_value* v, std::string& out)
{
    // Never returns Failed, so ctx goes unused. Integers are written from the 64-bit value, not
    // through a double, so every digit is kept. A BLOB falls to the default case and is read as
    // its bytes through sqlite3_value_text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Read::Null;
    case SQLITE_INTEGER: out = oracle::integerToText(sqlite3_value_int64(v)); return Read::Value;
    case SQLITE_FLOAT: out = oracle::numberToText(sqlite3_value_double(v)); return Read::Value;
    default: {
        std::string_view t = textOf(v);
        if (t.empty())
            return Read::Null;
        out.assign(t);
        return Read::Value;
    }
    }
    (void)ctx;
}

// Wraps a function body so that no C++ exception crosses SQLite.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The readers report their own errors through ctx. This wrapper only maps exceptions: out of
    // memory goes to SQLite's nomem error, and any other exception, whatever its message, goes to
    // ORA-06502.
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        resultError(ctx, "ORA-06502: PL/SQL: numeric or value error");
    }
}

// ---- numbers -----------------------------------------------------------

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The first argument is read before the second, so when both are invalid the first one's error
    // is reported. An invalid argument fails even when the other is NULL.
    double m = 0, n = 0;
    const Read rm = number(ctx, argv[0], m);
    if (rm == Read::Failed)
        return;
    const Read rn = number(ctx, argv[1], n);
    if (rn == Read::Failed)
        return;
    if (rm == Read::Null || rn == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // With two integers no double is involved. MOD(7, 0) gives 7, MOD(7, -1) gives 0, which also
    // keeps INT64_MIN % -1 from being evaluated, and MOD(-7, 3) gives -1 because C++ % takes the
    // dividend's sign.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]);
        const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, b == 0 || b == -1 ? (b == 0 ? a : 0) : a % b);
        return;
    }
    // Mixed or real operands go through the double routine, and a whole answer comes back as an
    // INTEGER.
    resultNumber(ctx, oracle::modNumber(m, n));
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A stored number passes through with its storage type, and any format is ignored.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::string t;
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // With a format, commas are dropped only when the format has ',' or G/g, but '$' is dropped
    // always: TO_NUMBER('$1,234.5', '$9,999.9') parses '1234.5'. A NULL format leaves f empty, so
    // only '$' goes.
    if (argc > 1) {
        // Group separators of the format model are no part of the value.
        std::string f;
        if (text(ctx, argv[1], f) == Read::Value && (f.find(',') != std::string::npos || f.find('G') != std::string::npos
                                                      || f.find('g') != std::string::npos)) {
            std::string stripped;
            for (char c : t)
                if (c != ',')
                    stripped += c;
            t = std::move(stripped);
        }
        std::string cleaned;
        for (char c : t)
            if (c != '$')
                cleaned += c;
        t = std::move(cleaned);
    }
    double v = 0;
    // '12.0' comes back as INTEGER 12 through resultNumber.
    if (!oracle::parseNumber(t, v)) {
        resultError(ctx, "ORA-01722: invalid number");
        return;
    }
    resultNumber(ctx, v);
}

// TO_CHAR of a number: Oracle's text of the value; a text passes unchanged.
void fnNumberText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A NULL format gives NULL. The one-argument form writes integers and reals as Oracle text and
    // returns text or a BLOB unchanged.
    if (argc == 1 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        if (argc > 1) {
            sqlite3_result_null(ctx);
            return;
        }
        if (type == SQLITE_INTEGER)
            resultText(ctx, oracle::integerToText(sqlite3_value_int64(argv[0])));
        else if (type == SQLITE_FLOAT)
            resultText(ctx, oracle::numberToText(sqlite3_value_double(argv[0])));
        else
            sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // With a format, the value is read as a double, so text is parsed and a carried BLOB is
    // converted. A non-NULL format was ensured at the step above.
    double v = 0;
    const Read r = number(ctx, argv[0], v);
    if (r != Read::Value) {
        if (r == Read::Null)
            sqlite3_result_null(ctx);
        return;
    }
    std::string f, out, error;
    text(ctx, argv[1], f);
    if (!oracle::numberToText(v, f, out, error)) {
        resultError(ctx, error);
        return;
    }
    resultText(ctx, out);
}

// ---- dates ---------------------------------------------------------------

void fnDateText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double jd = 0;
    const Read r = date(ctx, argv[0], jd);
    if (r != Read::Value) {
        if (r == Read::Null)
            sqlite3_result_null(ctx);
        return;
    }
    // Without a format the session's date format applies; a NULL format gives NULL.
    std::string f;
    if (argc > 1 && text(ctx, argv[1], f) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string out, error;
    if (!oracle::dateToText(jd, f, out, error)) {
        resultError(ctx, error);
        return;
    }
    resultText(ctx, out);
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number given to TO_DATE is read as text, as Oracle does.
        std::string t;
        text(ctx, argv[0], t);
        std::string f;
        // In this branch a NULL format leaves f empty and parsing goes ahead, while the text
        // branch below answers NULL for a NULL format.
        if (argc > 1)
            text(ctx, argv[1], f);
        double out = 0;
        std::string error;
        if (!oracle::parseDate(t, f, out, error)) {
            resultError(ctx, error);
            return;
        }
        // The date comes back as a REAL Julian day number, which keeps the time of day as the
        // fraction.
        sqlite3_result_double(ctx, out);
        return;
    }
    std::string t, f;
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 1 && text(ctx, argv[1], f) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    double out = 0;
    std::string error;
    if (!oracle::parseDate(t, f, out, error)) {
        resultError(ctx, error);
        return;
    }
    sqlite3_result_double(ctx, out);
}

template <bool Round>
void fnDateTruncRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double jd = 0;
    const Read r = date(ctx, argv[0], jd);
    if (r != Read::Value) {
        if (r == Read::Null)
            sqlite3_result_null(ctx);
        return;
    }
    std::string f = "DD";
    // A NULL format gives NULL. Round chooses oracle::roundDate over oracle::truncDate, and both
    // report failure through error.
    if (argc > 1 && text(ctx, argv[1], f) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    double out = 0;
    std::string error;
    const bool ok = Round ? oracle::roundDate(jd, f, out, error) : oracle::truncDate(jd, f, out, error);
    if (!ok) {
        resultError(ctx, error);
        return;
    }
    sqlite3_result_double(ctx, out);
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double jd = 0, n = 0;
    const Read r = date(ctx, argv[0], jd);
    if (r == Read::Failed)
        return;
    const Read rn = number(ctx, argv[1], n);
    if (rn == Read::Failed)
        return;
    if (r == Read::Null || rn == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Months are added first and range-checked after, since a valid date plus months can pass year
    // 9999.
    const double out = oracle::addMonths(jd, n);
    if (!oracle::dateInRange(out)) {
        resultError(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        return;
    }
    sqlite3_result_double(ctx, out);
}

void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double a = 0, b = 0;
    const Read ra = date(ctx, argv[0], a);
    if (ra == Read::Failed)
        return;
    const Read rb = date(ctx, argv[1], b);
    if (rb == Read::Failed)
        return;
    if (ra == Read::Null || rb == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Goes through resultNumber, so a whole count of months, such as 12.0, comes back as an
    // INTEGER.
    resultNumber(ctx, oracle::monthsBetween(a, b));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double jd = 0;
    const Read r = date(ctx, argv[0], jd);
    if (r != Read::Value) {
        if (r == Read::Null)
            sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, oracle::lastDay(jd));
}

// SYSDATE: the session's clock, to the whole second as Oracle's DATE holds it.
void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The user data is the SessionState given at registration. It may be null, in which case no
    // offset applies.
    const auto* session = static_cast<const SessionState*>(sqlite3_user_data(ctx));
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r gives the process's local civil time, which is then turned into a Julian day
    // number.
    localtime_r(&now, &local);
    oracle::Civil c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    // tm_sec can be 60 in a leap second; clamping to 59 keeps the civil time valid.
    c.second = std::min(local.tm_sec, 59);
    double jd = oracle::julianDayOf(c);
    // An offset in days, such as a third of a day, has no exact double. Rounding jd * 86400 and
    // dividing back snaps the result to the nearest whole second, as a DATE holds it.
    if (session && session->clockOffsetDays != 0.0) {
        jd += session->clockOffsetDays;
        jd = std::round(jd * 86400.0) / 86400.0;
    }
    sqlite3_result_double(ctx, jd);
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* session = static_cast<const SessionState*>(sqlite3_user_data(ctx));
    // Without a session the answer is NULL, and an empty user name also becomes NULL through
    // resultText.
    if (!session) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, session->user);
}

// ---- text ----------------------------------------------------------------

template <std::string (*Map)(std::string_view)>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string t;
    // A number is first written as Oracle text, so UPPER applies to the text of the value.
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, Map(t));
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string t;
    double pos = 0, len = 0;
    // The text is checked before the position is read, so a NULL text gives NULL even when the
    // position is invalid.
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    const Read rp = number(ctx, argv[1], pos);
    if (rp == Read::Failed)
        return;
    const Read rl = argc > 2 ? number(ctx, argv[2], len) : Read::Value;
    if (rl == Read::Failed)
        return;
    if (rp == Read::Null || rl == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // With two arguments no length is passed, meaning the rest of the text. An empty optional from
    // oracle::substr becomes NULL.
    auto out = oracle::substr(t, pos, argc > 2 ? std::optional<double>(len) : std::nullopt);
    if (!out)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, *out);
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string t, s;
    // Position and occurrence default to 1 for the two- and three-argument forms.
    double pos = 1, occ = 1;
    if (text(ctx, argv[0], t) == Read::Null || text(ctx, argv[1], s) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 2) {
        const Read r = number(ctx, argv[2], pos);
        if (r == Read::Failed)
            return;
        if (r == Read::Null) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    if (argc > 3) {
        const Read r = number(ctx, argv[3], occ);
        if (r == Read::Failed)
            return;
        if (r == Read::Null) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    std::string error;
    const long long found = oracle::instr(t, s, pos, occ, error);
    // A non-empty error is the only failure signal, and the returned position is then ignored.
    if (!error.empty()) {
        resultError(ctx, error);
        return;
    }
    sqlite3_result_int64(ctx, found);
}

template <bool Left>
void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The pad text defaults to one space, and Left selects LPAD.
    std::string t, p = " ";
    double len = 0;
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    const Read rl = number(ctx, argv[1], len);
    if (rl == Read::Failed)
        return;
    // A NULL length or an explicit NULL pad text gives NULL.
    if (rl == Read::Null || (argc > 2 && text(ctx, argv[2], p) == Read::Null)) {
        sqlite3_result_null(ctx);
        return;
    }
    auto out = oracle::pad(t, len, p, Left);
    if (!out)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, *out);
}

// REPLACE: a NULL search text leaves the text as it is; a NULL replacement removes.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string t, from, to;
    if (text(ctx, argv[0], t) == Read::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (text(ctx, argv[1], from) == Read::Null) {
        resultText(ctx, t);
        return;
    }
    // An absent or NULL replacement leaves `to` empty, so each match is removed.
    if (argc > 2)
        text(ctx, argv[2], to);
    std::string out;
    // The search text cannot be empty here, because text() reports '' as NULL, so each find moves
    // i forward and the loop ends. Matches do not overlap and replacements are not rescanned:
    // REPLACE('aaa', 'aa', 'b') gives 'ba'.
    std::size_t i = 0;
    for (;;) {
        const std::size_t hit = t.find(from, i);
        if (hit == std::string::npos)
            break;
        out.append(t, i, hit - i);
        out += to;
        i = hit + from.size();
    }
    out.append(t, i, std::string::npos);
    // An empty result is NULL, as in REPLACE('ab', 'ab').
    resultText(ctx, out);
}

// ora_group_key(a, b, ...): one value that is equal for two rows exactly when
// SQLite's GROUP BY a, b, ... puts them in one group: NULLs together, a number
// by its value whether stored as an integer or a real (1 and 1.0 alike), texts
// and blobs by their bytes. Every term is tagged and texts and blobs carry
// their length, so no two different lists of terms give the same bytes.
void fnGroupKey(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Called once per row being grouped: the buffer is kept between calls.
    thread_local std::string key;
    // Cleared per row, since the thread_local buffer keeps the last row's bytes. SQLITE_TRANSIENT
    // copies the key, so reusing the buffer is harmless.
    key.clear();
    for (int i = 0; i < argc; ++i)
        appendGroupKeyTerm(key, groupKeyTerm(argv[i]));
    sqlite3_result_blob(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// One registration: the SQL name, its argument count (-1 for any count), and whether SQLite may
// treat it as deterministic.
struct Function {
    const char* name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

int installOracleFunctions(sqlite3* db, SessionState* session)
{
    using namespace fn;
    // A name listed with several argument counts is registered once per count, and SQLite picks
    // the entry by the number of arguments in the call.
    static const Function functions[] = {
        {kMod, 2, true, guarded<fnMod>},
        {kToNumber, 1, true, guarded<fnToNumber>},
        {kToNumber, 2, true, guarded<fnToNumber>},
        {kNumberText, 1, true, guarded<fnNumberText>},
        {kNumberText, 2, true, guarded<fnNumberText>},
        {kDateText, 1, true, guarded<fnDateText>},
        {kDateText, 2, true, guarded<fnDateText>},
        {kToDate, 1, true, guarded<fnToDate>},
        {kToDate, 2, true, guarded<fnToDate>},
        {kDateTrunc, 2, true, guarded<fnDateTruncRound<false>>},
        {kDateRound, 2, true, guarded<fnDateTruncRound<true>>},
        {kAddMonths, 2, true, guarded<fnAddMonths>},
        {kMonthsBetween, 2, true, guarded<fnMonthsBetween>},
        {kLastDay, 1, true, guarded<fnLastDay>},
        {kUpper, 1, true, guarded<fnCase<oracle::upper>>},
        {kLower, 1, true, guarded<fnCase<oracle::lower>>},
        {kInitcap, 1, true, guarded<fnCase<oracle::initcap>>},
        {kSubstr, 2, true, guarded<fnSubstr>},
        {kSubstr, 3, true, guarded<fnSubstr>},
        {kInstr, 2, true, guarded<fnInstr>},
        {kInstr, 3, true, guarded<fnInstr>},
        {kInstr, 4, true, guarded<fnInstr>},
        {kLpad, 2, true, guarded<fnPad<true>>},
        {kLpad, 3, true, guarded<fnPad<true>>},
        {kRpad, 2, true, guarded<fnPad<false>>},
        {kRpad, 3, true, guarded<fnPad<false>>},
        {kReplace, 2, true, guarded<fnReplace>},
        {kReplace, 3, true, guarded<fnReplace>},
        {kGroupKey, -1, true, guarded<fnGroupKey>},
        // The session's clock and user change between runs of one statement.
        {kSysdate, 0, false, guarded<fnSysdate>},
        {kUser, 0, false, guarded<fnUser>},
    };
    for (const Function& f : functions) {
        // Deterministic functions may be evaluated once per statement for
        // constant arguments, and used in indexes; none of them has side effects.
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The session is the user data of every function in this table. The first failing
        // registration's code is returned, and the functions registered before it stay registered.
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, session, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    // The exact NUMBER functions and the group-sums table function are installed only after this
    // table succeeds, and the first non-OK code is returned.
    const int rc = installExactNumbers(db);
    return rc != SQLITE_OK ? rc : installGroupSums(db);
}

} // namespace dbaccess::dialect
