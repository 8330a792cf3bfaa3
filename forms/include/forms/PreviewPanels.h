#pragma once
// The finding aids of the report preview, around its page viewer: the search
// bar above the pages, the outline at their left, the thumbnails at their
// right, and a toolbar group whose buttons show and hide each of them. Which
// are shown is remembered for the rest of the session; a hidden aid reads
// nothing and draws nothing.
//
// Keys, anywhere in the window: Ctrl+F opens the search, F3 finds the next
// match, Shift+F3 the previous one.

#include "ui/TranslationData.h"

#include <QObject>

class QAction;
class QFrame;
class QLabel;
class QSplitter;
class QToolButton;
class QWidget;

namespace report {
class PageViewer;
}

namespace forms {

class PageThumbnails;
class PreviewOutline;
class PreviewSearchBar;

class PreviewPanels : public QObject {
    Q_OBJECT
public:
    // Puts the viewer into the panels' area (area()), which the window lays
    // out where the viewer was, and the toolbar group into toolbarParent at x.
    PreviewPanels(QWidget* window, report::PageViewer* viewer, QWidget* toolbarParent, int x);
    ~PreviewPanels() override;

    // Search bar over the splitter of outline, pages and thumbnails.
    QWidget* area() const { return area_; }

    PreviewSearchBar* pnlLocalizar;
    PreviewOutline* pnlEstrutura;
    PageThumbnails* pnlMiniaturas;
    QSplitter* splPaginas;
    QFrame* Panel5;  // the toolbar group
    QLabel* Label5;
    QToolButton* B_Localizar;
    QToolButton* B_Estrutura;
    QToolButton* B_Miniaturas;
    QAction* Localizar1;          // Ctrl+F
    QAction* LocalizarProxima1;   // F3
    QAction* LocalizarAnterior1;  // Shift+F3

    // Shows or hides an aid, remembering it for the session.
    void setSearchShown(bool shown);
    void setOutlineShown(bool shown);
    void setThumbnailsShown(bool shown);

    // What the session remembers: which aids are shown, the panels' widths
    // and the last text searched. Reset puts the defaults back: every aid
    // hidden, so that the preview opens as it always did, with the whole
    // width for the pages, until the user asks for an aid.
    struct SessionState {
        bool search = false;
        bool outline = false;
        bool thumbnails = false;
        QByteArray splitter;
        QString searchText;
    };
    static SessionState& sessionState();
    static void resetSessionState();

private:
    void buildToolbarGroup(QWidget* parent, int x);
    void buildActions(QWidget* window);
    void restore();
    void remember();

    QWidget* area_;
    ui::TranslationData texts_;
};

} // namespace forms
