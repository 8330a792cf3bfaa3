#include "forms/ToolbarStrip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

namespace {

// Sizes in px, as the suite's windows have them: a 37 px strip of a 5 px
// spacer, a 30 px tool bar with 26 px buttons and a 3 px bevel. The buttons
// grow where a 16 px picture and the caption's line need more (measured).
constexpr int kSpacerHeight = 5;
constexpr int kDesignedButtonHeight = 26;
constexpr int kToolBarMargin = 2;  // above and below the buttons
constexpr int kBevelHeight = 3;
constexpr int kBevelOverlap = 1;   // the bevel's first row lies on the tool bar's last
constexpr int kButtonWidth = 65;
constexpr int kDividerWidth = 8;

QFont buttonFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

int buttonHeight()
{
    static const int height = [] {
        QToolButton probe;
        probe.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        probe.setAutoRaise(true);
        probe.setFont(buttonFont());
        probe.setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
        probe.setIcon(QIcon(QPixmap(kToolbarIconSize, kToolbarIconSize)));
        probe.setText(QStringLiteral("&Visualiza"));
        return speedButtonHeight(probe);
    }();
    return height;
}

int toolBarHeight()
{
    return buttonHeight() + 2 * kToolBarMargin;
}

void makeWhite(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The panel lays its three parts out itself: spacer and tool bar from the
// top, the bevel on the bottom edge (it may overlap the tool bar's last
// pixel row, which is white).
class ToolbarPanel : public QFrame {
public:
    using QFrame::QFrame;
    QWidget* spacer = nullptr;
    QWidget* toolBar = nullptr;
    QWidget* bevel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        const int w = width();
        spacer->setGeometry(0, 0, w, kSpacerHeight);
        toolBar->setGeometry(0, kSpacerHeight, w, toolBarHeight());
        bevel->setGeometry(0, height() - kBevelHeight, w, kBevelHeight);
    }
};

// A bevel drawn as a lowered bottom line.
class BottomLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int y = height() - 2;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, y, width() - 1, y);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, y + 1, width() - 1, y + 1);
    }
};

void drawGlyph(QPainter& p, Glyph glyph, const QColor& ink)
{
    // Drawn on a 16 x 16 grid.
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.5);
    p.setPen(pen);
    switch (glyph) {
    case Glyph::Exit:
        p.drawRect(QRectF(2.5, 2.5, 7, 11));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11, 5), QPointF(14, 8));
        p.drawLine(QPointF(11, 11), QPointF(14, 8));
        break;
    case Glyph::Search:
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case Glyph::Details:
        for (int y : {4, 8, 12}) {
            p.drawPoint(QPointF(3, y));
            p.drawLine(QPointF(6, y), QPointF(14, y));
        }
        break;
    case Glyph::Print:
        p.drawRect(QRectF(4.5, 1.5, 7, 4));
        p.drawRect(QRectF(1.5, 5.5, 13, 6));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case Glyph::Chart:
        p.setBrush(ink);
        p.drawRect(QRectF(2, 9, 3, 5));
        p.drawRect(QRectF(7, 5, 3, 9));
        p.drawRect(QRectF(12, 2, 2, 12));
        break;
    case Glyph::View:
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.drawLine(QPointF(5, 14), QPointF(11, 14));
        break;
    case Glyph::Send: {
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        QPainterPath flap;
        flap.moveTo(1.5, 3.5);
        flap.lineTo(8, 9);
        flap.lineTo(14.5, 3.5);
        p.drawPath(flap);
        break;
    }
    case Glyph::Export:
        p.drawRect(QRectF(2.5, 1.5, 9, 13));
        p.drawLine(QPointF(7, 8), QPointF(15, 8));
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
        break;
    }
}

QPixmap glyphPixmap(Glyph glyph, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawGlyph(p, glyph, ink);
    return pixmap;
}

} // namespace

int speedButtonHeight(const QWidget& button)
{
    return std::max(kDesignedButtonHeight, button.sizeHint().height());
}

void showFocusFrames(QWidget& window)
{
    // Styles draw focus frames only once the keyboard moved the focus in a
    // window; the focused field must be seen from the start.
    window.setAttribute(Qt::WA_KeyboardFocusChange, true);
}

void ToolbarStrip::addButton(QWidget* button) const
{
    auto* layout = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // The last item is the stretch that keeps the buttons to the left.
    layout->insertWidget(layout->count() - 1, button);
}

ToolbarStrip buildToolbarStrip(QWidget* window, QVBoxLayout* windowLayout)
{
    ToolbarStrip strip;
    auto* panel = new ToolbarPanel(window);
    panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    panel->setFixedHeight(kSpacerHeight + toolBarHeight() + kBevelHeight - kBevelOverlap);
    panel->setFrameShape(QFrame::NoFrame);
    makeWhite(panel);

    auto* spacer = new QFrame(panel);
    spacer->setObjectName(QStringLiteral("Panel_TopToolBar"));
    spacer->setFrameShape(QFrame::NoFrame);
    makeWhite(spacer);

    auto* toolBar = new QFrame(panel);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFrameShape(QFrame::NoFrame);
    makeWhite(toolBar);
    auto* buttons = new QHBoxLayout(toolBar);
    // Buttons 26 px high, centred in the 30 px bar; no gaps between them.
    buttons->setContentsMargins(0, kToolBarMargin, 0, kToolBarMargin);
    buttons->setSpacing(0);

    auto* separator = new QFrame(toolBar);
    separator->setObjectName(QStringLiteral("Panel_Separator_1"));
    separator->setFrameShape(QFrame::NoFrame);
    separator->setFixedSize(1, buttonHeight());
    makeWhite(separator);
    buttons->addWidget(separator);
    buttons->addStretch(1);

    auto* bevel = new BottomLine(panel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));

    panel->spacer = spacer;
    panel->toolBar = toolBar;
    panel->bevel = bevel;
    bevel->raise();

    windowLayout->insertWidget(0, panel);

    strip.Panel_ToolBar = panel;
    strip.Panel_TopToolBar = spacer;
    strip.ToolBar1 = toolBar;
    strip.Bevel_Panel = bevel;
    strip.Panel_Separator_1 = separator;
    return strip;
}

QIcon toolbarIcon(Glyph glyph)
{
    QIcon icon;
    icon.addPixmap(glyphPixmap(glyph, QColor(0x00, 0x00, 0x80)), QIcon::Normal);
    icon.addPixmap(glyphPixmap(glyph, QColor(0x80, 0x80, 0x80)), QIcon::Disabled);
    return icon;
}

QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& hint, Glyph glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(kButtonWidth, buttonHeight());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(toolbarIcon(glyph));
    button->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    button->setFont(buttonFont());
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(p);
    return button;
}

QFrame* makeDivider(QWidget* parent, const QString& objectName)
{
    auto* divider = new QFrame(parent);
    divider->setObjectName(objectName);
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedSize(kDividerWidth, buttonHeight());
    return divider;
}

} // namespace forms
