/*
 * Finds a term in a laid-out document's text commands, ignoring case and combining marks, and
 * reports each match in source-text units. index folds every text command once, on the first
 * findAll, and keeps a map from folded units back to source units only where folding moved them;
 * toSource uses that map to turn a folded hit into a source range. area measures the matched span
 * with the command's font at 1200 dpi on a private image, replaying alignment, narrowing and
 * clipping. findAll uses area to drop matches a clipped text hides, then sorts the rest into
 * reading order.
 */
#include "report/TextSearch.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The paginator measures at this resolution; a match's area is measured alike.
constexpr int kMeasureDpi = 1200;
// 25.4 mm per inch over 1200 pixels per inch: about 0.0212 mm per measured pixel.
constexpr double kMmPerMeasurePixel = 25.4 / kMeasureDpi;
// Texts whose tops differ by less than this (mm) are read as one line.
constexpr double kLineSlack = 1.0;

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

// Folds text, recording for every folded unit the index of the source unit it
// came from.
QString fold(QStringView text, std::vector<int>* source)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // An ASCII unit stays one unit at the same index; only A to Z change, e.g. 'A' (0x41)
        // becomes 'a' (0x61), so no normalization is needed.
        if (c.unicode() < 0x80) {  // ASCII: the common case, folded in place
            const char16_t u = c.unicode();
            out += QChar(u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u);
            if (source)
                source->push_back(static_cast<int>(i));
            ++i;
            continue;
        }
        // A valid surrogate pair is handled as one code point; a lone surrogate is taken as a
        // single unit.
        const qsizetype units = (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        // Form D splits a precomposed letter into its base and marks, e.g. 'é' into 'e' plus a
        // combining acute, so the loop can drop the marks.
        const QString decomposed = text.mid(i, units).toString().normalized(QString::NormalizationForm_D);
        for (const char32_t cp : decomposed.toUcs4()) {
            if (isMark(cp))
                continue;
            const char32_t folded = QChar::toCaseFolded(cp);
            // A folded code point may take two UTF-16 units; each unit it adds maps to the same
            // source index i.
            const qsizetype before = out.size();
            out += QString::fromUcs4(&folded, 1);
            if (source)
                source->insert(source->end(), static_cast<std::size_t>(out.size() - before), static_cast<int>(i));
        }
        i += units;
    }
    return out;
}

} // namespace

QString searchFold(QStringView text)
{
    return fold(text, nullptr);
}

TextSearch::TextSearch(const Document& document)
    : document_(&document), measureDevice_(1, 1, QImage::Format_ARGB32)
{
    // 1200 / 0.0254 is about 47244.09 dots per metre, rounded to 47244, so the device's font
    // metrics match the paginator's resolution.
    const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    measureDevice_.setDotsPerMeterX(dpm);
    measureDevice_.setDotsPerMeterY(dpm);
}

void TextSearch::index()
{
    // Built once per TextSearch; later searches reuse pages_ as it stands.
    if (indexed_)
        return;
    indexed_ = true;
    pages_.resize(document_->pages.size());
    for (std::size_t p = 0; p < document_->pages.size(); ++p) {
        const std::vector<Command>& commands = document_->pages[p].commands;
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const auto* t = std::get_if<TextCommand>(&commands[c]);
            if (!t)
                continue;
            FoldedText f;
            f.command = static_cast<int>(c);
            f.folded = fold(t->text, &f.source);
            // Most texts fold unit for unit; they need no map back.
            bool same = f.folded.size() == t->text.size();
            for (std::size_t k = 0; same && k < f.source.size(); ++k)
                same = f.source[k] == static_cast<int>(k);
            if (same)
                f.source.clear();
            pages_[p].push_back(std::move(f));
        }
    }
}

TextMatch TextSearch::toSource(int page, const FoldedText& text, qsizetype start, qsizetype length) const
{
    TextMatch m;
    m.page = page;
    m.command = text.command;
    if (text.source.empty()) {
        m.start = static_cast<int>(start);
        m.length = static_cast<int>(length);
        return m;
    }
    const auto& t = std::get<TextCommand>(document_->pages[static_cast<std::size_t>(page)]
                                              .commands[static_cast<std::size_t>(text.command)]);
    // Example: source "e", combining acute, "x" (3 units) folds to "ex" with source {0, 2}; a
    // match of "e" at 0 with length 1 ends at source[1] = 2, giving start 0, length 2, mark
    // included.
    const qsizetype end = start + length;
    // The match ends where the next folded unit's source begins: the marks
    // that followed its last letter belong to it.
    const int sourceEnd = end < static_cast<qsizetype>(text.source.size())
                              ? text.source[static_cast<std::size_t>(end)]
                              : static_cast<int>(t.text.size());
    m.start = text.source[static_cast<std::size_t>(start)];
    m.length = sourceEnd - m.start;
    return m;
}

std::vector<TextMatch> TextSearch::findAll(const QString& term)
{
    // The term is trimmed and folded like the texts; an empty or blank term returns no matches
    // without building the index.
    const QString needle = searchFold(term.trimmed());
    if (needle.isEmpty())
        return {};
    index();
    std::vector<TextMatch> out;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        const std::vector<Command>& commands = document_->pages[p].commands;
        struct Hit {
            QRectF rect;
            TextMatch match;
        };
        std::vector<Hit> hits;
        for (const FoldedText& text : pages_[p]) {
            // Each search resumes after the previous match, so matches never overlap: "aa" in
            // "aaa" is found only at 0.
            for (qsizetype at = text.folded.indexOf(needle); at >= 0; at = text.folded.indexOf(needle, at + needle.size())) {
                const auto& t = std::get<TextCommand>(commands[static_cast<std::size_t>(text.command)]);
                const TextMatch match = toSource(static_cast<int>(p), text, at, needle.size());
                // What a cut text hides is not printed: it is not found.
                if (t.overflow == Overflow::Clip && area(match).width() <= 0.0)
                    continue;
                // The hit keeps its command's rect only for ordering; all hits from one text share
                // that rect.
                hits.push_back({t.rect, match});
            }
        }
        // Reading order: lines from the top, each from the left.
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.rect.top() < b.rect.top(); });
        // Groups hits whose tops lie within kLineSlack of the group's first hit, not of the
        // previous one, then orders each group by left edge; tops 10.0, 10.6 and 11.2 give the
        // group {10.0, 10.6}, and 11.2 starts a new one. Stable sorts keep matches within one text
        // in found order.
        for (std::size_t first = 0; first < hits.size();) {
            std::size_t last = first + 1;
            while (last < hits.size() && hits[last].rect.top() - hits[first].rect.top() < kLineSlack)
                ++last;
            std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(first),
                             hits.begin() + static_cast<std::ptrdiff_t>(last), [](const Hit& a, const Hit& b) {
                                 return a.rect.left() < b.rect.left();
                             });
            first = last;
        }
        for (const Hit& h : hits)
            out.push_back(h.match);
    }
    return out;
}

QRectF TextSearch::area(const TextMatch& match) const
{
    const auto& t = std::get<TextCommand>(document_->pages.at(static_cast<std::size_t>(match.page))
                                              .commands.at(static_cast<std::size_t>(match.command)));
    const QFontMetricsF metrics(document_->qfont(t.font), &measureDevice_);
    const double whole = metrics.horizontalAdvance(t.text) * kMmPerMeasurePixel;
    // Widths of the prefixes before and through the match place its edges within the whole text.
    const double before = metrics.horizontalAdvance(t.text.left(match.start)) * kMmPerMeasurePixel;
    const double through = metrics.horizontalAdvance(t.text.left(match.start + match.length)) * kMmPerMeasurePixel;
    // A narrowed text is laid out in a box wider by its narrowing, then
    // squeezed about the edge it is aligned to (as Document::paintPage draws it).
    const double narrowing = t.overflow == Overflow::Narrow && t.narrowing > 0.0 ? t.narrowing : 1.0;
    const double anchor = t.align == Align::Right    ? t.rect.right()
                          : t.align == Align::Center ? t.rect.center().x()
                                                     : t.rect.left();
    // Example: left 10, width 40, right-aligned, narrowing 0.8: anchor 50, boxLeft 50 - 40 / 0.8 =
    // 0, boxWidth 50; a text 45 wide starts at 5, and onPage(5) = 50 + (5 - 50) * 0.8 = 14.
    const double boxLeft = anchor - (anchor - t.rect.left()) / narrowing;
    const double boxWidth = t.rect.width() / narrowing;
    double left = boxLeft;
    if (t.align == Align::Right)
        left = boxLeft + boxWidth - whole;
    else if (t.align == Align::Center)
        left = boxLeft + (boxWidth - whole) / 2.0;
    // Undoes the widening: distances from the anchor are scaled by the narrowing, so the anchor
    // stays put.
    const auto onPage = [&](double x) { return anchor + (x - anchor) * narrowing; };
    double x0 = onPage(left + before);
    double x1 = onPage(left + through);
    if (t.overflow == Overflow::Clip) {  // only what shows inside the field
        x0 = std::max(x0, t.rect.left());
        x1 = std::min(x1, t.rect.right());
    }
    // Clamping can push x0 past x1 when the span lies wholly outside a clipped field; the width
    // then stays at zero, which findAll uses to drop the match. The height is one font line from
    // the rect's top.
    return QRectF(x0, t.rect.top(), std::max(0.0, x1 - x0), metrics.height() * kMmPerMeasurePixel);
}

} // namespace report
