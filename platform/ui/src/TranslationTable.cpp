/*
 * Carries out the translation table: apply() gathers every captions, hints, fonts, character-set
 * and other-strings row that reaches an existing Qt property of the window or one of its named
 * descendants. It records each property's value before its first change, then writes the chosen
 * language's texts. The constructor links to the dispatcher and applies a non-Portuguese language
 * to the controls only; an event filter waits for the window's Polish event to call
 * windowComplete(), which adds the window's own rows. Later dispatcher activations arrive through
 * applyLanguage() and always include those rows.
 */
#include "ui/TranslationTable.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QMenu>
#include <QMetaProperty>
#include <QWidget>

#include <vector>

namespace ui {

namespace {

// The window-level sections whose first row addresses the window itself.
bool firstRowIsWindow(Section s)
{
    // Other-strings rows address the window through its class name instead, so they are left out.
    return s == Section::Captions || s == Section::Hints || s == Section::Fonts ||
           s == Section::CharSets;
}

// Name of the property a row changes, as the excluded list names properties.
QString storedPropertyName(Section s)
{
    // The name is compared with the excluded list; sections without one give an empty name, which
    // the default list never matches.
    switch (s) {
    case Section::Captions: return QStringLiteral("Caption");
    case Section::Hints: return QStringLiteral("Hint");
    case Section::Fonts: return QStringLiteral("Font");
    case Section::CharSets: return QStringLiteral("Charset");
    default: return {};
    }
}

// The Qt property that shows a caption on this kind of object.
QByteArray captionProperty(const QObject* target, bool isWindow)
{
    // Checked in this order: the window's title, then a group box's or menu's title, then a text
    // property such as a button's, label's or action's, then any title property, then a top-level
    // widget's title; an object with none gets no caption.
    if (isWindow)
        return "windowTitle";
    if (qobject_cast<const QGroupBox*>(target) || qobject_cast<const QMenu*>(target))
        return "title";
    const QMetaObject* meta = target->metaObject();
    if (meta->indexOfProperty("text") >= 0)
        return "text";
    if (meta->indexOfProperty("title") >= 0)
        return "title";
    if (auto* w = qobject_cast<const QWidget*>(target); w && w->isWindow())
        return "windowTitle";
    return {};
}

// A Qt property of target matched without regard to letter case.
QByteArray findProperty(const QObject* target, const QString& name)
{
    // Scans inherited properties too and takes the first match: a row naming placeholdertext sets
    // placeholderText.
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p.name();
    }
    return {};
}

quint64 originalKey(Section s, std::size_t row)
{
    // The section goes in the high 32 bits and the row index in the low ones: section value 1, row
    // 3 gives 2^32 + 3, unique per row while indexes stay below 2^32.
    return (static_cast<quint64>(s) << 32) | static_cast<quint64>(row);
}

} // namespace

// A namespaced class such as app::CustomerForm gives CustomerForm; a non-empty className property
// overrides it, so a window can answer to another table's first rows.
QString windowClassName(const QObject* window)
{
    if (!window)
        return {};
    const QVariant stored = window->property("className");
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    const QString name = QString::fromLatin1(window->metaObject()->className());
    const qsizetype pos = name.lastIndexOf(QStringLiteral("::"));
    return pos < 0 ? name : name.mid(pos + 2);
}

TranslationTable::TranslationTable(QWidget* window, TranslationData data,
                                   LanguageDispatcher* dispatcher, QStringList excludedProperties)
    : QObject(window),
      window_(window),
      data_(std::move(data)),
      excluded_(std::move(excludedProperties)),
      dispatcher_(dispatcher)
{
    // Without a dispatcher the table is never linked and applies nothing.
    if (!dispatcher_)
        return;
    dispatcher_->link(this);
    // The window's own texts are Portuguese; another active language is
    // applied now to the controls, and to the window once it is complete.
    if (dispatcher_->activeLanguage() != 1 && window_) {
        apply(dispatcher_->activeLanguage(), false);
        windowRowsPending_ = true;
        // The filter watches the window for its Polish event, which calls windowComplete().
        window_->installEventFilter(this);
    }
}

bool TranslationTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Polish)
        windowComplete();
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void TranslationTable::windowComplete()
{
    if (!windowRowsPending_)
        return;
    windowRowsPending_ = false;
    if (window_)
        window_->removeEventFilter(this);
    // apply() counts again, so the application at creation still counts once in total.
    --applications_;  // the application made at creation, completed
    // Applies the language chosen at creation, now with the window rows; the controls get the same
    // texts again, and originals already taken are kept.
    apply(shown_, true);
}

void TranslationTable::applyLanguage(int index)
{
    // A language arriving before the window is complete replaces the pending step, so a later
    // windowComplete() does nothing.
    if (windowRowsPending_ && window_)
        window_->removeEventFilter(this);
    windowRowsPending_ = false;
    apply(index, true);
}

TranslationTable::~TranslationTable()
{
    // The pointer is null after dispatcherGone(), so a destroyed dispatcher is not touched.
    if (dispatcher_)
        dispatcher_->unlink(this);
}

QObject* TranslationTable::findControl(const QString& name) const
{
    if (name.isEmpty() || !window_)
        return nullptr;
    // Searches all descendants, not only direct children; the first name match wins when two share
    // a name, and the window itself is not among them.
    const auto children = window_->findChildren<QObject*>();
    for (QObject* child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

QByteArray TranslationTable::qtPropertyFor(Section section, QObject* target,
                                         const QString& property) const
{
    // Exclusion is checked first, by the row's property name without regard to case.
    if (!target || excluded_.contains(property, Qt::CaseInsensitive))
        return {};
    QByteArray qtProperty;
    switch (section) {
    case Section::Captions: qtProperty = captionProperty(target, target == window_); break;
    case Section::Hints: qtProperty = "toolTip"; break;
    case Section::Fonts: qtProperty = "font"; break;
    case Section::OtherStrings: qtProperty = findProperty(target, property); break;
    default: return {};  // character sets and the other sections are kept only
    }
    // The property must exist on the target: a hint row for an object without toolTip is skipped.
    if (qtProperty.isEmpty() || !target->property(qtProperty.constData()).isValid())
        return {};
    return qtProperty;
}

void TranslationTable::apply(int index, bool windowRows)
{
    // An invalid language or a destroyed window applies nothing and is not counted.
    if (!LanguageDispatcher::isValidLanguage(index) || !window_)
        return;
    ++applications_;
    shown_ = index;
    const QString className = windowClassName(window_);
    // Languages are numbered from 1 and texts from column 0: Spanish, 2, reads the second text.
    const auto column = static_cast<qsizetype>(index - 1);

    // One property write, gathered first and carried out only after all originals are recorded.
    struct Change {
        quint64 key;
        QObject* target;
        QByteArray property;
        QString text;
        bool font;
    };
    std::vector<Change> changes;
    for (const Section section : {Section::Captions, Section::Hints, Section::Fonts,
                                  Section::CharSets, Section::OtherStrings}) {
        const auto& rows = data_.rows(section);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TranslationRow& row = rows[i];
            QObject* target = nullptr;
            QString property = storedPropertyName(section);
            if (section == Section::OtherStrings) {
                // "Control.Property"; the control may be the window itself.
                const qsizetype dot = row.key.lastIndexOf(u'.');
                // A key with no dot, or starting with one, names no property; lastIndexOf makes
                // Form.edit.text address property text of control Form.edit.
                if (dot <= 0)
                    continue;
                const QString owner = row.key.left(dot);
                // The window's own other-strings rows wait for the window to be complete, like its
                // first rows.
                if (owner.compare(className, Qt::CaseInsensitive) == 0)
                    target = windowRows ? static_cast<QObject*>(window_) : nullptr;
                else
                    target = findControl(owner);
                property = row.key.mid(dot + 1);
            } else if (i == 0 && firstRowIsWindow(section)) {
                // A first row whose key is not this window's class name is dropped, not searched
                // as a control.
                if (!windowRows || row.key.compare(className, Qt::CaseInsensitive) != 0)
                    continue;
                target = window_;
            } else {
                target = findControl(row.key);
            }
            const QByteArray qtProperty = qtPropertyFor(section, target, property);
            if (qtProperty.isEmpty())
                continue;
            // A row with fewer texts than the column reads as empty and so restores the original.
            changes.push_back({originalKey(section, i), target, qtProperty,
                               column < row.texts.size() ? row.texts.at(column) : QString(),
                               section == Section::Fonts});
        }
    }

    // The window's own values are taken before anything changes: a control's
    // font, for one, follows the window's until it is set.
    for (const Change& c : changes)
        if (!originals_.contains(c.key))
            originals_.insert(c.key, c.target->property(c.property.constData()));

    // Writes follow section order (captions, hints, fonts, character sets, other strings), so an
    // other-strings row for the same property wins.
    for (const Change& c : changes) {
        if (c.text.isEmpty()) {
            // Back to the window's own (Portuguese) value.
            c.target->setProperty(c.property.constData(), originals_.value(c.key));
        } else if (c.font) {
            // Only the family changes; size and style stay as the target has them.
            QFont font = c.target->property("font").value<QFont>();
            font.setFamily(c.text);
            c.target->setProperty("font", font);
        } else {
            c.target->setProperty(c.property.constData(), c.text);
        }
    }
}

} // namespace ui
