#pragma once
// Finding text in a produced report as it is printed: the search reads the
// pages' text drawing commands, not the data, so it finds exactly what the
// reader sees, and it ignores letter case and accents ("suino" finds
// "SUÍNO"). A match lies within one text of a page (one field or caption).
//
// Nothing is read until the first search, so a search that is never used
// costs nothing; the folded texts are then kept for the next searches.

#include "report/Document.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <vector>

namespace report {

// The text as matching compares it: each character canonically decomposed,
// combining marks dropped, the rest case folded ("Ação" -> "acao").
QString searchFold(QStringView text);

struct TextMatch {
    int page = 0;     // 0-based
    int command = 0;  // index of the TextCommand among the page's commands
    int start = 0;    // in the command's text, UTF-16 units
    int length = 0;

    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

class TextSearch {
public:
    // The document must outlive the search.
    explicit TextSearch(const Document& document);

    // Every match of term in reading order: page by page, line by line from
    // the top of the page, left to right. A term that folds to nothing (empty,
    // blanks, marks alone) matches nothing.
    std::vector<TextMatch> findAll(const QString& term);

    // Where a match is drawn on its page, in mm from the sheet's top-left
    // corner: the matched characters' width, the font's line height.
    QRectF area(const TextMatch& match) const;

private:
    // One text of a page as matching sees it.
    struct FoldedText {
        int command = 0;
        QString folded;
        // The source index of each folded unit; empty when they are the same.
        std::vector<int> source;
    };

    void index();
    TextMatch toSource(int page, const FoldedText& text, qsizetype start, qsizetype length) const;

    const Document* document_;
    bool indexed_ = false;
    std::vector<std::vector<FoldedText>> pages_;
    QImage measureDevice_;  // text is measured at the paginator's resolution
};

} // namespace report
