#pragma once
// The simpler single-selection lookup dialog: the scheme of TF_PesquisaGlobal5
// without an initial ordering, without hiding ROWID columns and without the
// automatic pick; its operator list starts with "Contendo".

#include "lookup/SearchDialog.h"

#include "dbaccess/Value.h"

#include <string>

class QToolButton;

namespace lookup {

class TF_PesquisaGlobal2 : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // As TF_PesquisaGlobal5::Open without OrderField; DefaultField counts all columns.
    dbaccess::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                         pgStyle Style);

    QToolButton* B_Pesquisa = nullptr;
    grid::DataGrid* DBGrid1 = nullptr;

    // Declared for the suite's callers; the dialog's own operations do not use them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);

protected:
    void runSearch() override { B_PesquisaClick(); }
    void FormShow() override;
    // Enter anywhere in the search panel runs the search.
    bool inSearchContext(const QWidget* widget) const override;
};

} // namespace lookup
