// Oracle's rules for text (OracleText.h): accented letters, positions and
// lengths counted in characters of UTF-8 text.

#include "OracleText.h"

#include "OracleDetail.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dbaccess::dialect::oracle {

namespace {

// UTF-8 decoding that passes malformed bytes through one by one.
struct CodePoint {
    // On a malformed byte, value holds that byte, length is 1 and valid is false.
    char32_t value;
    std::size_t length;
    bool valid;
};

// Takes the sequence length (2, 3 or 4 bytes) from the lead byte's high bits. Three cases give a
// one-byte invalid result, so callers step past exactly that byte: a lead that fits none of the
// patterns, a sequence that runs past the end, or a following byte that is not a continuation.
CodePoint decode(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return {b0, 1, true};
    int n = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return {b0, 1, false};
    }
    if (i + static_cast<std::size_t>(n) > s.size())
        return {b0, 1, false};
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return {b0, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, static_cast<std::size_t>(n), true};
}

// Writes cp as one to four UTF-8 bytes, with the count chosen by its magnitude.
void encode(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Outside ASCII, some ranges shift by a fixed offset. In the two paired ranges the capital and
// small forms are neighbours: the capital sits at the even code point in the first pair and at the
// odd one in the second. Any code point it does not list comes back unchanged.
char32_t toUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

// Maps capitals to small forms using the same ranges and offsets as toUpper, in reverse.
char32_t toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Every code point from 0xC0 up counts as a word character, so for initcap any non-ASCII character
// continues a word.
bool isAlnumCp(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

template <typename F>
std::string mapText(std::string_view s, F f)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        CodePoint cp = decode(s, i);
        // A malformed byte is copied unchanged and never goes through f.
        if (cp.valid)
            encode(f(cp.value), out);
        else
            out += s[i];
        i += cp.length;
    }
    return out;
}

} // namespace

std::string upper(std::string_view text)
{
    return mapText(text, toUpper);
}

std::string lower(std::string_view text)
{
    return mapText(text, toLower);
}

std::string initcap(std::string_view text)
{
    std::string out;
    // A word starts at the beginning of the text and after any non-word character, so "hello
    // wORLD-x" gives "Hello World-X". A malformed byte is copied and counts as inside a word, so
    // the letter after it is lowered.
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = decode(text, i);
        if (!cp.valid) {
            out += text[i];
            i += 1;
            wordStart = false;
            continue;
        }
        const bool alnum = isAlnumCp(cp.value);
        encode(alnum ? (wordStart ? toUpper(cp.value) : toLower(cp.value)) : cp.value, out);
        wordStart = !alnum;
        i += cp.length;
    }
    return out;
}

// Each malformed byte counts as one character, the same way decode advances.
std::size_t characterCount(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += decode(text, i).length;
        ++n;
    }
    return n;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index)
{
    std::size_t i = 0;
    // The loop also stops at the end of the text, so any index past the last character gives the
    // text's size.
    for (std::size_t n = 0; n < index && i < text.size(); ++n)
        i += decode(text, i).length;
    return std::min(i, text.size());
}

std::optional<std::string> substr(std::string_view text, double position, std::optional<double> length)
{
    if (!std::isfinite(position))
        return std::nullopt;
    // Positions count characters, and a one-based position becomes a zero-based start. For
    // "abcdef" (6 characters), position 2 starts at 1, position -2 starts at 4 and gives "ef", and
    // position -7 falls before the start and gives NULL.
    const long long count = static_cast<long long>(characterCount(text));
    long long pos = detail::truncToInteger(position);
    long long start = 0;
    if (pos == 0)
        pos = 1;
    if (pos > 0) {
        start = pos - 1;
    } else {
        start = count + pos;
        if (start < 0)
            return std::nullopt;
    }
    if (start >= count)
        return std::nullopt;
    long long end = count;
    if (length) {
        if (std::isnan(*length))
            return std::nullopt;
        const long long len = detail::truncToInteger(*length);
        // A length below one gives NULL. Otherwise end is clamped to the text, so position 5 with
        // length 10 on "abcdef" gives "ef".
        if (len < 1)
            return std::nullopt;
        end = std::min(count, start + len);
    }
    const std::size_t b = byteOffsetOfCharacter(text, static_cast<std::size_t>(start));
    const std::size_t e = byteOffsetOfCharacter(text, static_cast<std::size_t>(end));
    if (e <= b)
        return std::nullopt;
    return std::string(text.substr(b, e - b));
}

long long instr(std::string_view text, std::string_view search, double position, double occurrence, std::string& error)
{
    const long long pos = detail::truncToInteger(position);
    const long long occ = detail::truncToInteger(occurrence);
    if (occ <= 0) {
        error = "ORA-01428: argument '" + std::to_string(occ) + "' is out of range";
        return 0;
    }
    if (pos == 0 || search.empty())
        return 0;
    // Character starts of the text, so that positions count characters.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += decode(text, i).length;
    }
    const long long count = static_cast<long long>(starts.size());
    long long found = 0;
    // Matches are tried only at character starts and compare bytes. A positive position scans
    // forward; a negative one scans backward from count + position. INSTR('abcabc', 'bc', -1)
    // starts at index 5, fails, then matches at 4 and returns 5. A start beyond either end returns
    // 0.
    if (pos > 0) {
        for (long long k = pos - 1; k < count; ++k)
            if (text.compare(starts[static_cast<std::size_t>(k)], search.size(), search) == 0 && ++found == occ)
                return k + 1;
    } else {
        for (long long k = count + pos; k >= 0; --k)
            if (k < count && text.compare(starts[static_cast<std::size_t>(k)], search.size(), search) == 0 && ++found == occ)
                return k + 1;
    }
    return 0;
}

std::optional<std::string> pad(std::string_view text, double length, std::string_view padding, bool left)
{
    if (std::isnan(length))
        return std::nullopt;
    const long long len = detail::truncToInteger(length);
    if (len < 1 || padding.empty())
        return std::nullopt;
    constexpr long long kMaxLength = 32767;  // VARCHAR2 limit in PL/SQL
    const std::size_t target = static_cast<std::size_t>(std::min(len, kMaxLength));
    const std::size_t count = characterCount(text);
    // Text already at least target characters long is cut to target characters on either side:
    // LPAD('abcdef', 3) gives 'abc'.
    if (count >= target)
        return std::string(text.substr(0, byteOffsetOfCharacter(text, target)));
    std::string fill;
    const std::size_t padChars = characterCount(padding);
    std::size_t needed = target - count;
    // Whole copies of padding come first, then a partial one. LPAD('abc', 6, 'xy') needs 3
    // characters, takes 'xy' and then 'x', and gives 'xyxabc'.
    while (needed > 0) {
        const std::size_t take = std::min(needed, padChars);
        fill += padding.substr(0, byteOffsetOfCharacter(padding, take));
        needed -= take;
    }
    return left ? fill + std::string(text) : std::string(text) + fill;
}

} // namespace dbaccess::dialect::oracle
