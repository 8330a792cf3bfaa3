/*
 * A dialog for picking one row, built on SearchDialog with the Iniciado-first operator list, that
 * keeps any ROWID column out of the user's view by hiding it from both the grid and the field
 * combo box. Open wraps the caller's SQL with an optional initial sort field, opens it and sets up
 * word-search or plain style. It records the style in Tag for FormShow. Localizar applies the
 * search condition, reopens and calls automaticPick, and it is enabled only while the search field
 * holds text; a title click replaces the ORDER BY line.
 */
#include "lookup/TF_PesquisaGlobal5.h"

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

namespace {

bool isRowId(const QString& name)
{
    // Letter case is ignored, so rowid and RowId match too.
    return name.toUpper() == u"ROWID"_s;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : SearchDialog(parent, u"DBGrid1"_s, operatorsIniciadoFirst())
{
    setObjectName(u"F_PesquisaGlobal5"_s);
    resize(540, 438);
    DBGrid1 = dataGrid();
    B_Localiza = addToolButton(u"B_Localiza"_s, u"&Localizar"_s, u"Localiza um registro"_s);
    // Stays disabled until Word_SearchChange sees text.
    B_Localiza->setEnabled(false);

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

    // Here only the search field offers the command menu.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::doubleClicked, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this, &TF_PesquisaGlobal5::DBGrid1TitleClick);
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    installKeyCommands();
}

dbaccess::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                         int DefaultOperator, pgStyle Style, const std::string& OrderField)
{
    QueryClosing closing{*this};
    closeQuery();
    // A blank OrderField leaves out the initial ORDER BY line.
    setStatement(wrappedStatement(SQL, OrderField));
    openQuery();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.field(i).name()));
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // The ROWID column is for the caller; the user does not search it. The
        // combo box keeps the chosen column selected when an entry before it goes.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            // Only the last ROWID entry is removed; entries after it then sit one index below
            // their field position.
            if (isRowId(ComboBox1->itemText(i))) {
                ComboBox1->removeItem(i);
                break;
            }
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // FormShow reads Tag to choose where focus goes.
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (exec() != QDialog::Accepted)
        return dbaccess::Value();
    return Query.field(ResultField - 1).value();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // Selecting all lets new typing replace the previous search text.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Runs over every grid column, so any ROWID field, in any letter case, stays hidden after each
    // open.
    for (int i = 0; i < DataSource1->columnCount(); ++i)
        if (isRowId(DataSource1->gridColumn(i).fieldName))
            DataSource1->setColumnVisible(i, false);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    WaitCursor wait;
    applySearchCondition();
    openQuery();
    automaticPick();
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OK->click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    std::vector<std::string> items = Query.sql().lines();
    putOrder(items, DataSource1->gridColumn(column).fieldName.toStdString());
    setStatement(std::move(items));
    openQuery();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    // Any text, even spaces alone, enables Localizar.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

} // namespace lookup
