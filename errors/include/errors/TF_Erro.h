#pragma once
// The error window and the application-wide exception handler.
//
// Translate receives every error that escapes an event handler of the
// module's windows (the guard hands it over; the silent abort never comes).
// On the message path it asks the database for the text the user is to read,
// shows it in this small borderless window and keeps the raw message for the
// clipboard. When the raw message carries the marker "CTB_ONLINE" it has the
// database record the rejected accounting postings, lists them in the
// accounting inconsistency window and empties them again; nothing else is
// shown then.

#include "ui/Guard.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace errors {

// The clipboard text for a displayed message and a technical one: the two
// marker lines, the texts and an empty line between, each line ended by CR LF.
QString technicalInformation(const QString& shown, const QString& technical);

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1;               // background picture, the whole window
    QToolButton* SpeedButton1;    // "&OK"
    QLabel* Image2;               // icon
    QPlainTextEdit* Memo1;        // the message the user reads
    QMenu* PopupMenu1;            // context menu of Memo1
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;             // shortcut Enter
    QString sMensagemTecnica;     // the raw message of the last error shown

    // The application-wide exception handler. Returns when the user has closed
    // the window. Failures of its own statements leave it as new errors.
    void Translate(QObject* Sender, const std::exception& E);
    // Closes the window (modal result OK). Also the handler of Fechar1.
    void SpeedButton1Click();
    // Puts the displayed and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

    // Translate as the guard's exception hook.
    ui::ExceptionHook exceptionHook();

    // How a window is shown modally: this one on the message path, the
    // accounting listing on the other. The default runs a nested event loop
    // until the window closes; tests put their own here so that nothing blocks.
    using ModalRunner = std::function<void(QWidget& window)>;
    void setModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void messagePath(const std::string& message, const std::string& technical);
    void accountingPath();
    void showModal(QWidget& window);
    QString memoText() const;

    ModalRunner modalRunner_;
    QString memoSource_;  // the text last put into Memo1, line breaks as they came
};

// The module's instance; nullptr outside load..LibExit.
extern TF_Erro* F_Erro;

} // namespace errors
