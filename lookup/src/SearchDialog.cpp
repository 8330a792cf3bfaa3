/*
 * Builds the parts every search-and-pick dialog shares: the white toolbar, the search panel, the
 * model and grid over Query, and the two context menus whose commands the keys reach through one
 * key filter. A search copies the statement's items, has putCondition place the panel's condition
 * between the markers, and sets the result back. The subclass reopens the query, which runs
 * QueryAfterOpen. automaticPick then confirms a lone row or stops on several. A subclass must call
 * installKeyCommands after creating its own controls, and FormShow runs queued after each showing.
 */
#include "lookup/SearchDialog.h"

#include "ui/Guard.h"
#include "ui/SilentAbort.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace lookup {

namespace {

// Returns the same pointer it was given, so creating and naming an object fit in one expression.
template <class T>
T* named(T* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

QAction* menuCommand(QMenu* menu, const QString& name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* a = named(new QAction(text, menu), name);
    // The keys are shown in the menu; the dialog's key filter runs them, so
    // that they work the same whichever window the platform deems active.
    a->setShortcuts(keys);
    // With the menu as the action's parent, Qt fires these keys only while the menu has the focus;
    // in the dialog, handleKey triggers the actions itself.
    a->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(a);
    return a;
}

// Both the main Return key and the keypad Enter key count as Enter.
const QList<QKeySequence> kEnter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};

} // namespace

SearchDialog::SearchDialog(QWidget* parent, const QString& gridName, const std::vector<std::string>& operators)
    : QDialog(parent)
{
    setWindowTitle(u"Pesquisa "_s);
    setModal(true);

    ToolBar1 = named(new QFrame(this), u"ToolBar1"_s);
    ToolBar1->setAutoFillBackground(true);
    {
        QPalette p = ToolBar1->palette();
        p.setColor(QPalette::Window, Qt::white);
        ToolBar1->setPalette(p);
    }
    auto* strip = new QHBoxLayout(ToolBar1);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(2);
    // The stretch goes in first and addToolButton inserts before the last item, so buttons line up
    // on the left in creation order: B_OK at 0 (count 1), then B_Cancela at 1 (count 2).
    strip->addStretch(1);
    B_OK = addToolButton(u"B_OK"_s, u"&OK"_s);
    B_Cancela = addToolButton(u"B_Cancela"_s, u"&Cancela"_s);

    Panel1 = named(new QWidget(this), u"Panel1"_s);
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    // ComboBox2 keeps the given list's order, so a 1-based DefaultOperator counts in that list.
    for (const std::string& op : operators)
        ComboBox2->addItem(QString::fromStdString(op));
    Word_Search = named(new QLineEdit(this), u"Word_Search"_s);
    RadioMaiuscula = named(new QRadioButton(u"&Maiúsculas"_s, this), u"RadioMaiuscula"_s);
    RadioMinuscula = named(new QRadioButton(u"Mi&núsculas"_s, this), u"RadioMinuscula"_s);
    RadioIdentico = named(new QRadioButton(u"&Idêntico"_s, this), u"RadioIdentico"_s);
    // Until the user changes it, caseOption returns Maiusculas.
    RadioMaiuscula->setChecked(true);

    DataSource1 = named(new grid::QueryModel(Query, this), u"DataSource1"_s);
    grid_ = named(new grid::DataGrid(this), gridName);
    grid_->setQueryModel(DataSource1);

    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    Pesquisar1 = menuCommand(PopupMenu1, u"Pesquisar1"_s, u"&Localizar"_s, {QKeySequence(Qt::Key_F3)});
    OK1 = menuCommand(PopupMenu1, u"OK1"_s, u"OK"_s, kEnter);
    Cancela1 = menuCommand(PopupMenu1, u"Cancela1"_s, u"Cancela"_s, {QKeySequence(Qt::Key_Escape)});
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    Localizar1 = menuCommand(PopupMenu2, u"Localizar1"_s, u"Localizar"_s, kEnter);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports its point in viewport coordinates, so the menu is placed by mapping from
    // the viewport, not from the grid.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(grid_->viewport()->mapToGlobal(at)); });

    ui::connectGuarded(B_OK, &QToolButton::clicked, this, &SearchDialog::B_OKClick);
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, &SearchDialog::B_CancelaClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, &SearchDialog::OK1Click);
    ui::connectGuarded(Cancela1, &QAction::triggered, this, &SearchDialog::Cancela1Click);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, &SearchDialog::Localizar1Click);
    // F3 and the menu run the search through the virtual runSearch, so each dialog supplies its
    // own search.
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { runSearch(); });
}

SearchDialog::~SearchDialog()
{
    // The model reads the query: let it go before the query does.
    grid_->setQueryModel(nullptr);
}

QToolButton* SearchDialog::addToolButton(const QString& name, const QString& text, const QString& hint)
{
    auto* b = named(new QToolButton(ToolBar1), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Toolbar buttons never take the focus: Enter keeps its meaning where the user is.
    b->setFocusPolicy(Qt::NoFocus);
    // Relies on ToolBar1's layout being the QHBoxLayout the constructor made, so buttons can be
    // added only after it.
    auto* strip = static_cast<QHBoxLayout*>(ToolBar1->layout());
    strip->insertWidget(strip->count() - 1, b);
    return b;
}

std::string SearchDialog::Predicado(std::string_view operador, std::string_view valor) const
{
    return lookup::Predicado(operador, valor);
}

CaseOption SearchDialog::caseOption() const
{
    if (RadioMinuscula->isChecked())
        return CaseOption::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseOption::Identico;
    // Also the result when neither of the other two options is checked.
    return CaseOption::Maiusculas;
}

void SearchDialog::B_OKClick()
{
    accept();
}

void SearchDialog::B_CancelaClick()
{
    reject();
}

void SearchDialog::OK1Click()
{
    // Clicking the button sends menu and key confirmations through every handler connected to
    // B_OK's clicked signal.
    B_OK->click();
}

void SearchDialog::Cancela1Click()
{
    B_Cancela->click();
}

void SearchDialog::Localizar1Click()
{
    runSearch();
    // Not reached when the search ended silently on two or more rows.
    grid_->setFocus();
}

void SearchDialog::setStatement(std::vector<std::string> items)
{
    Query.sql().setLines(std::move(items));
    // Reloading the model makes the grid let go of rows that belong to the previous statement.
    DataSource1->reload();
}

void SearchDialog::openQuery()
{
    try {
        Query.open();
    } catch (...) {
        // On failure the grid is reloaded so it shows nothing before the error continues up.
        DataSource1->reload();
        throw;
    }
    DataSource1->reload();
    // Runs only after a successful open.
    QueryAfterOpen();
}

void SearchDialog::closeQuery()
{
    Query.close();
    DataSource1->reload();
}

std::string SearchDialog::searchCondition() const
{
    return conditionItem(ComboBox1->currentText().toStdString(), caseOption(), ComboBox2->currentText().toStdString(),
                         Word_Search->text().toStdString());
}

void SearchDialog::applySearchCondition()
{
    // putCondition works on a copy, so when it throws for a missing marker Query's statement is
    // left as it was.
    std::vector<std::string> items = Query.sql().lines();
    putCondition(items, searchCondition());
    setStatement(std::move(items));
}

void SearchDialog::automaticPick()
{
    // An inactive query counts as no rows, so nothing is picked.
    const int rows = Query.isActive() ? Query.recordCount() : 0;
    if (rows == 0)
        return;
    Query.first();
    grid_->syncFromQuery();
    // With 3 rows: go to the first, sync the grid, then abort, so the click below runs only for
    // exactly one row.
    if (rows >= 2)
        ui::abortSilently();
    B_OK->click();
}

bool SearchDialog::inSearchContext(const QWidget* widget) const
{
    return widget == Word_Search;
}

void SearchDialog::installKeyCommands()
{
    // Only controls that can take the focus get the filter; the NoFocus toolbar buttons are
    // skipped, and controls created afterwards are not covered.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the modal loop has started, so that a pick made at once can close the dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Skips FormShow when the dialog was closed before the queued call ran.
            if (isVisible())
                ui::runGuarded([this] { FormShow(); });
        },
        Qt::QueuedConnection);
}

bool SearchDialog::handleKey(QObject* target, QKeyEvent* key)
{
    // Any modifier other than the keypad's leaves the key to the widget, so Ctrl+Enter or Shift+F3
    // is not taken here.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto* w = qobject_cast<const QWidget*>(target);
        (w && inSearchContext(w) ? Localizar1 : OK1)->trigger();
        return true;
    }
    case Qt::Key_F3:
        Pesquisar1->trigger();
        return true;
    case Qt::Key_Escape:
        Cancela1->trigger();
        return true;
    default:
        return false;
    }
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a handled key from reaching the watched control.
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself use the dialog as target, which the base inSearchContext
    // never counts as search context, so Enter confirms.
    if (!handleKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace lookup
