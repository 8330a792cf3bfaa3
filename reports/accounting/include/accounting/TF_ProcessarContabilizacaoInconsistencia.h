#pragma once
// The accounting inconsistency window: the postings that the database
// rejected in the last accounting run, in a grid with their count, printable
// as a list. The error window creates it for one error, shows it when there
// are rows and releases it afterwards.

#include "forms/TF_Single_Form5.h"

#include "dbaccess/Query.h"
#include "report/Definition.h"
#include "report/Document.h"

#include <QLocale>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class QFrame;
class QToolButton;

namespace grid {
class DataGrid;
class QueryModel;
}

namespace accounting {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens Q_Inconsistencia first: when that fails the error leaves the
    // constructor and there is no window. Then runs FormCreate, whose own
    // failures go to the application-wide handler while the window is still
    // created.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QFrame* ToolButton1;
    QToolButton* B_Imprime;
    QFrame* cxGrid1;                         // holds the table view
    grid::DataGrid* cxGrid1DBTableView1;
    dbaccess::Query Q_Inconsistencia{"Data_Base"};
    grid::QueryModel* DS_Inconsistencia;     // feeds the grid and the report
    report::Report Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Company and period of the list, fixed for the life of the window.
    void FormCreate();
    void FormShow() override;
    // Prints the list; the print dialog comes first, and cancelling it prints nothing.
    void B_ImprimeClick();
    // Puts the company and the period into the report's header labels.
    void RelatorioBeforePrint();

    // Shows the rows of Q_Inconsistencia as they are now and their count in
    // the footer. Call after closing or reopening the query.
    void refreshGrid();

    // The list produced as pages, as printing and the PDF file get it.
    report::Document produceReport();
    // Writes the list to a PDF file (for support: the same pages as printed).
    void writePdf(const QString& path);
};

// The module-wide instance while one accounting error is handled; it clears
// itself when the window is destroyed.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

// The statement of Q_Inconsistencia, line by line as stored.
std::vector<std::string> inconsistencyStatement();

// The footer under "Empresa": "Total:" followed by the count with digit
// grouping in the user's regional format ("Total:1.234" in Brazil).
QString footerTotal(long long count, const QLocale& locale = QLocale());

} // namespace accounting
