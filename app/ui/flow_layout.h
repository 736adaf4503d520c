#pragma once
// A layout that places its items left to right and wraps them onto further
// lines, with fixed gaps across and down (the exam chips of the profile).

#include <QLayout>
#include <QList>

namespace ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), true); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

    // Removes and deletes every item and its widget.
    void clear();

private:
    int arrange(const QRect& rect, bool dryRun) const;
    QList<QLayoutItem*> m_items;
    int m_h;
    int m_v;
};

}  // namespace ui
