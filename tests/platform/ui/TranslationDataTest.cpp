/*
 * Tests the stored translation form as written by serializeTranslationData and read by
 * parseTranslationData. Text is UTF-16 LE with no byte-order mark and CR LF line ends. Every
 * section name appears in sectionNames() order, each followed by its rows. A row is a key and
 * three texts, each ended by the delimiter. The reader accepts a mark, missing sections and a
 * missing final line break. It rejects every other fault with a TranslationFormatError naming the
 * line. The writer refuses texts the form cannot hold.
 */
#include "ui/TranslationData.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

// UTF-16 LE bytes of a text, as the stored form holds it.
QByteArray utf16le(const QString& text)
{
    // Each UTF-16 code unit is written low byte first, then high byte. A surrogate half is written
    // as it stands, which the bad-input cases rely on.
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

const QString D = QString(QChar(ui::kDelimiter));
const QString CRLF = QStringLiteral("\r\n");

// Every section line in order, with rows given for some of them.
QString storedText(const std::map<ui::Section, QStringList>& rows)
{
    QString text;
    for (std::size_t i = 0; i < ui::kSectionCount; ++i) {
        text += ui::sectionNames()[i] + CRLF;
        // The section at index i is assumed to be the one named by sectionNames()[i].
        const auto it = rows.find(static_cast<ui::Section>(i));
        if (it != rows.end())
            for (const QString& row : it->second)
                text += row + CRLF;
    }
    return text;
}

ui::TranslationData sample()
{
    ui::TranslationData data;
    // Every row has exactly three texts. Empty texts are still written as empty fields, so the
    // Fonts row stores as key, font, then three delimiters in a row.
    data.rows(ui::Section::Captions) = {
        {QStringLiteral("TF_Print_Form5"), {QStringLiteral("Relatorio"), QStringLiteral("Reporte"),
                                            QStringLiteral("Report")}},
        {QStringLiteral("B_Sair"), {QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                                    QStringLiteral("E&xit")}},
    };
    data.rows(ui::Section::Fonts) = {
        {QStringLiteral("B_Sair"), {QStringLiteral("MS Sans Serif"), QString(), QString()}},
    };
    data.rows(ui::Section::DlgsCaptions) = {
        {QStringLiteral("Yes To All"), {QStringLiteral("Yes to &All"), QStringLiteral("Sí &a todo"),
                                        QStringLiteral("Yes to &All")}},
    };
    data.rows(ui::Section::CharSets) = {
        {QStringLiteral("TF_Print_Form5"), {QStringLiteral("ANSI_CHARSET"), QString(), QString()}},
    };
    return data;
}

TEST(TranslationData, WritesEverySectionInOrderAsUtf16LeWithCrLf)
{
    const QByteArray bytes = ui::serializeTranslationData(sample());
    const QString expected = storedText({
        {ui::Section::Captions,
         {QStringLiteral("TF_Print_Form5") + D + QStringLiteral("Relatorio") + D +
              QStringLiteral("Reporte") + D + QStringLiteral("Report") + D,
          QStringLiteral("B_Sair") + D + QStringLiteral("&Sair") + D + QStringLiteral("&Salir") +
              D + QStringLiteral("E&xit") + D}},
        {ui::Section::Fonts, {QStringLiteral("B_Sair") + D + QStringLiteral("MS Sans Serif") + D + D + D}},
        {ui::Section::DlgsCaptions,
         {QStringLiteral("Yes To All") + D + QStringLiteral("Yes to &All") + D +
              QStringLiteral("Sí &a todo") + D + QStringLiteral("Yes to &All") + D}},
        {ui::Section::CharSets,
         {QStringLiteral("TF_Print_Form5") + D + QStringLiteral("ANSI_CHARSET") + D + D + D}},
    });
    EXPECT_EQ(bytes, utf16le(expected));
    // No byte-order mark: the text starts with the first section's name.
    EXPECT_TRUE(bytes.startsWith(QByteArray("s\0t\0C\0", 6)));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
}

TEST(TranslationData, RoundTripIsIdenticalAndEmptyTableKeepsAllSections)
{
    const QByteArray bytes = ui::serializeTranslationData(sample());
    const ui::TranslationData back = ui::parseTranslationData(bytes);
    // Reading returns the same data, and writing it again gives the same bytes.
    EXPECT_EQ(back, sample());
    EXPECT_EQ(ui::serializeTranslationData(back), bytes);

    // Even an empty table writes every section name line.
    const QByteArray empty = ui::serializeTranslationData({});
    EXPECT_EQ(empty, utf16le(storedText({})));
    EXPECT_EQ(ui::parseTranslationData(empty), ui::TranslationData{});
}

TEST(TranslationData, ReadingToleratesMissingSectionsFinalLineBreakAndMark)
{
    // An empty middle field reads back as an empty text.
    const QString row = QStringLiteral("B_Sair") + D + QStringLiteral("a") + D + D + QStringLiteral("c") + D;
    const QString text = QStringLiteral("stHints_Unicode") + CRLF + row;  // no final CR LF
    // A leading U+FEFF is skipped, the sections before Hints are missing, and the last line has no
    // CR LF. All three are accepted.
    ui::TranslationData data = ui::parseTranslationData(utf16le(QString(QChar(0xFEFF)) + text));
    ASSERT_EQ(data.rows(ui::Section::Hints).size(), 1u);
    EXPECT_EQ(data.rows(ui::Section::Hints)[0].texts,
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    EXPECT_TRUE(data.rows(ui::Section::Captions).empty());
    // No bytes at all reads as an empty table.
    EXPECT_EQ(ui::parseTranslationData({}), ui::TranslationData{});
}

struct BadInput {
    const char* what;
    QByteArray bytes;
    int line;  // where the reader should place the fault
};

std::ostream& operator<<(std::ostream& os, const BadInput& c)
{
    return os << c.what;
}

class TranslationDataRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(TranslationDataRejects, WithAWellDefinedError)
{
    try {
        ui::parseTranslationData(GetParam().bytes);
        FAIL() << "accepted: " << GetParam().what;
    } catch (const ui::TranslationFormatError& e) {
        EXPECT_EQ(e.line(), GetParam().line) << e.what();
    }
}

const QString goodRow = QStringLiteral("K") + D + QStringLiteral("p") + D + QStringLiteral("s") + D +
                        QStringLiteral("e") + D;

INSTANTIATE_TEST_SUITE_P(
    Faults, TranslationDataRejects,
    ::testing::Values(
        BadInput{"odd byte count", QByteArray("s\0t", 3), 0},
        BadInput{"unpaired high surrogate",
                 utf16le(QStringLiteral("stCaptions_Unicode\r\nK") + QChar(0xD800)), 2},
        BadInput{"unpaired low surrogate", utf16le(QString(QChar(0xDC00))), 1},
        BadInput{"unknown section", utf16le(QStringLiteral("stNothing\r\n")), 1},
        BadInput{"empty line", utf16le(QStringLiteral("stCaptions_Unicode\r\n\r\n")), 2},
        BadInput{"row before any section", utf16le(goodRow + CRLF), 1},
        BadInput{"sections out of order",
                 utf16le(QStringLiteral("stHints_Unicode\r\nstCaptions_Unicode\r\n")), 2},
        BadInput{"section twice",
                 utf16le(QStringLiteral("stHints_Unicode\r\nstHints_Unicode\r\n")), 2},
        BadInput{"row without final delimiter",
                 utf16le(QStringLiteral("stHints_Unicode\r\nK") + D + QStringLiteral("p") + D +
                         QStringLiteral("s") + D + QStringLiteral("e")),
                 2},
        BadInput{"row with two texts",
                 utf16le(QStringLiteral("stHints_Unicode\r\nK") + D + QStringLiteral("p") + D +
                         QStringLiteral("s") + D),
                 2},
        BadInput{"row with four texts",
                 utf16le(QStringLiteral("stHints_Unicode\r\n") + goodRow + QStringLiteral("x") + D),
                 2},
        BadInput{"bare line feed",
                 utf16le(QStringLiteral("stHints_Unicode\n") + goodRow), 1}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TranslationData, WritingRefusesTextsTheFormCannotHold)
{
    // A CR LF, a lone LF or the delimiter inside a text would break the line and field structure,
    // so each is refused.
    for (const QString& bad : {QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a") + D}) {
        ui::TranslationData data;
        data.rows(ui::Section::Strings) = {{QStringLiteral("K"), {bad, QString(), QString()}}};
        EXPECT_THROW(ui::serializeTranslationData(data), ui::TranslationFormatError);
    }
    ui::TranslationData shortRow;
    // A row with fewer than three texts is refused when writing, just as it is when reading.
    shortRow.rows(ui::Section::Strings) = {{QStringLiteral("K"), {QStringLiteral("só um")}}};
    EXPECT_THROW(ui::serializeTranslationData(shortRow), ui::TranslationFormatError);
}

} // namespace
