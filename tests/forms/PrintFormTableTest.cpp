// The translation table of the print window base, kept as a file in its
// stored form. The rows below are the table as the print window defines it;
// the committed file must be exactly their stored form. To write the file
// again after changing a row, run this test once with
// EST024_WRITE_TRANSLATIONS=1.

#include "forms/PrintFormTranslations.h"
#include "ui/LanguageDispatcher.h"
#include "ui/TranslationTable.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds one row: a key and its three texts in the order the languages are numbered. Language 2
// picks the second text ("&Ver") and language 3 the third ("&Report").
ui::TranslationRow row(const QString& key, const QString& pt, const QString& es, const QString& en)
{
    return {key, {pt, es, en}};
}

ui::TranslationData printFormRows()
{
    ui::TranslationData data;
    // The TF_Print_Form5 key matches a window by its className property; the last test shows that
    // row setting the window title.
    data.rows(ui::Section::Captions) = {
        row(QStringLiteral("TF_Print_Form5"), QStringLiteral("Relatorio"), QStringLiteral("Reporte"),
            QStringLiteral("Report")),
        row(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("&Ver"),
            QStringLiteral("&View")),
        row(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Imprime"),
            QStringLiteral("&Print")),
        row(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("&Envia"),
            QStringLiteral("&Send")),
        row(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("&Salir"),
            QStringLiteral("E&xit")),
    };
    // Hints exist only for the four buttons; the window itself has no hint row.
    data.rows(ui::Section::Hints) = {
        row(QStringLiteral("B_Visualiza"), QStringLiteral("Exibir o relatório em vídeo"),
            QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video")),
        row(QStringLiteral("B_Imprime"), QStringLiteral("Imprimir o relatório"),
            QStringLiteral("Imprimir el informe"), QStringLiteral("Print the report")),
        row(QStringLiteral("B_Envia"), QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"),
            QStringLiteral("Send E-mail")),
        row(QStringLiteral("B_Sair"), QStringLiteral("Fechar a janela"),
            QStringLiteral("Cierre la ventana"), QStringLiteral("Close the window")),
    };
    // The window and its four buttons all get the same font, given only in the first text, with
    // the other two left empty.
    for (const char* key : {"TF_Print_Form5", "B_Visualiza", "B_Imprime", "B_Envia", "B_Sair"})
        data.rows(ui::Section::Fonts).push_back(
            row(QString::fromLatin1(key), QStringLiteral("MS Sans Serif"), QString(), QString()));
    // Captions for the standard dialogs and their buttons, keyed by their names.
    data.rows(ui::Section::DlgsCaptions) = {
        row(QStringLiteral("Warning"), QStringLiteral("Warning"), QStringLiteral("Advertencia"),
            QStringLiteral("Warning")),
        row(QStringLiteral("Error"), QStringLiteral("Error"), QStringLiteral("Error"),
            QStringLiteral("Error")),
        row(QStringLiteral("Information"), QStringLiteral("Information"),
            QStringLiteral("Información"), QStringLiteral("Information")),
        row(QStringLiteral("Confirm"), QStringLiteral("Confirm"), QStringLiteral("Confirmar"),
            QStringLiteral("Confirm")),
        row(QStringLiteral("Yes"), QStringLiteral("&Yes"), QStringLiteral("&Sí"), QStringLiteral("&Yes")),
        row(QStringLiteral("No"), QStringLiteral("&No"), QStringLiteral("&No"), QStringLiteral("&No")),
        row(QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")),
        row(QStringLiteral("Cancel"), QStringLiteral("Cancel"), QStringLiteral("Cancelar"),
            QStringLiteral("Cancel")),
        row(QStringLiteral("Abort"), QStringLiteral("&Abort"), QStringLiteral("&Abortar"),
            QStringLiteral("&Abort")),
        row(QStringLiteral("Retry"), QStringLiteral("&Retry"), QStringLiteral("&Reintente"),
            QStringLiteral("&Retry")),
        row(QStringLiteral("Ignore"), QStringLiteral("&Ignore"), QStringLiteral("&Pasar por alto"),
            QStringLiteral("&Ignore")),
        row(QStringLiteral("All"), QStringLiteral("&All"), QStringLiteral("&Todo"), QStringLiteral("&All")),
        row(QStringLiteral("No To All"), QStringLiteral("N&o to All"), QStringLiteral("N&o a todo"),
            QStringLiteral("N&o to All")),
        row(QStringLiteral("Yes To All"), QStringLiteral("Yes to &All"), QStringLiteral("Sí &a todo"),
            QStringLiteral("Yes to &All")),
        row(QStringLiteral("Help"), QStringLiteral("&Help"), QStringLiteral("&Ayudar"),
            QStringLiteral("&Help")),
    };
    // The window takes one character set and each of the four buttons another, again only in the
    // first text.
    data.rows(ui::Section::CharSets).push_back(
        row(QStringLiteral("TF_Print_Form5"), QStringLiteral("ANSI_CHARSET"), QString(), QString()));
    for (const char* key : {"B_Visualiza", "B_Imprime", "B_Envia", "B_Sair"})
        data.rows(ui::Section::CharSets).push_back(
            row(QString::fromLatin1(key), QStringLiteral("DEFAULT_CHARSET"), QString(), QString()));
    return data;
}

TEST(PrintFormTable, CompiledInFileIsTheStoredFormOfTheRows)
{
    // The stored form is whatever serializeTranslationData makes of the rows, so the committed
    // file must match it byte for byte.
    const QByteArray expected = ui::serializeTranslationData(printFormRows());
    if (qEnvironmentVariableIntValue("EST024_WRITE_TRANSLATIONS") == 1) {
        // The path is EST024_SOURCE_DIR followed by the table's place in the tree, so that
        // variable must name the source directory when writing.
        QFile out(qEnvironmentVariable("EST024_SOURCE_DIR") +
                  QStringLiteral("/forms/translations/TF_Print_Form5.sil"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(expected);
        // The compiled-in bytes are still the old ones until the next build, so the comparison
        // below is skipped rather than failed.
        GTEST_SKIP() << "written; build again to compile the new file in";
    }
    // Both the raw bytes and the data parsed from them must equal the rows above.
    EXPECT_EQ(forms::printFormTranslationBytes(), expected);
    EXPECT_EQ(forms::printFormTranslationData(), printFormRows());
}

// The print window's toolbar as far as its table reaches, for a window of
// the given class.
class PrintLikeWindow : public QWidget {
public:
    // The className property is what the tests vary to tell a report window from the print window
    // itself.
    explicit PrintLikeWindow(const QString& className)
    {
        setProperty("className", className);
        setWindowTitle(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
        auto* bar = new QHBoxLayout(this);
        // Four buttons with their captions and hints. B_Exportar has no row in the table, so it
        // shows what happens to an untranslated control.
        for (const auto& [name, caption, hint] :
             {std::tuple{"B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo"},
              std::tuple{"B_Imprime", "&Imprime", "Imprimir o relatório"},
              std::tuple{"B_Exportar", "E&xportar", "Exportar"},
              std::tuple{"B_Sair", "&Sair", "Fechar a janela"}}) {
            auto* b = new QToolButton(this);
            b->setObjectName(QString::fromLatin1(name));
            b->setText(QString::fromUtf8(caption));
            b->setToolTip(QString::fromUtf8(hint));
            bar->addWidget(b);
        }
    }
    QString text(const char* name) const
    {
        // Only called with one of the four names made in the constructor.
        return findChild<QToolButton*>(QString::fromLatin1(name))->text();
    }
    QString hint(const char* name) const
    {
        return findChild<QToolButton*>(QString::fromLatin1(name))->toolTip();
    }
};

TEST(PrintFormTable, AReportWindowCreatedAfterSpanishShowsSpanishButKeepsItsCaption)
{
    ui::LanguageDispatcher dispatcher;
    // Spanish is active before the window and its table exist, so the texts below are those the
    // table applies when it is created.
    dispatcher.setActiveLanguage(2);
    PrintLikeWindow report(QStringLiteral("TF_RMovimentacaoPecasQuarteadas"));
    new ui::TranslationTable(&report, forms::printFormTranslationData(), &dispatcher);
    EXPECT_EQ(report.text("B_Visualiza"), QStringLiteral("&Ver"));
    EXPECT_EQ(report.hint("B_Sair"), QStringLiteral("Cierre la ventana"));
    EXPECT_EQ(report.text("B_Sair"), QStringLiteral("&Salir"));
    // This window's className has no caption row, so its own title stays.
    EXPECT_EQ(report.windowTitle(),
              QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    // The hidden export button has no row.
    EXPECT_EQ(report.text("B_Exportar"), QStringLiteral("E&xportar"));
    EXPECT_EQ(report.hint("B_Exportar"), QStringLiteral("Exportar"));

    // Changing the language later updates the window that is already there.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(report.text("B_Sair"), QStringLiteral("E&xit"));
    EXPECT_EQ(report.text("B_Imprime"), QStringLiteral("&Print"));
}

TEST(PrintFormTable, ThePrintWindowItselfTakesTheCaptionRow)
{
    ui::LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    PrintLikeWindow print(QStringLiteral("TF_Print_Form5"));
    new ui::TranslationTable(&print, forms::printFormTranslationData(), &dispatcher);
    print.ensurePolished();  // complete, as before it is first shown
    // Here the className matches the caption row, so the English caption replaces the title.
    EXPECT_EQ(print.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(print.text("B_Sair"), QStringLiteral("E&xit"));
}

} // namespace
