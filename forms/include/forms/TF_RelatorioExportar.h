#pragma once
// The export window: the user picks a format (Excel or PDF) and a path and
// presses Salvar. The window writes nothing itself: a hidden print window,
// living exactly as long as this one, does the export. Because that print
// window keeps its workbook, every further Excel save from the same export
// window adds one more empty sheet.

#include "forms/TF_Consult_Form5.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace report {
class Report;
}

namespace forms {

class TF_Print_Form5;

// The save-file dialog as a window member: it asks through the dialog seam.
class SaveDialog : public QObject {
    Q_OBJECT
public:
    explicit SaveDialog(QObject* parent = nullptr) : QObject(parent) {}

    // Appended to a chosen name that has no extension ("xlsx" gives "mapa.xlsx").
    QString DefaultExt;
    // The chosen file after Execute returned true.
    QString FileName;

    bool Execute(QWidget* parent = nullptr);
};

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox* cxComboFormaExportar;
    SaveDialog* SaveDialog1;
    QLineEdit* caminho;
    QToolButton* b_arquivo;
    QLabel* Label11;
    QLabel* Label1;
    // Set by the caller: the rows of an Excel export (open when Salvar is
    // pressed), the report of a PDF export (not owned).
    dbaccess::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormShow() override;
    void b_arquivoClick();
    // Salvar: the export in the chosen format to the path in caminho.
    void B_LocalizaClick();

    // The hidden print window that does the exports.
    TF_Print_Form5* printWindow() const { return printWindow_.get(); }

private:
    std::unique_ptr<TF_Print_Form5> printWindow_;
};

// The module's current export window, if one is open.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;

} // namespace forms
