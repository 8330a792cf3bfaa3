/*
 * Loads the translation tables for the preview panels and the progress display from the
 * application's resources, and looks up a string in a table for the active language.
 */
#include "forms/PanelTranslations.h"

#include "ui/LanguageDispatcher.h"

#include <QFile>

#include <stdexcept>

namespace forms {

namespace {

ui::TranslationData readTable(const QString& file)
{
    QFile f(QStringLiteral(":/forms/translations/") + file);
    // A missing resource throws instead of giving back an empty table.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("The translation table " + file.toStdString() + " is missing from the build");
    return ui::parseTranslationData(f.readAll());
}

} // namespace

ui::TranslationData previewPanelsTranslationData()
{
    return readTable(QStringLiteral("PreviewPanels.sil"));
}

ui::TranslationData progressDisplayTranslationData()
{
    return readTable(QStringLiteral("ProgressDisplay.sil"));
}

QString tableString(const ui::TranslationData& data, const QString& key)
{
    const ui::LanguageDispatcher* dispatcher = ui::LanguageDispatcher::instance();
    // Languages are 1-based. Without a dispatcher, or with an invalid active language, the first
    // language is used.
    const int language = dispatcher && ui::LanguageDispatcher::isValidLanguage(dispatcher->activeLanguage())
                             ? dispatcher->activeLanguage()
                             : 1;
    for (const ui::TranslationRow& row : data.rows(ui::Section::Strings)) {
        if (row.key != key)
            continue;
        // An absent or empty text falls back to the first language's text. For example, with
        // language 3 and only two texts, value(2) is empty, so texts[0] is returned.
        const QString text = row.texts.value(language - 1);
        return text.isEmpty() ? row.texts.value(0) : text;
    }
    // An unknown key comes back unchanged.
    return key;
}

} // namespace forms
