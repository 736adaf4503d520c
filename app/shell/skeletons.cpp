/*
 * Draws the placeholder shown while a screen loads and fades between it and the real content.
 * SkeletonLoader stacks two widgets in the same rectangle and lets one animation value drive both
 * opacities. The placeholders are trees of plain painted blocks, put together by the builder
 * functions with small layout helpers. Each builder returns a widget without a parent, which
 * ScreenSkeleton hands to a shimmer effect filling the whole skeleton. Fill colours are looked up
 * at paint time, so a theme change needs just a repaint.
 */
#include "shell/skeletons.h"

#include "core/app_colors.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/shimmer_effect.h"
#include "ui/style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>

// ---------------------------------------------------------------------------
// SkeletonLoader

SkeletonLoader::SkeletonLoader(bool isLoading, QWidget* skeleton, QWidget* child, int durationMs, QWidget* parent)
    : QWidget(parent), m_skeleton(skeleton), m_child(child), m_loading(isLoading) {
    // Either widget may be null; each later use checks for that. The two become children without a
    // layout, so their geometry is set by hand in applyFade and resizeEvent.
    setObjectName(QStringLiteral("skeletonLoader"));
    m_fade = new ui::AnimationController(durationMs, this);
    for (QWidget* w : {m_skeleton, m_child}) {
        if (w) w->setParent(this);
    }
    connect(m_fade, &ui::AnimationController::valueChanged, this, &SkeletonLoader::applyFade);
    // Starts at the end of a fade, so the first view appears at full opacity without an animation.
    // The direct applyFade call sets that state without relying on setValue to signal: it shows
    // the current view and hides the other.
    m_fade->setValue(1);
    applyFade(1);
}

// Follows m_loading, not the animation: during a fade it already names the incoming view.
QString SkeletonLoader::currentKey() const {
    return m_loading ? QStringLiteral("skeleton_view") : QStringLiteral("loaded_content");
}

bool SkeletonLoader::isFading() const { return m_fade->isAnimating(); }

// Starts a fade towards the other view; a call with the state already in force does nothing.
// m_loading must change before applyFade runs, because applyFade reads from it which widget comes
// in and which goes out. A change in mid-fade starts a full new fade from 0 with the roles
// swapped.
void SkeletonLoader::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    m_fade->setValue(0);
    applyFade(0);
    m_fade->forward();
    // The size hints switch to the incoming view at once, so the surrounding layout has to ask
    // again now, not when the fade ends.
    updateGeometry();
}

// Applies one moment of the fade, with t running from 0 to 1. It is both the animation's slot and
// called directly, and it sets geometry, visibility and opacity anew each time, so repeated calls
// with the same t are harmless.
void SkeletonLoader::applyFade(qreal t) {
    QWidget* incoming = m_loading ? m_skeleton : m_child;
    QWidget* outgoing = m_loading ? m_child : m_skeleton;
    auto setOpacity = [](QWidget* w, qreal opacity) {
        if (!w) return;
        // Full opacity means no effect at all: a graphics effect makes Qt render the widget into
        // an offscreen pixmap at every repaint. setGraphicsEffect(nullptr) also deletes the old
        // effect, so no pointer to it may be kept.
        if (opacity >= 1.0) {
            w->setGraphicsEffect(nullptr);
            return;
        }
        // Reuses the effect from the previous tick, so one fade creates at most one effect per
        // widget. An effect of another kind would be replaced, and thereby deleted.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    };
    if (incoming) {
        incoming->setGeometry(rect());
        incoming->show();
        // The incoming view must lie on top: the outgoing one keeps its place beneath it, and
        // after the swap the stacking order is the wrong way round.
        incoming->raise();
        setOpacity(incoming, ui::transform(ui::Curve::EaseOutCubic, t));
    }
    if (outgoing) {
        // Once the fade is over the outgoing view is hidden, so it neither paints nor takes mouse
        // input. Its effect is dropped too, so that it does not come back half transparent.
        if (t >= 1.0) {
            outgoing->hide();
            outgoing->setGraphicsEffect(nullptr);
        } else {
            outgoing->setGeometry(rect());
            outgoing->show();
            // Ease-in cubic on the way out: it keeps most of its opacity at first.
            setOpacity(outgoing, 1.0 - ui::transform(ui::Curve::EaseInCubic, t));
        }
    }
}

// Reports the current view's size alone, so a tall hidden view does not stretch the layout.
// Without a view the invalid QSize tells the layout that there is no preference.
QSize SkeletonLoader::sizeHint() const {
    QWidget* shown = m_loading ? m_skeleton : m_child;
    return shown ? shown->sizeHint() : QSize();
}

QSize SkeletonLoader::minimumSizeHint() const {
    QWidget* shown = m_loading ? m_skeleton : m_child;
    return shown ? shown->minimumSizeHint() : QSize();
}

// Resizes the hidden view as well, so it already fits when the next fade shows it.
void SkeletonLoader::resizeEvent(QResizeEvent*) {
    for (QWidget* w : {m_skeleton, m_child}) {
        if (w) w->setGeometry(rect());
    }
}

// ---------------------------------------------------------------------------
// Blocks

SkeletonBox::SkeletonBox(std::optional<qreal> width, qreal height, qreal radius, QMargins margin, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_margin(margin) {
    // The margin lies outside the painted block and is added to the widget's size: a height of 20
    // with margins of 4 above and below gives a widget 28 high, of which paintEvent fills the
    // middle 20.
    const int h = int(std::round(height)) + margin.top() + margin.bottom();
    setFixedHeight(h);
    // A missing or infinite width means "as wide as the layout allows". The finite check also
    // keeps infinity out of the conversion to int, which would be undefined.
    if (width && std::isfinite(*width)) {
        setFixedWidth(int(std::round(*width)) + margin.left() + margin.right());
    } else {
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    ui::onThemeChange(this, [this] { update(); });
}

// Shared with SkeletonCircle so that all blocks match. The context widget decides between the dark
// and the light colour.
QColor SkeletonBox::fill(const QWidget* context) {
    return AppColors::isDark(context) ? QColor::fromRgba(0xFF1A2234) : QColor(Qt::white);
}

void SkeletonBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).marginsRemoved(QMarginsF(m_margin));
    // The radius is limited to half the shorter side, since larger corners would overlap. A block
    // of 200 by 20 with a radius of 24 is drawn with 10, which makes its ends round.
    p.fillPath(ui::roundedPath(r, CornerRadii::all(std::min(m_radius, std::min(r.width(), r.height()) / 2))),
               fill(this));
}

SkeletonCircle::SkeletonCircle(qreal size, QWidget* parent) : QWidget(parent) {
    const int s = int(std::round(size));
    setFixedSize(s, s);
    ui::onThemeChange(this, [this] { update(); });
}

void SkeletonCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SkeletonBox::fill(this));
    p.drawEllipse(QRectF(rect()));
}

namespace {

// A given dimension is fixed. A missing width expands with the row, while a missing height is left
// to the card's content.
void sizeCard(QWidget* card, std::optional<qreal> width, std::optional<qreal> height) {
    if (width) card->setFixedWidth(int(std::round(*width)));
    if (height) card->setFixedHeight(int(std::round(*height)));
    card->setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                        height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

}  // namespace

// Wraps a single widget in a layout of the card's own; a null content leaves an empty card of the
// given size.
SkeletonCard::SkeletonCard(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, QWidget* content,
                           QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(insets);
    l->setSpacing(0);
    if (content) l->addWidget(content);
    sizeCard(this, width, height);
    ui::onThemeChange(this, [this] { update(); });
}

// Installs the given layout as the card's own, which also makes the card the parent of the widgets
// in it. The insets replace any margins the layout already had, so padding for a card belongs in
// the insets.
SkeletonCard::SkeletonCard(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, QLayout* content,
                           QWidget* parent)
    : QWidget(parent) {
    if (content) {
        content->setContentsMargins(insets);
        setLayout(content);
    }
    sizeCard(this, width, height);
    ui::onThemeChange(this, [this] { update(); });
}

// Paints just the card's body and border; the blocks inside are child widgets and paint themselves
// on top.
void SkeletonCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    BoxDecoration d;
    // Under the shimmer every shape takes the sweep's colour at its own
    // opacity; the card is drawn lighter than its blocks so they stay apart.
    d.color = AppColors::withOpacity(dark ? QColor::fromRgba(0xFF131826) : QColor(Qt::white), 0.5);
    d.borderColor = AppColors::withOpacity(dark ? QColor::fromRgba(0xFF1E293B) : QColor::fromRgba(0xFFCBD5E1), 0.8);
    d.borderWidth = 1;
    d.radius = CornerRadii::all(16);
    ui::paintBoxBody(p, QRectF(rect()), d);
}

// ---------------------------------------------------------------------------
// Layout helpers for the screen skeletons

namespace {

// One entry of a row or column: a widget, a layout, a fixed gap or a stretch. The helpers below
// fill in one kind each, and addItems tests them in that order. A space of -1 marks "not a gap",
// so gap(0) is still a valid entry.
struct Item {
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int space = -1;
    int stretch = 0;
    bool isStretch = false;
    Qt::Alignment align{};
};

Item w(QWidget* widget, int stretch = 0, Qt::Alignment align = {}) { return {widget, nullptr, -1, stretch, false, align}; }
Item l(QLayout* layout, int stretch = 0) { return {nullptr, layout, -1, stretch, false, {}}; }
Item gap(int px) { return {nullptr, nullptr, px, 0, false, {}}; }
Item fill() { return {nullptr, nullptr, -1, 1, true, {}}; }

void addItems(QBoxLayout* box, std::initializer_list<Item> items) {
    // Columns are aligned to the start: a narrow block sits at the left edge.
    const bool column = box->direction() == QBoxLayout::TopToBottom;
    for (const Item& it : items) {
        if (it.widget) {
            // Widgets of fixed width are recognised by their lowered maximum width. In a column,
            // box(55, 16, 4) is set to the left, while box(std::nullopt, 44, 12) gets no alignment
            // and fills the width. An alignment given in the item takes precedence, which is how
            // blocks are centred.
            const bool narrow = column && it.widget->maximumWidth() < QWIDGETSIZE_MAX;
            box->addWidget(it.widget, it.stretch, it.align ? it.align : (narrow ? Qt::AlignLeft : Qt::Alignment()));
        }
        else if (it.layout) box->addLayout(it.layout, it.stretch);
        else if (it.isStretch) box->addStretch(it.stretch);
        else if (it.space >= 0) box->addSpacing(it.space);
    }
}

// The spacing is set to 0 so that the style's default does not add to the explicit gaps. The
// alignment applies to the column as a whole: with AlignTop it keeps its natural height at the
// upper edge, where it would otherwise spread its blocks over the spare height.
QVBoxLayout* vbox(std::initializer_list<Item> items, QMargins margins = {}, Qt::Alignment align = {}) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(margins);
    box->setSpacing(0);
    if (align) box->setAlignment(align);
    addItems(box, items);
    return box;
}

QHBoxLayout* hbox(std::initializer_list<Item> items, Qt::Alignment align = {}) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (align) box->setAlignment(align);
    addItems(box, items);
    return box;
}

// Gives a loose layout a widget to live in. Installing the layout makes the holder the parent of
// the widgets inside, which had none until then.
QWidget* holder(QLayout* layout) {
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setLayout(layout);
    return widget;
}

// These shorthands return blocks without a parent. Each one has to end up in a layout that is
// installed on a widget, since that is what gives it an owner.
SkeletonLine* line(qreal width, qreal height, qreal radius = 4) { return new SkeletonLine(width, height, radius); }
SkeletonLine* fullLine(qreal height, qreal radius = 4) { return new SkeletonLine(std::nullopt, height, radius); }
SkeletonBox* box(std::optional<qreal> width, qreal height, qreal radius) { return new SkeletonBox(width, height, radius); }
SkeletonChip* chip(qreal width, qreal height) { return new SkeletonChip(width, height); }
SkeletonCircle* circle(qreal size) { return new SkeletonCircle(size); }
SkeletonCard* card(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, QLayout* content) {
    return new SkeletonCard(width, height, insets, content);
}

// A row spread over the width: a title line and a chip.
QHBoxLayout* titleRow(qreal lineW, qreal lineH, qreal chipW, qreal chipH) {
    return hbox({w(line(lineW, lineH), 0, Qt::AlignVCenter), fill(), w(chip(chipW, chipH), 0, Qt::AlignVCenter)});
}

// Seven bars standing on the bottom edge, spaced around.
QHBoxLayout* barsRow(std::initializer_list<int> heights, qreal barW, qreal barRadius, bool labels) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    for (int h : heights) {
        if (labels) {
            auto* col = vbox({w(box(barW, h, barRadius), 0, Qt::AlignHCenter), gap(6), w(line(16, 8), 0, Qt::AlignHCenter)});
            // The columns differ in height with their bars, so each is held to the bottom edge;
            // that keeps the labels on one line and the bars on a common base.
            col->setAlignment(Qt::AlignBottom);
            row->addLayout(col);
        } else {
            row->addWidget(box(barW, h, barRadius), 0, Qt::AlignBottom);
        }
        row->addStretch(2);
    }
    // Space around: half a share before the first and after the last.
    row->setStretch(0, 1);
    // The loop leaves a stretch of 2 after the last bar, which is cut to 1 here. Seven bars then
    // divide the spare width into 1 + 6 × 2 + 1 = 14 shares: a row 280 wide with bars of 20 has
    // 140 to spare, giving 10 at either end and 20 between bars.
    row->setStretch(row->count() - 1, 1);
    return row;
}

QWidget* page(QVBoxLayout* column) { return holder(column); }

}  // namespace

// ---------------------------------------------------------------------------
// Screen skeletons

ScreenSkeleton::ScreenSkeleton(QWidget* blocks, QWidget* parent) : QWidget(parent) {
    // The subclass constructors replace this name with their own, as their bodies run after this
    // one.
    setObjectName(QStringLiteral("screenSkeleton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_shimmer = new ui::ShimmerEffect(blocks, 1400, this);
}

QSize ScreenSkeleton::sizeHint() const { return m_shimmer->sizeHint(); }

// The shimmer is a plain child without a layout, so it has to be sized here to cover the skeleton.
void ScreenSkeleton::resizeEvent(QResizeEvent*) { m_shimmer->setGeometry(rect()); }

namespace {

QWidget* dashboardBlocks() {
    auto* col = vbox({}, QMargins(18, 12, 18, 12), Qt::AlignTop);
    addItems(col, {l(hbox({l(vbox({w(line(150, 20, 6)), gap(6), w(line(110, 12))}), 1), gap(8),
                           w(chip(80, 34), 0, Qt::AlignVCenter)}))});
    col->addSpacing(18);
    // Three cards without a width of their own, each with stretch 1, share the row equally. Of 324
    // available, two gaps of 10 leave 304, about 101 per card.
    auto* stats = hbox({});
    stats->setSpacing(10);
    for (int i = 0; i < 3; ++i) {
        auto* inner = vbox({w(circle(20)), gap(8), w(line(50, 14)), gap(4), w(line(40, 8))});
        // Centres the blocks in the card's fixed height instead of spreading them over it.
        inner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        stats->addWidget(card(std::nullopt, 84, QMargins(10, 10, 10, 10), inner), 1);
    }
    col->addLayout(stats);
    col->addSpacing(18);
    col->addWidget(card(std::nullopt, 120, QMargins(16, 16, 16, 16),
                        hbox({w(circle(56), 0, Qt::AlignVCenter), gap(16),
                              l(vbox({w(line(140, 14)), gap(8), w(line(190, 11)), gap(12), w(fullLine(6, 3))},
                                     QMargins(), Qt::AlignVCenter),
                                1)})));
    col->addSpacing(18);
    // The bars row has stretch 1 and takes the height left under the title: 170 less 32 for the
    // insets, 14 for the title and 16 for the gap is 108, enough for the tallest bar of 70 and its
    // label.
    col->addWidget(card(std::nullopt, 170, QMargins(16, 16, 16, 16),
                        vbox({l(hbox({w(line(130, 14)), fill(), w(line(60, 12))})), gap(16),
                              l(barsRow({30, 55, 42, 70, 50, 62, 28}, 20, 5, true), 1)})));
    col->addSpacing(18);
    col->addLayout(hbox({w(line(120, 16), 0, Qt::AlignVCenter), fill(), w(chip(70, 26), 0, Qt::AlignVCenter)}));
    col->addSpacing(12);
    for (int i = 0; i < 3; ++i) {
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(14, 12, 14, 12),
                            hbox({w(box(22, 22, 6), 0, Qt::AlignVCenter), gap(12),
                                  l(vbox({w(fullLine(12)), gap(6), w(line(90, 9))}), 1), gap(12),
                                  w(box(48, 18, 4), 0, Qt::AlignVCenter)})));
        col->addSpacing(10);
    }
    return page(col);
}

QWidget* timerBlocks() {
    auto* col = vbox({}, QMargins(20, 16, 20, 16), Qt::AlignTop);
    auto* modes = hbox({});
    for (int i = 0; i < 3; ++i) {
        // Spacing of 4 on both sides of each box gives 8 between neighbours and 4 at the outer
        // edges.
        modes->addSpacing(4);
        modes->addWidget(box(std::nullopt, 38, 10), 1);
        modes->addSpacing(4);
    }
    col->addLayout(modes);
    col->addSpacing(36);
    col->addWidget(circle(200), 0, Qt::AlignHCenter);
    col->addSpacing(32);
    // Equal stretches at both ends keep the three circles centred at any width.
    col->addLayout(hbox({fill(), w(circle(44), 0, Qt::AlignVCenter), gap(16), w(circle(64), 0, Qt::AlignVCenter), gap(16),
                         w(circle(44), 0, Qt::AlignVCenter), fill()}));
    col->addSpacing(32);
    auto* figures = hbox({});
    figures->setSpacing(12);
    for (int i = 0; i < 2; ++i) {
        figures->addWidget(card(std::nullopt, 80, QMargins(16, 16, 16, 16), vbox({w(line(70, 10)), gap(6), w(line(50, 18))})), 1);
    }
    col->addLayout(figures);
    return page(col);
}

QWidget* timetableBlocks() {
    auto* col = vbox({w(line(150, 20)), gap(16)}, QMargins(18, 12, 18, 12), Qt::AlignTop);
    auto* days = hbox({});
    days->setSpacing(8);
    for (int i = 0; i < 7; ++i) days->addWidget(box(48, 60, 12));
    // The stretch takes the spare width, so the day boxes stay together at the left. They cannot
    // shrink: seven of 48 with six gaps of 8 need 384.
    days->addStretch(1);
    col->addLayout(days);
    col->addSpacing(20);
    for (int i = 0; i < 4; ++i) {
        // The time block starts 14 below the top edge of its card. Both the row and the block's
        // column are aligned to the top, so this offset does not depend on the card's height.
        col->addLayout(hbox({l(vbox({gap(14), w(box(55, 16, 4))}, QMargins(), Qt::AlignTop)), gap(12),
                             w(card(std::nullopt, 85, QMargins(16, 16, 16, 16), vbox({w(line(140, 13)), gap(8), w(line(90, 10))})), 1)},
                            Qt::AlignTop));
        col->addSpacing(12);
    }
    return page(col);
}

QWidget* statisticsBlocks() {
    auto* col = vbox({l(titleRow(140, 20, 80, 28)), gap(16), w(box(std::nullopt, 40, 12)), gap(18)},
                     QMargins(18, 12, 18, 12), Qt::AlignTop);
    // The stretch between title and bars takes the spare height, so the title stays at the top and
    // the bars stand at the bottom.
    col->addWidget(card(std::nullopt, 190, QMargins(16, 16, 16, 16),
                        vbox({w(line(120, 12)), fill(), l(barsRow({60, 45, 95, 75, 35, 85, 25}, 26, 6, false))})));
    col->addSpacing(18);
    for (int r = 0; r < 2; ++r) {
        auto* row = hbox({});
        row->setSpacing(10);
        for (int c = 0; c < 2; ++c) {
            row->addWidget(card(std::nullopt, 80, QMargins(16, 16, 16, 16), vbox({w(line(70, 10)), gap(6), w(line(55, 16))})), 1);
        }
        col->addLayout(row);
        // The gap of 10 belongs between the two rows only; after the second one the larger gap
        // below follows.
        if (r == 0) col->addSpacing(10);
    }
    col->addSpacing(16);
    // Added directly, not through addItems, so the left alignment has to be given here.
    col->addWidget(line(150, 14), 0, Qt::AlignLeft);
    col->addSpacing(12);
    for (int i = 0; i < 3; ++i) {
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(12, 12, 12, 12),
                            hbox({w(circle(36), 0, Qt::AlignVCenter), gap(12),
                                  l(vbox({w(line(130, 12)), gap(6), w(line(70, 9))}, QMargins(), Qt::AlignVCenter), 1),
                                  w(box(48, 20, 6), 0, Qt::AlignVCenter)})));
        col->addSpacing(10);
    }
    return page(col);
}

QWidget* habitsBlocks() {
    auto* col = vbox({l(titleRow(140, 20, 80, 30)), gap(16)}, QMargins(18, 12, 18, 12), Qt::AlignTop);
    auto* days = hbox({});
    days->setSpacing(8);
    for (int i = 0; i < 6; ++i) days->addWidget(box(44, 58, 12));
    days->addStretch(1);
    col->addLayout(days);
    col->addSpacing(20);
    for (int i = 0; i < 4; ++i) {
        // The four ticks take 4 × 24 + 3 × 5 = 111 in width, and the text column with stretch 1
        // takes what is left of the card.
        auto* ticks = hbox({});
        ticks->setSpacing(5);
        for (int t = 0; t < 4; ++t) ticks->addWidget(box(24, 24, 6));
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                            hbox({w(circle(34), 0, Qt::AlignVCenter), gap(12),
                                  l(vbox({w(line(140, 12)), gap(6), w(line(80, 9))}, QMargins(), Qt::AlignVCenter), 1),
                                  l(ticks)})));
        col->addSpacing(12);
    }
    return page(col);
}

QWidget* tutorialsBlocks() {
    auto* col = vbox({w(line(140, 20)), gap(14), w(box(std::nullopt, 44, 12)), gap(14)}, QMargins(18, 12, 18, 12),
                     Qt::AlignTop);
    auto* chips = hbox({});
    chips->setSpacing(8);
    for (int i = 0; i < 4; ++i) chips->addWidget(chip(110, 32));
    chips->addStretch(1);
    col->addLayout(chips);
    col->addSpacing(18);
    for (int i = 0; i < 2; ++i) {
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                            vbox({w(box(std::nullopt, 150, 12)), gap(12), w(fullLine(14)), gap(6), w(line(180, 10)), gap(10),
                                  l(hbox({w(chip(70, 22)), gap(8), w(chip(85, 22)), fill()}))})));
        col->addSpacing(16);
    }
    return page(col);
}

QWidget* aiChatBlocks() {
    // Unlike the other pages this column is not aligned to the top: it uses the full height, so
    // that the stretch further down can push the input row to the bottom edge.
    auto* col = vbox({}, QMargins(16, 12, 16, 12));
    // A bubble either grows up to maxWidth or has a fixed width. With a limit of 220 it shares the
    // row with the stretch after it until it reaches 220; from there on the stretch takes the
    // rest.
    auto bubble = [](std::optional<qreal> maxWidth, std::optional<qreal> width, QVBoxLayout* lines) {
        auto* c = card(width, std::nullopt, QMargins(12, 12, 12, 12), lines);
        if (maxWidth) c->setMaximumWidth(int(*maxWidth));
        return c;
    };
    auto* first = vbox({w(line(180, 11)), gap(6), w(line(140, 11)), gap(6), w(line(90, 9))});
    col->addLayout(hbox({w(circle(32), 0, Qt::AlignTop), gap(10), w(bubble(220, std::nullopt, first), 1), fill()}, Qt::AlignLeft));
    col->addSpacing(16);
    auto* second = vbox({w(line(160, 11)), gap(6), w(line(100, 11))});
    // The leading stretch pushes this bubble to the right edge, opposite the ones with a circle
    // beside them.
    col->addLayout(hbox({fill(), w(bubble(std::nullopt, 190, second))}));
    col->addSpacing(16);
    auto* third = vbox({w(line(220, 11)), gap(8), w(box(std::nullopt, 40, 8)), gap(8), w(line(170, 10))});
    col->addLayout(hbox({w(circle(32), 0, Qt::AlignTop), gap(10), w(bubble(250, std::nullopt, third), 1), fill()}, Qt::AlignLeft));
    col->addStretch(1);
    // A radius of 24 is half the height of 48, so the input field gets fully round ends.
    col->addLayout(hbox({w(box(std::nullopt, 48, 24), 1, Qt::AlignVCenter), gap(10), w(circle(48), 0, Qt::AlignVCenter)}));
    return page(col);
}

// With a count of 0 only the title row and the wide box below it remain.
QWidget* genericListBlocks(int count) {
    auto* col = vbox({l(titleRow(140, 20, 80, 30)), gap(16), w(box(std::nullopt, 44, 12)), gap(16)},
                     QMargins(18, 12, 18, 12), Qt::AlignTop);
    for (int i = 0; i < count; ++i) {
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                            hbox({w(box(44, 44, 10), 0, Qt::AlignVCenter), gap(14),
                                  l(vbox({w(line(160, 13)), gap(6), w(line(110, 10)), gap(6), w(line(70, 8))},
                                         QMargins(), Qt::AlignVCenter),
                                    1),
                                  w(box(40, 22, 6), 0, Qt::AlignVCenter)})));
        col->addSpacing(12);
    }
    return page(col);
}

QWidget* profileBlocks() {
    // The explicit centring is needed: addItems would otherwise set these narrow blocks to the
    // left.
    auto* col = vbox({gap(16), w(circle(88), 0, Qt::AlignHCenter), gap(14), w(line(140, 18), 0, Qt::AlignHCenter), gap(6),
                      w(line(190, 11), 0, Qt::AlignHCenter), gap(24)},
                     QMargins(18, 12, 18, 12), Qt::AlignTop);
    for (int i = 0; i < 3; ++i) {
        auto* inner = vbox({w(line(110, 14)), gap(14)}, QMargins(), Qt::AlignTop);
        for (int r = 0; r < 2; ++r) {
            // The line has stretch 1 and fills the space between the circle and the box, which
            // keeps the box at the card's right edge.
            inner->addLayout(hbox({w(circle(24), 0, Qt::AlignVCenter), gap(12), w(fullLine(12), 1, Qt::AlignVCenter), gap(16),
                                   w(box(38, 20, 10), 0, Qt::AlignVCenter)}));
            inner->addSpacing(10);
        }
        col->addWidget(card(std::nullopt, std::nullopt, QMargins(16, 16, 16, 16), inner));
        col->addSpacing(14);
    }
    return page(col);
}

}  // namespace

// The blocks are built before the base constructor runs, so the builder is a free function that
// uses no member. The constructors below work the same way.
DashboardSkeleton::DashboardSkeleton(QWidget* parent) : ScreenSkeleton(dashboardBlocks(), parent) {
    setObjectName(QStringLiteral("dashboardSkeleton"));
}
TimerSkeleton::TimerSkeleton(QWidget* parent) : ScreenSkeleton(timerBlocks(), parent) {
    setObjectName(QStringLiteral("timerSkeleton"));
}
TimetableSkeleton::TimetableSkeleton(QWidget* parent) : ScreenSkeleton(timetableBlocks(), parent) {
    setObjectName(QStringLiteral("timetableSkeleton"));
}
StatisticsSkeleton::StatisticsSkeleton(QWidget* parent) : ScreenSkeleton(statisticsBlocks(), parent) {
    setObjectName(QStringLiteral("statisticsSkeleton"));
}
HabitsSkeleton::HabitsSkeleton(QWidget* parent) : ScreenSkeleton(habitsBlocks(), parent) {
    setObjectName(QStringLiteral("habitsSkeleton"));
}
TutorialsSkeleton::TutorialsSkeleton(QWidget* parent) : ScreenSkeleton(tutorialsBlocks(), parent) {
    setObjectName(QStringLiteral("tutorialsSkeleton"));
}
AIChatSkeleton::AIChatSkeleton(QWidget* parent) : ScreenSkeleton(aiChatBlocks(), parent) {
    setObjectName(QStringLiteral("aiChatSkeleton"));
}
ProfileSkeleton::ProfileSkeleton(QWidget* parent) : ScreenSkeleton(profileBlocks(), parent) {
    setObjectName(QStringLiteral("profileSkeleton"));
}
// A negative count becomes 0. It is clamped twice because the base is initialised before the
// members: m_count has no value yet when the blocks are built and must not be used there.
GenericListSkeleton::GenericListSkeleton(int count, const QString& label, QWidget* parent)
    : ScreenSkeleton(genericListBlocks(std::max(0, count)), parent), m_count(std::max(0, count)), m_label(label) {
    setObjectName(QStringLiteral("genericListSkeleton"));
}
