/*
 * Base window with a fixed single border, white window text and a tool bar strip along its top.
 * buildToolbarStrip makes the strip, and named members alias its parts. The window centres itself
 * on its screen's available area on its first programmatic show only.
 */
#include "forms/TF_Global_Form5.h"

#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Single fixed border: title, system menu, minimise and close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    formLayout_ = new QVBoxLayout(this);
    formLayout_->setContentsMargins(0, 0, 0, 0);
    formLayout_->setSpacing(0);
    // The strip is kept in strip_; the members below are plain copies of its pointers.
    strip_ = buildToolbarStrip(this, formLayout_);
    formLayout_->setAlignment(strip_.Panel_ToolBar, Qt::AlignTop);
    Panel_ToolBar = strip_.Panel_ToolBar;
    Panel_TopToolBar = strip_.Panel_TopToolBar;
    ToolBar1 = strip_.ToolBar1;
    Bevel_Panel = strip_.Bevel_Panel;
    Panel_Separator_1 = strip_.Panel_Separator_1;

    // Client area 398 x 210 px.
    setFixedSize(398, 210);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, come from the platform. They are
    // skipped, so they neither move the window nor use up the one centring.
    if (centred_ || event->spontaneous())
        return;
    centred_ = true;
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace forms
