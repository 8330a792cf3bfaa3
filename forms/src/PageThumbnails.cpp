/*
 * Shows a column of small page pictures for the viewer's document and keeps it in step with the
 * viewer. ThumbnailModel gives the list a white blank for each row it asks to show, and queues
 * that row. A zero-interval timer then draws the queued pages in slices of at most kDrawBudgetMs,
 * and emits dataChanged so the list swaps in each picture. PageThumbnails owns the list and the
 * model, loads the viewer's document only while visible, drops it when the user hides the panel,
 * and selects the row of the viewer's current page; clicking a row turns the viewer to that page.
 */
#include "forms/PageThumbnails.h"

#include "report/PageViewer.h"
#include "ui/Guard.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// Drawing pages between the user's events stops after this many ms, so that
// scrolling stays smooth.
constexpr qint64 kDrawBudgetMs = 30;

} // namespace

ThumbnailModel::ThumbnailModel(QObject* parent) : QAbstractListModel(parent), timer_(new QTimer(this))
{
    // An interval of zero fires each time the event loop has no other events waiting, so drawing
    // fills idle time. The callback stops the timer once drawPending reports an empty queue, and
    // data() starts it again when needed.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, ui::guarded([this] {
                if (!drawPending())
                    timer_->stop();
            }));
}

// Replacing the document drops every picture, every queued page and the cached blank, since they
// all belong to the old pages and paper size. The reset makes the list ask again for its rows and
// pictures.
void ThumbnailModel::setDocument(std::shared_ptr<const report::Document> document)
{
    beginResetModel();
    document_ = std::move(document);
    pictures_.clear();
    pending_.clear();
    drawn_ = 0;
    blank_ = QImage();
    endResetModel();
}

void ThumbnailModel::setWidth(int px)
{
    beginResetModel();
    // Widths under 16 px are raised to 16. Cached pictures are discarded because they were drawn
    // at the old width.
    width_ = std::max(16, px);
    pictures_.clear();
    pending_.clear();
    blank_ = QImage();
    endResetModel();
}

// The height follows the paper's aspect ratio, and with no document a landscape 297 x 210 sheet is
// assumed. For example, width 120 on 210 x 297 paper gives 120 * 297 / 210 = 169.7, which rounds
// to 170.
QSize ThumbnailModel::pictureSize() const
{
    const QSizeF paper = document_ ? document_->paperSize : QSizeF(297.0, 210.0);
    return QSize(width_, static_cast<int>(std::lround(width_ * paper.height() / paper.width())));
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invisible root has children, one per page, and it has none
    // without a document.
    return parent.isValid() || !document_ ? 0 : document_->pageCount();
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !document_ || index.row() >= document_->pageCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::number(index.row() + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignTop);
    if (role != Qt::DecorationRole)
        return {};
    // Only the decoration role carries a picture. A drawn page comes from the cache; otherwise the
    // row is queued once and drawing is scheduled.
    if (auto it = pictures_.constFind(index.row()); it != pictures_.constEnd())
        return *it;
    // A blank sheet until the page is drawn.
    if (std::find(pending_.begin(), pending_.end(), index.row()) == pending_.end())
        pending_.push_back(index.row());
    if (!timer_->isActive())
        timer_->start();
    // The blank is made once per size and shared by every undrawn row. setDocument and setWidth
    // clear it whenever the size may change.
    if (blank_.isNull()) {
        blank_ = QImage(pictureSize(), QImage::Format_RGB32);
        blank_.fill(Qt::white);
    }
    return blank_;
}

bool ThumbnailModel::drawPending()
{
    QElapsedTimer clock;
    clock.start();
    // The budget is checked before each page, so a single slow page can overrun it. Still, at
    // least one page is drawn per call whenever any is queued.
    while (!pending_.empty() && clock.elapsed() < kDrawBudgetMs) {
        // The latest asked first: what the user scrolled to last is in view.
        const int page = pending_.back();
        pending_.pop_back();
        // Entries already in the cache, or past the document's last page, are dropped without
        // drawing.
        if (pictures_.contains(page) || !document_ || page >= document_->pageCount())
            continue;
        pictures_.insert(page, draw(page));
        ++drawn_;
        const QModelIndex i = index(page);
        // Tells the list that the row's picture changed, so it calls data() again and gets the
        // drawn image.
        emit dataChanged(i, i, {Qt::DecorationRole});
    }
    // Returning true keeps the timer running for the rest of the queue.
    return !pending_.empty();
}

QImage ThumbnailModel::draw(int page) const
{
    const QSize size = pictureSize();
    QImage image(size, QImage::Format_RGB32);
    // The image's resolution makes the page fill it.
    const double dotsPerMm = size.width() / document_->paperSize.width();
    image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerMm * 1000.0)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dotsPerMm * 1000.0)));
    image.fill(Qt::white);
    QPainter p(&image);
    document_->paintPage(page, p);
    // Draws a grey one-pixel border. The rectangle is shrunk by one pixel so that its right and
    // bottom edges land inside the image.
    p.setPen(QColor(160, 160, 160));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

PageThumbnails::PageThumbnails(report::PageViewer* viewer, QWidget* parent)
    : QFrame(parent), viewer_(viewer), model_(new ThumbnailModel(this))
{
    setObjectName(QStringLiteral("pnlMiniaturas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    L_Miniaturas = new QLabel(QStringLiteral("Miniaturas"), this);
    L_Miniaturas->setObjectName(QStringLiteral("L_Miniaturas"));
    L_Miniaturas->setContentsMargins(4, 2, 4, 0);
    lvMiniaturas = new QListView(this);
    lvMiniaturas->setObjectName(QStringLiteral("lvMiniaturas"));
    lvMiniaturas->setViewMode(QListView::IconMode);
    lvMiniaturas->setFlow(QListView::TopToBottom);
    lvMiniaturas->setWrapping(false);
    lvMiniaturas->setMovement(QListView::Static);
    lvMiniaturas->setResizeMode(QListView::Adjust);
    lvMiniaturas->setUniformItemSizes(true);  // no page is asked for its size
    lvMiniaturas->setSpacing(6);
    lvMiniaturas->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMiniaturas->setFocusPolicy(Qt::ClickFocus);
    // Icons are sized to the pictures so the list shows them at their drawn size. documentChanged
    // updates this whenever the paper may have changed.
    lvMiniaturas->setIconSize(model_->pictureSize());
    lvMiniaturas->setMinimumWidth(model_->pictureSize().width() + 40);
    lvMiniaturas->setModel(model_);
    layout->addWidget(L_Miniaturas);
    layout->addWidget(lvMiniaturas, 1);

    connect(viewer_, &report::PageViewer::documentChanged, this, ui::guarded([this] { documentChanged(); }));
    connect(viewer_, &report::PageViewer::pageChanged, this, ui::guarded([this] { markCurrent(); }));
    // Rows are 0-based and viewer pages are 1-based, hence the +1.
    connect(lvMiniaturas, &QListView::clicked, this,
            ui::guarded([this](const QModelIndex& index) { viewer_->gotoPage(index.row() + 1); }));
}

void PageThumbnails::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Document changes are ignored while the panel is hidden, so showing it catches up with the
    // viewer's current document.
    ui::runGuarded([this] { documentChanged(); });
}

void PageThumbnails::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Hidden by the user (not with its window), the panel holds no pages and
    // draws none.
    if (isHidden())
        model_->setDocument(nullptr);
}

void PageThumbnails::documentChanged()
{
    // Returns early when the panel is hidden or the model already holds the viewer's document.
    // This means re-showing with the same document keeps the pictures already drawn.
    if (!isVisible() || model_->document() == viewer_->document())
        return;
    model_->setDocument(viewer_->sharedDocument());
    lvMiniaturas->setIconSize(model_->pictureSize());
    markCurrent();
}

void PageThumbnails::markCurrent()
{
    const int page = viewer_->currentPage();
    // Page numbers outside 1..rowCount select nothing, and that includes every page while the
    // model holds no document.
    if (page < 1 || page > model_->rowCount())
        return;
    const QModelIndex index = model_->index(page - 1);
    lvMiniaturas->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lvMiniaturas->scrollTo(index);
}

} // namespace forms
