#pragma once
// The preview's search bar: a text box whose text is looked for in the pages
// as they are printed, whatever its letter case and accents. Every match on
// the page shown is highlighted, the current one stands out and is scrolled
// into view; the bar says "3 de 17" or that nothing was found. Enter finds the
// next match (Shift+Enter the previous one), Esc closes the bar.
//
// The pages are read at the first search after a production, not before: a
// bar never used costs nothing.

#include "report/TextSearch.h"
#include "ui/TranslationData.h"

#include <QFrame>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace report {
class Document;
class PageViewer;
} // namespace report

namespace forms {

class PreviewSearchBar : public QFrame {
    Q_OBJECT
public:
    // texts: the table whose strings section holds the bar's messages.
    PreviewSearchBar(report::PageViewer* viewer, ui::TranslationData texts, QWidget* parent = nullptr);
    ~PreviewSearchBar() override;

    QLabel* L_Localizar;
    QLineEdit* edtLocalizar;
    QToolButton* B_Anterior;
    QToolButton* B_Proxima;
    QLabel* L_Ocorrencias;
    QToolButton* B_FecharLocalizar;

    // Shows the bar with the focus in its text box, the text selected.
    void openSearch();
    // Hides the bar and its highlights.
    void closeSearch();
    // The next or previous match of the text in the box (from the page shown
    // when the text changed), wrapping round at the ends.
    void findNext();
    void findPrevious();

    int matchCount() const { return static_cast<int>(matches_.size()); }
    // 0-based; -1 while there is no current match.
    int currentMatch() const { return current_; }

signals:
    // The bar was opened or closed by the user.
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged();
    void pageChanged();
    // Runs the search when the text differs from the last one searched.
    bool search();
    void step(int direction);
    void showCurrent();
    void markPage();
    void showCount();

    report::PageViewer* viewer_;
    ui::TranslationData texts_;
    // The document searched, held while it is.
    std::shared_ptr<const report::Document> document_;
    std::unique_ptr<report::TextSearch> search_;
    QString searched_;  // the text the matches are of
    std::vector<report::TextMatch> matches_;
    int current_ = -1;
};

} // namespace forms
