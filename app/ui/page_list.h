#pragma once
// A VirtualList (virtual_list.h) laid out among the other parts of a page
// that scrolls as a whole (a PageColumn, any scroll area around it): it takes
// the height of all its rows at its width, and keeps its list over the part
// of it that is in view, so that only the rows in view are laid out and
// painted however long the list. Use it for a long list of records inside a
// card of an ordinary page; a page that is nothing but the list uses
// VirtualListView.
//
//   auto* rows = new ui::PageList(card);
//   rows->list()->setDelegate(&m_delegate);
//   rows->list()->setModel(&m_model);
//   card->body()->addWidget(rows);

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace ui {

class VirtualList;

class PageList : public QWidget {
    Q_OBJECT
public:
    explicit PageList(QWidget* parent = nullptr);
    VirtualList* list() const { return m_list; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds the scroll area the page scrolls in and follows it.
    void attach();
    // Puts the list over the part of this widget that is in view.
    void place();
    VirtualList* m_list;
    QPointer<QAbstractScrollArea> m_area;
};

}  // namespace ui
