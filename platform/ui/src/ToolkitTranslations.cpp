/*
 * Reads a UTF-8 file of captions for the toolkit's own dialog buttons, laid out as [language]
 * sections of id=text lines, and makes one localizer the active source of those captions.
 * parseToolkitTranslations does all the checking and throws ToolkitTranslationError with the line
 * number. loadFile and load feed it, and activate copies the chosen language's texts and makes the
 * localizer active, which is where Dialogs asks for button captions.
 */
#include "ui/ToolkitTranslations.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ui {

namespace {

std::string lineError(const std::string& what, int line)
{
    return "Toolkit translation file, line " + std::to_string(line) + ": " + what;
}

} // namespace

ToolkitTranslations parseToolkitTranslations(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ToolkitTranslationError("Toolkit translation file: text is not UTF-8", 0);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    ToolkitTranslations result;
    // Lines are split on LF; a trailing CR is cut, so CR LF files read the same.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines, and lines starting with ';' or '#' after leading spaces, are comments.
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                throw ToolkitTranslationError(lineError("section line without ']'", lineNo),
                                              lineNo);
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (name.isEmpty())
                throw ToolkitTranslationError(lineError("empty language name", lineNo), lineNo);
            // Language names are unique without regard to case: [English] after [english] is an
            // error.
            for (const auto& language : result.languages)
                if (language.name.compare(name, Qt::CaseInsensitive) == 0)
                    throw ToolkitTranslationError(
                        lineError("language \"" + name.toStdString() + "\" defined twice", lineNo),
                        lineNo);
            result.languages.push_back(ToolkitLanguage{name, {}});
            continue;
        }
        // The '=' is sought in the untrimmed line; the first one splits id from text, so a text
        // may itself hold '='.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            throw ToolkitTranslationError(lineError("line is neither a section nor id=text", lineNo),
                                          lineNo);
        if (result.languages.empty())
            throw ToolkitTranslationError(lineError("text before the first language", lineNo),
                                          lineNo);
        const QString id = line.left(eq).trimmed();
        if (id.isEmpty())
            throw ToolkitTranslationError(lineError("empty text id", lineNo), lineNo);
        // The text is kept as written after "=", so that captions may start or
        // end with spaces; a later line for the same id wins.
        result.languages.back().texts.insert(id, line.mid(eq + 1));
    }
    return result;
}

// With two or more languages the second one is chosen, and a single language is chosen alone: 3
// gives index 1, 1 gives index 0, 0 gives none.
std::optional<std::size_t> selectedToolkitLanguage(std::size_t languageCount)
{
    if (languageCount == 0)
        return std::nullopt;
    return languageCount > 1 ? std::size_t{1} : languageCount - 1;
}

ToolkitLocalizer::~ToolkitLocalizer()
{
    deactivate();
}

bool ToolkitLocalizer::loadFile(const QString& path)
{
    // A missing file is not an error: it returns false and leaves the localizer as it was, while a
    // file that exists but cannot be read throws.
    if (!QFileInfo::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolkitTranslationError("Toolkit translation file " + path.toStdString() +
                                          " cannot be read: " + file.errorString().toStdString(),
                                      0);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ToolkitTranslationError("Toolkit translation file " + path.toStdString() +
                                          " cannot be read: " + file.errorString().toStdString(),
                                      0);
    load(bytes);
    return true;
}

void ToolkitLocalizer::load(QByteArrayView bytes)
{
    // Parse first: a faulty file leaves the localizer as it was.
    const ToolkitTranslations translations = parseToolkitTranslations(bytes);
    activate(translations);
}

void ToolkitLocalizer::activate(const ToolkitTranslations& translations)
{
    // All names are listed, but only the selected language's texts are kept.
    names_.clear();
    for (const auto& language : translations.languages)
        names_ << language.name;
    languageName_.clear();
    texts_.clear();
    if (const auto pos = selectedToolkitLanguage(translations.languages.size())) {
        languageName_ = translations.languages[*pos].name;
        texts_ = translations.languages[*pos].texts;
    }
    // Becomes the active localizer even when the file held no language, in which case every text
    // lookup finds nothing.
    active_ = this;
}

void ToolkitLocalizer::deactivate()
{
    // Only the active localizer clears the pointer, so destroying an inactive one leaves another
    // active one in place.
    if (active_ == this)
        active_ = nullptr;
}

std::optional<QString> ToolkitLocalizer::text(const QString& id) const
{
    // No text for the id gives nullopt, and the caller keeps Qt's own caption.
    const auto it = texts_.constFind(id);
    if (it == texts_.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ui
