#pragma once
// Qt's own texts (the standard buttons of message boxes, the print, page
// setup and file dialogs) in the module's active language, from the
// translations that Qt ships (qtbase_<locale>.qm; on Debian the package
// qt6-translations-l10n puts them under /usr/share/qt6/translations).
//
// The module's language dispatcher drives it: when a dispatcher becomes the
// module's instance, and at every language it activates, the matching file is
// installed in place of the previous one. Without the file the toolkit keeps
// its built-in English texts.

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace ui {

class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // The locale of Qt's files for a language index: 1 "pt_BR", 2 "es",
    // 3 "en"; empty for any other index.
    static QString localeOf(int language);
    // Where the files are looked for: Qt's own translations folder first.
    static QStringList folders();

    // Installs the file of that language in place of the one installed
    // before; 0 removes it. True when a file is installed afterwards.
    bool apply(int language);
    // The locale of the installed file; empty when none is.
    QString installedLocale() const { return installed_; }

private:
    std::unique_ptr<QTranslator> translator_;
    QString installed_;
};

// The process's one instance, which the module's dispatcher drives.
QtTranslations& qtTranslations();

} // namespace ui
