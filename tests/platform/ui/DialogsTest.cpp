/*
 * Exercises the dialog seam that the platform's own dialog calls go through. ScriptedDialogs keeps
 * queues of answers and a record of every request. ScopedDialogs installs one as what
 * ui::dialogs() returns and puts the previous one back when it goes out of scope. showMessage and
 * beep reach whichever seam is installed. The last test drives the real QtDialogs message box
 * under a ToolkitLocalizer and answers it with a timer.
 */
#include "ui/Dialogs.h"
#include "ui/ToolkitTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked)
{
    ui::ScriptedDialogs seam;
    ui::ScopedDialogs installed(seam);
    // Answers are taken in the order they were queued, one for each request of the same kind, so
    // the first message gets No and the two file requests get the path and then a cancel.
    seam.answerMessage(ui::Button::No);
    seam.answerFile(QStringLiteral("/tmp/x.xlsx"));
    seam.answerFile(std::nullopt);

    EXPECT_EQ(ui::showMessage(QStringLiteral("Deseja sobrescrever?"), QStringLiteral("Atenção"),
                              ui::MessageIcon::Question, ui::Button::Yes | ui::Button::No),
              ui::Button::No);
    // Nothing queued: the box's default, else its first button.
    EXPECT_EQ(ui::showMessage(QStringLiteral("a"), {}, ui::MessageIcon::Warning,
                              ui::Button::Cancel | ui::Button::Yes),
              ui::Button::Yes);
    ui::MessageRequest withDefault;
    withDefault.buttons = ui::Button::Yes | ui::Button::No;
    withDefault.defaultButton = ui::Button::No;
    // An explicit default button is what an unanswered request returns, even though Yes comes
    // first in the set.
    EXPECT_EQ(ui::dialogs().message(withDefault), ui::Button::No);

    ui::FileRequest save;
    save.defaultSuffix = QStringLiteral("xlsx");
    EXPECT_EQ(ui::dialogs().fileName(save), QStringLiteral("/tmp/x.xlsx"));
    EXPECT_EQ(ui::dialogs().fileName(save), std::nullopt);
    // The queue is now empty, so this request is answered as a cancel rather than repeating the
    // last answer.
    EXPECT_EQ(ui::dialogs().fileName(save), std::nullopt);  // nothing queued: cancelled

    ui::beep();
    ui::beep();

    // Requests answered by a default or as a cancel are recorded too, so three messages and three
    // file requests appear, not just the ones that had answers queued.
    ASSERT_EQ(seam.messages().size(), 3u);
    EXPECT_EQ(seam.messages()[0].text, QStringLiteral("Deseja sobrescrever?"));
    EXPECT_EQ(seam.messages()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(seam.messages()[0].icon, ui::MessageIcon::Question);
    EXPECT_EQ(seam.messages()[0].buttons, ui::Button::Yes | ui::Button::No);
    EXPECT_EQ(seam.fileRequests().size(), 3u);
    EXPECT_EQ(seam.beeps(), 2);
    // Zero unused answers shows that each queued answer was consumed by exactly one request.
    EXPECT_EQ(seam.unusedAnswers(), 0u);
}

TEST(ScriptedDialogs, PrintAnswerAdjustsThePrinterOnlyWhenAccepted)
{
    ui::ScriptedDialogs seam;
    ui::ScopedDialogs installed(seam);
    QPrinter printer;
    // A print answer pairs an accepted flag with a printer adjustment. The declined answer's
    // change to seven copies must never reach the printer, which is why the count stays at 3 after
    // it.
    seam.answerPrint({true, [](QPrinter& p) { p.setCopyCount(3); }});
    seam.answerPrint({false, [](QPrinter& p) { p.setCopyCount(7); }});
    ui::PrintRequest request;
    request.printer = &printer;
    EXPECT_TRUE(ui::dialogs().print(request));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_FALSE(ui::dialogs().print(request));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_FALSE(ui::dialogs().print(request));  // nothing queued: cancelled
    // Every print request is counted, including the one that found the queue empty.
    EXPECT_EQ(seam.printRequests(), 3);
}

TEST(ScriptedDialogs, ScopesNestAndRestore)
{
    ui::ScriptedDialogs outer, inner;
    // The seam in force before this test, which both scopes must restore.
    ui::Dialogs* before = &ui::dialogs();
    {
        ui::ScopedDialogs a(outer);
        {
            ui::ScopedDialogs b(inner);
            EXPECT_EQ(&ui::dialogs(), &inner);
        }
        EXPECT_EQ(&ui::dialogs(), &outer);
    }
    // Scopes unwind in reverse order, so the outer seam is restored first and then the one from
    // before.
    EXPECT_EQ(&ui::dialogs(), before);
}

// The real message box, answered by a timer as a user would: it carries the
// buttons asked for, with the captions of the toolkit's active translations,
// and reports the one clicked.
TEST(QtDialogs, MessageBoxShowsLocalizedButtonsAndReportsTheClick)
{
    ui::ToolkitLocalizer localizer;
    // Two language sections are loaded. The expected captions at the end are the Spanish ones, so
    // the selected language is the second section, not the first.
    localizer.load(QByteArrayLiteral("[Portuguese]\nYes=&Sim\n[Spanish]\nYes=&S\xc3\xad\nNo=&No\n"));
    ASSERT_TRUE(localizer.isActive());

    QStringList captions;
    QString title;
    // A zero-delay timer runs once the modal box's own event loop is processing events. It reads
    // the title and captions as they are shown and then clicks No, as a user would.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        box->button(QMessageBox::No)->click();
    });
    ui::QtDialogs real;
    ui::MessageRequest request;
    request.text = QStringLiteral("Continuar?");
    request.title = QStringLiteral("Confirmação");
    request.icon = ui::MessageIcon::Question;
    request.buttons = ui::Button::Yes | ui::Button::No;
    EXPECT_EQ(real.message(request), ui::Button::No);
    EXPECT_EQ(title, QStringLiteral("Confirmação"));
    captions.sort();
    // The captions are sorted so the check does not depend on the order in which the box lays out
    // its buttons.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));
    // After message() returns, the box must be closed, not just hidden behind other windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << "a window was left open: " << w->metaObject()->className();
}

} // namespace
