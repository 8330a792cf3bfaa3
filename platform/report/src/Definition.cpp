/*
 * Holds the geometry and name lookups of a report definition. Sheet size comes from the paper and
 * orientation, and the printable area is that sheet less the margins. Bands, components and groups
 * are found by name through a depth-first walk of the whole tree, subreport bodies included, where
 * the first match ends the search; the name-based setters used by rules throw Error when that
 * first match is missing or of the wrong kind. Inputs are kept in a map by name.
 */
#include "report/Definition.h"

#include "report/DataCursor.h"
#include "report/Error.h"

namespace report {

QSizeF PageSetup::paperSize() const
{
    // The page size is measured upright, so landscape swaps it: A4 is 210 x 297 mm and becomes 297
    // x 210.
    const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

QRectF PageSetup::printableRect() const
{
    const QSizeF sheet = paperSize();
    // A4 upright with 10 mm margins on every side gives the area at (10, 10), 190 x 277 mm.
    return QRectF(margins.left, margins.top, sheet.width() - margins.left - margins.right,
                  sheet.height() - margins.top - margins.bottom);
}

bool Band::isEmpty() const
{
    return height <= 0.0 && components.empty();
}

Band& Band::add(Component c)
{
    components.push_back(std::move(c));
    return *this;
}

namespace {

// Calls fn for every band of a body, descending into subreports; stops at
// the first band for which fn returns true.
template <class Fn> bool walkBody(Body& body, Fn&& fn);

// A band is visited before the bands of its subreports, and each subreport body is walked in full
// before the next component.
template <class Fn> bool walkBand(Band& band, Fn&& fn)
{
    if (fn(band))
        return true;
    for (Component& c : band.components)
        if (auto* sub = c.as<Subreport>())
            if (walkBody(sub->body, fn))
                return true;
    return false;
}

// The order follows printing: title, group headers outermost first, detail, group footers
// innermost first, summary.
template <class Fn> bool walkBody(Body& body, Fn&& fn)
{
    if (walkBand(body.title, fn))
        return true;
    for (Group& g : body.groups)
        if (walkBand(g.header, fn))
            return true;
    if (walkBand(body.detail, fn))
        return true;
    for (auto it = body.groups.rbegin(); it != body.groups.rend(); ++it)
        if (walkBand(it->footer, fn))
            return true;
    return walkBand(body.summary, fn);
}

template <class Fn> bool walkReport(Report& r, Fn&& fn)
{
    return walkBand(r.pageHeader, fn) || walkBody(r.body, fn) || walkBand(r.pageFooter, fn);
}

// Every group of this body is tried before any group inside its subreports, so a name shared with
// a subreport's group finds the outer one.
template <class Fn> bool walkGroups(Body& body, Fn&& fn)
{
    for (Group& g : body.groups)
        if (fn(g))
            return true;
    // Subreports hold groups of their own.
    auto inSubreports = [&](Band& band) {
        for (Component& c : band.components)
            if (auto* sub = c.as<Subreport>())
                if (walkGroups(sub->body, fn))
                    return true;
        return false;
    };
    if (inSubreports(body.title) || inSubreports(body.detail) || inSubreports(body.summary))
        return true;
    for (Group& g : body.groups)
        if (inSubreports(g.header) || inSubreports(g.footer))
            return true;
    return false;
}

Error unknownName(const char* what, const QString& name)
{
    return Error(std::string("report: no ") + what + " named \"" + name.toStdString() + "\"");
}

} // namespace

// A second call with the same name replaces the earlier cursor.
void Report::setInput(const QString& inputName, std::shared_ptr<DataCursor> cursor)
{
    inputs_[inputName] = std::move(cursor);
}

DataCursor* Report::input(const QString& inputName) const
{
    const auto it = inputs_.find(inputName);
    return it == inputs_.end() ? nullptr : it->second.get();
}

// With duplicate names the first component in walk order wins: page header, then body, then page
// footer.
Component* Report::findComponent(const QString& componentName)
{
    Component* found = nullptr;
    walkReport(*this, [&](Band& band) {
        for (Component& c : band.components)
            if (c.name == componentName) {
                found = &c;
                return true;
            }
        return false;
    });
    return found;
}

Band* Report::findBand(const QString& bandName)
{
    Band* found = nullptr;
    walkReport(*this, [&](Band& band) {
        if (band.name == bandName) {
            found = &band;
            return true;
        }
        return false;
    });
    return found;
}

Band& Report::band(const QString& bandName)
{
    if (Band* b = findBand(bandName))
        return *b;
    throw unknownName("band", bandName);
}

Group* Report::findGroup(const QString& groupName)
{
    Group* found = nullptr;
    walkGroups(body, [&](Group& g) {
        if (g.name == groupName) {
            found = &g;
            return true;
        }
        return false;
    });
    return found;
}

Subreport* Report::findSubreport(const QString& componentName)
{
    Component* c = findComponent(componentName);
    return c ? c->as<Subreport>() : nullptr;
}

// A name held by both a component and a band reaches the component only.
void Report::setVisible(const QString& componentOrBandName, bool visible)
{
    if (Component* c = findComponent(componentOrBandName))
        c->visible = visible;
    else if (Band* b = findBand(componentOrBandName))
        b->visible = visible;
    else
        throw unknownName("component or band", componentOrBandName);
}

bool Report::isVisible(const QString& componentOrBandName)
{
    if (Component* c = findComponent(componentOrBandName))
        return c->visible;
    if (Band* b = findBand(componentOrBandName))
        return b->visible;
    throw unknownName("component or band", componentOrBandName);
}

// Only the first component with that name is considered: if it is neither a label nor a memo, this
// throws even when a later one would be.
void Report::setText(const QString& componentName, const QString& text)
{
    Component* c = findComponent(componentName);
    if (auto* label = c ? c->as<Label>() : nullptr)
        label->text = text;
    else if (auto* memo = c ? c->as<Memo>() : nullptr)
        memo->text = text;
    else
        throw unknownName("label or memo", componentName);
}

void Report::setImage(const QString& componentName, const QImage& image)
{
    Component* c = findComponent(componentName);
    auto* img = c ? c->as<Image>() : nullptr;
    if (!img)
        throw unknownName("image", componentName);
    img->image = image;
}

} // namespace report
