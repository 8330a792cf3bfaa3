#pragma once
// The single window: the exit button, Esc to close through the context-menu
// item Sair1, and the Enter rule (Enter moves to the next control).

#include "forms/TF_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace forms {

class KeyPreview;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Handlers; a derived window that extends one calls the base first.
    void FormCreate();
    virtual void FormShow();
    void FormDestroy();
    // Every character key of the window reaches this before the focused
    // control; clearing key swallows it. The base applies the Enter rule.
    virtual void FormKeyPress(QChar& key);
    // Closes the window. A derived window may put another action on B_Sair
    // by overriding it; Esc and the context menu then run that action.
    virtual void B_SairClick();
    // Clicks B_Sair, so that whatever a derived window bound to it runs.
    void Sair1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    KeyPreview* keyPreview_;
};

} // namespace forms
