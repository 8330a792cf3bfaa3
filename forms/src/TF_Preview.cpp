/*
 * Shows a report's pages in a window with a paging group, a zoom list, a status line and a context
 * menu whose shortcuts work anywhere in the window. The page box holds the keyboard. Its event
 * filter turns Page Up/Down, the arrows, Home and End into scrolling and paging of the viewer, and
 * Enter into a jump to the typed page. Pages are not produced until the page box is first entered
 * after a show, through whichever of the focus event or a queued call comes first. Production runs
 * once per show under a progress display. The viewer's page and status signals feed back into the
 * page box and the status line.
 */
#include "forms/TF_Preview.h"

#include "forms/ModalLoop.h"
#include "forms/NumEdit.h"
#include "forms/PreviewPanels.h"
#include "forms/ProgressDisplay.h"
#include "forms/ToolbarStrip.h"
#include "report/PageViewer.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace forms {

// A QPointer, so it becomes null by itself when the window is destroyed.
QPointer<TF_Preview> F_Preview;

namespace {

// Sizes in px, as the window is laid out.
constexpr int kToolBarHeight = 55;
constexpr int kStatusHeight = 15;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 50;
constexpr int kPagingButton = 25;
constexpr int kPageMargin = 30;
// Page Up and Page Down scroll by this many line steps before turning the page.
constexpr int kPageKeySteps = 10;

// Colour of the arrow pictures and the group captions.
const QColor kNavy(0x00, 0x00, 0x80);

// The tool bar: a line along its bottom edge separates it from the pages.
class LinedToolBar : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // One dark and one light line across the two bottom pixel rows give an etched edge under the
    // buttons.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, height() - 2, width() - 1, height() - 2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

enum class Arrow { First, Prior, Next, Last };

// The paging buttons' pictures: a triangle, with a bar for first and last.
QIcon arrowIcon(Arrow arrow)
{
    // Drawn at 16 x 16 on a transparent ground. Left triangles point to x 5, right ones to x 11;
    // First adds a bar at x 2.5 to 4.5, Last one at x 11.5 to 13.5.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    const bool left = arrow == Arrow::First || arrow == Arrow::Prior;
    QPolygonF triangle;
    if (left)
        triangle << QPointF(12, 3) << QPointF(12, 13) << QPointF(5, 8);
    else
        triangle << QPointF(4, 3) << QPointF(4, 13) << QPointF(11, 8);
    p.drawPolygon(triangle);
    if (arrow == Arrow::First)
        p.drawRect(QRectF(2.5, 3, 2, 10));
    if (arrow == Arrow::Last)
        p.drawRect(QRectF(11.5, 3, 2, 10));
    p.end();
    return QIcon(pixmap);
}

QToolButton* pagingButton(QWidget* parent, const char* name, const QString& hint, Arrow arrow,
                          int x)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // Clicking a paging button leaves the focus in the page box, which does the keyboard paging.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(arrowIcon(arrow));
    // Fixed place on the row under the group caption, 25 px square.
    b->setGeometry(x, 20, kPagingButton, kPagingButton);
    return b;
}

QLabel* groupLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kNavy);
    l->setPalette(p);
    l->move(5, 3);
    return l;
}

QFrame* sunkenPanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

QAction* menuItem(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(shortcut);
    // The window-wide context lets a shortcut fire from any child of the window.
    a->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(a);
    // The window carries the item too, so that its shortcut works while the menu is closed.
    window->addAction(a);
    return a;
}

QAction* separator(QWidget* window, QMenu* menu, const char* name)
{
    // Separators are not added to the window, since they carry no shortcut.
    auto* a = new QAction(window);
    a->setObjectName(QString::fromLatin1(name));
    a->setSeparator(true);
    menu->addAction(a);
    return a;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Tool bar: Sair, Imprime, a divider, then the paging and zoom groups.
    ToolBar1 = new LinedToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight);
    B_Sair = makeSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                             QStringLiteral("Fechar a janela"), Glyph::Exit);
    B_Imprime = makeSpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir o relatório"), Glyph::Print);
    for (QToolButton* b : {B_Sair, B_Imprime}) {
        b->setFixedSize(kButtonWidth, kButtonHeight);
        b->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    }
    B_Sair->move(0, 2);
    B_Imprime->move(65, 2);
    ToolButton7 = makeDivider(ToolBar1, QStringLiteral("ToolButton7"));
    ToolButton7->setFixedHeight(kButtonHeight);
    ToolButton7->move(130, 2);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(138, 2, 543, 50);

    Panel2 = sunkenPanel(Panel4, "Panel2", QRect(0, 0, 155, 49));
    Label2 = groupLabel(Panel2, "Label2", QStringLiteral("Paginação"));
    // The paging row runs at x 7, 34, then the page box from 61 to 95, then 98 and 125: 25 px
    // buttons with 2 px gaps.
    SpeedButton3 = pagingButton(Panel2, "SpeedButton3", QStringLiteral("Primeira página"),
                                Arrow::First, 7);
    SpeedButton4 = pagingButton(Panel2, "SpeedButton4", QStringLiteral("Página anterior"),
                                Arrow::Prior, 34);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 21, 34, 24);
    // Whole page numbers only, starting at page 1.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setAlignment(Qt::AlignCenter);
    QFont pageFont(QStringLiteral("MS Sans Serif"));
    pageFont.setPointSize(10);
    pageFont.setBold(true);
    NumEdit1->setFont(pageFont);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setValue(1);
    SpeedButton5 = pagingButton(Panel2, "SpeedButton5", QStringLiteral("Próxima página"),
                                Arrow::Next, 98);
    SpeedButton6 = pagingButton(Panel2, "SpeedButton6", QStringLiteral("Última página"),
                                Arrow::Last, 125);

    Panel3 = sunkenPanel(Panel4, "Panel3", QRect(158, 0, 138, 49));
    Label3 = groupLabel(Panel3, "Label3", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"),
                               QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    AdrockComboBox1->setGeometry(7, 20, 124, 22);
    // Must come after the items and the designed width are set, because it measures both.
    fitZoomList();
    layout->addWidget(ToolBar1);

    // The pages.
    ppViewer1 = new report::PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setFocusPolicy(Qt::NoFocus);  // the page box pages with the keyboard
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setPageMargin(kPageMargin);
    ppViewer1->setZoomSetting(report::PageViewer::ZoomSetting::PageWidth);
    // Offers pages 1 to the document's page count; the third argument is not used.
    ppViewer1->setPrintDialog([this](QPrinter& printer, int pageCount, int) {
        ui::PrintRequest request;
        request.printer = &printer;
        request.minPage = 1;
        request.maxPage = pageCount;
        request.parent = this;
        return ui::dialogs().print(request);
    });
    Label1 = new QLabel(QStringLiteral("Label1"), ppViewer1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    // Placed after fitZoomList, so the x passed in allows for a widened zoom group. Unwidened it
    // is 158 + 138 - 1 + 4 = 299.
    Panels = new PreviewPanels(this, ppViewer1, Panel4, Panel3->geometry().right() + 4);
    layout->addWidget(Panels->area(), 1);

    // The status line.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kStatusHeight);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont(QStringLiteral("MS Sans Serif"));
    statusFont.setPointSize(8);
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    QPalette sp = L_Status->palette();
    sp.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(sp);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem(this, PopupMenu1, "Imprime1", QStringLiteral("Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = separator(this, PopupMenu1, "N1");
    Irparapgina1 = menuItem(this, PopupMenu1, "Irparapgina1", QStringLiteral("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(this, PopupMenu1, "Zoom1", QStringLiteral("Zoom"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = separator(this, PopupMenu1, "N3");
    // Escape works as Sair while the window has the focus.
    Sair1 = menuItem(this, PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    // The page box is the first control to take the focus; the zoom list the other.
    setTabOrder(NumEdit1, AdrockComboBox1);
    NumEdit1->setFocus(Qt::OtherFocusReason);

    // The page box's enter and exit run the preview's production and jump; the destructor clears
    // them.
    NumEdit1->OnEnter = [this](TNumEdit&) { NumEdit1Enter(); };
    NumEdit1->OnExit = [this](TNumEdit&) { NumEdit1Exit(); };
    // The filter sees the page box's focus, shortcut and key events before the box does.
    NumEdit1->installEventFilter(this);
    connect(ppViewer1, &report::PageViewer::pageChanged, this,
            ui::guarded([this] { ppViewer1PageChange(); }));
    connect(ppViewer1, &report::PageViewer::statusChanged, this,
            ui::guarded([this] { ppViewer1StatusChange(); }));
    ui::connectGuarded(AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TF_Preview::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TF_Preview::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TF_Preview::SpeedButton5Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TF_Preview::SpeedButton6Click);
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    ui::connectGuarded(Imprime1, &QAction::triggered, this, &TF_Preview::Imprime1Click);
    ui::connectGuarded(Irparapgina1, &QAction::triggered, this, &TF_Preview::Irparapgina1Click);
    ui::connectGuarded(Zoom1, &QAction::triggered, this, &TF_Preview::Zoom1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Preview::Sair1Click);

    // Client area when restored; the window opens maximised.
    resize(979, 692);
}

TF_Preview::~TF_Preview()
{
    // The page box must not run its exit handler against a viewer being torn down.
    NumEdit1->OnEnter = nullptr;
    NumEdit1->OnExit = nullptr;
    NumEdit1->removeEventFilter(this);
}

// needed is the largest of the style's size hint and the combo size computed for each item's text.
// For example, designed 124 and needed 140 give grow 16: the list becomes 140, Panel3 154 and
// Panel4 559 wide.
void TF_Preview::fitZoomList()
{
    // The list is as wide as its longest item needs in the font it is drawn
    // with ("Largura da Página"), never narrower than designed; its group
    // widens with it.
    const int designed = AdrockComboBox1->width();
    QStyleOptionComboBox option;
    option.initFrom(AdrockComboBox1);
    option.editable = false;
    const QFontMetrics metrics(AdrockComboBox1->font());
    int needed = AdrockComboBox1->sizeHint().width();
    for (int i = 0; i < AdrockComboBox1->count(); ++i) {
        const QSize text(metrics.horizontalAdvance(AdrockComboBox1->itemText(i)), metrics.height());
        needed = std::max(needed, AdrockComboBox1->style()
                                      ->sizeFromContents(QStyle::CT_ComboBox, &option, text, AdrockComboBox1)
                                      .width());
    }
    if (needed <= designed)
        return;
    const int grow = needed - designed;
    AdrockComboBox1->resize(needed, AdrockComboBox1->height());
    Panel3->resize(Panel3->width() + grow, Panel3->height());
    Panel4->resize(Panel4->width() + grow, Panel4->height());
}

// Only binds; nothing is produced until the page box is entered after the window shows.
void TF_Preview::bind(report::Report& report)
{
    ppViewer1->setReport(&report);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Execute waits in a modal loop; Open below returns at once.
void TF_Preview::Execute(report::Report& report)
{
    bind(report);
    showModal(*this);
}

void TF_Preview::Open(report::Report& report)
{
    bind(report);
    show();
}

// Each programmatic show resets the entry state: FormShow clears Executed, and both pending flags
// are set. The next entry into the page box therefore produces the pages again. Centring happens
// only on the first show.
void TF_Preview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!centred_) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    ui::runGuarded([this] { FormShow(); });
    showFocusFrames(*this);
    firstEnterPending_ = true;
    firstFocusPending_ = true;
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // Where the platform never makes the window active, the page box is
    // entered all the same once the window is up.
    QTimer::singleShot(0, this, [this] { enterPageBoxAfterShow(); });
}

// Runs after the show has been processed. If the FocusIn path has already entered the box,
// firstEnterPending_ is false and nothing is produced twice.
void TF_Preview::enterPageBoxAfterShow()
{
    if (!firstEnterPending_ || !isVisible())
        return;
    ui::runGuarded([this] { NumEdit1Enter(); });
    if (NumEdit1->hasFocus())
        NumEdit1->selectAll();
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the page box is filtered; other watched objects get the default handling.
    if (watched != NumEdit1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus reaches the page box as the window becomes active, which
        // the box takes for a return to the window, not an entry: the entry
        // is made here, and the page number selected as an entry selects it.
        if (firstFocusPending_ &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
            firstFocusPending_ = false;
            if (firstEnterPending_)
                ui::runGuarded([this] { NumEdit1Enter(); });
            NumEdit1->selectAll();
        }
        break;
    case QEvent::ShortcutOverride: {
        // The menu's shortcuts come before the edit's own keys (Ctrl+Z is not undo here).
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true with the event ignored keeps the edit from claiming the key, so the
        // matching action's shortcut fires instead.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1})
            if (a->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key goes on to the page box afterwards: it is not swallowed.
        ui::runGuarded([&] { NumEdit1KeyDown(key->key(), key->modifiers()); });
        break;
    }
    default: break;
    }
    return false;
}

void TF_Preview::FormShow()
{
    // The next entry into the page box produces the pages again.
    Executed = false;
    // Resets the list to its first item without running AdrockComboBox1Change.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter()
{
    firstEnterPending_ = false;
    if (Executed)
        return;
    // Blocks under the progress display; a cancel closes this window and aborts before Executed is
    // set.
    producePreview(*this, *ppViewer1);
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    // The box's value in the general number format, read back as a whole number.
    const QString text = QString::number(NumEdit1->value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    ppViewer1->gotoPage(page);
}

void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // Only these four modifiers count. Ctrl alone pages, while Ctrl+Shift+End just scrolls to the
    // bottom.
    const Qt::KeyboardModifiers held =
        shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = held == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        if (v->value() != 0) {
            // One press moves ten line steps: at 300 with a step of 20 it goes to 100. The scroll
            // bar keeps the value within its range.
            v->setValue(v->value() - kPageKeySteps * v->singleStep());
        } else if (ppViewer1->currentPage() > 1) {
            // At the top of the first page there is no page above to show the bottom of.
            ppViewer1->priorPage();
            // Turning back lands at the bottom of the page above, so reading continues upwards.
            v->setValue(v->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (v->value() < v->maximum()) {
            v->setValue(v->value() + kPageKeySteps * v->singleStep());
        } else if (ppViewer1->currentPage() < ppViewer1->pageCount()) {
            // At the bottom of the last page the view stays where it is.
            ppViewer1->nextPage();
            // Turning forward lands at the top of the next page.
            v->setValue(0);
        }
        break;
    case Qt::Key_End:
        if (ctrl)
            ppViewer1->lastPage();
        else
            v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        if (ctrl)
            ppViewer1->firstPage();
        else
            v->setValue(0);
        break;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
    default: break;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    // Keeps the page box on the page the viewer shows, whichever control moved it.
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(statusText());
}

// With status "S" and message "M" the result is "S - M". With an empty status it is "M". While the
// viewer is busy, or with no document or no message, it is just "S".
QString TF_Preview::statusText() const
{
    // A report that found nothing says so beside the page position.
    const report::Document* document = ppViewer1->document();
    const QString status = ppViewer1->statusText();
    if (!document || document->noDataMessage.isEmpty() || ppViewer1->isBusy())
        return status;
    return status.isEmpty() ? document->noDataMessage : status + QStringLiteral(" - ") + document->noDataMessage;
}

void TF_Preview::AdrockComboBox1Change()
{
    using Zoom = report::PageViewer::ZoomSetting;
    const QString item = AdrockComboBox1->currentText();
    // Chosen by item text. "Tamanho Normal" and "100%" both mean 100 percent, and an unmatched
    // text changes no zoom.
    if (item == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    else if (item == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomSetting(Zoom::WholePage);
    else if (item == QStringLiteral("Tamanho Normal") || item == QStringLiteral("100%"))
        ppViewer1->setZoomPercentage(100);
    else if (item == QStringLiteral("10%"))
        ppViewer1->setZoomPercentage(10);
    else if (item == QStringLiteral("25%"))
        ppViewer1->setZoomPercentage(25);
    else if (item == QStringLiteral("50%"))
        ppViewer1->setZoomPercentage(50);
    else if (item == QStringLiteral("75%"))
        ppViewer1->setZoomPercentage(75);
    else if (item == QStringLiteral("150%"))
        ppViewer1->setZoomPercentage(150);
    // The focus goes back to the page box, so the keyboard pages again straight after choosing a
    // zoom.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }

void TF_Preview::B_ImprimeClick()
{
    // A click while the viewer is busy is ignored.
    if (ppViewer1->isBusy())
        return;
    ppViewer1->print();
}

void TF_Preview::B_SairClick() { close(); }
// Goes through the button, so the busy check in B_ImprimeClick applies to the menu and Ctrl+P too.
void TF_Preview::Imprime1Click() { B_Imprime->click(); }
void TF_Preview::Irparapgina1Click() { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
// Ctrl+Z only moves the focus to the zoom list; choosing an item applies it.
void TF_Preview::Zoom1Click() { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click() { B_Sair->click(); }

} // namespace forms
