#pragma once
// A print dialog component that windows hold as a member (objectName is the
// member's name) and that asks through the dialog seam.

#include <QObject>

class QPrinter;
class QWidget;

namespace ui {

class PrintDialog : public QObject {
    Q_OBJECT
public:
    explicit PrintDialog(QObject* parent = nullptr) : QObject(parent) {}

    // Page range offered by the dialog; 0/0 offers none.
    void setMinMaxPage(int minPage, int maxPage)
    {
        minPage_ = minPage;
        maxPage_ = maxPage;
    }
    int minPage() const { return minPage_; }
    int maxPage() const { return maxPage_; }

    // Shows the dialog for printer; true when the user confirmed printing.
    bool execute(QPrinter& printer, QWidget* parent = nullptr) const;

private:
    int minPage_ = 0;
    int maxPage_ = 0;
};

} // namespace ui
