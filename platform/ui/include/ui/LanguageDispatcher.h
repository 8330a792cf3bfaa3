#pragma once
// The module's language dispatcher: it holds the active language (1 Portuguese,
// 2 Spanish, 3 English) and passes it on to every translation table linked to
// it. The library data module owns the one instance; tables link themselves
// when their window is created and unlink when it is destroyed.

#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

// What a dispatcher drives: a translation table of one window.
class LanguageClient {
public:
    virtual ~LanguageClient() = default;
    virtual void applyLanguage(int index) = 0;
    // The dispatcher is being destroyed before the client: forget it.
    virtual void dispatcherGone() {}
};

class LanguageDispatcher {
public:
    LanguageDispatcher();
    ~LanguageDispatcher();
    LanguageDispatcher(const LanguageDispatcher&) = delete;
    LanguageDispatcher& operator=(const LanguageDispatcher&) = delete;

    static constexpr int languageCount() { return 3; }
    static const QStringList& languageNames();  // "Portuguese", "Spanish", "English"
    // The name of the active language; empty for an index outside 1 to 3.
    QString languageName() const;

    int activeLanguage() const { return active_; }
    // The same index: nothing happens. Another: it is recorded and every linked
    // table applies it; an index outside 1 to 3 is recorded and changes no window.
    void setActiveLanguage(int index);

    void link(LanguageClient* client);
    void unlink(LanguageClient* client);
    std::size_t linkedCount() const { return clients_.size(); }

    // The module's instance (the data module's), which windows link to by
    // default; nullptr while there is none.
    static LanguageDispatcher* instance();
    static void setInstance(LanguageDispatcher* dispatcher);

    static bool isValidLanguage(int index) { return index >= 1 && index <= languageCount(); }

private:
    int active_ = 1;
    std::vector<LanguageClient*> clients_;
};

} // namespace ui
