#pragma once
// The consult window: search, detail, print and chart buttons, a print dialog,
// and sorting a grid's query by the column whose title the user clicks.

#include "forms/TF_Single_Form5.h"

#include <QString>

#include <string_view>

namespace dbaccess {
class Query;
}
namespace ui {
class PrintDialog;
}

namespace forms {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QFrame* ToolButton1;
    QToolButton* b_detalhe;
    QToolButton* b_grafico;
    QToolButton* b_imprime;
    ui::PrintDialog* PrintDialog1;
    QToolButton* B_Localiza;

    // Takes the focus from the focused control, so that its pending edit is
    // completed and its exit handling runs.
    void B_LocalizaClick();

    // Sorts query by the field of the clicked column and reopens it, with the
    // hourglass cursor meanwhile. An error while reopening goes to the
    // application-wide handler; the query keeps its new text.
    void CliqueTitulo(dbaccess::Query& query, std::string_view fieldName);
};

} // namespace forms
