/*
 * Tests ToolkitLocalizer, which reads INI-like files with [language] sections of id=text lines and
 * selects one language. A parametrised table checks the selection: the second section, or the last
 * when there are fewer. Malformed input raises ToolkitTranslationError carrying the line at fault.
 * Loading from a file is tested too, along with active(), the process-wide pointer a loaded
 * localizer holds until it is destroyed.
 */
#include "ui/ToolkitTranslations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One selection case: a label for the test name, the file's bytes, and the expected language and
// "Yes" text.
struct Selection {
    const char* what;
    QByteArray file;
    QString language;  // selected; empty for none
    QString yes;       // the text of "Yes" then; empty to keep the built-in one
};

// Lets gtest print a case by its label rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Selection& c)
{
    return os << c.what;
}

class ToolkitLanguageSelection : public ::testing::TestWithParam<Selection> {};

TEST_P(ToolkitLanguageSelection, TakesTheSecondLanguageOrTheLastOfFewer)
{
    ui::ToolkitLocalizer localizer;
    localizer.load(GetParam().file);
    // Every case, even an empty file, leaves the localizer active after load().
    EXPECT_TRUE(localizer.isActive());
    EXPECT_EQ(localizer.languageName(), GetParam().language);
    // text() gives no value when the selected language lacks the id, and that is compared here as
    // an empty string.
    EXPECT_EQ(localizer.text(QStringLiteral("Yes")).value_or(QString()), GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToolkitLanguageSelection,
    ::testing::Values(
        Selection{"one language", QByteArrayLiteral("[Español]\nYes=&Sí\n"),
                  QStringLiteral("Español"), QStringLiteral("&Sí")},
        Selection{"three languages",
                  QByteArrayLiteral("; comment\r\n[English]\r\nYes=&Yes\r\n\r\n[Português]\r\n"
                                    "Yes=&Sim\r\nNo=&Não\r\n[Español]\r\nYes=&Sí\r\n"),
                  QStringLiteral("Português"), QStringLiteral("&Sim")},
        Selection{"empty file", QByteArray(), QString(), QString()},
        Selection{"only comments", QByteArrayLiteral("# nada\n; nada\n"), QString(), QString()},
        Selection{"selected language lacks the text",
                  QByteArrayLiteral("[A]\nYes=a\n[B]\nNo=b\n"), QStringLiteral("B"), QString()},
        Selection{"byte-order mark and spaces kept after =",
                  QByteArrayLiteral("\xEF\xBB\xBF[A]\n[B]\n  Yes = Sim \n"), QStringLiteral("B"),
                  QStringLiteral(" Sim ")}),
    [](const auto& info) {
        // Each character of the label that is not alphanumeric becomes an underscore, so the label
        // can serve as a gtest name.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(ToolkitTranslations, MalformedFilesRaiseAnErrorWithTheirLine)
{
    const std::pair<QByteArray, int> cases[] = {
        {QByteArrayLiteral("Yes=Sim\n"), 1},                  // text before any language
        {QByteArrayLiteral("[A]\nYes Sim\n"), 2},             // no "="
        {QByteArrayLiteral("[A]\n=Sim\n"), 2},                // no id
        {QByteArrayLiteral("[A\n"), 1},                       // unclosed section
        {QByteArrayLiteral("[]\n"), 1},                       // no name
        {QByteArrayLiteral("[A]\n[a]\n"), 2},                 // same language twice
        {QByteArrayLiteral("[A]\nYes=\xC3\x28\n"), 0},        // not UTF-8
    };
    for (const auto& [bytes, line] : cases) {
        try {
            ui::parseToolkitTranslations(bytes);
            // ADD_FAILURE is used rather than FAIL so the loop goes on to the remaining cases.
            ADD_FAILURE() << "accepted: " << bytes.toStdString();
        } catch (const ui::ToolkitTranslationError& e) {
            EXPECT_EQ(e.line(), line) << e.what();
        }
    }
}

TEST(ToolkitLocalizer, MissingFileIsNoErrorAndUnreadableOneIs)
{
    QTemporaryDir dir;
    ui::ToolkitLocalizer localizer;
    // A file that does not exist makes loadFile return false without throwing, and leaves no
    // active localizer.
    EXPECT_FALSE(localizer.loadFile(dir.filePath(QStringLiteral("traducaodevexpress.ini"))));
    EXPECT_FALSE(localizer.isActive());
    EXPECT_EQ(ui::ToolkitLocalizer::active(), nullptr);

    // A folder under the file's name cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
    EXPECT_THROW(localizer.loadFile(dir.filePath(QStringLiteral("traducaodevexpress.ini"))),
                 ui::ToolkitTranslationError);
    EXPECT_FALSE(localizer.isActive());
}

TEST(ToolkitLocalizer, LoadsAFileAndStaysActiveForItsLife)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // English is the second of the two sections, so it is the selected language.
    file.write("[Português]\nCancel=Cancelar\n[English]\nCancel=Cancel\n");
    file.close();
    {
        ui::ToolkitLocalizer localizer;
        ASSERT_TRUE(localizer.loadFile(path));
        EXPECT_EQ(ui::ToolkitLocalizer::active(), &localizer);
        EXPECT_EQ(localizer.languageNames(),
                  (QStringList{QStringLiteral("Português"), QStringLiteral("English")}));
        EXPECT_EQ(localizer.text(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
        // A faulty reload leaves the loaded texts in force.
        EXPECT_THROW(localizer.load(QByteArrayLiteral("oops")), ui::ToolkitTranslationError);
        EXPECT_EQ(localizer.languageName(), QStringLiteral("English"));
    }
    // Destroying the localizer clears the active pointer.
    EXPECT_EQ(ui::ToolkitLocalizer::active(), nullptr);
}

} // namespace
