/*
 * Helpers that build report pieces and read back what a produced page shows. textsOf keeps only a
 * page's text commands, in drawing order, and stringsOf, findText and pageOf build on it to list
 * the printed strings, find one by exact text and locate the first page that shows it. testPage,
 * text, field and rows supply a fixed page setup, label and data-field components, and in-memory
 * inputs that tests assemble into a Report.
 */
#pragma once
// Small helpers for reading produced pages in tests.

#include "report/DataCursor.h"
#include "report/Definition.h"
#include "report/Document.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report::test {

inline std::vector<TextCommand> textsOf(const Page& page)
{
    std::vector<TextCommand> out;
    // Commands of any other kind are skipped, and the order of the text commands is kept.
    for (const Command& c : page.commands)
        if (const auto* t = std::get_if<TextCommand>(&c))
            out.push_back(*t);
    return out;
}

inline QStringList stringsOf(const Page& page)
{
    QStringList out;
    for (const TextCommand& t : textsOf(page))
        out << t.text;
    return out;
}

inline std::optional<TextCommand> findText(const Page& page, const QString& text)
{
    // The comparison is exact and case-sensitive, and the first text in drawing order wins.
    for (const TextCommand& t : textsOf(page))
        if (t.text == text)
            return t;
    return std::nullopt;
}

// The 1-based number of the first page that shows text; 0 when none does.
inline int pageOf(const Document& doc, const QString& text)
{
    for (int i = 0; i < doc.pageCount(); ++i)
        if (findText(doc.pages[static_cast<std::size_t>(i)], text))
            return i + 1;
    return 0;
}

// A4 portrait, 10 mm margins: 277 mm of height inside them.
inline PageSetup testPage()
{
    PageSetup page;
    page.paper = QPageSize::A4;
    page.orientation = Orientation::Portrait;
    page.margins = {10.0, 10.0, 10.0, 10.0};
    return page;
}

inline Component text(QRectF rect, QString s)
{
    return component(rect, Label{std::move(s), {}});
}

inline Component field(QRectF rect, QString name, QString format = {})
{
    DataField f;
    f.field = std::move(name);
    f.format = std::move(format);
    return component(rect, f);
}

inline std::shared_ptr<MemoryCursor> rows(QStringList names, std::vector<std::vector<QVariant>> data)
{
    // The cursor is returned as a shared pointer, the form Report::setInput is given here and in
    // the query test.
    return std::make_shared<MemoryCursor>(std::move(names), std::move(data));
}

} // namespace report::test
