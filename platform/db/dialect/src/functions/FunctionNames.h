#pragma once
// Names of the SQL functions that translated statements call, shared by the
// printer and by the code that registers them.

namespace dbaccess::dialect::fn {

inline constexpr const char* kAdd = "ora_add";                 // exact NUMBER arithmetic (ExactNumbers.h)
inline constexpr const char* kSub = "ora_sub";
inline constexpr const char* kMul = "ora_mul";
inline constexpr const char* kDiv = "ora_div";                 // exact division, error on zero
inline constexpr const char* kCompare = "ora_compare";         // -1, 0, 1 of two NUMBERs, exact
inline constexpr const char* kSum = "ora_sum";                 // exact SUM, also over a window
inline constexpr const char* kAvg = "ora_avg";                 // exact AVG, also over a window
inline constexpr const char* kSqrt = "ora_sqrt";               // SQRT, EXP, LN, LOG, POWER with the suite's range errors
inline constexpr const char* kExp = "ora_exp";
inline constexpr const char* kLn = "ora_ln";
inline constexpr const char* kLog = "ora_log";
inline constexpr const char* kPower = "ora_power";
inline constexpr const char* kDateAdd = "ora_date_add";       // date + days, ORA-01841 outside the range of a date
inline constexpr const char* kRound = "ora_round";             // ROUND(number[, places])
inline constexpr const char* kTrunc = "ora_trunc";             // TRUNC(number[, places])
inline constexpr const char* kMod = "ora_mod";                 // MOD(m, n)
inline constexpr const char* kToNumber = "ora_to_number";      // TO_NUMBER(text[, format])
inline constexpr const char* kNumberText = "ora_number_text";  // TO_CHAR(number[, format])
inline constexpr const char* kDateText = "ora_date_text";      // TO_CHAR(date[, format])
inline constexpr const char* kToDate = "ora_to_date";          // TO_DATE(text[, format])
inline constexpr const char* kDateTrunc = "ora_date_trunc";    // TRUNC(date, format)
inline constexpr const char* kDateRound = "ora_date_round";    // ROUND(date, format)
inline constexpr const char* kAddMonths = "ora_add_months";
inline constexpr const char* kMonthsBetween = "ora_months_between";
inline constexpr const char* kLastDay = "ora_last_day";
inline constexpr const char* kUpper = "ora_upper";
inline constexpr const char* kLower = "ora_lower";
inline constexpr const char* kInitcap = "ora_initcap";
inline constexpr const char* kSubstr = "ora_substr";
inline constexpr const char* kInstr = "ora_instr";
inline constexpr const char* kLpad = "ora_lpad";
inline constexpr const char* kRpad = "ora_rpad";
inline constexpr const char* kReplace = "ora_replace";
inline constexpr const char* kSysdate = "ora_sysdate";
inline constexpr const char* kUser = "ora_user";
inline constexpr const char* kGroupKey = "ora_group_key";     // one sort key for the terms of a GROUP BY
inline constexpr const char* kGroupSums = "ora_group_sums";   // table function: a query's rows grouped by hashing, summed
inline constexpr int kGroupSumsColumns = 48;                   // result columns one call of it can give
inline constexpr int kGroupSumsParameters = 16;                // parameters it can bind
// Registered by the stand-in database's installer, not here.
inline constexpr const char* kSetRole = "ora_set_role";

} // namespace dbaccess::dialect::fn
