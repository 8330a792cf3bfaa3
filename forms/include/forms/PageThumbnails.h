#pragma once
// The preview's thumbnail panel: the pages in small, one under the other, the
// page shown marked, a click going to the page. A page is drawn only when it
// scrolls into view, a few at a time between the user's events, and kept
// while the document is; a hidden panel draws nothing.

#include <QAbstractListModel>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QTimer>

#include <memory>
#include <vector>

class QLabel;
class QListView;

namespace report {
class Document;
class PageViewer;
} // namespace report

namespace forms {

// The pages of a document as list items: the number as text, the picture as
// decoration, drawn on first request.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ThumbnailModel(QObject* parent = nullptr);

    // No document: no rows.
    void setDocument(std::shared_ptr<const report::Document> document);
    const report::Document* document() const { return document_.get(); }
    // The pictures' width in px; their height follows the sheet.
    void setWidth(int px);
    QSize pictureSize() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // How many pages were drawn since the document was set.
    int drawnCount() const { return drawn_; }
    // Draws the pages asked for, up to a time budget; true while some wait.
    bool drawPending();

private:
    QImage draw(int page) const;

    std::shared_ptr<const report::Document> document_;
    int width_ = 140;
    mutable QImage blank_;  // a white sheet, shown until a page is drawn
    mutable QHash<int, QImage> pictures_;
    mutable std::vector<int> pending_;
    int drawn_ = 0;
    QTimer* timer_;
};

class PageThumbnails : public QFrame {
    Q_OBJECT
public:
    explicit PageThumbnails(report::PageViewer* viewer, QWidget* parent = nullptr);

    QLabel* L_Miniaturas;
    QListView* lvMiniaturas;

    ThumbnailModel& model() { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void documentChanged();
    void markCurrent();

    report::PageViewer* viewer_;
    ThumbnailModel* model_;
};

} // namespace forms
