#pragma once
// Loading placeholders: SkeletonLoader cross-fades between a screen's
// skeleton and its content; a screen's skeleton is described as data
// (SkeletonSpec: rows of blocks) and drawn under one ShimmerEffect (a band of
// light sweeping across). A screen registers its description with its
// navigation slot.
//
//   auto* loader = new SkeletonLoader(true, new ScreenSkeleton(skeleton::list(4)), content);
//   ... loader->setLoading(false);   // the content fades in over 300 ms

#include <QMargins>
#include <QString>
#include <QWidget>
#include <limits>
#include <optional>
#include <vector>

namespace ui {
class AnimationController;
class ShimmerEffect;
}  // namespace ui

class SkeletonLoader : public QWidget {
    Q_OBJECT
public:
    SkeletonLoader(bool isLoading, QWidget* skeleton, QWidget* child, int durationMs = 300, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Cross-fades to the skeleton (true) or the content (false); the same
    // value again changes nothing.
    void setLoading(bool loading);
    QWidget* skeleton() const { return m_skeleton; }
    QWidget* child() const { return m_child; }
    // "skeleton_view" or "loaded_content": which side is shown.
    QString currentKey() const;
    // Whether a cross-fade is running (both sides are stacked then).
    bool isFading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFade(qreal t);
    QWidget* m_skeleton;
    QWidget* m_child;
    bool m_loading;
    ui::AnimationController* m_fade;
};

// A filled rounded block. Without a width (or with an infinite one) it takes
// the width its slot gives it.
class SkeletonBox : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kInfinite = std::numeric_limits<qreal>::infinity();
    SkeletonBox(std::optional<qreal> width, qreal height, qreal radius = 8, QMargins margin = {}, QWidget* parent = nullptr);
    static QColor fill(const QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
    qreal m_radius;
    QMargins m_margin;
};

class SkeletonLine : public SkeletonBox {
    Q_OBJECT
public:
    SkeletonLine(std::optional<qreal> width, qreal height, qreal radius = 4, QWidget* parent = nullptr)
        : SkeletonBox(width, height, radius, {}, parent) {}
};

class SkeletonChip : public SkeletonBox {
    Q_OBJECT
public:
    SkeletonChip(qreal width, qreal height, QWidget* parent = nullptr) : SkeletonBox(width, height, 16, {}, parent) {}
};

class SkeletonCircle : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonCircle(qreal size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rounded card (radius 16) holding blocks; without a width or height it is
// sized by its slot and its content. Takes `content` (a widget) over.
class SkeletonCard : public QWidget {
    Q_OBJECT
public:
    SkeletonCard(std::optional<qreal> width, std::optional<qreal> height, QMargins contentInsets, QWidget* content,
                 QWidget* parent = nullptr);
    // Same with a layout for the content.
    SkeletonCard(std::optional<qreal> width, std::optional<qreal> height, QMargins contentInsets, QLayout* content,
                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A screen's skeleton as data: blocks in rows and columns, drawn under one
// shimmer. Build descriptions with the helpers in namespace skeleton.
struct SkeletonBlock {
    enum class Kind { Line, Box, Chip, Circle, Card, Row, Column, Gap, Fill };
    Kind kind = Kind::Gap;
    std::optional<qreal> width;     // blocks and cards; none: the width the slot gives
    std::optional<qreal> height;    // cards; none: the content's
    qreal size = 0;                 // a circle's diameter, a gap's length, a block's height
    qreal radius = 0;
    int stretch = 0;                // share of the free space (fills, stretched items)
    Qt::Alignment align;            // inside the row or column it sits in
    Qt::Alignment boxAlign;         // rows and columns: how their own content sits
    QMargins margins;               // columns: space around; cards: insets
    int spacing = 0;                // rows and columns: between items
    std::optional<qreal> maxWidth;  // cards
    std::vector<SkeletonBlock> items;

    SkeletonBlock stretched(int share) const;
    SkeletonBlock aligned(Qt::Alignment a) const;
    SkeletonBlock spaced(int px) const;
    SkeletonBlock atMost(qreal px) const;
};

struct SkeletonSpec {
    QString name;        // the skeleton's object name, e.g. "profileSkeleton"
    SkeletonBlock page;  // a column
    bool isEmpty() const { return page.items.empty(); }
};

namespace skeleton {
SkeletonBlock line(qreal width, qreal height, qreal radius = 4);
SkeletonBlock fullLine(qreal height, qreal radius = 4);  // as wide as its slot
SkeletonBlock box(std::optional<qreal> width, qreal height, qreal radius);
SkeletonBlock chip(qreal width, qreal height);
SkeletonBlock circle(qreal size);
SkeletonBlock gap(int px);
SkeletonBlock fill(int share = 1);
SkeletonBlock row(std::vector<SkeletonBlock> items, Qt::Alignment boxAlign = {});
// In a column a block with a width and no alignment of its own sits at the
// left edge.
SkeletonBlock column(std::vector<SkeletonBlock> items, QMargins margins = {}, Qt::Alignment boxAlign = {});
SkeletonBlock card(std::optional<qreal> width, std::optional<qreal> height, QMargins insets, SkeletonBlock content);

// A list screen's placeholder: header line and chip, search box, `count` list cards.
SkeletonSpec list(int count);
// The same under a screen's own object name ("syllabusSkeleton").
SkeletonSpec list(int count, const QString& name);
}  // namespace skeleton

// The one skeleton view: the blocks of `layout` under one shimmer, in a column
// that never scrolls (what does not fit is cut off).
class ScreenSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ScreenSkeleton(const SkeletonSpec& layout, QWidget* parent = nullptr);
    ui::ShimmerEffect* shimmer() const { return m_shimmer; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ShimmerEffect* m_shimmer;
};
