/*
 * Builds three small views from labels, chips and hand-painted icon shapes. The empty state and
 * the section header are laid out once from their constructor arguments, the header taking
 * trailing widgets later. The pill bar reports a click through its callback and leaves the
 * selection as it was; the owner answers with setSelected(), which updates the pills. Its pills
 * and counts are fixed at construction, so other categories need a new bar.
 */
#include "ui/shared_views.h"

#include "ui/app_colors.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr QRgb kMuted = 0xFF64748B;

// The empty state's disc: secondary card surface, a 1 px card-border ring.
class EmptyDisc : public QWidget {
public:
    explicit EmptyDisc(const QString& icon, QWidget* parent = nullptr) : QWidget(parent), m_icon(icon) {
        setFixedSize(64, 64);
        // Border and surface colours are looked up for the current theme at each paint, so a theme
        // change needs a repaint.
        ui::onThemeChange(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::getCardBorder(this), 1));
        p.setBrush(AppColors::getCardSurfaceLight(this));
        // A pen draws half its width on either side of the path. Pulling the 64 px box in by 0.5
        // puts the path from 0.5 to 63.5, and the 1 px ring ends exactly at the widget's edge
        // without being cut.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        ui::Icon::paint(p, QRectF(rect()), m_icon, 32, QColor::fromRgba(kMuted));
    }

private:
    QString m_icon;
};

class IconTile : public QWidget {
public:
    // Draws with the colour it was given, background included, so it has no theme hook.
    IconTile(const QString& icon, const QColor& color, QWidget* parent = nullptr) : QWidget(parent), m_icon(icon), m_color(color) {
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(m_color, 0.18));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        ui::Icon::paint(p, QRectF(rect()), m_icon, 24, m_color);
    }

private:
    QString m_icon;
    QColor m_color;
};

}  // namespace

// The side margins are fixed at 20 px, while `verticalPadding` is used above and below. The labels
// wrap and keep the full width, with their text centred inside.
EmptyStateView::EmptyStateView(const QString& icon, const QString& title, const QString& subtitle, int verticalPadding,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("emptyStateView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, verticalPadding, 20, verticalPadding);
    outer->setSpacing(0);
    outer->addWidget(new EmptyDisc(icon), 0, Qt::AlignHCenter);
    outer->addSpacing(14);
    m_title = new ui::Label(title, 15, 700, AppColors::Role::TextPrimary);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    outer->addWidget(m_title);
    outer->addSpacing(6);
    m_subtitle = new ui::Label(subtitle, 12.5, 400, AppColors::Role::TextSecondary);
    m_subtitle->setObjectName(QStringLiteral("emptyStateSubtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    m_subtitle->setLineHeight(1.35);
    outer->addWidget(m_subtitle);
}

SectionHeader::SectionHeader(const QString& breadcrumb, const QString& title, const QString& subtitle, const QString& icon,
                             const QColor& iconColor, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sectionHeader"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* crumb = new ui::Label(breadcrumb, 12, 500, AppColors::Role::TextMuted);
    crumb->setObjectName(QStringLiteral("sectionHeaderBreadcrumb"));
    col->addWidget(crumb);
    col->addSpacing(10);
    auto* row = new QHBoxLayout;
    m_row = row;
    row->setSpacing(12);
    // The row belongs to no widget yet, so the tile has no parent until the row is added to the
    // column at the end; the title and subtitle get theirs the same way.
    row->addWidget(new IconTile(icon, iconColor), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* t = new ui::Label(title);
    t->setObjectName(QStringLiteral("sectionHeaderTitle"));
    t->setTextStyle(18, 900, 0.3);
    t->setRole(AppColors::Role::TextPrimary);
    t->setWordWrap(true);
    texts->addWidget(t);
    texts->addSpacing(3);
    auto* s = new ui::Label(subtitle, 12, 400, AppColors::Role::TextSecondary);
    s->setObjectName(QStringLiteral("sectionHeaderSubtitle"));
    s->setWordWrap(true);
    s->setLineHeight(1.3);
    texts->addWidget(s);
    // The texts take all the spare width, which pushes widgets from setTrailing() to the right
    // edge.
    row->addLayout(texts, 1);
    col->addLayout(row);
}

// Ignores nullptr. A second call adds another widget after the first and does not replace it.
void SectionHeader::setTrailing(QWidget* widget) {
    if (widget) m_row->addWidget(widget, 0, Qt::AlignTop);
}

// Makes one pill for each category, in list order, so m_pills and m_categories share their
// indices; setSelected() depends on that. A `selected` that matches no category leaves every pill
// unchecked.
CategoryPillBar::CategoryPillBar(const QStringList& categories, const QString& selected,
                                 std::function<void(const QString&)> onSelected, const QMap<QString, int>& counts,
                                 QMargins rowInsets, QWidget* parent)
    : QScrollArea(parent), m_categories(categories), m_selected(selected), m_onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("categoryPillBar"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is pinned to sizeHint(), which is the row's own height, while the width takes
    // what the parent offers.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(rowInsets);
    row->setSpacing(0);
    for (int i = 0; i < categories.size(); ++i) {
        const QString category = categories.at(i);
        auto* pill = new ui::Chip(pillText(category, counts));
        pill->setObjectName(QStringLiteral("categoryPill%1").arg(i));
        pill->setTextStyle(12, 600, 800);
        pill->setAccent(QColor::fromRgba(AppColors::accent));
        pill->setChecked(category == m_selected);
        // m_selected is not changed here. Without a setSelected() call from the callback, the old
        // pill stays the checked one.
        connect(pill, &QAbstractButton::clicked, this, [this, pill, category] {
            // The screen decides the selection; the pill shows the one passed in.
            pill->setChecked(category == m_selected);
            if (m_onSelected) m_onSelected(category);
        });
        m_pills.append(pill);
        row->addWidget(pill);
        row->addSpacing(8);
    }
    row->addStretch(1);
    setWidget(m_row);
    // setWidget() has just switched the row's background fill on again, so the earlier call alone
    // would not keep it transparent.
    m_row->setAutoFillBackground(false);
}

// A category missing from `counts` shows its bare name, while a count of zero is still shown:
// {"Work": 0} gives "Work (0)", and an empty map gives "Work".
QString CategoryPillBar::pillText(const QString& category, const QMap<QString, int>& counts) {
    const auto it = counts.constFind(category);
    if (it == counts.constEnd()) return category;
    return QStringLiteral("%1 (%2)").arg(category).arg(*it);
}

// Does not call m_onSelected, since setChecked() emits no clicked() signal, so the owner can call
// this from its callback without a loop. An unknown category unchecks all pills.
void CategoryPillBar::setSelected(const QString& category) {
    m_selected = category;
    for (int i = 0; i < m_pills.size(); ++i) m_pills.at(i)->setChecked(m_categories.at(i) == category);
}

QSize CategoryPillBar::sizeHint() const { return {m_row->sizeHint().width(), m_row->sizeHint().height()}; }
// A minimum width of 0 lets the bar become narrower than its pills and scroll, where a long row
// would otherwise hold the window open.
QSize CategoryPillBar::minimumSizeHint() const { return {0, m_row->sizeHint().height()}; }

void CategoryPillBar::wheelEvent(QWheelEvent* event) {
    // A vertical wheel scrolls the row sideways.
    QScrollBar* bar = horizontalScrollBar();
    // The whole row fits, so the event is left to the parent, and a page around the bar keeps
    // scrolling under the pointer.
    if (bar->maximum() <= 0) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    // Sideways movement wins when the device reports any. One usual wheel notch down is -120,
    // which moves the row 60 px towards its end; setValue() keeps the result within the bar's
    // range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    bar->setValue(bar->value() - step / 2);
    // Accepted even at either end of the row, so the page does not start to scroll when the pills
    // run out.
    event->accept();
}
