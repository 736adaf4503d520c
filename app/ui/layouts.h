#pragma once
// Page layouts: a scrolling column of at most a given width, centred, and
// the tab control.

#include "ui/focus_ring.h"
#include "ui/text_styles.h"

//
//   auto* page = new ui::PageColumn(720, {18, 12, 18, 24}, this);
//   page->addWidget(header);
//   page->addSpacing(14);
//   page->addWidget(card);

#include <QAbstractButton>
#include <QMargins>
#include <QScrollArea>
#include <QStringList>
#include <functional>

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
    // For a screen of the signed-in frame: the page's end stays clear of a
    // bottom bar laid over it (the bottom padding grows by the bar's height
    // while there is one).
    void keepClearOfBottomBar();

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
    QMargins m_padding;
};

// Brings `target` into view inside every scroll area around it (a list
// inside a card inside a page), `margin` pixels clear of the edges: now,
// with the layouts above it settled, and once more after any layout still
// pending has run (a row just added).
void scrollIntoView(QWidget* target, int xMargin = 0, int yMargin = 0);

// Moves `area` to its end and keeps it there while the student leaves it
// there: a row added, or one that takes its height only when laid out (a
// wrapped answer), stays in view. Scrolled up, the view stays where the
// student put it until the next call (a conversation's newest message).
void scrollToEnd(QScrollArea* area);

// `inner` at most `maxWidth` wide and centred in the width it is given: a
// page's column outside a scroll area (tabs over their pages, a reply bar
// under a conversation, a deck of cards).
QWidget* centredColumn(QWidget* inner, int maxWidth);

// Calls `apply` with the height that a bottom bar laid over the page keeps
// from the window's lower edge (0 without one): as soon as `screen` is
// inside the root navigator (now or when first shown) and on every change
// after. A screen whose controls stand at its lower edge (a deck's buttons,
// a standing bar) keeps them in sight with it:
//
//   ui::followBottomBar(this, [this](int px) { m_column->setContentsMargins(0, 0, 0, px); });
void followBottomBar(QWidget* screen, std::function<void(int)> apply);

// One tab: its text, an optional icon before it (a Material icon name), an
// optional second line, and its own colour for the Tinted look (none: the
// primary colour).
struct TabItem {
    QString text;
    QString icon;
    QString subtitle;
    QColor color;
};

// The app's tabs: equal segments; the selected one sits on a sliding pill.
// Use it wherever one of a few views or modes is chosen (sign-in and
// sign-up, the timer's modes, a screen's sections).
//
// Filled: a rounded track, the pill filled with the primary colour (a mode,
// the theme). Tinted: no track (for a tab row inside a card), the pill a
// light tint of the tab's colour with a border, the selected text in that
// colour. Raised: a sunken track, the pill a raised surface with a soft
// shadow, the selected text in the primary text colour and its icon in the
// tab's colour (the drawer's two modes). A tab may be an icon alone; give
// its segment a tooltip then.
//
// Keyboard: Tab reaches the segments, Left/Right (and Home/End) select the
// neighbour and move focus with it, Space or Enter selects the focused one;
// the focus ring shows only when focus came from the keyboard. Each segment
// is a button named "<name>Segment<i>" (a screen may rename them).
class SegmentedTabs : public QWidget {
    Q_OBJECT
public:
    enum class Look { Filled, Tinted, Raised };

    explicit SegmentedTabs(const QStringList& labels, QWidget* parent = nullptr);
    explicit SegmentedTabs(const QList<TabItem>& tabs, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int count() const { return int(m_segments.size()); }
    QAbstractButton* segment(int index) const;
    TabItem tab(int index) const { return m_tabs.value(index); }
    void setTabIcon(int index, const QString& icon);
    void setLook(Look look);
    Look look() const { return m_look; }
    // The pill's colour and the selected text's colour (default: primary, on-primary).
    void setSelectedColors(const QColor& pill, const QColor& text);
    // The segments' text (default: Label, 600 and 700 when selected).
    void setTextStyle(TextStyles::Name style);
    void setObjectName(const QString& name);

    QSize sizeHint() const override;

Q_SIGNALS:
    // Any change of the selection (setCurrentIndex() too).
    void currentChanged(int index);
    // The student picked a segment (a click, a key), also the selected one.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF segmentRect(qreal position) const;
    QColor tabColor(int index) const;
    void activate(int index, bool moveFocus);
    QList<TabItem> m_tabs;
    QList<QAbstractButton*> m_segments;
    Look m_look = Look::Filled;
    int m_current = 0;
    qreal m_from = 0;
    AnimationController* m_slide;
    QColor m_pill, m_pillText;
    TextStyles::Name m_textStyle = TextStyles::Label;
    friend class SegmentButton;
};

}  // namespace ui
