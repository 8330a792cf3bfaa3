#pragma once
// The keyboard preview of the suite's windows: every character key typed in a
// window reaches the window's key-press handler before the focused control.
// The standard handler is the Enter rule:
//   - in a data grid (an item view, or an editor open in one) the current
//     column moves one to the right, wrapping to the first; the grid still
//     gets the key;
//   - in a multi-line text box the key is left alone and breaks the line;
//   - anywhere else the key is swallowed and the focus moves on, as Tab would.

#include <QChar>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace forms {

// Installs the preview for window: for each key press whose target is the
// focused control of window, handler gets the character (Enter is '\r') and
// may clear it (null) to swallow the key. Owned by window.
class KeyPreview : public QObject {
public:
    using Handler = std::function<void(QChar& key)>;
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler handler_;
};

// The Enter rule for the control that has the focus in window; focusNext
// moves the focus to the next control in tab order.
void applyEnterRule(QWidget* window, QChar& key, const std::function<void()>& focusNext);

// Moves the current column of a grid one to the right, wrapping to the first
// (hidden columns of a table view are skipped).
void moveToNextColumn(QAbstractItemView& grid);

} // namespace forms
