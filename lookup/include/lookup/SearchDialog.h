#pragma once
// What the search-and-pick dialogs share: the white toolbar with "&OK" and
// "&Cancela", the search panel (column, operator, text, case options), the
// query with the grid over it, the two context menus with their keyboard
// commands, and the search rules (the condition item between the markers and
// the automatic pick). Each dialog lays these parts out and adds its own.
//
// Every handler runs under the guard: the silent abort ends an action without
// a word, any other error goes to the application-wide handler, and nothing
// crosses Qt's event loop.

#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "lookup/SearchStatement.h"
#include "lookup/WaitCursor.h"
#include "lookup/pgStyle.h"

#include "dbaccess/Query.h"

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace lookup {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    ~SearchDialog() override;

    // Members as the suite's dialogs publish them; objectName = member name.
    QFrame* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;     // the column to search
    QComboBox* ComboBox2 = nullptr;     // the operator
    QLineEdit* Word_Search = nullptr;   // the search text
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu1 = nullptr;        // the window's and the grid's commands
    QAction* Pesquisar1 = nullptr;      // search (F3)
    QAction* OK1 = nullptr;             // confirm (Enter)
    QAction* Cancela1 = nullptr;        // cancel (Esc)
    QMenu* PopupMenu2 = nullptr;        // the search box's (or panel's) command
    QAction* Localizar1 = nullptr;      // search and go to the grid (Enter)

    dbaccess::Query Query{"Data_Base"};
    grid::QueryModel* DataSource1 = nullptr;

    // 1 while the dialog offers its search panel (the search box then takes
    // the focus on showing), 0 otherwise.
    int Tag = 0;

    // The predicate of a search (the shared rules of SearchStatement.h).
    std::string Predicado(std::string_view operador, std::string_view valor) const;
    // The case option chosen in the panel.
    CaseOption caseOption() const;

    // Handlers.
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();

protected:
    SearchDialog(QWidget* parent, const QString& gridName, const std::vector<std::string>& operators);

    grid::DataGrid* dataGrid() const { return grid_; }

    // The statement as a list of items; changing it closes the query.
    void setStatement(std::vector<std::string> items);
    // Opens the query and shows its rows (a failure leaves the grid empty and propagates).
    void openQuery();
    void closeQuery();
    // Closes the query when Open ends, also on failure.
    struct QueryClosing {
        SearchDialog& dialog;
        ~QueryClosing() { dialog.closeQuery(); }
    };
    // The condition item that the search panel asks for.
    std::string searchCondition() const;
    // Rewrites the condition between the markers and reopens the query.
    void applySearchCondition();
    // After a search: exactly one row presses "&OK"; two or more put the grid
    // on the first row and end the user action silently.
    void automaticPick();

    // Enter there runs the search instead of confirming.
    virtual bool inSearchContext(const QWidget* widget) const;
    // The dialog's search command.
    virtual void runSearch() = 0;
    // What happens when the dialog has been shown.
    virtual void FormShow() = 0;
    // After every opening of the query.
    virtual void QueryAfterOpen() {}

    // Adds the keyboard commands to every control; call once all exist.
    void installKeyCommands();
    // Adds a button to the toolbar strip.
    QToolButton* addToolButton(const QString& name, const QString& text, const QString& hint = {});

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(QObject* target, QKeyEvent* key);

    grid::DataGrid* grid_ = nullptr;
};

} // namespace lookup
