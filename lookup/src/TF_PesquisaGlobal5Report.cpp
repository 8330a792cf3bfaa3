#include "lookup/TF_PesquisaGlobal5Report.h"

#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lookup {

namespace {

template <class T>
T* named(T* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

QString upper(const std::string& s)
{
    return QString::fromStdString(s).toUpper();
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : SearchDialog(parent, u"cxGrid1DBTableView1"_s, operatorsIniciadoFirst())
{
    setObjectName(u"F_PesquisaGlobal5Report"_s);
    resize(526, 380);
    cxGrid1DBTableView1 = dataGrid();
    B_Localiza = addToolButton(u"B_Localiza"_s, u"&Localizar"_s, u"Localiza um registro"_s);
    B_Localiza->setEnabled(false);

    // Search panel: column, operator and text with the active boxes under
    // them, the case options at the right.
    Panel4 = named(new QWidget(Panel1), u"Panel4"_s);
    Panel5 = named(new QWidget(Panel4), u"Panel5"_s);
    pnlAtivo = named(new QWidget(Panel4), u"pnlAtivo"_s);
    Panel3 = named(new QWidget(Panel1), u"Panel3"_s);
    chkAtivos = named(new QCheckBox(u"Ativos"_s, pnlAtivo), u"chkAtivos"_s);
    chkInativos = named(new QCheckBox(u"Inativos"_s, pnlAtivo), u"chkInativos"_s);
    chkAtivos->setChecked(true);

    auto* p5 = new QHBoxLayout(Panel5);
    p5->setContentsMargins(0, 0, 0, 0);
    p5->addWidget(ComboBox1);
    p5->addWidget(ComboBox2);
    p5->addWidget(Word_Search, 1);
    auto* pa = new QHBoxLayout(pnlAtivo);
    pa->setContentsMargins(0, 0, 0, 0);
    pa->addWidget(chkAtivos);
    pa->addWidget(chkInativos);
    pa->addStretch(1);
    auto* p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    p4->addWidget(Panel5);
    p4->addWidget(pnlAtivo);
    auto* p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->addWidget(RadioMaiuscula);
    p3->addWidget(RadioMinuscula);
    p3->addWidget(RadioIdentico);
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(4, 4, 4, 4);
    p1->addWidget(Panel4, 1);
    p1->addWidget(Panel3);

    cxGrid1 = named(new QWidget(this), u"cxGrid1"_s);
    auto* g = new QVBoxLayout(cxGrid1);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(cxGrid1DBTableView1);

    pnlMultiplasSelecao = named(new QWidget(this), u"pnlMultiplasSelecao"_s);
    auto selectionButton = [this](const QString& name, const QString& hint, QStyle::StandardPixmap picture) {
        auto* b = named(new QToolButton(pnlMultiplasSelecao), name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(picture));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    b_SelecionarTodos = selectionButton(u"b_SelecionarTodos"_s, u"Selecionar Todos"_s, QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = selectionButton(u"b_DesmarcarTodos"_s, u"Desmarcar Todos"_s, QStyle::SP_DialogNoButton);
    b_InverterSelecao = selectionButton(u"b_InverterSelecao"_s, u"Inverter Seleção"_s, QStyle::SP_BrowserReload);
    auto* ms = new QHBoxLayout(pnlMultiplasSelecao);
    ms->setContentsMargins(4, 2, 4, 2);
    ms->addWidget(b_SelecionarTodos);
    ms->addWidget(b_DesmarcarTodos);
    ms->addWidget(b_InverterSelecao);
    ms->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);

    // The grid's fixed columns: the tick, nine data columns, the hidden active flag.
    std::vector<grid::GridColumn> columns;
    grid::GridColumn check;
    check.name = u"grdColunSelecionado"_s;
    check.check = true;
    check.width = 41;
    check.caption = QString();
    check.headerAlignment = Qt::AlignCenter;
    columns.push_back(check);
    for (int i = kFirstDataColumn; i <= kLastDataColumn; ++i) {
        grid::GridColumn c;
        c.name = u"cxGrid1DBTableView1Column%1"_s.arg(i + 1);
        c.headerAlignment = Qt::AlignCenter;
        columns.push_back(c);
    }
    grid::GridColumn active;
    active.name = u"grdAtivo"_s;
    active.visible = false;
    columns.push_back(active);
    DataSource1->setColumns(std::move(columns));
    cxGrid1DBTableView1->setCellDrawHook(
        [this](const QModelIndex& index, bool selected, grid::CellColors& colors) {
            cxGrid1DBTableView1CustomDrawCell(index, selected, colors);
        });

    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::connectGuarded(chkAtivos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::connectGuarded(chkInativos, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    ui::connectGuarded(b_SelecionarTodos, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::connectGuarded(b_DesmarcarTodos, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::connectGuarded(b_InverterSelecao, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    ui::connectGuarded(cxGrid1DBTableView1, &grid::DataGrid::doubleClicked, this,
                       &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    installKeyCommands();
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::MontaConsulta()
{
    closeQuery();
    setStatement(wrappedReportStatement(parametrosPesquisa.Sql));
    openQuery();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        QueryClosing closing{*this};
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multiple = p.utilizaMultiplasSelecao;

        // 1. The tick and its buttons only for a multiple selection.
        pnlMultiplasSelecao->setVisible(multiple);
        DataSource1->setColumnVisible(kCheckColumn, multiple);

        // 2.-3. The active filter: named by the caller, or a column ATIVO
        // guessed from the statement's text.
        if (p.nomeCampoAtivo.empty() && upper(p.Sql).contains(u"ATIVO"_s))
            p.nomeCampoAtivo = "ATIVO";
        pnlAtivo->setVisible(!p.nomeCampoAtivo.empty());
        if (!p.nomeCampoAtivo.empty())
            DataSource1->bindColumn(kActiveColumn, QString::fromStdString(p.nomeCampoAtivo));

        // 4.-5.
        MontaConsulta();
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.field(i).name()));

        // 6. Bind the grid's columns by position; a statement with more
        // columns than the grid has fails here.
        int activeEntry = -1;
        int selEntry = -1;
        const QString activeName = upper(p.nomeCampoAtivo);
        for (int i = 0; i < Query.fieldCount(); ++i) {
            const QString name = QString::fromStdString(Query.field(i).name());
            if (name.toUpper() == activeName)
                activeEntry = i;
            if (multiple) {
                if (name.toUpper() == u"SEL"_s)
                    selEntry = i;
                DataSource1->bindColumn(i, name);
            } else {
                DataSource1->bindColumn(i + 1, name);
            }
        }

        // 7.-8. Exactly the data columns are visible.
        if (activeEntry >= 0)
            ComboBox1->removeItem(activeEntry);
        const int n = ComboBox1->count() + (multiple ? 0 : 1);
        for (int c = kFirstDataColumn; c <= kLastDataColumn; ++c)
            DataSource1->setColumnVisible(c, c < n);

        // 9.
        if (multiple)
            DataSource1->setColumnCaption(kCheckColumn, QString());

        // 10. Many columns keep their own widths, fitted to their content.
        if (ComboBox1->count() > 3) {
            cxGrid1DBTableView1->setAutoColumnWidths(false);
            cxGrid1DBTableView1->fitColumnsToContent();
        } else {
            cxGrid1DBTableView1->setAutoColumnWidths(true);
        }

        // 11. The SEL entry came before the active flag's, if both exist.
        if (selEntry >= 0)
            ComboBox1->removeItem(selEntry - ((activeEntry >= 0 && activeEntry < selEntry) ? 1 : 0));

        // 12.
        ComboBox1->setCurrentIndex(p.DefaultField - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
        Tag = 1;

        // 13.-15.
        if (exec() == QDialog::Accepted) {
            result.emplace();
            QStringList& list = *result;
            const int column = multiple ? p.ResultField : p.ResultField - 1;
            auto text = [&] { return grid::displayText(Query.field(column).value()); };
            // A query closed by a refused search has no rows to give.
            if (Query.isActive() && Query.recordCount() > 0) {
                if (!multiple) {
                    list.append(text());  // the row the grid stands on
                } else if (Query.recordCount() == 1) {
                    Query.first();
                    list.append(text());  // the only row, ticked or not
                } else {
                    const int sel = Query.fieldByName("SEL").index();
                    for (Query.first(); !Query.eof(); Query.next())
                        if (!Query.field(sel).isNull() && Query.field(sel).asFloat() == 1.0)
                            list.append(text());
                }
            }
            LimpaParametros();
        }
    } catch (...) {
        // Failures of a report filter's lookup are the caller's "nothing chosen".
        LimpaParametros();
    }
    return result;
}

void TF_PesquisaGlobal5Report::done(int result)
{
    if (result != QDialog::Accepted)
        LimpaParametros();
    QDialog::done(result);
}

void TF_PesquisaGlobal5Report::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    // Only "Ativos" at every showing. The boxes are set quietly and the search
    // runs once: a search per changed box would first run with neither box
    // ticked and warn the user about a choice they never made.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showMessage(u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s, QString(),
                        ui::MessageIcon::Information, ui::Button::Ok, this);
        return;
    }
    WaitCursor wait;
    MontaConsulta();
    std::vector<std::string> items = Query.sql().lines();
    putCondition(items, searchCondition());
    if (!pnlAtivo->isHidden())
        items.push_back(activeFilterItem(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                         chkInativos->isChecked()));
    setStatement(std::move(items));
    openQuery();
    automaticPick();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::setEverySel(const std::function<bool(const dbaccess::Value&)>& ticked)
{
    if (!Query.isActive() || Query.recordCount() == 0)
        return;
    const int sel = Query.fieldByName("SEL").index();
    const int current = Query.recNo();
    for (int row = 0; row < Query.recordCount(); ++row) {
        Query.moveTo(row);
        const dbaccess::Value now = Query.field(sel).value();
        DataSource1->setFieldValue(row, sel, grid::checkValue(now, ticked(now)));
    }
    Query.moveTo(current);
    cxGrid1DBTableView1->syncFromQuery();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    setEverySel([](const dbaccess::Value&) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    setEverySel([](const dbaccess::Value&) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    setEverySel([](const dbaccess::Value& v) { return v.asFloat() == 0.0; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (Query.isActive() && Query.recordCount() > 0 && parametrosPesquisa.utilizaMultiplasSelecao) {
        const int sel = Query.fieldByName("SEL").index();
        DataSource1->setFieldValue(Query.recNo(), sel, grid::checkValue(Query.field(sel).value(), true));
    }
    B_OK->click();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(const QModelIndex& index, bool selected,
                                                                grid::CellColors& colors) const
{
    if (selected) {
        colors.text = Qt::white;
        colors.background = QColor(10, 36, 106);
        return;
    }
    const bool inactive = !pnlAtivo->isHidden() && DataSource1->text(index.row(), kActiveColumn) != u"1"_s;
    colors.text = inactive ? QColor(Qt::red) : QColor(Qt::black);
}

} // namespace lookup
