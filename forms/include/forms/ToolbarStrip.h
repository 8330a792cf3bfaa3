#pragma once
// The standard toolbar strip of the suite's windows, shared by the base
// windows and the print window base: a white panel 37 px high at the top of
// the window holding a 5 px spacer, the 30 px tool bar whose buttons are 26 px
// high, and a 3 px bevel drawn as a bottom line that separates the strip from
// the window's body.

#include <QFrame>
#include <QIcon>
#include <QString>

class QBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace forms {

struct ToolbarStrip {
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    // Puts a button (or divider) at the right end of the tool bar's buttons.
    void addButton(QWidget* button) const;
};

// Builds the strip as the first item of windowLayout (a layout of window).
ToolbarStrip buildToolbarStrip(QWidget* window, QVBoxLayout* windowLayout);

// The size of every toolbar picture, in px: the strip's buttons and the
// preview's alike.
inline constexpr int kToolbarIconSize = 16;

// The focused control shows its focus frame from the window's first showing,
// not only once the keyboard has been used.
void showFocusFrames(QWidget& window);

// The height of a strip button: its picture over one line of its caption in
// the font the button draws with, and never less than the designed 26 px.
int speedButtonHeight(const QWidget& button);

// The glyphs of the standard buttons.
enum class Glyph { Exit, Search, Details, Print, Chart, View, Send, Export };

// A two-state picture (enabled, and greyed when disabled).
QIcon toolbarIcon(Glyph glyph);

// A flat speed button of the strip: 65 x 26 px, bold navy caption under its
// picture, the hint as tooltip, never taking the focus (so that clicking it
// leaves the edit in progress where it is). The letter after "&" in the
// caption is its Alt accelerator.
QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& hint, Glyph glyph);

// The divider between groups of buttons (8 px wide).
QFrame* makeDivider(QWidget* parent, const QString& objectName);

} // namespace forms
