// The export window and the PDF export of the print window: the path rules of
// Salvar, the overwrite question, and the hidden print window's lifetime.

#include "PrintTestSupport.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_RelatorioExportar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class ExportTest : public printtest::WindowTest {
protected:
    // Replaces the document opener with one that reports success, so no exported file is handed to
    // a real viewer. It then builds an in-memory SQLite database with one row and opens a query on
    // it for the export window to read.
    void SetUp() override
    {
        forms::TF_Print_Form5::setDocumentOpener([](const QString&) { return true; });
        conn = dbaccess::Connection::open("sqlite::memory:;user=tester");
        dbaccess::executeNative(*conn, R"(CREATE TABLE "ORVEX.LINHA" (ID NUMBER, NOME VARCHAR2(40));
            INSERT INTO "ORVEX.LINHA" VALUES (1, 'Bovinos');)");
        db.attach(conn.get());
        query.sql().setText("select id, nome from orvex.linha");
        query.open();
    }
    void TearDown() override
    {
        // Puts back an empty opener so later tests do not inherit the stub.
        forms::TF_Print_Form5::setDocumentOpener({});
    }
    // Every exported file goes into the test's temporary directory.
    QString path(const QString& name) const { return dir.filePath(name); }
    // Lists all files, hidden ones included, so a test can assert the exact set that an export
    // produced.
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared first, so the temporary directory is destroyed last, after every other member.
    QTemporaryDir dir;
    printtest::CountedReport counted{2};
    std::unique_ptr<dbaccess::Connection> conn;
    dbaccess::Database db{"Data_Base"};
    dbaccess::Query query;
};

// One PDF path case: the text typed or picked, whether it came through the file button, and the
// single file name that must appear.
struct PathCase {
    const char* name;
    const char* typed;    // typed into caminho, or picked with the file button
    bool picked;
    const char* written;  // the file that comes out
};

class ExportPdfPath : public ExportTest, public ::testing::WithParamInterface<PathCase> {};

// The PDF export adds ".pdf" to whatever path it is given. "mapa" becomes "mapa.pdf" and
// "mapa.pdf" becomes "mapa.pdf.pdf". A name picked through the file button first gets the dialog's
// default "xlsx" suffix, so "mapa" ends as "mapa.xlsx.pdf".
TEST_P(ExportPdfPath, PdfAppendsItsExtensionToWhateverThePathIs)
{
    const PathCase c = GetParam();
    forms::TF_RelatorioExportar w;
    w.ppRelatorio = &counted.definition;
    w.Q_Registro = &query;
    const QString typed = path(QString::fromLatin1(c.typed));
    if (c.picked) {
        dialogs.answerFile(typed);
        w.b_arquivo->click();
        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        EXPECT_EQ(dialogs.fileRequests()[0].defaultSuffix, QStringLiteral("xlsx"));
    } else {
        w.caminho->setText(typed);
    }
    w.cxComboFormaExportar->setCurrentIndex(1);
    w.B_Localiza->click();

    EXPECT_EQ(files(), QStringList{QString::fromLatin1(c.written)});
    EXPECT_TRUE(printtest::fileBytes(path(QString::fromLatin1(c.written))).startsWith("%PDF"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Relatório exportado com sucesso"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Information);
}

// Each instantiation is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    ExportWindow, ExportPdfPath,
    ::testing::Values(PathCase{"NoExtension", "mapa", false, "mapa.pdf"},
                      PathCase{"PdfExtension", "mapa.pdf", false, "mapa.pdf.pdf"},
                      PathCase{"PickedWithoutExtension", "mapa", true, "mapa.xlsx.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Excel export writes to the path exactly as typed, with no extension added. Each message
// answered No covers the one question asked per save.
TEST_F(ExportTest, ExcelWritesToThePathAsTypedAndEachSaveAddsASheet)
{
    forms::TF_RelatorioExportar w;
    w.Q_Registro = &query;
    w.ppRelatorio = &counted.definition;
    ASSERT_TRUE(printtest::showAndActivate(w));
    EXPECT_EQ(w.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    w.caminho->setText(path(QStringLiteral("planilha")));
    dialogs.answerMessage(ui::Button::No);
    dialogs.answerMessage(ui::Button::No);
    w.B_Localiza->click();
    // The query is opened again before the second save into the same file.
    query.open();
    w.B_Localiza->click();

    EXPECT_EQ(files(), QStringList{QStringLiteral("planilha")});
    const printtest::Xlsx book = printtest::readXlsx(path(QStringLiteral("planilha")));
    // After two saves the workbook holds these three sheets, and cell B2 of the first sheet holds
    // the one row's NOME.
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"),
                                              QStringLiteral("Sheet3")}));
    ASSERT_NE(book.cell(0, "B2"), nullptr);
    EXPECT_EQ(book.cell(0, "B2")->value, QStringLiteral("Bovinos"));
    EXPECT_EQ(dialogs.messages().size(), 2u) << "one question per save, no overwrite question";
    EXPECT_TRUE(w.isVisible()) << "the window stays open after saving";
    w.close();
}

// For both formats, saving with an empty path shows one information message with only OK and puts
// the focus back in caminho.
TEST_F(ExportTest, AnEmptyPathIsRefusedWithTheFocusBackInThePath)
{
    forms::TF_RelatorioExportar w;
    w.Q_Registro = &query;
    w.ppRelatorio = &counted.definition;
    ASSERT_TRUE(printtest::showAndActivate(w));
    for (int format : {0, 1}) {
        dialogs.clear();
        w.cxComboFormaExportar->setCurrentIndex(format);
        // Focus starts on the format combo so the move back to caminho can be seen.
        w.cxComboFormaExportar->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Information);
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::Button::Ok);
        EXPECT_TRUE(w.caminho->hasFocus());
    }
    // No report was produced and no file was written.
    EXPECT_EQ(counted.productions, 0);
    EXPECT_TRUE(files().isEmpty());
    w.close();
}

// Building the export window sets the global F_Print_Form5 to a hidden print window. Once the
// export window is destroyed at the closing brace, that global reads null.
TEST_F(ExportTest, TheHiddenPrintWindowLivesExactlyAsLongAsTheExportWindow)
{
    {
        forms::TF_RelatorioExportar w;
        ASSERT_NE(forms::F_Print_Form5.data(), nullptr);
        EXPECT_EQ(forms::F_Print_Form5.data(), w.printWindow());
        EXPECT_FALSE(w.printWindow()->isVisible());
        EXPECT_EQ(w.B_Localiza->text(), QStringLiteral("&Salvar"));
    }
    EXPECT_TRUE(forms::F_Print_Form5.isNull());
}

// whenModalShown runs its callback once the modal export window is up, while exportar_relatorio is
// still blocked in it. The callback checks that the caller's query, definition and column count
// (7) reached the window, then closes it, which lets the call return.
TEST_F(ExportTest, ExportarRelatorioOpensTheExportWindowModallyWithTheCallersData)
{
    forms::TF_Print_Form5 w;
    bool inspected = false;
    printtest::whenModalShown([&](QWidget* modal) {
        auto* exportWindow = qobject_cast<forms::TF_RelatorioExportar*>(modal);
        if (!exportWindow) {
            ADD_FAILURE() << "the modal window is no export window";
            modal->close();
            return;
        }
        EXPECT_EQ(exportWindow, forms::F_RelatorioExportar.data());
        EXPECT_EQ(exportWindow->Q_Registro, &query);
        EXPECT_EQ(exportWindow->ppRelatorio, &counted.definition);
        EXPECT_EQ(exportWindow->NumeroTotalColunas, 7);
        EXPECT_EQ(exportWindow->windowTitle(), QStringLiteral("Exportar"));
        inspected = true;
        // Closed without saving. Not by Esc: the shortcut acts only once the
        // window is also active, which under load comes later than visible.
        exportWindow->close();
    });
    w.exportar_relatorio(query, counted.definition, 7);
    EXPECT_TRUE(inspected);
    // After the modal window closes, the global F_RelatorioExportar reads null again.
    EXPECT_TRUE(forms::F_RelatorioExportar.isNull());
    EXPECT_TRUE(files().isEmpty());
}

// Writes a file first so the PDF export finds an existing target and must ask before replacing it.
TEST_F(ExportTest, PdfOverAnExistingFileAsksFirstAndNoLeavesItUntouched)
{
    forms::TF_Print_Form5 w;
    const QString file = path(QStringLiteral("relatorio.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier report");
    }
    // Answering No leaves the old bytes in place, produces no report and shows no further message.
    dialogs.answerMessage(ui::Button::No);
    w.exportar_pdf(counted.definition, file);
    ASSERT_EQ(dialogs.messages().size(), 1u) << "No shows nothing more";
    const ui::MessageRequest& asked = dialogs.messages()[0];
    EXPECT_EQ(asked.text,
              QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
    EXPECT_EQ(asked.icon, ui::MessageIcon::Warning);
    EXPECT_EQ(asked.buttons, ui::Button::Yes | ui::Button::No);
    EXPECT_EQ(printtest::fileBytes(file), QByteArray("the earlier report"));
    EXPECT_EQ(counted.productions, 0);

    dialogs.clear();
    // Answering Yes replaces the file with a PDF. The second message is the success note, and the
    // first is the question again.
    dialogs.answerMessage(ui::Button::Yes);
    w.exportar_pdf(counted.definition, file);
    EXPECT_TRUE(printtest::fileBytes(file).startsWith("%PDF"));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Relatório exportado com sucesso"));
}

// failNext makes the next report production fail with this text. The error reaches the hook, and
// no success message or file follows.
TEST_F(ExportTest, APdfThatFailsToProduceGoesToTheHookAndWritesNothing)
{
    forms::TF_RelatorioExportar w;
    w.ppRelatorio = &counted.definition;
    counted.failNext = "ORA-01013: user requested cancel of current operation";
    w.caminho->setText(path(QStringLiteral("falha")));
    w.cxComboFormaExportar->setCurrentIndex(1);
    w.B_Localiza->click();
    ASSERT_EQ(hook.errors().size(), 1u);
    EXPECT_EQ(hook.errors()[0], "ORA-01013: user requested cancel of current operation");
    EXPECT_TRUE(dialogs.messages().empty()) << "no success message";
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
