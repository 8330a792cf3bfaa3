/*
 * A modal dialog for picking one row from a query. An optional word-search panel binds the user's
 * text, as a LIKE pattern, to the query's WordSearch parameter; the grid shows the rows, and
 * accepting returns one field of the current row while keeping the whole row for GetResults. Open
 * runs exec and closes the query on every way out, and FormShow, queued from showEvent, sets up
 * the panel and opens the query. Clicking a grid title rewrites the statement through
 * orderedStatement, toggling the sort direction. Return, Enter, F3 and Esc all go through one key
 * handler, shared by an event filter on the focusable children and by keyPressEvent.
 */
#include "lookup/TF_PesquisaGlobal.h"

#include "lookup/SearchStatement.h"
#include "lookup/WaitCursor.h"

#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/SilentAbort.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace lookup {

namespace {

template <class T>
T* named(T* object, const QString& name)
{
    // Sets the object name and returns the same pointer, so creating and naming an object fit in
    // one expression.
    object->setObjectName(name);
    return object;
}

QAction* menuCommand(QMenu* menu, const QString& name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* a = named(new QAction(text, menu), name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WidgetShortcut);  // run by the dialog's key filter
    menu->addAction(a);
    return a;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setAutoRaise(true);
    // NoFocus keeps keyboard focus on the grid or search field when a button is clicked. It also
    // keeps the buttons out of the key filter installed at the end of the constructor.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_PesquisaGlobal"_s);
    setWindowTitle(u"Pesquisa "_s);
    setModal(true);
    resize(426, 336);

    ToolBar1 = named(new QFrame(this), u"ToolBar1"_s);
    ToolBar1->setAutoFillBackground(true);
    {
        QPalette p = ToolBar1->palette();
        p.setColor(QPalette::Window, Qt::white);
        ToolBar1->setPalette(p);
    }
    B_OK = toolButton(ToolBar1, u"B_OK"_s, u"&OK"_s);
    B_Cancela = toolButton(ToolBar1, u"B_Cancela"_s, u"&Cancela"_s);
    auto* strip = new QHBoxLayout(ToolBar1);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->addWidget(B_OK);
    strip->addWidget(B_Cancela);
    strip->addStretch(1);

    Panel1 = named(new QWidget(this), u"Panel1"_s);
    Label1 = named(new QLabel(u"Modo de Pesquisa:"_s, Panel1), u"Label1"_s);
    RadioButton1 = named(new QRadioButton(u"Conteúdo"_s, Panel1), u"RadioButton1"_s);
    RadioButton1->setToolTip(u"Considera o conteúdo do campo para executar a pesquisa"_s);
    RadioButton2 = named(new QRadioButton(u"Iniciado por"_s, Panel1), u"RadioButton2"_s);
    RadioButton2->setToolTip(u"Considera o início do campo para executar a pesquisa"_s);
    RadioButton3 = named(new QRadioButton(u"Finalizado por"_s, Panel1), u"RadioButton3"_s);
    RadioButton3->setToolTip(u"Considera o final do campo para executar a pesquisa"_s);
    RadioButton1->setChecked(true);
    Word_Search = named(new QLineEdit(Panel1), u"Word_Search"_s);
    B_Pesquisa = toolButton(Panel1, u"B_Pesquisa"_s, u"&Pesquisar"_s);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(4, 4, 4, 4);
    auto* modes = new QHBoxLayout;
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch(1);
    auto* search = new QHBoxLayout;
    search->addWidget(Word_Search, 1);
    search->addWidget(B_Pesquisa);
    panel->addLayout(modes);
    panel->addLayout(search);

    // The model reads the Query member, so the query must outlive the model; the destructor
    // detaches the model from the grid.
    DataSource1 = named(new grid::QueryModel(Query, this), u"DataSource1"_s);
    DBGrid1 = named(new grid::DataGrid(this), u"DBGrid1"_s);
    DBGrid1->setQueryModel(DataSource1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    Pesquisar1 = menuCommand(PopupMenu1, u"Pesquisar1"_s, u"&Pesquisar"_s, {QKeySequence(Qt::Key_F3)});
    OK1 = menuCommand(PopupMenu1, u"OK1"_s, u"OK"_s, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = menuCommand(PopupMenu1, u"Cancela1"_s, u"Cancela"_s, {QKeySequence(Qt::Key_Escape)});
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    Pesquisar2 = menuCommand(PopupMenu2, u"Pesquisar2"_s, u"&Localizar"_s,
                             {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the grid offers OK, Cancela and Pesquisar; right-clicking the search panel
    // offers only Localizar.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });

    ui::connectGuarded(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal::B_OKClick);
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::connectGuarded(B_Pesquisa, &QToolButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    ui::connectGuarded(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    ui::connectGuarded(Pesquisar2, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar2Click);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::doubleClicked, this, &TF_PesquisaGlobal::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this, &TF_PesquisaGlobal::DBGrid1TitleClick);

    // Only widgets that exist at this point and can take focus get the filter, so their key
    // presses reach handleKey before the widget itself. Widgets added later are not filtered.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The model is detached first, so the grid holds no pointer to it while the dialog's children
    // are destroyed.
    DBGrid1->setQueryModel(nullptr);
}

dbaccess::Value TF_PesquisaGlobal::Open()
{
    // Runs on every way out of Open (accepted, rejected or by exception), so the query is not left
    // open between uses.
    struct Closing {
        TF_PesquisaGlobal& dialog;
        ~Closing()
        {
            dialog.Query.close();
            dialog.DataSource1->reload();
        }
    } closing{*this};

    if (exec() != QDialog::Accepted)
        return dbaccess::Value();
    // Every field of the current row is copied before the result is read. Results is replaced only
    // when both steps succeed, and a cancelled dialog leaves the previous Results in place.
    std::vector<dbaccess::Value> row;
    for (int i = 0; i < Query.fieldCount(); ++i)
        row.push_back(Query.field(i).value());
    // ResultField is 1-based.
    dbaccess::Value result = Query.field(ResultField - 1).value();
    Results = std::move(row);
    return result;
}

dbaccess::Value TF_PesquisaGlobal::GetResults(int index) const
{
    // The index is 1-based: with three fields, index 3 gives Results[2], while 0 or 4 give an
    // empty Value.
    if (index < 1 || index > static_cast<int>(Results.size()))
        return dbaccess::Value();
    return Results[static_cast<std::size_t>(index - 1)];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Queued so FormShow runs only after the show has been fully handled; the visibility check
    // skips it if the dialog closed before the queued call ran.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                ui::runGuarded([this] { FormShow(); });
        },
        Qt::QueuedConnection);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    // The text is cleared each time, so the first open binds an empty text, giving "%%" or "%",
    // which matches every non-null value. The radio-button choice persists between opens.
    Word_Search->clear();
    // The parameter is bound only in word-search mode; otherwise the query opens with the
    // statement and parameters it already has.
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        bindWordSearch();
    } else {
        Panel1->hide();
    }
    reopen();
}

void TF_PesquisaGlobal::bindWordSearch()
{
    // Contendo is used when RadioButton1 or no button is checked.
    WordSearchMode mode = WordSearchMode::Conteudo;
    if (RadioButton2->isChecked())
        mode = WordSearchMode::IniciadoPor;
    else if (RadioButton3->isChecked())
        mode = WordSearchMode::FinalizadoPor;
    // A bound parameter: the text never becomes part of the statement.
    Query.paramByName("WordSearch").setText(wordSearchPattern(mode, Word_Search->text().toStdString()));
}

void TF_PesquisaGlobal::reopen()
{
    // The query is closed first so a newly bound parameter takes effect. The model is reloaded
    // after each step, so it never shows rows of a closed query, even if open throws.
    Query.close();
    DataSource1->reload();
    Query.open();
    DataSource1->reload();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    bindWordSearch();
    reopen();
}

void TF_PesquisaGlobal::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    // Focus moves to the grid, so a second Return accepts the current row.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    // Goes through the button, so B_OKClick runs by the same guarded connection as a real click.
    B_OK->click();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGrid(DBGrid1, column);
}

void TF_PesquisaGlobal::OrdenaGrid(grid::DataGrid* grid, int column)
{
    WaitCursor wait;
    if (!grid || !grid->queryModel())
        return;
    dbaccess::Query& query = grid->queryModel()->query();
    // The statement text and parameters are saved first so that a failed reopen can be undone.
    const std::vector<std::string> before = query.sql().lines();
    const std::vector<dbaccess::Param> params = query.params();
    const std::string field = grid->queryModel()->gridColumn(column).fieldName.toStdString();

    auto giveBackParams = [&] {
        for (const dbaccess::Param& p : params)
            if (dbaccess::Param* now = query.findParam(p.name()))
                *now = p;
    };
    auto reopenQuery = [&] {
        query.close();
        grid->queryModel()->reload();
        query.open();
        grid->queryModel()->reload();
    };

    // The rewritten statement is stored as a single item holding all its lines.
    query.sql().setLines({orderedStatement(before, field)});
    giveBackParams();
    try {
        reopenQuery();
    } catch (...) {
        // On failure the user sees a message, then the old statement and parameters are put back
        // and reopened before abortSilently.
        ui::showMessage(u"Erro no filtro!"_s, QString(), ui::MessageIcon::Error, ui::Button::Ok, this);
        query.sql().setLines(before);
        giveBackParams();
        reopenQuery();
        ui::abortSilently();
    }
}

bool TF_PesquisaGlobal::handleKey(QObject* target, QKeyEvent* key)
{
    // A key with any modifier except the keypad one is left unhandled; keypad Enter carries
    // KeypadModifier and still counts.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const auto* w = qobject_cast<const QWidget*>(target);
    const bool inGrid = w && (w == DBGrid1 || DBGrid1->isAncestorOf(w));
    const bool inPanel = w && Panel1->isAncestorOf(w);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return in the grid accepts the row; in the search panel it searches and moves focus to
        // the grid.
        if (inGrid)
            OK1->trigger();
        else if (inPanel)
            Pesquisar2->trigger();
        return inGrid || inPanel;
    case Qt::Key_F3:
        // F3 counts only in the grid. With word search off, Pesquisar1 is disabled and trigger
        // does nothing, but the key is still consumed.
        if (inGrid)
            Pesquisar1->trigger();
        return inGrid;
    case Qt::Key_Escape:
        // Esc is consumed wherever it arrives, which also stops QDialog from rejecting on Esc;
        // only in the grid does it become Cancela.
        if (inGrid)
            Cancela1->trigger();
        // Esc elsewhere does nothing: the command belongs to the grid.
        return true;
    default:
        return false;
    }
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event)
{
    // A true result stops the key at the filter, so the child widget never sees it.
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal::keyPressEvent(QKeyEvent* event)
{
    // With the dialog itself as target, neither grid nor panel matches, so only Esc is consumed
    // here and other keys fall back to QDialog.
    if (!handleKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace lookup
