#pragma once
// The toolkit's own texts (the captions of the standard dialog buttons, ...)
// in other languages, read from the file "traducaodevexpress.ini" next to the
// host program. The format is described in docs/TOOLKIT_TRANSLATIONS.md: an
// INI text in UTF-8, one section per language in the order of the language
// list, each line "TextId=translated text".
//
// Which language is used is fixed: the one at position 1 of the file's list
// (positions count from 0), the last one when the file has fewer, none when it
// has none. The session's language does not change it.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

struct ToolkitLanguage {
    QString name;
    QHash<QString, QString> texts;  // text id -> text
};

struct ToolkitTranslations {
    std::vector<ToolkitLanguage> languages;  // in the file's order
};

class ToolkitTranslationError : public std::runtime_error {
public:
    ToolkitTranslationError(const std::string& what, int line)
        : std::runtime_error(what), line_(line) {}
    int line() const { return line_; }  // 1-based; 0 when the fault is not a line's

private:
    int line_;
};

// Parses the file's bytes; throws ToolkitTranslationError on text that is not
// UTF-8 or does not follow the format.
ToolkitTranslations parseToolkitTranslations(QByteArrayView bytes);

// The position the localizer selects: 1, or the last when fewer; nullopt when
// there is no language.
std::optional<std::size_t> selectedToolkitLanguage(std::size_t languageCount);

// The toolkit's localizer: holds the texts of the selected language while it
// is active. Message boxes shown through the dialog seam take their button
// captions from the active localizer.
class ToolkitLocalizer {
public:
    ToolkitLocalizer() = default;
    ~ToolkitLocalizer();
    ToolkitLocalizer(const ToolkitLocalizer&) = delete;
    ToolkitLocalizer& operator=(const ToolkitLocalizer&) = delete;

    // Loads the file, selects its language and activates the localizer.
    // Returns false, leaving the toolkit's built-in texts, when no file exists
    // under path. Throws ToolkitTranslationError when the file exists but
    // cannot be read or parsed; the localizer then stays inactive.
    bool loadFile(const QString& path);
    // The same from bytes already read.
    void load(QByteArrayView bytes);

    bool isActive() const { return active_ == this; }
    void deactivate();
    // The selected language's name; empty when none is selected.
    QString languageName() const { return languageName_; }
    QStringList languageNames() const { return names_; }
    // The translated text of a toolkit text id, or nullopt to keep the built-in one.
    std::optional<QString> text(const QString& id) const;

    // The localizer in force, or nullptr.
    static const ToolkitLocalizer* active() { return active_; }

private:
    void activate(const ToolkitTranslations& translations);

    QStringList names_;
    QString languageName_;
    QHash<QString, QString> texts_;
    static inline ToolkitLocalizer* active_ = nullptr;
};

} // namespace ui
