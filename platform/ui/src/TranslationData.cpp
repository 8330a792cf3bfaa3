/*
 * Reads and writes the translation table file: UTF-16 LE text with lines ended by CR LF, holding
 * section names in the fixed order of sectionNames(), each followed by its rows. A row is a key
 * and one text per language, each followed by the delimiter. parseTranslationData checks the whole
 * layout and throws TranslationFormatError with the line number. serializeTranslationData writes
 * the same layout back and refuses any row it could not read back. defaultExcludedProperties lists
 * the property names TranslationTable leaves untouched.
 */
#include "ui/TranslationData.h"

#include <optional>

namespace ui {

namespace {

std::string lineError(const char* what, int line)
{
    return std::string("Translation table, line ") + std::to_string(line) + ": " + what;
}

// Decodes UTF-16 LE bytes; rejects an odd length and unpaired surrogates,
// which no text of a window can hold.
QString decodeUtf16Le(QByteArrayView bytes)
{
    // Each character takes two bytes, so an odd count cannot be text.
    if (bytes.size() % 2 != 0)
        throw TranslationFormatError("Translation table: odd number of bytes for UTF-16 text", 0);
    QString text;
    text.resize(bytes.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Low byte first: bytes 0x41 0x00 give 'A', bytes 0x00 0x01 give U+0100.
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    // The line count follows LF only to name the line of a bad surrogate in the error.
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n')
            ++line;
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                throw TranslationFormatError(lineError("unpaired surrogate", line), line);
            // Skips the low half of a valid pair so it is not taken for a lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            throw TranslationFormatError(lineError("unpaired surrogate", line), line);
        }
    }
    return text;
}

std::optional<std::size_t> sectionIndex(QStringView name)
{
    const auto& names = sectionNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return i;
    return std::nullopt;
}

// A CR, LF or delimiter inside a key or text would split the row when read back, so it is refused
// before writing.
void checkStorable(const QString& s, const char* what)
{
    for (const QChar c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(kDelimiter))
            throw TranslationFormatError(
                std::string("Translation table: ") + what + " \"" + s.toStdString() +
                    "\" holds a line break or the delimiter and cannot be stored",
                0);
}

} // namespace

const std::array<QString, kSectionCount>& sectionNames()
{
    static const std::array<QString, kSectionCount> names{
        QStringLiteral("stCaptions_Unicode"),     QStringLiteral("stHints_Unicode"),
        QStringLiteral("stDisplayLabels_Unicode"), QStringLiteral("stFonts_Unicode"),
        QStringLiteral("stMultiLines_Unicode"),   QStringLiteral("stDlgsCaptions_Unicode"),
        QStringLiteral("stStrings_Unicode"),      QStringLiteral("stOtherStrings_Unicode"),
        QStringLiteral("stLocales_Unicode"),      QStringLiteral("stCollections_Unicode"),
        QStringLiteral("stCharSets_Unicode"),
    };
    return names;
}

TranslationData parseTranslationData(QByteArrayView bytes, int languageCount)
{
    // A byte order mark is optional and dropped.
    QString text = decodeUtf16Le(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    TranslationData data;
    // Only CR LF ends a line; a lone CR or LF left inside a line is rejected below.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A final CR LF ends the last line; it opens no empty one.
    const qsizetype count = (!lines.isEmpty() && lines.constLast().isEmpty()) ? lines.size() - 1
                                                                             : lines.size();
    std::optional<std::size_t> current;
    // Empty input splits into one empty line, which the count drops, giving an empty table.
    for (qsizetype i = 0; i < count; ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const QString& line = lines.at(i);
        if (line.contains(u'\r') || line.contains(u'\n'))
            throw TranslationFormatError(lineError("line break other than CR LF", lineNo), lineNo);
        // A line without the delimiter is a section name, so a blank line is rejected as an empty
        // one.
        if (!line.contains(QChar(kDelimiter))) {
            const auto index = sectionIndex(line);
            if (!index)
                throw TranslationFormatError(
                    lineError(line.isEmpty() ? "empty line" : "unknown section name", lineNo),
                    lineNo);
            // Sections must rise strictly in sectionNames() order; any may be left out, but none
            // may be repeated or moved back.
            if (current && *index <= *current)
                throw TranslationFormatError(
                    lineError("section repeated or out of order", lineNo), lineNo);
            current = index;
            continue;
        }
        if (!current)
            throw TranslationFormatError(lineError("row before the first section", lineNo),
                                         lineNo);
        if (!line.endsWith(QChar(kDelimiter)))
            throw TranslationFormatError(lineError("row without its final delimiter", lineNo),
                                         lineNo);
        // Dropping the final delimiter leaves the key plus the texts: with three languages there
        // must be four parts, and an extra delimiter inside a text makes five and fails.
        QStringList parts = line.left(line.size() - 1).split(QChar(kDelimiter));
        if (parts.size() != languageCount + 1)
            throw TranslationFormatError(
                lineError("row does not hold one text per language", lineNo), lineNo);
        TranslationRow row;
        row.key = parts.takeFirst();
        row.texts = std::move(parts);
        // Rows keep file order inside their section; a repeated key is kept twice.
        data.sections[*current].push_back(std::move(row));
    }
    return data;
}

QByteArray serializeTranslationData(const TranslationData& data, int languageCount)
{
    QString text;
    const auto& names = sectionNames();
    // Every section name is written, even with no rows, in the order parsing requires, so the
    // output reads back.
    for (std::size_t s = 0; s < kSectionCount; ++s) {
        text += names[s];
        text += QStringLiteral("\r\n");
        for (const TranslationRow& row : data.sections[s]) {
            // A row whose text count differs from languageCount would fail parsing, so it throws
            // instead.
            if (row.texts.size() != languageCount)
                throw TranslationFormatError(
                    "Translation table: row \"" + row.key.toStdString() +
                        "\" does not hold one text per language",
                    0);
            checkStorable(row.key, "key");
            text += row.key;
            for (const QString& t : row.texts) {
                checkStorable(t, "text");
                text += QChar(kDelimiter);
                text += t;
            }
            text += QChar(kDelimiter);
            text += QStringLiteral("\r\n");
        }
    }
    // No byte order mark is written; parsing accepts the file with or without one.
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Each UTF-16 unit goes out low byte first, the reverse of decodeUtf16Le.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Names are matched without regard to case against a row's property, which for other-strings rows
// is the part after the dot. None of Caption, Hint, Font and Charset, the names the other sections
// use, is listed, so by default only other-strings rows are excluded.
const QStringList& defaultExcludedProperties()
{
    static const QStringList excluded{
        QStringLiteral("Category"),       QStringLiteral("SecondaryShortCuts"),
        QStringLiteral("HelpKeyword"),    QStringLiteral("InitialDir"),
        QStringLiteral("HelpKeyword"),    QStringLiteral("ActivePage"),
        QStringLiteral("ImeName"),        QStringLiteral("DefaultExt"),
        QStringLiteral("FileName"),       QStringLiteral("FieldName"),
        QStringLiteral("PickList"),       QStringLiteral("DisplayFormat"),
        QStringLiteral("EditMask"),       QStringLiteral("KeyList"),
        QStringLiteral("LookupDisplayFields"), QStringLiteral("DropDownSpecRow"),
        QStringLiteral("TableName"),      QStringLiteral("DatabaseName"),
        QStringLiteral("IndexName"),      QStringLiteral("MasterFields"),
        QStringLiteral("SQL"),            QStringLiteral("DeleteSQL"),
        QStringLiteral("UpdateSQL"),      QStringLiteral("ModifySQL"),
        QStringLiteral("KeyFields"),      QStringLiteral("LookupKeyFields"),
        QStringLiteral("LookupResultField"), QStringLiteral("DataField"),
        QStringLiteral("KeyField"),       QStringLiteral("ListField"),
    };
    return excluded;
}

} // namespace ui
