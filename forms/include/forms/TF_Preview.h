#pragma once
// The report preview: the report engine's page viewer between a toolbar
// (Sair, Imprime, the paging group with the page box, the zoom list) and a
// one-line status bar. The window produces the report the first time the page
// box takes the focus after being shown, and lets the user page, zoom and
// print it.

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace report {
class PageViewer;
class Report;
} // namespace report

namespace forms {

class PreviewPanels;
class TNumEdit;

class TF_Preview : public QWidget {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    report::PageViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* L_Status;
    QFrame* ToolBar1;
    QToolButton* B_Imprime;
    QFrame* ToolButton7;
    QToolButton* B_Sair;
    QFrame* Panel4;
    QFrame* Panel2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    TNumEdit* NumEdit1;
    QLabel* Label2;
    QFrame* Panel3;
    QLabel* Label3;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;
    QComboBox* AdrockComboBox1;
    // Search, outline and thumbnails around the pages.
    PreviewPanels* Panels;

    // Binds report (not owned; its output goes to the screen) to the viewer
    // and shows the window maximised and modal; returns when it is closed.
    void Execute(report::Report& report);
    // The same without the modal loop: binds and shows, and returns at once.
    // For callers that drive the window themselves.
    void Open(report::Report& report);

    // The status line: the viewer's status, and the report's word that it
    // found nothing when it did not.
    QString statusText() const;

    // True once the report has been produced since the window was last shown.
    bool executed() const { return Executed; }

    // Handlers.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind(report::Report& report);
    void enterPageBoxAfterShow();
    void fitZoomList();

    bool Executed = false;
    bool centred_ = false;
    // Set on showing: the page box, which the window gives the focus to,
    // counts as entered once the window is up, whichever way the focus came.
    bool firstEnterPending_ = false;
    // Set on showing until the focus first arrives with the window's activation.
    bool firstFocusPending_ = false;
};

// The module's current preview window, if one is open.
extern QPointer<TF_Preview> F_Preview;

} // namespace forms
