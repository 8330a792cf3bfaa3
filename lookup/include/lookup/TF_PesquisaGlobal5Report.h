#pragma once
// The lookup dialog for report filters: the caller fills a parameter record
// and calls Open; the user searches as in TF_PesquisaGlobal5, may restrict the
// rows to active or inactive ones, and picks one row or ticks several. Open
// returns the chosen values as texts. Failures inside Open are swallowed.

#include "lookup/SearchDialog.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QToolButton;

namespace lookup {

// What the caller asks of one Open. Filled before every call: the dialog
// resets it after each use.
struct TParametrosPesquisa {
    std::string Sql;              // the caller's statement
    int ResultField = 1;          // 1-based returned column, a leading SEL column not counted
    int DefaultField = 2;         // 1-based preselected search column (without SEL and the active flag)
    int DefaultOperator = 3;      // 1-based operator ("Contendo")
    std::string nomeCampoAtivo;   // upper-case name of the active-flag column (1 active, 0 not); empty for none
    pgStyle Style = pgWordSearch; // kept with the rest; this dialog always offers its search panel
    bool utilizaMultiplasSelecao = false;  // check column and the select-all buttons
};

class TF_PesquisaGlobal5Report : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog over parametrosPesquisa. The chosen values (one text per
    // row, in the rows' order); none when the user cancelled or the dialog
    // failed (the list collected so far when collecting failed).
    std::optional<QStringList> Open();

    // The grid's columns.
    static constexpr int kCheckColumn = 0;      // grdColunSelecionado
    static constexpr int kFirstDataColumn = 1;  // cxGrid1DBTableView1Column2
    static constexpr int kLastDataColumn = 9;   // cxGrid1DBTableView1Column10
    static constexpr int kActiveColumn = 10;    // grdAtivo

    QWidget* Panel3 = nullptr;   // case options, at the right of the search panel
    QWidget* Panel4 = nullptr;
    QWidget* Panel5 = nullptr;   // column, operator and text
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QWidget* cxGrid1 = nullptr;
    grid::DataGrid* cxGrid1DBTableView1 = nullptr;

    void LimpaParametros();
    void MontaConsulta();

    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();
    void Word_SearchChange();

    // The colours of a cell as the grid draws it (selected rows white on dark
    // blue; otherwise red for inactive rows while the active filter is shown).
    void cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected, grid::CellColors& colors) const;

    void done(int result) override;

protected:
    void runSearch() override { B_LocalizaClick(); }
    void FormShow() override;

private:
    // Sets SEL of every row from its current value, then returns to the current row.
    void setEverySel(const std::function<bool(const dbaccess::Value&)>& ticked);
};

} // namespace lookup
