#pragma once
// The one seam through which every window of the module asks the user
// something: message boxes, the save and open file dialogs, the print dialog
// and the default beep. The application installs nothing: real Qt dialogs are
// the default. Tests install a ScriptedDialogs, which answers from a queue and
// records what was asked, so that no test ever waits on a modal window.

#include <QFlags>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QPrinter;
class QWidget;

namespace ui {

enum class MessageIcon { None, Information, Warning, Error, Question };

// The buttons a message box can carry; the answer is one of them.
enum class Button : unsigned {
    None = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    YesToAll = 1u << 7,
    NoToAll = 1u << 8,
    Help = 1u << 9,
    Close = 1u << 10,
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

struct MessageRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    Buttons buttons = Button::Ok;
    Button defaultButton = Button::None;  // None: the first button the box shows
    QWidget* parent = nullptr;
};

enum class FileDialogKind { Save, Open };

struct FileRequest {
    FileDialogKind kind = FileDialogKind::Save;
    QString title;
    QString directory;      // initial folder
    QString fileName;       // initial file name
    QString filter;         // Qt filter string: "Excel (*.xlsx);;Todos (*)"
    QString defaultSuffix;  // appended by the dialog when the user types none ("xlsx")
    QWidget* parent = nullptr;
};

// The print dialog starts on all pages, its range boxes holding the whole
// report (minPage to maxPage), and suggests for printing to a file the user's
// documents folder and the document's name ("Report.pdf").
struct PrintRequest {
    QPrinter* printer = nullptr;  // the dialog edits its settings in place
    int minPage = 0;              // 0/0: no page range offered
    int maxPage = 0;
    QWidget* parent = nullptr;
    // The file suggested for printing to a file; empty: the documents folder
    // and the printer's document name.
    QString fileName;
};

// The title a message box shows: its own, or else the title of the window it
// stands over (its parent's, or the active window's), or else the suite's
// name; never the program's file name.
QString messageTitle(const MessageRequest& request);

// The file a print dialog suggests for a request: its own, or the user's
// documents folder and the document's name with ".pdf".
QString suggestedPrintFile(const PrintRequest& request);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Button message(const MessageRequest& request) = 0;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<QString> fileName(const FileRequest& request) = 0;
    // True when the user confirmed printing; the printer then holds the choices.
    virtual bool print(const PrintRequest& request) = 0;
    virtual void beep() = 0;
};

// Real Qt dialogs (QMessageBox, QFileDialog, QPrintDialog, QApplication::beep).
class QtDialogs final : public Dialogs {
public:
    Button message(const MessageRequest& request) override;
    std::optional<QString> fileName(const FileRequest& request) override;
    bool print(const PrintRequest& request) override;
    void beep() override;
};

// Answers from queues and records every request, in order.
// Without a queued answer: a message box takes its default button (or the
// first one it shows), a file dialog and a print dialog are cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    // An answer to a print dialog: accepted or not, and what the user set.
    struct PrintAnswer {
        bool accepted = true;
        std::function<void(QPrinter&)> adjust;
    };

    void answerMessage(Button answer) { messageAnswers_.push_back(answer); }
    // A path, or nullopt for a cancelled dialog.
    void answerFile(const std::optional<QString>& path)
    {
        fileAnswers_.push_back(FileAnswer{path.has_value(), path.value_or(QString())});
    }
    void answerPrint(PrintAnswer answer) { printAnswers_.push_back(std::move(answer)); }

    Button message(const MessageRequest& request) override;
    std::optional<QString> fileName(const FileRequest& request) override;
    bool print(const PrintRequest& request) override;
    void beep() override { ++beeps_; }

    const std::vector<MessageRequest>& messages() const { return messages_; }
    const std::vector<FileRequest>& fileRequests() const { return files_; }
    int printRequests() const { return prints_; }
    int beeps() const { return beeps_; }
    // Answers queued but never asked for: a test that leaves some usually
    // expected a dialog that did not come.
    std::size_t unusedAnswers() const
    {
        return messageAnswers_.size() + fileAnswers_.size() + printAnswers_.size();
    }
    void clear();

private:
    struct FileAnswer {
        bool chosen = false;
        QString path;
    };
    std::deque<Button> messageAnswers_;
    std::deque<FileAnswer> fileAnswers_;
    std::deque<PrintAnswer> printAnswers_;
    std::vector<MessageRequest> messages_;
    std::vector<FileRequest> files_;
    int prints_ = 0;
    int beeps_ = 0;
};

// The seam in force: the installed one, or a process-wide QtDialogs.
Dialogs& dialogs();
// Installs a seam (not owned); nullptr goes back to the real dialogs.
void setDialogs(Dialogs* seam);

// Installs a seam for the life of this object and restores the previous one.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& seam);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

// Shorthands for the windows.
Button showMessage(const QString& text, const QString& title = {},
                   MessageIcon icon = MessageIcon::Information, Buttons buttons = Button::Ok,
                   QWidget* parent = nullptr);
void beep();

// The first button a box with these buttons shows (the order of QMessageBox
// and of the suite's boxes: OK, Yes, Yes to all, No, No to all, Abort, Retry,
// Ignore, Cancel, Close, Help).
Button firstButton(Buttons buttons);

} // namespace ui
