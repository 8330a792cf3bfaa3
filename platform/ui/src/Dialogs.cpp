/*
 * Routes every message box, file choice, print dialog and beep through a replaceable Dialogs seam:
 * dialogs() hands out the installed one, or a Qt-backed QtDialogs made on first use. QtDialogs
 * builds Qt's boxes and dialogs, naming buttons through the active toolkit localizer and mapping
 * Qt's answers back to Button values through the kButtons table. ScriptedDialogs instead records
 * each request and answers from queues filled beforehand, one answer per call in the order queued.
 * setDialogs and ScopedDialogs share the one installed pointer; a ScopedDialogs puts back what was
 * installed before it, so scopes must end in reverse order of creation.
 */
#include "ui/Dialogs.h"

#include "ui/ToolkitTranslations.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <QStandardPaths>
#include <QTimer>

#include <array>
#include <utility>

namespace ui {

namespace {

// Ties a Button to the Qt standard button shown for it and to the id under which the toolkit
// localizer holds its caption.
struct ButtonInfo {
    Button button;
    QMessageBox::StandardButton qt;
    const char* textId;  // key of the toolkit's translation file
};

// In the order a box shows them.
constexpr std::array<ButtonInfo, 11> kButtons{{
    {Button::Ok, QMessageBox::Ok, "OK"},
    {Button::Yes, QMessageBox::Yes, "Yes"},
    {Button::YesToAll, QMessageBox::YesToAll, "YesToAll"},
    {Button::No, QMessageBox::No, "No"},
    {Button::NoToAll, QMessageBox::NoToAll, "NoToAll"},
    {Button::Abort, QMessageBox::Abort, "Abort"},
    {Button::Retry, QMessageBox::Retry, "Retry"},
    {Button::Ignore, QMessageBox::Ignore, "Ignore"},
    {Button::Cancel, QMessageBox::Cancel, "Cancel"},
    {Button::Close, QMessageBox::Close, "Close"},
    {Button::Help, QMessageBox::Help, "Help"},
}};

// The seam set by setDialogs or ScopedDialogs; null means dialogs() falls back to its own
// QtDialogs.
Dialogs* installed = nullptr;

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached only when icon holds a value outside the enumerators; the box then shows no icon.
    return QMessageBox::NoIcon;
}

} // namespace

// Walks kButtons in display order, so Yes | No gives Yes and Ok | Cancel gives Ok; no flag set
// gives Button::None.
Button firstButton(Buttons buttons)
{
    for (const auto& info : kButtons)
        if (buttons.testFlag(info.button))
            return info.button;
    return Button::None;
}

// Picks the first non-empty title of: the request, the top-level window of the parent (or the
// active window when there is no parent), and a fixed application name.
QString messageTitle(const MessageRequest& request)
{
    if (!request.title.isEmpty())
        return request.title;
    const QWidget* over = request.parent ? request.parent->window() : QApplication::activeWindow();
    if (over && !over->windowTitle().isEmpty())
        return over->windowTitle();
    return QStringLiteral("ORVEX");
}

Button QtDialogs::message(const MessageRequest& request)
{
    QMessageBox box(qtIcon(request.icon), messageTitle(request), request.text, QMessageBox::NoButton,
                    request.parent);
    // No buttons asked for means a lone OK button; ScriptedDialogs uses the same rule, so both
    // answer alike.
    const Buttons shown = request.buttons ? request.buttons : Buttons(Button::Ok);
    const ToolkitLocalizer* localizer = ToolkitLocalizer::active();
    for (const auto& info : kButtons) {
        if (!shown.testFlag(info.button))
            continue;
        // Buttons are added in kButtons order; a localizer caption replaces Qt's own text only
        // when the localizer has one for the id.
        QAbstractButton* b = box.addButton(info.qt);
        if (localizer)
            if (auto text = localizer->text(QString::fromLatin1(info.textId)))
                b->setText(*text);
    }
    // With no default asked for, the first shown button in kButtons order is the default, e.g. Yes
    // for Yes | No.
    const Button def = request.defaultButton != Button::None ? request.defaultButton
                                                               : firstButton(shown);
    for (const auto& info : kButtons)
        if (info.button == def)
            box.setDefaultButton(info.qt);
    const int result = box.exec();
    // exec() reports the chosen standard button's value, which is matched back to its Button.
    for (const auto& info : kButtons)
        if (result == info.qt)
            return info.button;
    // Closed through the title bar: the box's escape button, as QMessageBox reports it.
    return shown.testFlag(Button::Cancel) ? Button::Cancel
           : shown.testFlag(Button::No)   ? Button::No
                                          : firstButton(shown);
}

std::optional<QString> QtDialogs::fileName(const FileRequest& request)
{
    QFileDialog dialog(request.parent, request.title, request.directory, request.filter);
    // A save dialog accepts a name that does not exist yet; an open dialog accepts only an
    // existing file.
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileDialogKind::Save ? QFileDialog::AnyFile
                                                            : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // The overwrite question belongs to the windows, which ask it in their own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Cancel, or acceptance with nothing selected, both give no name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QString suggestedPrintFile(const PrintRequest& request)
{
    if (!request.fileName.isEmpty())
        return request.fileName;
    QString name = request.printer ? request.printer->docName() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name + QStringLiteral(".pdf"));
}

namespace {

// What Qt's dialog leaves to its own defaults (the range "1 to 1", a file in
// the home folder) is set on its controls once it stands.
void startPrintDialog(QPrintDialog& dialog, const PrintRequest& request)
{
    // Only a real range is written: 1 to 5 sets both boxes, while a minPage of 0 or a maxPage
    // below minPage leaves Qt's values.
    const bool range = request.minPage > 0 && request.maxPage >= request.minPage;
    if (range) {
        // Controls are looked up by object name; one not found is passed over without error.
        if (auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from")))
            from->setValue(request.minPage);
        if (auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to")))
            to->setValue(request.maxPage);
    }
    if (auto* all = dialog.findChild<QRadioButton*>(QStringLiteral("printAll")))
        all->setChecked(true);
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir::toNativeSeparators(suggestedPrintFile(request)));
}

} // namespace

bool QtDialogs::print(const PrintRequest& request)
{
    // No printer means nothing is shown and the print counts as refused.
    if (!request.printer)
        return false;
    QPrintDialog dialog(request.printer, request.parent);
    if (request.minPage > 0 && request.maxPage >= request.minPage)
        dialog.setMinMax(request.minPage, request.maxPage);
    startPrintDialog(dialog, request);
    // Qt fills some controls again as the dialog is shown.
    QTimer::singleShot(0, &dialog, [&dialog, &request] { startPrintDialog(dialog, request); });
    // The zero-delay timer fires inside exec()'s event loop, after the dialog is shown, and runs
    // the set-up a second time; the dialog is the timer's context, so the call is dropped once the
    // dialog is destroyed.
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::beep()
{
    QApplication::beep();
}

// Every request is recorded; the next queued answer is returned as is, even when that button was
// not among those shown.
Button ScriptedDialogs::message(const MessageRequest& request)
{
    messages_.push_back(request);
    if (!messageAnswers_.empty()) {
        const Button answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        return answer;
    }
    // With the queue empty the box is answered as if its default button were pressed.
    const Buttons shown = request.buttons ? request.buttons : Buttons(Button::Ok);
    return request.defaultButton != Button::None ? request.defaultButton : firstButton(shown);
}

std::optional<QString> ScriptedDialogs::fileName(const FileRequest& request)
{
    // An empty queue, or a queued answer whose chosen flag is off, stands for a cancelled dialog.
    files_.push_back(request);
    if (fileAnswers_.empty())
        return std::nullopt;
    const FileAnswer answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!answer.chosen)
        return std::nullopt;
    return answer.path;
}

bool ScriptedDialogs::print(const PrintRequest& request)
{
    // Counts each call; with no queued answer the print is refused, and an accepted answer may
    // change the printer through its adjust callback before returning.
    ++prints_;
    if (printAnswers_.empty())
        return false;
    PrintAnswer answer = std::move(printAnswers_.front());
    printAnswers_.pop_front();
    if (answer.accepted && answer.adjust && request.printer)
        answer.adjust(*request.printer);
    return answer.accepted;
}

// Clears queued answers and records alike, leaving no leftover answer for a later test.
void ScriptedDialogs::clear()
{
    messageAnswers_.clear();
    fileAnswers_.clear();
    printAnswers_.clear();
    messages_.clear();
    files_.clear();
    prints_ = 0;
    beeps_ = 0;
}

// The real dialogs are a function-local static, made only if asked for while no seam is installed.
Dialogs& dialogs()
{
    if (installed)
        return *installed;
    static QtDialogs real;
    return real;
}

// Passing null returns to the real Qt dialogs; it does not restore whatever an enclosing
// ScopedDialogs had set.
void setDialogs(Dialogs* seam)
{
    installed = seam;
}

// Remembers the seam installed before it so the destructor puts it back, which lets scopes nest.
ScopedDialogs::ScopedDialogs(Dialogs& seam) : previous_(installed)
{
    installed = &seam;
}

ScopedDialogs::~ScopedDialogs()
{
    installed = previous_;
}

// Builds a request from the given fields, leaving the rest at the request's own defaults, and
// sends it through whichever seam is installed.
Button showMessage(const QString& text, const QString& title, MessageIcon icon, Buttons buttons,
                   QWidget* parent)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.icon = icon;
    request.buttons = buttons;
    request.parent = parent;
    return dialogs().message(request);
}

void beep()
{
    // Goes through the installed seam rather than straight to QApplication.
    dialogs().beep();
}

} // namespace ui
