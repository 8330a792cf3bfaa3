// Fuzz target of the reader of the toolkit's translation file: any bytes
// either give the languages or the format error, never anything else. What
// was read must follow the file's rules, survive being written out again as a
// file and read back unchanged, and the localizer loading the same bytes must
// agree with the reader: active with the selected language's texts after a
// good file, left as it was after a faulty one.

#include "ui/ToolkitTranslations.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "toolkit translation reader broken: %s\n", what);
    std::abort();
}

// The file's form of what was read: one section per language, one line per text.
QByteArray written(const ui::ToolkitTranslations& file)
{
    QString text;
    for (const ui::ToolkitLanguage& language : file.languages) {
        text += u'[' + language.name + QStringLiteral("]\r\n");
        for (auto it = language.texts.cbegin(); it != language.texts.cend(); ++it)
            text += it.key() + u'=' + it.value() + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool sameFile(const ui::ToolkitTranslations& a, const ui::ToolkitTranslations& b)
{
    if (a.languages.size() != b.languages.size())
        return false;
    for (std::size_t i = 0; i < a.languages.size(); ++i)
        if (a.languages[i].name != b.languages[i].name || a.languages[i].texts != b.languages[i].texts)
            return false;
    return true;
}

void checkRules(const ui::ToolkitTranslations& file)
{
    for (std::size_t i = 0; i < file.languages.size(); ++i) {
        const ui::ToolkitLanguage& language = file.languages[i];
        if (language.name.isEmpty() || language.name != language.name.trimmed())
            fail("a language name is empty or not trimmed");
        for (std::size_t j = 0; j < i; ++j)
            if (file.languages[j].name.compare(language.name, Qt::CaseInsensitive) == 0)
                fail("a language was accepted twice");
        for (auto it = language.texts.cbegin(); it != language.texts.cend(); ++it) {
            const QString& id = it.key();
            if (id.isEmpty() || id != id.trimmed() || id.contains(u'=') || id.contains(u'\n'))
                fail("a text id is empty, untrimmed or holds '=' or a line break");
            if (it.value().contains(u'\n'))
                fail("a text holds a line break");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ui::ToolkitLocalizer localizer;
    // A localizer that was active before a faulty file must stay active with its texts.
    localizer.load(QByteArrayView("[A]\nOK=a\n[B]\nOK=b\n"));

    ui::ToolkitTranslations file;
    try {
        file = ui::parseToolkitTranslations(bytes);
    } catch (const ui::ToolkitTranslationError& e) {
        if (e.line() < 0 || e.line() > static_cast<int>(size) + 1)
            fail("the error names a line outside the file");
        try {
            localizer.load(bytes);
            fail("the localizer took a file the reader refused");
        } catch (const ui::ToolkitTranslationError&) {
        }
        if (!localizer.isActive() || localizer.languageName() != QStringLiteral("B") ||
            localizer.text(QStringLiteral("OK")) != QStringLiteral("b"))
            fail("a faulty file changed the localizer");
        return 0;
    }
    checkRules(file);

    try {
        if (!sameFile(ui::parseToolkitTranslations(written(file)), file))
            fail("the languages written out read back differently");
    } catch (const ui::ToolkitTranslationError&) {
        fail("the languages written out cannot be read back");
    }

    localizer.load(bytes);
    if (!localizer.isActive())
        fail("the localizer is inactive after a good file");
    const auto selected = ui::selectedToolkitLanguage(file.languages.size());
    if (!selected) {
        if (!file.languages.empty() || !localizer.languageName().isEmpty() || localizer.text(QStringLiteral("OK")))
            fail("a file without languages selected one");
        return 0;
    }
    if (*selected >= file.languages.size())
        fail("the selected language is not in the file");
    const ui::ToolkitLanguage& language = file.languages[*selected];
    if (localizer.languageName() != language.name)
        fail("the localizer selected another language");
    for (auto it = language.texts.cbegin(); it != language.texts.cend(); ++it)
        if (localizer.text(it.key()) != it.value())
            fail("the localizer holds another text");
    return 0;
}
