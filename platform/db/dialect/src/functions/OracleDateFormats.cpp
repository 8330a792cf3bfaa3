// Oracle's date format models (OracleDates.h): TO_CHAR(date, format) and
// TO_DATE(text, format), in the suite's date language, Brazilian Portuguese.

#include "OracleDates.h"

#include "OracleDetail.h"
#include "OracleText.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace dbaccess::dialect::oracle {

namespace {

using detail::elementAt;

// Formats and parses dates in Oracle's model language, working on Civil fields. DateWriter and
// DateReader each walk the format with an index i_. At each position they try their recognizers in
// a fixed order: a recognizer tests for its element with elementAt, which ignores letter case,
// then consumes it and returns true, or returns false so the next one can try. Inside a
// recognizer, longer elements are tested before their prefixes (SYYYY before YYYY, MONTH before
// MON, DDD before DD, HH24 before HH), so reordering those tests changes what a format means. A
// non-empty error_ ends either loop, and only reading also accepts the English short month names.
constexpr std::array<const char*, 12> kMonths = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                                 "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<const char*, 12> kMonthsShort = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                      "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
constexpr std::array<const char*, 12> kMonthsShortEnglish = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 7> kDays = {"DOMINGO",     "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                              "QUINTA-FEIRA", "SEXTA-FEIRA",  "SÁBADO"};
constexpr std::array<const char*, 7> kDaysShort = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// The separators that writing copies and reading matches without any element; a blank counts as
// one too.
bool isPunctuation(char ch)
{
    return ch == '-' || ch == '/' || ch == ',' || ch == '.' || ch == ';' || ch == ':' || ch == ' ';
}

// Names follow the letter case of the format element: MONTH, Month, month.
std::string casedName(std::string_view name, std::string_view element)
{
    // Two leading capitals give the stored upper-case name and a single leading capital gives it
    // capitalised, so "Mon" on month 3 gives "Mar"; any other case gives it in lower case.
    const bool firstUpper = !element.empty() && element[0] >= 'A' && element[0] <= 'Z';
    const bool secondUpper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    if (firstUpper && secondUpper)
        return std::string(name);
    std::string low = lower(name);
    if (firstUpper && !low.empty())
        low[0] = asciiUpper(low[0]);
    return low;
}

// Pads with blanks until characterCount, not the byte size, reaches the width; longestName
// measures the names the same way.
std::string padRight(std::string s, std::size_t chars)
{
    while (characterCount(s) < chars)
        s += ' ';
    return s;
}

std::size_t longestName(const char* const* names, std::size_t count)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n = std::max(n, characterCount(names[i]));
    return n;
}

// TO_CHAR(date, format): one element of the format at a time.
class DateWriter {
public:
    // Keeps only a view of the format, so the format must outlive the writer.
    DateWriter(std::string_view format, const Civil& c) : f_(format), c_(c) {}

    bool write(std::string& out, std::string& error)
    {
        // Each pass consumes a quoted literal, one punctuation character or one element. An
        // unknown letter sets error_ without advancing, and that error is what ends the loop.
        while (i_ < f_.size() && error_.empty()) {
            const char ch = f_[i_];
            // Text between double quotes is copied as it stands, without the quotes.
            if (ch == '"') {
                const std::size_t close = f_.find('"', i_ + 1);
                if (close == std::string_view::npos)
                    error_ = "ORA-01821: date format not recognized";
                else
                    out_ += f_.substr(i_ + 1, close - i_ - 1);
                i_ = close + 1;
            } else if (isPunctuation(ch)) {
                out_ += ch;
                ++i_;
            } else if (!(fillMode() || year() || month() || day() || timeOfDay() || calendar())) {
                error_ = "ORA-01821: date format not recognized";
            }
        }
        // out is written only on success; on failure it keeps whatever the caller left in it.
        if (!error_.empty()) {
            error = error_;
            return false;
        }
        out = std::move(out_);
        return true;
    }

private:
    bool at(std::string_view name) const { return elementAt(f_, i_, name); }
    std::string_view take(std::size_t n)
    {
        const std::string_view e = f_.substr(i_, n);
        i_ += n;
        return e;
    }
    // With fill_ set, padNumber pads to width with leading zeros, so day 5 under DD gives "05" but
    // under FMDD gives "5".
    void number(long long v, int width) { out_ += detail::padNumber(v, width, fill_); }

    bool fillMode()
    {
        if (!at("FM"))
            return false;
        // FM toggles instead of setting, so a second FM restores padding for the elements after
        // it.
        fill_ = !fill_;
        i_ += 2;
        return true;
    }

    bool year()
    {
        if (at("SYYYY") || at("YYYY") || at("RRRR")) {
            // SYYYY consumes five characters but prints the same four-digit year as YYYY;
            // padNumber keeps the minus of a negative year.
            take(at("SYYYY") ? 5 : 4);
            number(c_.year, 4);
        } else if (at("YYY")) {
            take(3);
            // The last digits of the magnitude: a year of 1234 gives "234" under YYY, "34" under
            // YY and "4" under Y.
            number(std::abs(c_.year) % 1000, 3);
        } else if (at("YY") || at("RR")) {
            take(2);
            number(std::abs(c_.year) % 100, 2);
        } else if (at("YEAR")) {
            // YEAR must be tested before Y, or its first letter would print a digit and leave EAR
            // unrecognised.
            error_ = "unsupported construct: date format element YEAR";
        } else if (at("Y")) {
            take(1);
            out_ += std::to_string(std::abs(c_.year) % 10);
        } else {
            return false;
        }
        return true;
    }

    bool month()
    {
        // Relies on c_.month being 1 to 12, as civilOf yields, to index kMonths and kMonthsShort.
        const auto index = static_cast<std::size_t>(c_.month - 1);
        if (at("MONTH")) {
            const std::string name = casedName(kMonths[index], take(5));
            // MONTH is padded with blanks to the longest month name unless FM is in force; MON is
            // never padded.
            out_ += fill_ ? padRight(name, longestName(kMonths.data(), kMonths.size())) : name;
        } else if (at("MON")) {
            out_ += casedName(kMonthsShort[index], take(3));
        } else if (at("MM")) {
            take(2);
            number(c_.month, 2);
        } else {
            return false;
        }
        return true;
    }

    bool day()
    {
        // dayOfWeek counts 1 for Sunday, so weekday indexes kDays from DOMINGO, and D prints
        // weekday + 1.
        const auto weekday = static_cast<std::size_t>(detail::dayOfWeek(c_) - 1);
        if (at("DDD")) {
            take(3);
            number(detail::dayOfYear(c_), 3);
        } else if (at("DD")) {
            take(2);
            number(c_.day, 2);
        } else if (at("DAY")) {
            const std::string name = casedName(kDays[weekday], take(3));
            out_ += fill_ ? padRight(name, longestName(kDays.data(), kDays.size())) : name;
        } else if (at("DY")) {
            out_ += casedName(kDaysShort[weekday], take(2));
        } else if (at("D")) {
            take(1);
            out_ += std::to_string(weekday + 1);
        } else {
            return false;
        }
        return true;
    }

    bool timeOfDay()
    {
        if (at("HH24")) {
            take(4);
            number(c_.hour, 2);
        } else if (at("HH12") || at("HH")) {
            take(at("HH12") ? 4 : 2);
            // Hours 0 and 12 both print 12, and hour 13 prints 01.
            number(c_.hour % 12 == 0 ? 12 : c_.hour % 12, 2);
        } else if (at("MI")) {
            take(2);
            number(c_.minute, 2);
        } else if (at("SSSSS")) {
            take(5);
            // Seconds since midnight: 13:45:30 gives 13*3600 + 45*60 + 30 = 49530.
            number(c_.hour * 3600 + c_.minute * 60 + c_.second, 5);
        } else if (at("SS")) {
            take(2);
            number(c_.second, 2);
        } else if (at("A.M.") || at("P.M.") || at("AM") || at("PM")) {
            const bool dotted = at("A.M.") || at("P.M.");
            // The first letter of the element picks the case of the marker, so am gives am or pm.
            // The hour alone decides between AM and PM, whichever one the format wrote.
            const bool lowerCase = take(dotted ? 4 : 2)[0] >= 'a';
            const std::string m = c_.hour < 12 ? (dotted ? "A.M." : "AM") : (dotted ? "P.M." : "PM");
            out_ += lowerCase ? lower(m) : m;
        } else {
            return false;
        }
        return true;
    }

    bool calendar()
    {
        if (at("J")) {
            take(1);
            // Seven-digit Julian day number of the civil date; the time of day plays no part.
            number(detail::daysFromCivil(c_.year, static_cast<unsigned>(c_.month), static_cast<unsigned>(c_.day))
                       + detail::kJdnOfUnixEpoch,
                   7);
        } else if (at("Q")) {
            take(1);
            // Quarter from the month: month 5 gives (5-1)/3+1 = 2.
            out_ += std::to_string((c_.month - 1) / 3 + 1);
        } else if (at("IW")) {
            take(2);
            number(detail::isoWeek(c_), 2);
        } else if (at("IYYY")) {
            take(4);
            int y = 0;
            // isoWeek reports the ISO year through the pointer; around New Year it can differ from
            // c_.year.
            detail::isoWeek(c_, &y);
            number(y, 4);
        } else if (at("WW")) {
            take(2);
            // WW counts seven-day blocks from the first day of the year, not calendar weeks, so
            // day of year 8 gives (8-1)/7+1 = 2. W does the same from the first of the month, so
            // day 15 gives 3.
            number((detail::dayOfYear(c_) - 1) / 7 + 1, 2);
        } else if (at("W")) {
            take(1);
            out_ += std::to_string((c_.day - 1) / 7 + 1);
        } else {
            return false;
        }
        return true;
    }

    std::string_view f_;
    Civil c_;
    std::size_t i_ = 0;
    // Padding starts on, because without FM numbers are zero-padded.
    bool fill_ = true;
    std::string out_;
    std::string error_;
};

// TO_DATE(text, format): the text read element by element; what the text
// leaves out keeps its default (the current year and month, the first day,
// midnight).
class DateReader {
public:
    // The text is trimmed of surrounding blanks and line ends and copied into s_; the format is
    // only viewed.
    DateReader(std::string_view text, std::string_view format) : s_(detail::trimSpaces(text)), f_(format)
    {
        // Fields the text never sets keep these values: this year and month from the local clock,
        // day 1, and Civil's zero time.
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local_);
        c_.year = local_.tm_year + 1900;
        c_.month = local_.tm_mon + 1;
        c_.day = 1;
    }

    bool read(double& out, std::string& error)
    {
        // Oracle accepts text shorter than its format: the rest keeps its default.
        while (i_ < f_.size() && p_ < s_.size() && error_.empty()) {
            const char ch = f_[i_];
            if (ch == '"')
                literal();
            else if (isPunctuation(ch))
                punctuation(ch);
            else if (!(fillMode() || year() || month() || dayOrTime() || meridian() || julian()))
                error_ = "ORA-01821: date format not recognized";
        }
        if (error_.empty())
            finish(out);
        error = error_;
        return error_.empty();
    }

private:
    bool at(std::string_view name) const { return elementAt(f_, i_, name); }

    bool readNumber(int maxDigits, int& value)
    {
        bool negative = false;
        // A sign is accepted only for reads of four or more digits, which are the years of YYYY,
        // RRRR and RR and the Julian day.
        if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+') && maxDigits >= 4) {
            negative = s_[p_] == '-';
            ++p_;
        }
        int n = 0;
        int v = 0;
        // Reading stops at maxDigits, so YY on "1234" reads "12" and leaves "34" for the next
        // element.
        while (p_ < s_.size() && n < maxDigits && s_[p_] >= '0' && s_[p_] <= '9') {
            v = v * 10 + (s_[p_] - '0');
            ++p_;
            ++n;
        }
        if (n == 0) {
            error_ = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return false;
        }
        value = negative ? -v : v;
        return true;
    }

    // A number of at most `maxDigits` digits within [low, high], else `message`.
    bool readField(std::size_t elementLength, int maxDigits, int low, int high, const char* message, int& field)
    {
        i_ += elementLength;
        int v = 0;
        // Returns true even on failure because the element was recognised, so the dispatcher does
        // not add ORA-01821 on top of the error readNumber set.
        if (!readNumber(maxDigits, v))
            return true;
        if (v < low || v > high)
            error_ = message;
        else
            field = v;
        return true;
    }

    void literal()
    {
        const std::size_t close = f_.find('"', i_ + 1);
        if (close == std::string_view::npos) {
            error_ = "ORA-01821: date format not recognized";
            return;
        }
        const std::string_view lit = f_.substr(i_ + 1, close - i_ - 1);
        // A literal must match the text exactly, letter case included.
        if (s_.compare(p_, lit.size(), lit) != 0) {
            error_ = "ORA-01861: literal does not match format string";
            return;
        }
        p_ += lit.size();
        i_ = close + 1;
    }

    // Any punctuation of the text matches any punctuation of the format.
    void punctuation(char ch)
    {
        ++i_;
        // Format punctuation that finds none in the text is skipped without error; a blank in the
        // format also swallows a run of blanks in the text.
        if (p_ < s_.size() && isPunctuation(s_[p_])) {
            ++p_;
            while (ch == ' ' && p_ < s_.size() && s_[p_] == ' ')
                ++p_;
        }
    }

    bool fillMode()
    {
        // Both are consumed and have no effect on reading.
        if (!at("FM") && !at("FX"))
            return false;
        i_ += 2;
        return true;
    }

    bool year()
    {
        int v = 0;
        if (at("SYYYY") || at("YYYY") || at("RRRR")) {
            i_ += at("SYYYY") ? 5 : 4;
            if (readNumber(4, v))
                c_.year = v;
            return true;
        }
        if (!at("YY") && !at("RR"))
            return false;
        const bool rr = at("RR");
        i_ += 2;
        const std::size_t start = p_;
        if (!readNumber(rr ? 4 : 2, v))
            return true;
        // More than two characters read means a full year was written, and it is kept as it
        // stands.
        if (p_ - start > 2) {
            c_.year = v;
            return true;
        }
        // Two digits: this century; RR the century nearest to this year.
        const int century = (local_.tm_year + 1900) / 100 * 100;
        const int current = (local_.tm_year + 1900) % 100;
        c_.year = century + v;
        // If the current year ends below 50, RR 75 gives the previous century plus 75; if it ends
        // at 50 or more, RR 25 gives the next century plus 25. YY always keeps the current
        // century.
        if (rr && v >= 50 && current < 50)
            c_.year -= 100;
        else if (rr && v < 50 && current >= 50)
            c_.year += 100;
        return true;
    }

    bool month()
    {
        if (at("MM"))
            return readField(2, 2, 1, 12, "ORA-01843: not a valid month", c_.month);
        if (!at("MONTH") && !at("MON"))
            return false;
        i_ += at("MONTH") ? 5 : 3;
        for (int m = 0; m < 12; ++m) {
            const auto index = static_cast<std::size_t>(m);
            // For each month the full name is tried before the abbreviations, so a full name is
            // consumed whole; the first match in month order wins.
            for (const char* name : {kMonths[index], kMonthsShort[index], kMonthsShortEnglish[index]}) {
                const std::string n = name;
                // Only the text is upper-cased, since the tables already are; substr clamps at the
                // end of the text, so a short tail just fails to match.
                if (upper(std::string_view(s_).substr(p_, n.size())) == n) {
                    c_.month = m + 1;
                    p_ += n.size();
                    return true;
                }
            }
        }
        error_ = "ORA-01843: not a valid month";
        return true;
    }

    bool dayOrTime()
    {
        if (at("DD")) {
            i_ += 2;
            // The day is not range-checked here because its limit depends on a month and year that
            // later elements may still set.
            readNumber(2, c_.day);  // checked against the month at the end
            return true;
        }
        if (at("HH24"))
            return readField(4, 2, 0, 23, "ORA-01850: hour must be between 0 and 23", c_.hour);
        if (at("HH12") || at("HH")) {
            int hour = 0;
            readField(at("HH12") ? 4 : 2, 2, 1, 12, "ORA-01849: hour must be between 1 and 12", hour);
            // 12 is stored as 0 so that finish can add 12 for PM: 12 AM reads as hour 0, 12 PM as
            // 12 and 1 PM as 13.
            c_.hour = hour % 12;
            hour12_ = true;
            return true;
        }
        if (at("MI"))
            return readField(2, 2, 0, 59, "ORA-01851: minutes must be between 0 and 59", c_.minute);
        if (at("SS"))
            return readField(2, 2, 0, 59, "ORA-01852: seconds must be between 0 and 59", c_.second);
        return false;
    }

    bool meridian()
    {
        if (!at("AM") && !at("PM") && !at("A.M.") && !at("P.M."))
            return false;
        i_ += at("A.M.") || at("P.M.") ? 4 : 2;
        // Either marker form is accepted, whichever form the format used.
        const std::string rest = upper(std::string_view(s_).substr(p_, 4));
        if (rest.compare(0, 4, "A.M.") == 0 || rest.compare(0, 4, "P.M.") == 0) {
            pm_ = rest[0] == 'P';
            p_ += 4;
        } else if (rest.compare(0, 2, "AM") == 0 || rest.compare(0, 2, "PM") == 0) {
            pm_ = rest[0] == 'P';
            p_ += 2;
        } else {
            error_ = "ORA-01855: AM/A.M. or PM/P.M. required";
        }
        // Set even when no marker was found; the error already set stops the read before finish.
        meridian_ = true;
        return true;
    }

    bool julian()
    {
        if (!at("J"))
            return false;
        i_ += 1;
        int v = 0;
        // The day number sets year, month and day at once; a later element may still overwrite any
        // of them.
        if (readNumber(7, v))
            detail::civilFromDays(static_cast<long long>(v) - detail::kJdnOfUnixEpoch, c_.year, c_.month, c_.day);
        return true;
    }

    void finish(double& out)
    {
        // Text left over after the format is used up is an error; format left over after the text
        // is used up is not.
        if (p_ < s_.size()) {
            error_ = "ORA-01830: date format picture ends before converting entire input string";
            return;
        }
        // The PM shift applies only to an hour read through HH or HH12; an HH24 hour is never
        // moved.
        if (meridian_ && hour12_ && pm_)
            c_.hour += 12;
        if (c_.year == 0 || c_.year < -4712 || c_.year > 9999) {
            error_ = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
            return;
        }
        // The day is checked against the final month and year, so DD written before MM still
        // validates.
        if (c_.day < 1 || c_.day > daysInMonth(c_.year, c_.month)) {
            error_ = "ORA-01847: day of month must be between 1 and last day of month";
            return;
        }
        out = julianDayOf(c_);
    }

    const std::string s_;
    std::string_view f_;
    std::tm local_{};
    Civil c_;
    std::size_t i_ = 0;  // in the format
    std::size_t p_ = 0;  // in the text
    bool pm_ = false;
    bool meridian_ = false;
    bool hour12_ = false;
    std::string error_;
};

} // namespace

bool dateToText(double julianDay, std::string_view format, std::string& out, std::string& error)
{
    out.clear();
    // The Julian day is split into fields, rounded to the whole second, before any element is
    // written.
    return DateWriter(format.empty() ? "DD/MM/YYYY" : format, civilOf(julianDay)).write(out, error);
}

bool parseDate(std::string_view text, std::string_view format, double& out, std::string& error)
{
    // Without a format the time part is optional, because reading stops when the text runs out.
    return DateReader(text, format.empty() ? "DD/MM/YYYY HH24:MI:SS" : format).read(out, error);
}

} // namespace dbaccess::dialect::oracle
