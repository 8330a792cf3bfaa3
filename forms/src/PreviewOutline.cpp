/*
 * Shows the document's outline as a tree beside the pages, and turns the viewer to an entry's page
 * and position when the entry is clicked or activated. The tree is built lazily. A document change
 * clears it and rebuilds only while the panel is visible; otherwise showEvent builds it on the
 * next show. built_ records whether the tree holds the current document.
 */
#include "forms/PreviewOutline.h"

#include "report/PageViewer.h"
#include "ui/Guard.h"

#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace forms {

namespace {

// Where an entry leads: its page (1-based) and place on it (mm from the top).
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopRole = Qt::UserRole + 1;

} // namespace

PreviewOutline::PreviewOutline(report::PageViewer* viewer, QWidget* parent) : QFrame(parent), viewer_(viewer)
{
    setObjectName(QStringLiteral("pnlEstrutura"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    L_Estrutura = new QLabel(QStringLiteral("Estrutura"), this);
    L_Estrutura->setObjectName(QStringLiteral("L_Estrutura"));
    L_Estrutura->setContentsMargins(4, 2, 4, 0);
    tvEstrutura = new QTreeWidget(this);
    tvEstrutura->setObjectName(QStringLiteral("tvEstrutura"));
    tvEstrutura->setHeaderHidden(true);
    tvEstrutura->setUniformRowHeights(true);
    tvEstrutura->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(L_Estrutura);
    layout->addWidget(tvEstrutura, 1);

    connect(viewer_, &report::PageViewer::documentChanged, this, ui::guarded([this] { documentChanged(); }));
    // A click, or Enter on an entry, shows its place.
    connect(tvEstrutura, &QTreeWidget::itemClicked, this, ui::guarded([this](QTreeWidgetItem* item) { go(item); }));
    connect(tvEstrutura, &QTreeWidget::itemActivated, this,
            ui::guarded([this](QTreeWidgetItem* item) { go(item); }));
}

void PreviewOutline::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // built_ stays true across hiding and showing, so showing the panel again keeps the tree until
    // the document changes.
    if (!built_)
        ui::runGuarded([this] { build(); });
}

void PreviewOutline::documentChanged()
{
    tvEstrutura->clear();
    built_ = false;
    if (isVisible())
        build();
}

void PreviewOutline::build()
{
    tvEstrutura->clear();
    // The flag is set even with no document, so the next show does not rebuild an empty tree.
    built_ = true;
    const report::Document* doc = viewer_->document();
    if (!doc)
        return;
    // Entries come parents first, so each finds its parent's item made.
    std::vector<QTreeWidgetItem*> items;
    items.reserve(doc->outline.size());
    QList<QTreeWidgetItem*> topLevel;
    for (const report::OutlineNode& node : doc->outline) {
        // A negative parent index makes a top-level entry. Otherwise the index points to an
        // earlier node, whose item sits at that position because items grows in step with the
        // outline.
        QTreeWidgetItem* parent = node.parent >= 0 ? items[static_cast<std::size_t>(node.parent)] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        item->setText(0, node.text);
        // Outline pages are 0-based, and the stored page is 1-based for showPlace.
        item->setData(0, kPageRole, node.page + 1);
        item->setData(0, kTopRole, node.top);
        if (!parent)
            topLevel << item;
        items.push_back(item);
    }
    // Children are already attached through their parent items, so only the roots are added, all
    // in one call.
    tvEstrutura->addTopLevelItems(topLevel);
}

void PreviewOutline::go(QTreeWidgetItem* item)
{
    if (!item)
        return;
    viewer_->showPlace(item->data(0, kPageRole).toInt(), item->data(0, kTopRole).toDouble());
}

} // namespace forms
