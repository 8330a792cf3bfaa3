#include "forms/TF_Single_Form5.h"

#include "forms/EnterKeyRule.h"
#include "ui/Guard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

namespace forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    // Sizeable border with system menu and minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Sair = makeSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                             QStringLiteral("Fechar a tela"), Glyph::Exit);
    toolbarStrip().addButton(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    // The window carries the item too, so that Esc works while the menu is closed.
    addAction(Sair1);

    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
    keyPreview_ = new KeyPreview(this, [this](QChar& key) {
        if (!ui::runGuarded([&] { FormKeyPress(key); }))
            key = QChar();  // a failed handler has dealt with the key
    });

    ui::runGuarded([this] { FormCreate(); });
}

TF_Single_Form5::~TF_Single_Form5()
{
    ui::runGuarded([this] { FormDestroy(); });
}

void TF_Single_Form5::FormCreate()
{
    // Let the messages already queued be handled before the window goes on.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyPress(QChar& key)
{
    applyEnterRule(this, key, [this] { focusNextChild(); });
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    ui::runGuarded([this] { FormShow(); });
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu3->popup(event->globalPos());
    event->accept();
}

} // namespace forms
