/*
 * A dialog for picking one row, built on SearchDialog with the Contendo-first operator list. Open
 * wraps the caller's SQL and opens it; in word-search style it also fills the field combo box, and
 * after an accepted exec it returns one field of the current row. A search applies the panel's
 * condition and reopens the query, and a title click replaces the ORDER BY line with the clicked
 * column.
 */
#include "lookup/TF_PesquisaGlobal2.h"

#include "ui/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : SearchDialog(parent, u"DBGrid1"_s, operatorsContendoFirst())
{
    setObjectName(u"F_PesquisaGlobal2"_s);
    resize(705, 440);
    DBGrid1 = dataGrid();
    B_Pesquisa = addToolButton(u"B_Pesquisa"_s, u"&Pesquisar"_s);
    Pesquisar1->setText(u"&Pesquisar"_s);

    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 0, 2);
    panel->addWidget(RadioMaiuscula, 1, 0);
    panel->addWidget(RadioMinuscula, 1, 1);
    panel->addWidget(RadioIdentico, 1, 2);
    panel->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    // The command menu belongs to the whole search panel here.
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });

    ui::connectGuarded(B_Pesquisa, &QToolButton::clicked, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::doubleClicked, this, &TF_PesquisaGlobal2::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this, &TF_PesquisaGlobal2::DBGrid1TitleClick);
    installKeyCommands();
}

dbaccess::Value TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                         int DefaultOperator, pgStyle Style)
{
    QueryClosing closing{*this};
    closeQuery();
    setStatement(wrappedStatement(SQL));
    // Opened before exec so the field names are available for the combo box.
    openQuery();

    if (Style == pgWordSearch) {
        B_Pesquisa->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        // Entries follow the query's field order, so DefaultField is a 1-based field position; a
        // value of 0 gives index -1, meaning no current entry.
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.field(i).name()));
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        B_Pesquisa->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
    }

    if (exec() != QDialog::Accepted)
        return dbaccess::Value();
    // ResultField is 1-based, counted over the fields of the wrapped statement.
    return Query.field(ResultField - 1).value();
}

void TF_PesquisaGlobal2::FormShow()
{
    // isHidden reflects only an explicit hide, so it tells which style Open chose, whatever the
    // dialog's own visibility.
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

bool TF_PesquisaGlobal2::inSearchContext(const QWidget* widget) const
{
    // Panel1 itself counts, as does every widget inside it.
    return widget == Panel1 || Panel1->isAncestorOf(widget);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    WaitCursor wait;
    applySearchCondition();
    openQuery();
}

void TF_PesquisaGlobal2::DBGrid1DblClick()
{
    B_OK->click();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    std::vector<std::string> items = Query.sql().lines();
    // Always the bare column with no direction, so repeated clicks sort the same way each time;
    // the previous ORDER BY line is replaced.
    putOrder(items, DataSource1->gridColumn(column).fieldName.toStdString());
    setStatement(std::move(items));
    openQuery();
}

} // namespace lookup
