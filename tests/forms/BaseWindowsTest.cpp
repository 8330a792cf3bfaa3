// The base windows: their controls as the suite's windows expect them, and
// the keyboard rules (Enter to the next control, Esc to close).

#include "forms/NumEdit.h"
#include "forms/TF_Consult_Form5.h"
#include "forms/ToolbarStrip.h"
#include "ui/Dialogs.h"
#include "ui/PrintDialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Shows the window, asks for activation and waits until it is the active window; it returns false
// if activation never comes within QTest's default wait, and every caller ASSERTs on it so no key
// is sent to an inactive window.
bool showAndActivate(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

TEST(BaseWindows, RootWindowCarriesTheToolbarStrip)
{
    // A default-built root window: its title, its size and the toolbar parts below are all fixed
    // at construction.
    forms::TF_Global_Form5 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(w.size(), QSize(398, 210));
    // Equal minimum and maximum sizes leave the window no room to be resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "single fixed border";
    ASSERT_TRUE(showAndActivate(w));
    // Buttons 26 px high as designed, or what a 16 px picture over the
    // caption's line needs in this machine's font (37 px strip at 26).
    const int h = w.Panel_Separator_1->height();
    EXPECT_GE(h, 26);
    // One row per toolbar part: the object name that findChild must resolve, the public member it
    // must resolve to, and its geometry. Heights follow the measured separator height h, so with h
    // = 26 the strip is 37 px and the bevel starts at 34.
    const struct {
        const char* name;
        QWidget* member;
        QRect geometry;  // in its parent
    } parts[] = {
        {"Panel_ToolBar", w.Panel_ToolBar, QRect(0, 0, 398, h + 11)},
        {"Panel_TopToolBar", w.Panel_TopToolBar, QRect(0, 0, 398, 5)},
        {"ToolBar1", w.ToolBar1, QRect(0, 5, 398, h + 4)},
        {"Bevel_Panel", w.Bevel_Panel, QRect(0, h + 8, 398, 3)},
        {"Panel_Separator_1", w.Panel_Separator_1, QRect(0, 2, 1, h)},
    };
    // Each part is checked both ways: the lookup by object name must return the same pointer as
    // the member, and the geometry must match exactly.
    for (const auto& part : parts) {
        EXPECT_EQ(w.findChild<QWidget*>(QString::fromLatin1(part.name)), part.member) << part.name;
        EXPECT_EQ(part.member->geometry(), part.geometry) << part.name;
    }
    // The strip's background colour is part of the expected look.
    EXPECT_EQ(w.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
}

// One expected toolbar button. x is compared only when visible is true, because a hidden button's
// position carries no meaning.
struct ExpectedButton {
    const char* name;
    const char* caption;
    const char* hint;
    int x;  // on ToolBar1
    bool visible;
};

TEST(BaseWindows, ConsultWindowButtonsStandWhereTheSuiteHasThem)
{
    forms::TF_Consult_Form5 w;
    ASSERT_TRUE(showAndActivate(w));
    const ExpectedButton buttons[] = {
        {"B_Sair", "&Sair", "Fechar a janela", 1, true},
        {"B_Localiza", "&Localizar", "Localiza um registro", 74, true},
        {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", 139, true},
        {"b_imprime", "&Imprime", "Imprimir os dados da consulta", 204, true},
        {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta", 269, false},
    };
    for (const ExpectedButton& want : buttons) {
        auto* b = w.findChild<QToolButton*>(QString::fromLatin1(want.name));
        ASSERT_NE(b, nullptr) << want.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(want.caption));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(want.hint));
        EXPECT_EQ(b->width(), 65);
        // The height may grow beyond 26 when the font needs it, but never below the button's own
        // size hint.
        EXPECT_GE(b->height(), std::max(26, b->sizeHint().height())) << "picture and caption fit";
        EXPECT_EQ(b->iconSize(), QSize(forms::kToolbarIconSize, forms::kToolbarIconSize));
        // With Qt::NoFocus, Tab never stops on a toolbar button.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        // b_grafico exists but is hidden; the loop checks that without checking its x.
        EXPECT_EQ(b->isVisible(), want.visible) << want.name;
        if (want.visible) {
            EXPECT_EQ(b->x(), want.x) << want.name;
        }
    }
    EXPECT_EQ(w.ToolButton1->x(), 66);
    EXPECT_EQ(w.ToolButton1->width(), 8);
    EXPECT_EQ(w.findChild<ui::PrintDialog*>(QStringLiteral("PrintDialog1")), w.PrintDialog1);
    // The consult window can be maximised; the single window checked next cannot.
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    forms::TF_Single_Form5 single;
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_FALSE(single.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Esc lives on the Sair1 action, and the same action sits in PopupMenu3, so the shortcut and
    // the context-menu item share one action.
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(single.PopupMenu3->actions().contains(single.Sair1));
}

// A single window with the kinds of controls the Enter rule tells apart.
class EnterRule : public ::testing::Test {
protected:
    // Adds the four controls to the window's form layout in this order, which is the order the
    // Enter rule walks. All of them and the 2×3 model are parented to w, so w owns and deletes
    // them.
    void SetUp() override
    {
        auto* body = w.formLayout();
        first = new QLineEdit(&w);
        second = new QLineEdit(&w);
        notes = new QPlainTextEdit(&w);
        grid = new QTableView(&w);
        model = new QStandardItemModel(2, 3, &w);
        grid->setModel(model);
        for (QWidget* c : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(notes), static_cast<QWidget*>(grid)})
            body->addWidget(c);
        w.resize(400, 400);
        ASSERT_TRUE(showAndActivate(w));
    }

    // Members are built in declaration order and destroyed in reverse. The scripted dialogs are
    // therefore installed before the window exists and stay installed until after it is gone, so
    // every beep the window makes is counted by seam.
    ui::ScriptedDialogs seam;
    ui::ScopedDialogs installed{seam};
    forms::TF_Single_Form5 w;
    // Non-owning pointers into w's children, set in SetUp.
    QLineEdit* first;
    QLineEdit* second;
    QPlainTextEdit* notes;
    QTableView* grid;
    QStandardItemModel* model;
};

// Enter on a single-line edit must move focus to the next control, insert no character and never
// reach the edit as returnPressed.
TEST_F(EnterRule, SingleLineEditMovesOnWithoutCharacterOrBeep)
{
    first->setFocus();
    QSignalSpy returnPressed(first, &QLineEdit::returnPressed);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(first->text().isEmpty());
    EXPECT_EQ(returnPressed.count(), 0) << "the key is swallowed";
    QTest::keyClick(second, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_TRUE(notes->hasFocus());
    // Neither the Return nor the keypad Enter made a beep through the installed dialogs.
    EXPECT_EQ(seam.beeps(), 0);
    QTest::keyClick(notes, Qt::Key_X);  // other keys pass unchanged
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("x"));
}

// A QPlainTextEdit is exempt from the rule: Return inserts a line break and focus stays in the
// edit.
TEST_F(EnterRule, MultiLineTextKeepsEnter)
{
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("a"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("b"));
    EXPECT_TRUE(notes->hasFocus());
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("a\nb"));
}

// Starting at row 1, column 0, each Return moves one column right. After column 2 it wraps to
// column 0 of the same row and then goes on to 1, which gives the sequence 1, 2, 0, 1.
TEST_F(EnterRule, GridColumnMovesRightAndWrapsOnTheSameRow)
{
    grid->setFocus();
    grid->setCurrentIndex(model->index(1, 0));
    QSignalSpy activated(grid, &QAbstractItemView::activated);
    const int expected[] = {1, 2, 0, 1};
    for (int column : expected) {
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex(), model->index(1, column));
    }
    EXPECT_TRUE(grid->hasFocus());
    // The view still gets each key, so it emits activated once per press: four in all.
    EXPECT_EQ(activated.count(), 4) << "the grid sees the key as well";

    // With column 2 hidden, Return from column 1 wraps straight to column 0.
    grid->setColumnHidden(2, true);
    grid->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model->index(0, 0)) << "hidden columns are skipped";
}

// A derived window that puts its own action on B_Sair.
class KeepsOpen : public forms::TF_Single_Form5 {
public:
    int exits = 0;
    void B_SairClick() override { ++exits; }
};

// Runs each window kind (0 = single, 1 = consult) with each closing key: Esc, and Alt+S, the
// accelerator of the "&Sair" caption.
TEST(EscapeRule, EscAndAltSCloseSingleAndConsultWindows)
{
    for (int kind = 0; kind < 2; ++kind) {
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers{}},
              std::pair{Qt::Key_S, Qt::KeyboardModifiers{Qt::AltModifier}}}) {
            // Both kinds are held through the base type, so one body tests each of them.
            std::unique_ptr<forms::TF_Single_Form5> w =
                kind == 0 ? std::make_unique<forms::TF_Single_Form5>()
                          : std::make_unique<forms::TF_Consult_Form5>();
            // Focus sits in a child edit, so the key must work from anywhere in the window and not
            // only from the window itself.
            auto* edit = new QLineEdit(w.get());
            w->formLayout()->addWidget(edit);
            ASSERT_TRUE(showAndActivate(*w));
            edit->setFocus();
            QTest::keyClick(edit, key, modifiers);
            // An accelerator clicks its button the way a user's click looks:
            // the click lands a moment later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000))
                << "kind " << kind << " key " << key;
        }
    }
}

// With B_SairClick overridden, Esc runs the override, and the window stays visible because the
// override does not close it.
TEST(EscapeRule, EscRunsWhatADerivedWindowPutOnB_Sair)
{
    KeepsOpen w;
    ASSERT_TRUE(showAndActivate(w));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.exits, 1);
    // Triggering the menu action reaches the same override, which raises the count to 2.
    w.Sair1->trigger();  // the context menu's item
    EXPECT_EQ(w.exits, 2);
}

// A mouse context-menu event at local point (50, 100), with its matching global position, must pop
// up PopupMenu3.
TEST(BaseWindows, ContextMenuOffersSair)
{
    forms::TF_Single_Form5 w;
    ASSERT_TRUE(showAndActivate(w));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 100), w.mapToGlobal(QPoint(50, 100)));
    QApplication::sendEvent(&w, &event);
    EXPECT_TRUE(w.PopupMenu3->isVisible());
    // Closes the popup so it does not outlive the window or leak into later tests.
    w.PopupMenu3->close();
}

TEST(BaseWindows, LocalizaCompletesTheEditInProgress)
{
    // The numeric edit below works with Brazilian Portuguese separators; the default locale is
    // reset to C at the end.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    forms::TF_Consult_Form5 w;
    auto* edit = new QLineEdit(&w);
    auto* number = new forms::TNumEdit(&w);
    w.formLayout()->addWidget(edit);
    w.formLayout()->addWidget(number);
    ASSERT_TRUE(showAndActivate(w));

    // Clicking B_Localiza must end the edit in progress: the line edit loses focus and emits
    // editingFinished exactly once.
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("PERNIL"));
    QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(finished.count(), 1);

    // The numeric edit's exit handling runs, range check included.
    int exits = 0;
    // Counts how often the numeric edit's exit handler runs when B_Localiza is clicked while the
    // edit has focus.
    number->OnExit = [&](forms::TNumEdit&) { ++exits; };
    number->setFocus();
    w.B_Localiza->click();
    EXPECT_EQ(exits, 1);
    // With a range of 1 to 2, the untouched value fails the range check. The edit keeps the focus,
    // beeps once through the dialogs installed just below, and its exit handler does not run
    // again.
    number->setMinValue(1);
    number->setMaxValue(2);
    number->setFocus();
    // Installed only for the rest of this test, so only the range-check beep is counted.
    ui::ScriptedDialogs seam;
    ui::ScopedDialogs installed(seam);
    w.B_Localiza->click();
    EXPECT_TRUE(number->hasFocus());
    EXPECT_EQ(seam.beeps(), 1);
    EXPECT_EQ(exits, 1);
    QLocale::setDefault(QLocale::c());
}

} // namespace
