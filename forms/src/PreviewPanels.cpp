/*
 * Builds the side panels around the report viewer and the toolbar group that toggles them. The
 * viewer sits in the middle of a horizontal splitter, between the outline and the thumbnails, with
 * the search bar above. Three checkable toolbar buttons and window-wide Ctrl+F, F3 and Shift+F3
 * actions show, hide and drive these panels. Each change to a panel's visibility, the splitter or
 * the search text is written to one process-wide SessionState, and each new instance restores from
 * it, so a preview opens as the last one was left.
 */
#include "forms/PreviewPanels.h"

#include "forms/PageThumbnails.h"
#include "forms/PanelTranslations.h"
#include "forms/PreviewOutline.h"
#include "forms/PreviewSearchBar.h"
#include "report/PageViewer.h"
#include "ui/Guard.h"
#include "ui/TranslationTable.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
constexpr int kButton = 25;          // px, as the paging buttons
constexpr int kOutlineWidth = 220;   // px, the panels' widths when first shown
constexpr int kThumbnailsWidth = 190;

enum class Picture { Search, Outline, Thumbnails };

// Icons are drawn in code on a transparent 16 x 16 pixmap, in the same navy as the group's
// caption.
QIcon pictureIcon(Picture picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, 1.6));
    switch (picture) {
    case Picture::Search:  // a lens with its handle
        p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
        p.setPen(QPen(kNavy, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case Picture::Outline:  // entries and their children
        for (const auto& [x, y] : {std::pair{2.0, 3.0}, {5.0, 7.0}, {5.0, 11.0}, {2.0, 14.0}})
            p.drawLine(QPointF(x, y), QPointF(14, y));
        break;
    case Picture::Thumbnails:  // pages one under the other
        p.drawRect(QRectF(3, 1.5, 10, 5.5));
        p.drawRect(QRectF(3, 9, 10, 5.5));
        break;
    }
    // The painter is ended before the pixmap is turned into an icon.
    p.end();
    return QIcon(pixmap);
}

QToolButton* toggleButton(QWidget* parent, const char* name, const QString& hint, Picture picture, int x)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(pictureIcon(picture));
    // Buttons sit at y 20, below the caption. Callers space them 28 px apart (at 7, 35 and 63)
    // inside the 95 px group.
    b->setGeometry(x, 20, kButton, kButton);
    return b;
}

QAction* windowAction(QWidget* window, const char* name, const QKeySequence& shortcut)
{
    auto* a = new QAction(window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(shortcut);
    // The window context lets the keys work from any widget in the window, including the page
    // viewer.
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    return a;
}

} // namespace

PreviewPanels::SessionState& PreviewPanels::sessionState()
{
    // A single state for the whole process, shared by every PreviewPanels instance. It lasts until
    // exit unless resetSessionState clears it.
    static SessionState state;
    return state;
}

void PreviewPanels::resetSessionState()
{
    // Goes back to the default state; instances made afterwards open with it.
    sessionState() = SessionState{};
}

PreviewPanels::PreviewPanels(QWidget* window, report::PageViewer* viewer, QWidget* toolbarParent, int x)
    : QObject(window), texts_(previewPanelsTranslationData())
{
    setObjectName(QStringLiteral("PreviewPanels"));
    area_ = new QWidget(window);
    area_->setObjectName(QStringLiteral("pnlPaginas"));
    auto* layout = new QVBoxLayout(area_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlLocalizar = new PreviewSearchBar(viewer, texts_, area_);
    splPaginas = new QSplitter(Qt::Horizontal, area_);
    splPaginas->setObjectName(QStringLiteral("splPaginas"));
    splPaginas->setChildrenCollapsible(false);
    pnlEstrutura = new PreviewOutline(viewer, splPaginas);
    splPaginas->addWidget(pnlEstrutura);
    // The viewer is moved into the splitter's middle slot.
    splPaginas->addWidget(viewer);
    pnlMiniaturas = new PageThumbnails(viewer, splPaginas);
    splPaginas->addWidget(pnlMiniaturas);
    // Only the viewer's column stretches with the window; the side panels keep their width.
    splPaginas->setStretchFactor(0, 0);
    splPaginas->setStretchFactor(1, 1);
    splPaginas->setStretchFactor(2, 0);
    // These initial widths are replaced in restore by the saved splitter state when one exists.
    splPaginas->setSizes({kOutlineWidth, 600, kThumbnailsWidth});
    layout->addWidget(pnlLocalizar);
    layout->addWidget(splPaginas, 1);

    // The buttons and actions must exist before restore, which sets their checked state.
    buildToolbarGroup(toolbarParent, x);
    buildActions(window);
    restore();

    connect(splPaginas, &QSplitter::splitterMoved, this, ui::guarded([this] { remember(); }));
    // Keeps the button in step when the bar closes itself, through Esc or its own close button.
    connect(pnlLocalizar, &PreviewSearchBar::shownChanged, this, ui::guarded([this](bool shown) {
                B_Localizar->setChecked(shown);
                remember();
            }));
    connect(pnlLocalizar->edtLocalizar, &QLineEdit::textChanged, this, ui::guarded([this] { remember(); }));
    // Made last: it finds the controls above by name.
    new ui::TranslationTable(window, texts_);
}

PreviewPanels::~PreviewPanels() = default;

void PreviewPanels::buildToolbarGroup(QWidget* parent, int x)
{
    Panel5 = new QFrame(parent);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Sunken);
    Panel5->setGeometry(x, 0, 95, 49);
    Label5 = new QLabel(QStringLiteral("Exibir"), Panel5);
    Label5->setObjectName(QStringLiteral("Label5"));
    QPalette palette = Label5->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    Label5->setPalette(palette);
    Label5->move(5, 3);
    B_Localizar = toggleButton(Panel5, "B_Localizar", QStringLiteral("Localizar texto nas páginas (Ctrl+F)"),
                               Picture::Search, 7);
    B_Estrutura = toggleButton(Panel5, "B_Estrutura", QStringLiteral("Estrutura do relatório"), Picture::Outline, 35);
    B_Miniaturas =
        toggleButton(Panel5, "B_Miniaturas", QStringLiteral("Miniaturas das páginas"), Picture::Thumbnails, 63);
    // clicked passes the button's new checked state, so each click toggles its panel.
    ui::connectGuarded(B_Localizar, &QToolButton::clicked, this, &PreviewPanels::setSearchShown);
    ui::connectGuarded(B_Estrutura, &QToolButton::clicked, this, &PreviewPanels::setOutlineShown);
    ui::connectGuarded(B_Miniaturas, &QToolButton::clicked, this, &PreviewPanels::setThumbnailsShown);
}

void PreviewPanels::buildActions(QWidget* window)
{
    Localizar1 = windowAction(window, "Localizar1", QKeySequence(Qt::CTRL | Qt::Key_F));
    LocalizarProxima1 = windowAction(window, "LocalizarProxima1", QKeySequence(Qt::Key_F3));
    LocalizarAnterior1 = windowAction(window, "LocalizarAnterior1", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] { setSearchShown(true); });
    // F3 with the search closed opens it; with a text it also finds.
    auto find = [this](bool next) {
        if (pnlLocalizar->isHidden())
            setSearchShown(true);
        // A blank or whitespace-only text opens the bar without searching.
        if (pnlLocalizar->edtLocalizar->text().trimmed().isEmpty())
            return;
        if (next)
            pnlLocalizar->findNext();
        else
            pnlLocalizar->findPrevious();
    };
    ui::connectGuarded(LocalizarProxima1, &QAction::triggered, this, [find] { find(true); });
    ui::connectGuarded(LocalizarAnterior1, &QAction::triggered, this, [find] { find(false); });
}

void PreviewPanels::setSearchShown(bool shown)
{
    if (shown)
        pnlLocalizar->openSearch();
    else
        pnlLocalizar->closeSearch();
    // The button is set here as well, because the call may come from a shortcut rather than a
    // click.
    B_Localizar->setChecked(shown);
    remember();
}

void PreviewPanels::setOutlineShown(bool shown)
{
    pnlEstrutura->setVisible(shown);
    B_Estrutura->setChecked(shown);
    remember();
}

void PreviewPanels::setThumbnailsShown(bool shown)
{
    pnlMiniaturas->setVisible(shown);
    B_Miniaturas->setChecked(shown);
    remember();
}

void PreviewPanels::restore()
{
    const SessionState state = sessionState();  // a copy: showing the panels records them again
    // An empty saved state means none was recorded, so the initial sizes stay.
    if (!state.splitter.isEmpty())
        splPaginas->restoreState(state.splitter);
    pnlEstrutura->setVisible(state.outline);
    pnlMiniaturas->setVisible(state.thumbnails);
    // The search bar comes back with its text but without the focus: the page
    // box takes it as the window opens.
    pnlLocalizar->edtLocalizar->setText(state.searchText);
    pnlLocalizar->setVisible(state.search);
    B_Localizar->setChecked(state.search);
    B_Estrutura->setChecked(state.outline);
    B_Miniaturas->setChecked(state.thumbnails);
}

void PreviewPanels::remember()
{
    SessionState& state = sessionState();
    // Uses isHidden rather than isVisible because it reflects the panel's own setting even while
    // the window is hidden or closing. This way, closing the preview does not record every panel
    // as off.
    state.search = !pnlLocalizar->isHidden();
    state.outline = !pnlEstrutura->isHidden();
    state.thumbnails = !pnlMiniaturas->isHidden();
    state.splitter = splPaginas->saveState();
    state.searchText = pnlLocalizar->edtLocalizar->text();
}

} // namespace forms
