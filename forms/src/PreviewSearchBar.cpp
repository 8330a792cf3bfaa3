/*
 * Provides the find bar above the pages. It searches the viewer's document for the edit's text,
 * steps through the matches, turns the viewer to each one and marks the matches on the page shown.
 * search() computes the matches lazily on the first step after the text or document changes, and
 * caches them with the term they belong to; documentChanged and textEdited drop them. current_ is
 * the index of the selected match, or -1 when none is selected, and markPage and showCount redraw
 * the marks and the count label from it.
 */
#include "forms/PreviewSearchBar.h"

#include "forms/PanelTranslations.h"
#include "report/PageViewer.h"
#include "ui/Guard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace forms {

namespace {

QToolButton* barButton(QWidget* parent, const char* name, const QString& caption, Qt::ArrowType arrow)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setArrowType(arrow);
    // Arrow buttons show their text beside the arrow, while the close button has no arrow and
    // shows its caption alone.
    b->setToolButtonStyle(arrow == Qt::NoArrow ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the text box keeps the focus between searches
    return b;
}

} // namespace

PreviewSearchBar::PreviewSearchBar(report::PageViewer* viewer, ui::TranslationData texts, QWidget* parent)
    : QFrame(parent), viewer_(viewer), texts_(std::move(texts))
{
    setObjectName(QStringLiteral("pnlLocalizar"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);

    L_Localizar = new QLabel(QStringLiteral("Localizar:"), this);
    L_Localizar->setObjectName(QStringLiteral("L_Localizar"));
    edtLocalizar = new QLineEdit(this);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setClearButtonEnabled(true);
    edtLocalizar->setMinimumWidth(220);
    edtLocalizar->setToolTip(QStringLiteral("Texto a localizar nas páginas; Enter ou F3 localiza a próxima ocorrência"));
    L_Localizar->setBuddy(edtLocalizar);
    B_Anterior = barButton(this, "B_Anterior", QStringLiteral("Anterior"), Qt::UpArrow);
    B_Anterior->setToolTip(QStringLiteral("Ocorrência anterior (Shift+F3)"));
    B_Proxima = barButton(this, "B_Proxima", QStringLiteral("Próxima"), Qt::DownArrow);
    B_Proxima->setToolTip(QStringLiteral("Próxima ocorrência (F3)"));
    L_Ocorrencias = new QLabel(this);
    L_Ocorrencias->setObjectName(QStringLiteral("L_Ocorrencias"));
    L_Ocorrencias->setMinimumWidth(140);
    B_FecharLocalizar = barButton(this, "B_FecharLocalizar", QStringLiteral("✕"), Qt::NoArrow);
    B_FecharLocalizar->setToolTip(QStringLiteral("Fechar a busca (Esc)"));

    layout->addWidget(L_Localizar);
    layout->addWidget(edtLocalizar);
    layout->addWidget(B_Anterior);
    layout->addWidget(B_Proxima);
    layout->addWidget(L_Ocorrencias);
    layout->addStretch(1);
    layout->addWidget(B_FecharLocalizar);

    edtLocalizar->installEventFilter(this);
    ui::connectGuarded(B_Anterior, &QToolButton::clicked, this, &PreviewSearchBar::findPrevious);
    ui::connectGuarded(B_Proxima, &QToolButton::clicked, this, &PreviewSearchBar::findNext);
    ui::connectGuarded(B_FecharLocalizar, &QToolButton::clicked, this, &PreviewSearchBar::closeSearch);
    // A changed text drops the matches of the old one until it is searched.
    connect(edtLocalizar, &QLineEdit::textEdited, this, ui::guarded([this] {
                matches_.clear();
                searched_.clear();
                current_ = -1;
                markPage();
                showCount();
            }));
    connect(viewer_, &report::PageViewer::documentChanged, this, ui::guarded([this] { documentChanged(); }));
    connect(viewer_, &report::PageViewer::pageChanged, this, ui::guarded([this] { pageChanged(); }));
    // The bar starts hidden, and openSearch shows it.
    hide();
}

PreviewSearchBar::~PreviewSearchBar()
{
    edtLocalizar->removeEventFilter(this);
}

void PreviewSearchBar::openSearch()
{
    const bool wasHidden = isHidden();
    show();
    edtLocalizar->setFocus(Qt::ShortcutFocusReason);
    edtLocalizar->selectAll();
    markPage();
    // shownChanged is emitted only when the bar was hidden, so reopening an open bar just
    // refocuses the edit and selects its text.
    if (wasHidden)
        emit shownChanged(true);
}

void PreviewSearchBar::closeSearch()
{
    if (isHidden())
        return;
    hide();
    // The marks are cleared at once, because nothing redraws them while the bar is hidden.
    viewer_->setMarks({});
    emit shownChanged(false);
}

void PreviewSearchBar::findNext()
{
    step(+1);
}

void PreviewSearchBar::findPrevious()
{
    step(-1);
}

bool PreviewSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // Other watched objects get the frame's default handling.
    if (watched != edtLocalizar)
        return QFrame::eventFilter(watched, event);
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() != Qt::Key_Escape && !enter)
        return false;
    // Accepting the override makes Qt deliver Esc and Enter to the edit as key presses instead of
    // triggering window shortcuts. Those presses are handled below.
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc closes the search, not the window.
        event->accept();
        return true;
    }
    // Shift+Enter searches backwards and Enter searches forwards. The key press is consumed so the
    // edit never sees it.
    ui::runGuarded([&] {
        if (!enter)
            closeSearch();
        else if (key->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
    });
    return true;
}

void PreviewSearchBar::documentChanged()
{
    // The matches were of the pages shown before.
    search_.reset();
    document_.reset();
    matches_.clear();
    searched_.clear();
    current_ = -1;
    showCount();
}

void PreviewSearchBar::pageChanged()
{
    markPage();
}

bool PreviewSearchBar::search()
{
    const QString term = edtLocalizar->text();
    // Returns false, keeping the matches and current_, when a search for the same term is already
    // in place. Otherwise a new search runs over the viewer's current document and current_ is
    // reset. With no document, matches_ ends up empty.
    if (document_ && search_ && term == searched_)
        return false;
    document_ = viewer_->sharedDocument();
    search_ = document_ ? std::make_unique<report::TextSearch>(*document_) : nullptr;
    matches_ = search_ ? search_->findAll(term) : std::vector<report::TextMatch>{};
    searched_ = term;
    current_ = -1;
    return true;
}

void PreviewSearchBar::step(int direction)
{
    // After a fresh search, the step starts from the page shown rather than from the old position.
    const bool fresh = search();
    const int count = matchCount();
    if (count == 0) {
        current_ = -1;
    } else if (fresh || current_ < 0) {
        // From the page shown: its first match onwards, or its last backwards.
        const int page = viewer_->currentPage() - 1;
        const auto byPage = [](const report::TextMatch& m, int p) { return m.page < p; };
        if (direction > 0) {
            // The binary searches rely on matches_ being ordered by page. Take matches on 0-based
            // pages 0, 2, 2 and 5, with viewer page 3 (so page = 2). Forwards finds index 1.
            // Backwards, lower_bound for 3 gives index 3, so current_ = 2, the last match on that
            // page. Past the last match, forwards wraps to 0; before the first, backwards wraps to
            // the last.
            const auto it = std::lower_bound(matches_.begin(), matches_.end(), page, byPage);
            current_ = it == matches_.end() ? 0 : static_cast<int>(it - matches_.begin());
        } else {
            const auto it = std::lower_bound(matches_.begin(), matches_.end(), page + 1, byPage);
            current_ = it == matches_.begin() ? count - 1 : static_cast<int>(it - matches_.begin()) - 1;
        }
    } else {
        // Wraps around at both ends. With 4 matches, 3 + 1 + 4 = 8 gives 0, and 0 - 1 + 4 = 3
        // gives 3.
        current_ = (current_ + direction + count) % count;
    }
    showCurrent();
}

void PreviewSearchBar::showCurrent()
{
    if (current_ >= 0) {
        const report::TextMatch& m = matches_[static_cast<std::size_t>(current_)];
        // Match pages are 0-based, while the viewer takes 1-based pages.
        viewer_->showArea(m.page + 1, search_->area(m));
    }
    markPage();
    showCount();
}

void PreviewSearchBar::markPage()
{
    std::vector<report::PageViewer::Mark> marks;
    // Only the matches on the current page are marked, with the selected one flagged. While the
    // bar is hidden, or when there are no matches, the marks are cleared.
    if (isVisible() && search_ && !matches_.empty()) {
        const int page = viewer_->currentPage() - 1;
        for (std::size_t i = 0; i < matches_.size(); ++i)
            if (matches_[i].page == page)
                marks.push_back({page + 1, search_->area(matches_[i]), static_cast<int>(i) == current_});
    }
    viewer_->setMarks(std::move(marks));
}

void PreviewSearchBar::showCount()
{
    QString text;
    // A blank searched term shows nothing, and no matches shows TextoNaoEncontrado. Otherwise the
    // label shows OcorrenciaDe filled with the 1-based position and the count, or nothing while no
    // match is selected.
    if (!searched_.trimmed().isEmpty()) {
        if (matches_.empty())
            text = tableString(texts_, QStringLiteral("TextoNaoEncontrado"));
        else if (current_ >= 0)
            text = tableString(texts_, QStringLiteral("OcorrenciaDe")).arg(current_ + 1).arg(matchCount());
    }
    L_Ocorrencias->setText(text);
}

} // namespace forms
