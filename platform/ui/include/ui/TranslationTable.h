#pragma once
// A window's translation table at run time: linked to the language dispatcher
// while its window lives, it sets the texts of the window and of its named
// controls to the column of the active language.
//   - Controls are found by objectName (without regard to letter case); QActions
//     and menus count as controls.
//   - Captions set a button's or label's text (a group box's or menu's title),
//     hints the tooltip, fonts the font family. Character sets are kept but have
//     no effect: Qt fonts carry no character set.
//   - The first row of the captions, hints, fonts and character-set sections
//     addresses the window itself, and applies only when its key equals the
//     window's class name without regard to letter case: a window that inherits
//     the table of another keeps its own caption, hint and font. A table is
//     made inside its window's constructor, where the window is not yet the
//     class it will be: the language applied at creation leaves the window's
//     own rows until the whole window exists (it is polished, before it is
//     first shown, or windowComplete() is called); the window's own caption,
//     hint and font are taken as originals only then.
//   - Other-strings rows ("Control.Property") set that Qt property.
//   - An empty text leaves the property as the window defines it (Portuguese).
//   - A property in the excluded list is never changed.

#include "ui/LanguageDispatcher.h"
#include "ui/TranslationData.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;

namespace ui {

// The class name a table compares with: the "className" property when the
// window sets one, else the C++ class name without its namespace.
QString windowClassName(const QObject* window);

class TranslationTable : public QObject, public LanguageClient {
    Q_OBJECT
public:
    // Owned by (a child of) window. Links to the dispatcher and, when its
    // active language is not Portuguese, applies it at once.
    TranslationTable(QWidget* window, TranslationData data,
                     LanguageDispatcher* dispatcher = LanguageDispatcher::instance(),
                     QStringList excludedProperties = defaultExcludedProperties());
    ~TranslationTable() override;

    void applyLanguage(int index) override;
    void dispatcherGone() override { dispatcher_ = nullptr; }
    // The window is now the class it will stay: the window's own rows left
    // out at creation are applied. Happens by itself when it is polished.
    void windowComplete();

    const TranslationData& data() const { return data_; }
    const QStringList& excludedProperties() const { return excluded_; }
    LanguageDispatcher* dispatcher() const { return dispatcher_; }
    // The language the window shows (1 until a table applies another).
    int shownLanguage() const { return shown_; }
    // How many times a language was applied (the dispatcher's activations
    // that reached this table, and the one at creation).
    int applications() const { return applications_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The Qt property a row sets on target, or empty when it sets none.
    QByteArray qtPropertyFor(Section section, QObject* target, const QString& property) const;
    QObject* findControl(const QString& name) const;
    void apply(int index, bool windowRows);

    QWidget* window_;
    TranslationData data_;
    QStringList excluded_;
    LanguageDispatcher* dispatcher_;
    int shown_ = 1;
    int applications_ = 0;
    // The language applied at creation left the window's own rows out.
    bool windowRowsPending_ = false;
    // The value each changed property had in the window's own definition, so
    // that an empty text can bring it back. Key: section and row.
    QHash<quint64, QVariant> originals_;
};

} // namespace ui
