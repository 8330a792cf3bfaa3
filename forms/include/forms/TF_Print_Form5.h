#pragma once
// The print window base: the base of every report request window. A small
// fixed window with the standard toolbar strip (Visualiza, Imprime, the hidden
// Exportar and Envia, Sair), the Enter rule and the toolbar's translation
// table. It produces no report itself; it adds
//   - the guard around the derived window's Visualiza and Imprime handlers: a
//     click first takes the focus away, so that an edit in progress is
//     completed, and a second click while the first is still running ends in
//     the silent abort;
//   - operations for derived windows: the preview, the export window, two ways
//     of writing a data set to a workbook, a report into a PDF file, and
//     opening a written workbook in the user's spreadsheet program.
//
// A derived window puts its own action on the two buttons by overriding
// B_VisualizaClick / B_ImprimeClick (which the base binds to them), or by
// binding any handler with bindVisualiza / bindImprime. Either way the guard
// calls it. A handler connected to the buttons' signals directly bypasses the
// guard.
//
// A derived window declares Q_OBJECT, so that the translation table sees its
// own class name and leaves its caption alone.

#include "dbaccess/Query.h"
#include "forms/WorkbookWriter.h"
#include "report/Definition.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace report {
class DataCursor;
}
namespace ui {
class PrintDialog;
class TranslationTable;
} // namespace ui

namespace forms {

class KeyPreview;

class TF_Print_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    ui::PrintDialog* PrintDialog1;
    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* B_Visualiza;
    QFrame* Bevel_Panel;
    QToolButton* B_Envia;
    ui::TranslationTable* siLang_F_Print_Form5;
    QToolButton* B_Exportar;
    QFrame* ToolButton1;
    // The workbook writer; its workbook lives as long as the window.
    WorkbookWriter XLS;

    // Members derived windows may use; no behaviour of the base reads them.
    dbaccess::Query MainTable;
    report::Report ppRelatorio;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // The window's layout: the toolbar strip first, then what derived windows add.
    QVBoxLayout* formLayout() const { return formLayout_; }

    // Handlers; a derived window that extends one calls the base first.
    void FormCreate();
    virtual void FormShow();
    // Every character key of the window reaches this before the focused
    // control; clearing key swallows it. The base applies the Enter rule.
    virtual void FormKeyPress(QChar& key);
    // Bound to B_Visualiza and B_Imprime (under the guard); nothing in the base.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void B_SairClick();
    void ToolButton6Click();
    void B_ConfiguraClick();

    // Shows report in a new preview window, modally; the window is released
    // when the preview is closed, also when it fails.
    void Preview(report::Report& report);

    // Writes the rows of data to the workbook of XLS: sheet "Relatório" by
    // field type, and one more empty sheet per export from this window. Never
    // throws: a failure is reported in a message box and no file is left
    // behind in its place. On success, offers to open the workbook.
    void exportar_excel2(report::DataCursor& data, const QString& path);
    void exportar_excel2(dbaccess::Query& Q_Registro, const QString& path);
    // Writes the first NumeroTotalColunas fields (0: all) of data to a new
    // workbook by what each value's text reads as, asking first before
    // replacing a file. Errors go to the caller.
    void exportar_excel(report::DataCursor& data, const QString& path, int NumeroTotalColunas);
    void exportar_excel(dbaccess::Query& Q_Registro, const QString& path, int NumeroTotalColunas);
    // Produces report into a PDF file, asking first before replacing a file.
    // Errors go to the caller.
    void exportar_pdf(report::Report& report, const QString& path);
    // Opens the export window for that query and report, modally.
    void exportar_relatorio(dbaccess::Query& Q_Registro, report::Report& report,
                            int NumeroTotalColunas);
    // Opens a workbook in the desktop's spreadsheet program; a warning when
    // none starts. Never throws.
    void abrir_planilha(const QString& path);

    // How a written workbook is opened: by default in the desktop's default
    // application for the file. Returns false when nothing could be started.
    using DocumentOpener = std::function<bool(const QString& path)>;
    // Replaces the opener (tests); an empty one restores the default.
    static void setDocumentOpener(DocumentOpener opener);

    using ClickHandler = std::function<void(QObject* sender)>;

protected:
    // Puts handler on B_Visualiza / B_Imprime, behind the guard.
    void bindVisualiza(ClickHandler handler);
    void bindImprime(ClickHandler handler);

    void showEvent(QShowEvent* event) override;

private:
    void ChamaVisualizaFilho(QObject* sender);
    void ChamaImprimeFilho(QObject* sender);
    void callGuarded(const ClickHandler& handler, QObject* sender);
    QWidget* dialogParent();

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;

    QVBoxLayout* formLayout_;
    KeyPreview* keyPreview_;
    bool centred_ = false;
};

// The module's current print window instance (the export window's hidden one).
extern QPointer<TF_Print_Form5> F_Print_Form5;

} // namespace forms
