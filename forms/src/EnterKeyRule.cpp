#include "forms/EnterKeyRule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace forms {

namespace {

// The character a key press types, as a window's key-press handler sees it;
// null for keys that type none (arrows, function keys, Alt combinations).
QChar characterOf(const QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier)
        return {};
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter types a line feed, not Enter.
        return (event->modifiers() & Qt::ControlModifier) ? QChar(u'\n') : QChar(u'\r');
    case Qt::Key_Backspace: return QChar(u'\b');
    case Qt::Key_Delete: return {};
    default: break;
    }
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

// The grid that the focused control belongs to: the view itself, or the view
// in whose viewport an editor is open.
QAbstractItemView* gridOf(QWidget* focused, QWidget* window)
{
    for (QWidget* w = focused; w && w != window; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    return qobject_cast<QAbstractItemView*>(window);
}

bool isMultiLine(QWidget* focused, QWidget* window)
{
    for (QWidget* w = focused; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return true;
        if (qobject_cast<QAbstractItemView*>(w))
            return false;  // an editor of a grid: the grid's rule
    }
    return false;
}

} // namespace

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    // Key events go to the focused control first; only an application-wide
    // filter sees them before it does.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // Only the first delivery, to the focused control: an ignored key then
    // travels up to the parents, and those deliveries are not new keys.
    if (target != QApplication::focusWidget())
        return false;
    if (target != window_ && !window_->isAncestorOf(target))
        return false;
    QChar key = characterOf(static_cast<QKeyEvent*>(event));
    if (key.isNull())
        return false;
    handler_(key);
    return key.isNull();
}

void moveToNextColumn(QAbstractItemView& grid)
{
    QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    const QModelIndex current = grid.currentIndex();
    const QModelIndex parent = current.parent();
    const int columns = model->columnCount(parent);
    if (columns <= 0 || model->rowCount(parent) <= 0)
        return;
    const int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    const auto* table = qobject_cast<const QTableView*>(&grid);
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!table || !table->isColumnHidden(column))
            break;
    }
    grid.setCurrentIndex(model->index(row, column, parent));
}

void applyEnterRule(QWidget* window, QChar& key, const std::function<void()>& focusNext)
{
    if (key != QChar(u'\r'))
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && isMultiLine(focused, window))
        return;
    if (focused) {
        if (QAbstractItemView* grid = gridOf(focused, window)) {
            moveToNextColumn(*grid);
            return;  // the grid sees the key as well
        }
    }
    key = QChar();
    focusNext();
}

} // namespace forms
