// Qt's own words (standard buttons, print and file dialogs) follow the
// module's language, and the print dialog starts on the whole report.

#include "ui/Dialogs.h"
#include "ui/LanguageDispatcher.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The first test needs the pt_BR base file in one of the folders QtTranslations searches. Without
// it, the test is skipped.
bool qtFilesInstalled()
{
    for (const QString& folder : ui::QtTranslations::folders())
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qtbase_pt_BR.qm"))))
            return true;
    return false;
}

// A throwaway Cancel box is created just to read its caption, which reflects the Qt translation
// installed at that moment.
QString cancelCaption()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslations, FollowTheModulesLanguageFromStartToEveryChange)
{
    if (!qtFilesInstalled())
        GTEST_SKIP() << "Qt's translations are not installed (scripts/setup.sh installs them)";
    ui::LanguageDispatcher dispatcher;
    // The language is set before this dispatcher becomes the instance, so Qt's texts are still
    // untranslated.
    dispatcher.setActiveLanguage(2);
    // Only the module's dispatcher drives Qt's texts.
    EXPECT_EQ(cancelCaption(), QStringLiteral("Cancel"));

    // Making the dispatcher the instance applies its active language at once: language 2 installs
    // "es".
    ui::LanguageDispatcher::setInstance(&dispatcher);
    EXPECT_EQ(ui::qtTranslations().installedLocale(), QStringLiteral("es"));
    EXPECT_EQ(cancelCaption(), QStringLiteral("Cancelar"));
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(ui::qtTranslations().installedLocale(), QStringLiteral("pt_BR"));
    EXPECT_EQ(cancelCaption(), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
    // Language 3 gives the built-in English caption back.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(cancelCaption(), QStringLiteral("Cancel"));

    // Clearing the instance removes the installed translation, so Qt's texts return to their
    // source strings.
    ui::LanguageDispatcher::setInstance(nullptr);
    EXPECT_TRUE(ui::qtTranslations().installedLocale().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

TEST(QtTranslations, AnUnknownLanguageInstallsNothing)
{
    ui::QtTranslations own;
    // Language 7 has no locale, so apply() fails and installs nothing. Language 0 has no locale
    // either.
    EXPECT_FALSE(own.apply(7));
    EXPECT_TRUE(own.installedLocale().isEmpty());
    EXPECT_TRUE(ui::QtTranslations::localeOf(0).isEmpty());
}

TEST(PrintDialog, StartsOnAllPagesWithTheWholeRangeAndSuggestsTheDocumentsFolder)
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Report"));
    ui::PrintRequest request;
    request.printer = &printer;
    request.minPage = 1;
    request.maxPage = 12;
    // The suggestion is the documents folder joined with the printer's document name plus ".pdf".
    EXPECT_EQ(ui::suggestedPrintFile(request),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(QStringLiteral("Report.pdf")));

    int from = -1, to = -1;
    bool all = false;
    QString file;
    bool seen = false;
    // The 200 ms delay lets the print dialog open. The widgets are found by object name, and each
    // value is read only when that widget exists. The dialog is then rejected.
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        if (auto* w = dialog->findChild<QSpinBox*>(QStringLiteral("from")))
            from = w->value();
        if (auto* w = dialog->findChild<QSpinBox*>(QStringLiteral("to")))
            to = w->value();
        if (auto* w = dialog->findChild<QRadioButton*>(QStringLiteral("printAll")))
            all = w->isChecked();
        if (auto* w = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            file = w->text();
        dialog->reject();
    });
    ui::QtDialogs real;
    // A rejected print dialog makes print() return false.
    EXPECT_FALSE(real.print(request));
    ASSERT_TRUE(seen);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 12);
    EXPECT_TRUE(all);
    // The file field shows the suggested path with the platform's native separators.
    EXPECT_EQ(file, QDir::toNativeSeparators(ui::suggestedPrintFile(request)));
}

TEST(MessageTitle, TheBoxsOwnOrTheWindowItStandsOverNeverTheProgramsName)
{
    ui::MessageRequest own;
    own.title = QStringLiteral(".:: Advertência ::.");
    EXPECT_EQ(ui::messageTitle(own), QStringLiteral(".:: Advertência ::."));

    QWidget window;
    window.setWindowTitle(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    auto* child = new QWidget(&window);
    ui::MessageRequest over;
    over.parent = child;
    // With no title of its own, the box takes the title of the top-level window above its parent,
    // not the child's own title.
    EXPECT_EQ(ui::messageTitle(over), window.windowTitle());

    ui::MessageRequest alone;
    EXPECT_NE(ui::messageTitle(alone), QCoreApplication::applicationName());
    // With neither a title nor a parent, the title is still non-empty and is not the application's
    // name.
    EXPECT_FALSE(ui::messageTitle(alone).isEmpty());
}

} // namespace
