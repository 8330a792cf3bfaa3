#pragma once
// The preview's outline panel: the report's structure as its bands printed it
// (for EST024: each slaughter day with its species and purchase list, then the
// summaries), each entry leading to its page and place. The tree is built when
// the panel is shown, not before: a hidden panel costs nothing.

#include <QFrame>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class PageViewer;
}

namespace forms {

class PreviewOutline : public QFrame {
    Q_OBJECT
public:
    explicit PreviewOutline(report::PageViewer* viewer, QWidget* parent = nullptr);

    QLabel* L_Estrutura;
    QTreeWidget* tvEstrutura;

    // Whether the tree holds the entries of the document shown.
    bool isBuilt() const { return built_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void documentChanged();
    void build();
    void go(QTreeWidgetItem* item);

    report::PageViewer* viewer_;
    bool built_ = false;
};

} // namespace forms
