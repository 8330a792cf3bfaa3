#pragma once
// The older single-selection lookup dialog: the caller prepares the dialog's
// query itself, with a text parameter named WordSearch in its condition that
// the dialog fills from its search box; the dialog returns every column of the
// picked row, and a click on a column title orders the rows, toggling between
// ascending and descending while keeping the statement's own condition.

#include "grid/DataGrid.h"
#include "grid/QueryModel.h"

#include "dbaccess/Query.h"
#include "dbaccess/Value.h"

#include <QDialog>

#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace lookup {

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the dialog over the statement the caller put into Query. With OK:
    // the value of column ResultField (1-based) of the current row, and
    // Results takes every column of that row; otherwise null, Results kept.
    dbaccess::Value Open();
    // Entry index (1-based) of Results; null outside them.
    dbaccess::Value GetResults(int index) const;

    // Fields set by the caller or the dialog.
    std::vector<dbaccess::Value> Results;
    int ResultField = 1;
    bool WordSearch = false;      // whether the search panel is offered
    QWidget* TableForm = nullptr; // kept for the caller

    QFrame* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Conteúdo"
    QRadioButton* RadioButton2 = nullptr;  // "Iniciado por"
    QRadioButton* RadioButton3 = nullptr;  // "Finalizado por"
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    grid::DataGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;           // the grid's commands
    QAction* Pesquisar1 = nullptr;         // F3
    QAction* OK1 = nullptr;                // Enter
    QAction* Cancela1 = nullptr;           // Esc
    QMenu* PopupMenu2 = nullptr;           // the search panel's command
    QAction* Pesquisar2 = nullptr;         // Enter

    dbaccess::Query Query{"Data_Base"};
    grid::QueryModel* DataSource1 = nullptr;

    void FormShow();
    void B_PesquisaClick();
    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar2Click();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    // Orders the grid's query by the clicked column; on failure shows
    // "Erro no filtro!", restores the statement and ends the action silently.
    void OrdenaGrid(grid::DataGrid* grid, int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindWordSearch();
    void reopen();
    bool handleKey(QObject* target, QKeyEvent* key);
};

} // namespace lookup
