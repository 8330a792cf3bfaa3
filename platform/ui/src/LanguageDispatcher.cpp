/*
 * Keeps the active language number, 1 to 3 in the order of languageNames(), and the list of linked
 * LanguageClient objects it notifies when the language changes. One dispatcher may be set as the
 * module instance; only that one also switches Qt's own translations through qtTranslations(). On
 * destruction every still-linked client is told through dispatcherGone(), so it can drop its
 * pointer.
 */
#include "ui/LanguageDispatcher.h"

#include "ui/QtTranslations.h"

#include <algorithm>

namespace ui {

namespace {
LanguageDispatcher* moduleInstance = nullptr;
}

LanguageDispatcher::LanguageDispatcher() = default;

LanguageDispatcher::~LanguageDispatcher()
{
    // The list is moved out first, so a client that unlinks from dispatcherGone() changes nothing
    // being walked.
    const std::vector<LanguageClient*> gone = std::move(clients_);
    clients_.clear();
    for (LanguageClient* client : gone)
        client->dispatcherGone();
    if (moduleInstance == this)
        setInstance(nullptr);
}

const QStringList& LanguageDispatcher::languageNames()
{
    static const QStringList names{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                   QStringLiteral("English")};
    return names;
}

QString LanguageDispatcher::languageName() const
{
    return isValidLanguage(active_) ? languageNames().at(active_ - 1) : QString();
}

void LanguageDispatcher::setActiveLanguage(int index)
{
    // An invalid index is still stored, so languageName() turns empty, but no client is told.
    if (index == active_)
        return;
    active_ = index;
    if (!isValidLanguage(index))
        return;
    // The toolkit's own dialogs speak the module's language too.
    if (moduleInstance == this)
        qtTranslations().apply(index);
    // A table may unlink while it applies (its window closes): walk a copy and
    // skip those gone meanwhile.
    const std::vector<LanguageClient*> snapshot = clients_;
    for (LanguageClient* client : snapshot)
        if (std::find(clients_.begin(), clients_.end(), client) != clients_.end())
            client->applyLanguage(index);
}

void LanguageDispatcher::link(LanguageClient* client)
{
    // Null and duplicate links are ignored, so each client is told once per change.
    if (client && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void LanguageDispatcher::unlink(LanguageClient* client)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

LanguageDispatcher* LanguageDispatcher::instance()
{
    return moduleInstance;
}

void LanguageDispatcher::setInstance(LanguageDispatcher* dispatcher)
{
    moduleInstance = dispatcher;
    // Clearing the instance passes 0, which removes Qt's translator.
    qtTranslations().apply(dispatcher ? dispatcher->activeLanguage() : 0);
}

} // namespace ui
