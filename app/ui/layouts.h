#pragma once
// Page layouts: a scrolling column of at most a given width, centred, and a
// segmented tab control.
//
//   auto* page = new ui::PageColumn(720, {18, 12, 18, 24}, this);
//   page->addWidget(header);
//   page->addSpacing(14);
//   page->addWidget(card);

#include <QAbstractButton>
#include <QMargins>
#include <QScrollArea>
#include <QStringList>

class QVBoxLayout;

namespace ui {

class AnimationController;

class PageColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit PageColumn(int maxWidth = 720, const QMargins& padding = QMargins(18, 12, 18, 24), QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }
    QWidget* column() const { return m_column; }
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    void addSpacing(int px);
    void addStretch();
    void setMaxWidth(int px);

    // The keys that move a page: Page Up and Down, Home and End, the arrows.
    // A page that shows while nothing in its window has the focus takes it,
    // so that these keys work before the first click.
    static bool scrollByKey(QAbstractScrollArea* area, int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_canvas;
    QWidget* m_column;
    QVBoxLayout* m_body;
};

// Equal segments on a rounded track; the selected one sits on a sliding
// pill. Each segment is a button named "<name>Segment<i>".
class SegmentedTabs : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedTabs(const QStringList& labels, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int count() const { return int(m_segments.size()); }
    QAbstractButton* segment(int index) const;
    // The pill's colour and the selected text's colour (default: primary, on-primary).
    void setSelectedColors(const QColor& pill, const QColor& text);
    void setObjectName(const QString& name);

    QSize sizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF segmentRect(qreal position) const;
    QList<QAbstractButton*> m_segments;
    int m_current = 0;
    qreal m_from = 0;
    AnimationController* m_slide;
    QColor m_pill, m_pillText;
    friend class SegmentButton;
};

}  // namespace ui
