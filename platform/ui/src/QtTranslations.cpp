/*
 * Installs into the application at most one Qt translator holding Qt's own texts in the locale of
 * a language number, replacing the one installed before. qtTranslations() gives the single shared
 * object, and its destructor removes the translator.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    apply(0);
}

QString QtTranslations::localeOf(int language)
{
    switch (language) {
    // 1, 2 and 3 follow the dispatcher's language order; any other number has no locale and
    // removes the translator.
    case 1: return QStringLiteral("pt_BR");
    case 2: return QStringLiteral("es");
    case 3: return QStringLiteral("en");
    default: return {};
    }
}

QStringList QtTranslations::folders()
{
    // The library's own folder is searched first, then a fixed system folder when it differs.
    QStringList out{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    const QString debian = QStringLiteral("/usr/share/qt6/translations");
    if (!out.contains(debian))
        out << debian;
    return out;
}

bool QtTranslations::apply(int language)
{
    const QString locale = localeOf(language);
    // The same locale already loaded, or no locale asked with none installed, changes nothing.
    if (locale == installed_ && (translator_ || locale.isEmpty()))
        return translator_ != nullptr;
    if (translator_) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    installed_.clear();
    // Without a QCoreApplication there is nowhere to install a translator, so nothing is loaded.
    if (locale.isEmpty() || !QCoreApplication::instance())
        return false;
    auto next = std::make_unique<QTranslator>();
    for (const QString& folder : folders()) {
        if (next->load(QStringLiteral("qtbase_") + locale, folder)) {
            QCoreApplication::installTranslator(next.get());
            translator_ = std::move(next);
            installed_ = locale;
            return true;
        }
    }
    // No folder held the file: the previous translator is already gone and none takes its place.
    return false;
}

QtTranslations& qtTranslations()
{
    static QtTranslations instance;
    return instance;
}

} // namespace ui
