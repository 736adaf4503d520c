#pragma once
// What the planner's pages share: their cards in one column or two, a
// layout emptied of what it holds, and the skeleton shown for a moment on a
// pull.

#include <QList>
#include <QWidget>
#include <QtGui/qrgb.h>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class SkeletonLoader;

namespace plannerpage {

// A page's header: the icon tile in `accent` and a column for the titles
// (which takes the row's spare width); the caller adds the titles and any
// widget after them.
struct PageHeader {
    QWidget* widget;
    QHBoxLayout* row;
    QVBoxLayout* titles;
};
PageHeader pageHeader(const QString& icon, QRgb accent);

// Empties `layout`: its widgets go (once events are done), its inner
// layouts with them.
void clearLayout(QLayout* layout);

// Shows the skeleton of `loader` for 600 ms (a pull on a page that loads
// nothing); `loading` follows it. Nothing more happens once `view` has gone.
QCoro::Task<void> flashSkeleton(QWidget* view, SkeletonLoader* loader, bool* loading);

// A page's cards: on a wide page two columns side by side (6 : 5, tops
// aligned), on a narrow one a single column.
class CardColumns : public QWidget {
    Q_OBJECT
public:
    // Cards stand `cardGap` apart in a column (`narrowGap` in the single one).
    CardColumns(int columnGap, int cardGap, int narrowGap, QWidget* parent = nullptr);
    // Wide: `left` and `right`; narrow: `narrow` in its order. Every widget
    // named is shown; one named on neither side of the present layout is
    // hidden.
    void place(bool wide, const QList<QWidget*>& left, const QList<QWidget*>& right, const QList<QWidget*>& narrow);

private:
    int m_columnGap;
    int m_cardGap;
    int m_narrowGap;
    QBoxLayout* m_row;
    QVBoxLayout* m_left;
    QVBoxLayout* m_right;
};

}  // namespace plannerpage
