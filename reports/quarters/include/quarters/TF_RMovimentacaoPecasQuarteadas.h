#pragma once
// The request window of report EST024 ("Relatório Movimentação de Peças
// Quarteadas"): a production line, the first and last slaughter day, the
// production and consumption base dates and the traceability option. It
// checks them, opens the report's data sets and sends the report to a preview
// window or to the printer.
//
// Both toolbar actions run B_VisualizaClick, behind the print window's guard;
// the sender tells the screen (B_Visualiza) from the printer (B_Imprime).

#include "quarters/DataSets.h"
#include "quarters/QuartersReport.h"

#include "dbaccess/Query.h"
#include "forms/TF_Print_Form5.h"
#include "report/Definition.h"

#include <QString>

#include <optional>

class QCheckBox;
class QLabel;

namespace grid {
class QueryModel;
}

namespace quarters {

class DateField;
class LookupList;

class TF_RMovimentacaoPecasQuarteadas : public forms::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RMovimentacaoPecasQuarteadas(QWidget* parent = nullptr);
    ~TF_RMovimentacaoPecasQuarteadas() override;

    QLabel* Label4;
    LookupList* cmbLinhaProducao;
    QLabel* Label1;
    DateField* edtDataInicial;
    DateField* edtDataFinal;
    QLabel* Label2;
    DateField* edtDataBase;
    QLabel* Label3;
    DateField* edtDataBaseConsumo;
    QCheckBox* chkSIF;

    // The production lines the database user may see, "<Todas>" among them.
    dbaccess::Query Q_Linha{"Data_Base"};
    grid::QueryModel* DS_Linha;

    // The report's data sets and the report object with its rules.
    DataSets dataSets;
    QuartersReport relatorio;
    // The report this window produces. It hides the print window's own
    // ppRelatorio, which nothing of this window uses.
    report::Report& ppRelatorio;
    dbaccess::Query& Q_Relatorio;
    dbaccess::Query& Q_Resumo;
    dbaccess::Query& Q_RecepcaoCompra;
    dbaccess::Query& Q_ResumoRecepcaoCompra;

    // Each time the window is shown: "<Todas>" and the server's date in the
    // four date fields.
    void FormShow() override;
    // The request: checks the fields, opens the data sets, then the preview
    // (sender B_Visualiza) or the printer (any other sender).
    void B_VisualizaClick(QObject* sender) override;

    // The request's filters from the fields, after their checks; a failed
    // check shows its warning, moves the focus to the field and ends in the
    // silent abort.
    RequestFilters checkedFilters();

    // The warnings of the checks, in the order they are made.
    static const QString& messageDataInicial();
    static const QString& messageDataFinal();
    static const QString& messageOrdemDatas();
    static const QString& messageDataBase();
    static const QString& messageDataBaseConsumo();
    // A field that holds a text that is not a date ("31/02/2026"), by the
    // field's caption ("Data inicial").
    static QString messageDataInvalida(const QString& fieldCaption, const QString& typed);

private:
    [[noreturn]] void refuse(const QString& message, QWidget* field);
    // The field's day; a text in it that is not a date is refused here, by
    // the field's name, rather than read as a missing date.
    std::optional<dbaccess::DateTime> dayOf(DateField* field, const QString& caption);

    void preview();
    void print();
};

} // namespace quarters
