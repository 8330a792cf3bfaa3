#pragma once
// A window's translation table in its stored form: UTF-16 little-endian text
// without byte-order mark, lines ending in CR LF, a sequence of sections each
// opened by a line holding only its name, and rows of the form
//   key U+0001 Portuguese U+0001 Spanish U+0001 English U+0001
// The reader takes bytes from outside (a file, a resource) and either returns
// the table or throws TranslationFormatError; it never reads past the input.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

// The sections, in their stored order.
enum class Section {
    Captions,
    Hints,
    DisplayLabels,
    Fonts,
    MultiLines,
    DlgsCaptions,
    Strings,
    OtherStrings,
    Locales,
    Collections,
    CharSets,
};
inline constexpr std::size_t kSectionCount = 11;

// "stCaptions_Unicode", "stHints_Unicode", ... in stored order.
const std::array<QString, kSectionCount>& sectionNames();
inline const QString& sectionName(Section s)
{
    return sectionNames()[static_cast<std::size_t>(s)];
}

inline constexpr char16_t kDelimiter = u'\x0001';

struct TranslationRow {
    QString key;
    QStringList texts;  // one per language, in index order

    friend bool operator==(const TranslationRow&, const TranslationRow&) = default;
};

struct TranslationData {
    std::array<std::vector<TranslationRow>, kSectionCount> sections;

    std::vector<TranslationRow>& rows(Section s) { return sections[static_cast<std::size_t>(s)]; }
    const std::vector<TranslationRow>& rows(Section s) const
    {
        return sections[static_cast<std::size_t>(s)];
    }
    friend bool operator==(const TranslationData&, const TranslationData&) = default;
};

class TranslationFormatError : public std::runtime_error {
public:
    TranslationFormatError(const std::string& what, int line)
        : std::runtime_error(what), line_(line) {}
    // 1-based line of the stored text where the fault is; 0 when none applies.
    int line() const { return line_; }

private:
    int line_;
};

// Reads the stored form. Every row must carry exactly languageCount texts and
// the final delimiter; sections may be missing (they are then empty) but must
// not repeat or come out of order. A leading byte-order mark is tolerated.
TranslationData parseTranslationData(QByteArrayView bytes, int languageCount = 3);

// Writes the stored form: every section, in order, also when empty. Throws
// TranslationFormatError for a row that cannot be stored (a text holding a
// line break or the delimiter, or a wrong number of texts).
QByteArray serializeTranslationData(const TranslationData& data, int languageCount = 3);

// The properties that no table ever changes, as every table of the system stores them.
const QStringList& defaultExcludedProperties();

} // namespace ui
