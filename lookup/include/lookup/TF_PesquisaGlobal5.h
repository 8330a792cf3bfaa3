#pragma once
// The single-selection lookup dialog: the caller passes its statement; the
// user filters on one column with an operator and a text, orders by clicking
// a column title, and picks a row. A search that leaves exactly one row picks
// it at once.

#include "lookup/SearchDialog.h"

#include "dbaccess/Value.h"

#include <string>

class QToolButton;

namespace lookup {

class TF_PesquisaGlobal5 : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Runs the caller's statement and shows the dialog modally. Returns the
    // value of column ResultField (1-based among the statement's columns) of
    // the row the user confirms, or null when the user cancels. DefaultField
    // (1-based among all columns, a ROWID column counted) and DefaultOperator
    // (1-based in the operator list) preselect the search; OrderField, when
    // not blank, orders the first list. A statement the database refuses
    // throws and the dialog is not shown.
    dbaccess::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                         pgStyle Style, const std::string& OrderField);

    QToolButton* B_Localiza = nullptr;
    grid::DataGrid* DBGrid1 = nullptr;

    // Declared for the suite's callers; the dialog's own operations do not use them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    void B_LocalizaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();

protected:
    void runSearch() override { B_LocalizaClick(); }
    void FormShow() override;
    void QueryAfterOpen() override;
};

} // namespace lookup
