/*
 * Builds grey placeholder screens from plain descriptions and cross-fades them with the real
 * content. The functions in the skeleton namespace return nested SkeletonBlock values without
 * creating widgets. ScreenSkeleton turns such a tree into layouts and block widgets through
 * buildPage(), then hands the page to a ShimmerEffect that animates it. SkeletonLoader holds a
 * skeleton and a content widget and shows the one that matches its loading flag, with a single 0
 * to 1 value driving both opacities.
 */
#include "ui/skeletons.h"

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/shimmer_effect.h"
#include "ui/style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// ---------------------------------------------------------------------------
// SkeletonLoader

SkeletonLoader::SkeletonLoader(bool isLoading, QWidget* skeleton, QWidget* child, int durationMs, QWidget* parent)
    : QWidget(parent), m_skeleton(skeleton), m_child(child), m_loading(isLoading) {
    setObjectName(QStringLiteral("skeletonLoader"));
    m_fade = new ui::AnimationController(durationMs, this);
    for (QWidget* w : {m_skeleton, m_child}) {
        // Both views become children of the loader, which then owns them. Either may be null, and
        // the rest of the class checks for that.
        if (w) w->setParent(this);
    }
    connect(m_fade, &ui::AnimationController::valueChanged, this, &SkeletonLoader::applyFade);
    m_fade->setValue(1);
    // Applied directly as well, so the first state does not depend on setValue() sending a signal:
    // the current view is opaque and the other hidden, with no fade on creation.
    applyFade(1);
}

QString SkeletonLoader::currentKey() const {
    return m_loading ? QStringLiteral("skeleton_view") : QStringLiteral("loaded_content");
}

bool SkeletonLoader::isFading() const { return m_fade->isAnimating(); }

void SkeletonLoader::setLoading(bool loading) {
    if (loading == m_loading) return;
    // Must change before the value is reset, because applyFade() reads this flag to tell the
    // incoming view from the outgoing one, and setValue() may call it through the signal.
    m_loading = loading;
    m_fade->setValue(0);
    // Puts the new view at zero opacity and the old one at full before the animation starts. A
    // switch in the middle of a fade starts over from here with the roles swapped.
    applyFade(0);
    m_fade->forward();
    // The size hints follow the new view at once, not at the end of the fade.
    updateGeometry();
}

// Sets geometry, visibility and opacity of both views for fade position t. At 0 just the outgoing
// view can be seen, at 1 just the incoming one.
void SkeletonLoader::applyFade(qreal t) {
    QWidget* incoming = m_loading ? m_skeleton : m_child;
    QWidget* outgoing = m_loading ? m_child : m_skeleton;
    auto setOpacity = [](QWidget* w, qreal opacity) {
        if (!w) return;
        // At full opacity the effect is removed, since a graphics effect makes the whole view go
        // through an offscreen image. Qt deletes the old effect when it is replaced by null.
        if (opacity >= 1.0) {
            w->setGraphicsEffect(nullptr);
            return;
        }
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        // One effect is kept for the length of the fade and given new opacities, instead of a new
        // one per step.
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    };
    if (incoming) {
        incoming->setGeometry(rect());
        incoming->show();
        incoming->raise();
        setOpacity(incoming, ui::transform(ui::Curve::EaseOutCubic, t));
    }
    if (outgoing) {
        if (t >= 1.0) {
            // Hiding the finished view also stops a shimmer inside it, as ShimmerEffect halts on
            // its hide event.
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

QSize SkeletonLoader::sizeHint() const {
    QWidget* shown = m_loading ? m_skeleton : m_child;
    return shown ? shown->sizeHint() : QSize();
}

QSize SkeletonLoader::minimumSizeHint() const {
    QWidget* shown = m_loading ? m_skeleton : m_child;
    return shown ? shown->minimumSizeHint() : QSize();
}

// The loader has no layout, so it passes its size on itself. The hidden view is resized too and is
// ready for the next switch.
void SkeletonLoader::resizeEvent(QResizeEvent*) {
    for (QWidget* w : {m_skeleton, m_child}) {
        if (w) w->setGeometry(rect());
    }
}

// ---------------------------------------------------------------------------
// Blocks

SkeletonBox::SkeletonBox(std::optional<qreal> width, qreal height, qreal radius, QMargins margin, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_margin(margin) {
    // Margins are part of the widget's fixed size and stay unpainted: a height of 12 with margins
    // of 4 above and 6 below makes a widget 22 high.
    const int h = int(std::round(height)) + margin.top() + margin.bottom();
    setFixedHeight(h);
    // No width, or an infinite one, means as wide as the layout allows; a finite one is fixed.
    if (width && std::isfinite(*width)) {
        setFixedWidth(int(std::round(*width)) + margin.left() + margin.right());
    } else {
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    ui::onThemeChange(this, [this] { update(); });
}

QColor SkeletonBox::fill(const QWidget* context) {
    // Opaque in both themes, so a block takes the sweep's colour at full strength while the
    // half-transparent card behind it stays fainter.
    return AppColors::isDark(context) ? QColor::fromRgba(0xFF1A2234) : QColor(Qt::white);
}

void SkeletonBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).marginsRemoved(QMarginsF(m_margin));
    // The radius is capped at half the shorter side. A box of 100 x 10 with radius 8 is drawn with
    // 5, which gives round ends.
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

// A given side is fixed. Without a width the card expands, and without a height it follows its
// content.
void sizeCard(QWidget* card, std::optional<qreal> width, std::optional<qreal> height) {
    if (width) card->setFixedWidth(int(std::round(*width)));
    if (height) card->setFixedHeight(int(std::round(*height)));
    card->setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                        height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
}

}  // namespace

// Wraps a content widget in a layout of its own, with the insets as margins. The other constructor
// installs the given layout directly.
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

SkeletonCard::SkeletonCard(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, QLayout* content,
                           QWidget* parent)
    : QWidget(parent) {
    if (content) {
        // Replaces whatever margins the layout came with, so a column placed straight in a card
        // loses its own margins to the card's insets.
        content->setContentsMargins(insets);
        setLayout(content);
    }
    sizeCard(this, width, height);
    ui::onThemeChange(this, [this] { update(); });
}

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
// Descriptions

SkeletonBlock SkeletonBlock::stretched(int share) const {
    // This and the next three methods change a copy, so calls can be chained and a shared block
    // can be reused without side effects.
    SkeletonBlock b = *this;
    b.stretch = share;
    return b;
}

SkeletonBlock SkeletonBlock::aligned(Qt::Alignment a) const {
    SkeletonBlock b = *this;
    b.align = a;
    return b;
}

SkeletonBlock SkeletonBlock::spaced(int px) const {
    SkeletonBlock b = *this;
    b.spacing = px;
    return b;
}

SkeletonBlock SkeletonBlock::atMost(qreal px) const {
    SkeletonBlock b = *this;
    b.maxWidth = px;
    return b;
}

namespace skeleton {

namespace {
// Fills the fields common to the simple kinds. The meaning of size depends on the kind: height of
// a line, box or chip, diameter of a circle, length of a gap.
SkeletonBlock block(SkeletonBlock::Kind kind, std::optional<qreal> width, qreal size, qreal radius) {
    SkeletonBlock b;
    b.kind = kind;
    b.width = width;
    b.size = size;
    b.radius = radius;
    return b;
}
}  // namespace

SkeletonBlock line(qreal width, qreal height, qreal radius) {
    return block(SkeletonBlock::Kind::Line, width, height, radius);
}
SkeletonBlock fullLine(qreal height, qreal radius) {
    return block(SkeletonBlock::Kind::Line, std::nullopt, height, radius);
}
SkeletonBlock box(std::optional<qreal> width, qreal height, qreal radius) {
    return block(SkeletonBlock::Kind::Box, width, height, radius);
}
SkeletonBlock chip(qreal width, qreal height) { return block(SkeletonBlock::Kind::Chip, width, height, 16); }
SkeletonBlock circle(qreal size) { return block(SkeletonBlock::Kind::Circle, std::nullopt, size, 0); }
SkeletonBlock gap(int px) { return block(SkeletonBlock::Kind::Gap, std::nullopt, px, 0); }
// A fill has no size of its own; its share is the stretch factor that splits spare room with its
// neighbours.
SkeletonBlock fill(int share) { return block(SkeletonBlock::Kind::Fill, std::nullopt, 0, 0).stretched(share); }

SkeletonBlock row(std::vector<SkeletonBlock> items, Qt::Alignment boxAlign) {
    SkeletonBlock b;
    b.kind = SkeletonBlock::Kind::Row;
    b.items = std::move(items);
    b.boxAlign = boxAlign;
    return b;
}

SkeletonBlock column(std::vector<SkeletonBlock> items, QMargins margins, Qt::Alignment boxAlign) {
    SkeletonBlock b;
    b.kind = SkeletonBlock::Kind::Column;
    b.items = std::move(items);
    b.margins = margins;
    b.boxAlign = boxAlign;
    return b;
}

SkeletonBlock card(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, SkeletonBlock content) {
    SkeletonBlock b;
    b.kind = SkeletonBlock::Kind::Card;
    b.width = width;
    b.height = height;
    b.margins = insets;
    // A card holds one item, and buildWidget() reads just the first. Several blocks go in by way
    // of a row or column.
    b.items.push_back(std::move(content));
    return b;
}

// Describes a generic list page: a heading row with a chip, a wide box, then one card for each
// entry.
SkeletonSpec list(int count) {
    std::vector<SkeletonBlock> items{
        row({line(140, 20).aligned(Qt::AlignVCenter), fill(), chip(80, 30).aligned(Qt::AlignVCenter)}), gap(16),
        box(std::nullopt, 44, 12), gap(16)};
    // Each card brings a gap, so a count of 3 gives 4 + 3 * 2 = 10 items, the last being a gap. A
    // count of zero or less leaves the heading part alone.
    for (int i = 0; i < count; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                             row({box(44, 44, 10).aligned(Qt::AlignVCenter), gap(14),
                                  column({line(160, 13), gap(6), line(110, 10), gap(6), line(70, 8)}, QMargins(),
                                         Qt::AlignVCenter)
                                      .stretched(1),
                                  box(40, 22, 6).aligned(Qt::AlignVCenter)})));
        items.push_back(gap(12));
    }
    // Aligning the column to the top keeps spare height below the last card instead of spreading
    // it between the blocks.
    return {QStringLiteral("genericListSkeleton"), column(std::move(items), QMargins(18, 12, 18, 12), Qt::AlignTop)};
}

SkeletonSpec list(int count, const QString& name) {
    SkeletonSpec out = list(count);
    // The name becomes the object name of the ScreenSkeleton built from this description.
    out.name = name;
    return out;
}

}  // namespace skeleton

// ---------------------------------------------------------------------------
// Building a description

namespace {

// Declared early because the builders call each other: buildBox() adds items through addItem(),
// which comes back here for nested rows, columns and cards.
QBoxLayout* buildBox(const SkeletonBlock& b);

// Creates the widget for one visible block, without a parent. Ownership settles once the enclosing
// layout is installed on a widget.
QWidget* buildWidget(const SkeletonBlock& b) {
    using Kind = SkeletonBlock::Kind;
    switch (b.kind) {
    case Kind::Line: return new SkeletonLine(b.width, b.size, b.radius);
    case Kind::Box: return new SkeletonBox(b.width, b.size, b.radius);
    case Kind::Chip: return new SkeletonChip(b.width.value_or(0), b.size);
    case Kind::Circle: return new SkeletonCircle(b.size);
    case Kind::Card: {
        // The QLayout type of this variable picks the card constructor that takes a layout, also
        // when the card is empty and the pointer is null.
        QLayout* content = b.items.empty() ? nullptr : buildBox(b.items.front());
        auto* card = new SkeletonCard(b.width, b.height, b.margins, content);
        // The cap is read for cards here; the other kinds ignore maxWidth.
        if (b.maxWidth) card->setMaximumWidth(int(*b.maxWidth));
        return card;
    }
    // These kinds are layout parts without a widget. addItem() deals with them before it gets
    // here, so null means nothing to add.
    case Kind::Row:
    case Kind::Column:
    case Kind::Gap:
    case Kind::Fill: break;
    }
    return nullptr;
}

void addItem(QBoxLayout* box, const SkeletonBlock& item) {
    using Kind = SkeletonBlock::Kind;
    switch (item.kind) {
    case Kind::Gap: box->addSpacing(int(item.size)); return;
    case Kind::Fill: box->addStretch(item.stretch); return;
    case Kind::Row:
    // A nested row or column is positioned by its own boxAlign. Its stretch counts here, but its
    // align field is not read.
    case Kind::Column: box->addLayout(buildBox(item), item.stretch); return;
    default: break;
    }
    QWidget* widget = buildWidget(item);
    if (!widget) return;
    // Columns are aligned to the start: a narrow block sits at the left edge.
    const bool column = box->direction() == QBoxLayout::TopToBottom;
    const bool narrow = column && widget->maximumWidth() < QWIDGETSIZE_MAX;
    // An alignment set on the block itself wins over the left default.
    box->addWidget(widget, item.stretch, item.align ? item.align : (narrow ? Qt::AlignLeft : Qt::Alignment()));
}

// Anything that is not a row becomes a column, including a single block placed straight in a card.
// Margins apply to the column case, as rows are set to zero.
QBoxLayout* buildBox(const SkeletonBlock& b) {
    QBoxLayout* box = nullptr;
    if (b.kind == SkeletonBlock::Kind::Row) {
        box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
    } else {
        box = new QVBoxLayout;
        box->setContentsMargins(b.margins);
    }
    box->setSpacing(b.spacing);
    if (b.boxAlign) box->setAlignment(b.boxAlign);
    // Items are added in order, and adding a nested layout makes this one its owner.
    for (const SkeletonBlock& item : b.items) addItem(box, item);
    return box;
}

QWidget* buildPage(const SkeletonBlock& page) {
    auto* widget = new QWidget;
    // The page must not paint a background, or the shimmer would colour the gaps between blocks as
    // well.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    // Installing the outer layout reparents the widgets of the whole tree to this page, so
    // deleting the page frees them.
    widget->setLayout(buildBox(page));
    return widget;
}

}  // namespace

// ---------------------------------------------------------------------------
// The skeleton view

ScreenSkeleton::ScreenSkeleton(const SkeletonSpec& layout, QWidget* parent) : QWidget(parent) {
    setObjectName(layout.name.isEmpty() ? QStringLiteral("screenSkeleton") : layout.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The page is built once, here. ShimmerEffect takes it over, so later changes to the
    // description do not reach this view.
    m_shimmer = new ui::ShimmerEffect(buildPage(layout.page), 1400, this);
}

QSize ScreenSkeleton::sizeHint() const { return m_shimmer->sizeHint(); }

// There is no layout, so the shimmer is fitted by hand; its own resize event then has the page
// rendered again at the new size.
void ScreenSkeleton::resizeEvent(QResizeEvent*) { m_shimmer->setGeometry(rect()); }
