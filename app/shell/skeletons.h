#pragma once
// Loading placeholders: SkeletonLoader cross-fades between a screen's
// skeleton and its content; the building blocks and the per-screen skeletons
// are drawn under one ShimmerEffect each (a band of light sweeping across).
//
//   auto* loader = new SkeletonLoader(true, new GenericListSkeleton(4, "Session History"), content);
//   ... loader->setLoading(false);   // the content fades in over 300 ms

#include <QMargins>
#include <QString>
#include <QWidget>
#include <limits>
#include <optional>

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

// Base of the per-screen skeletons: one shimmer over a column that never
// scrolls (what does not fit is cut off).
class ScreenSkeleton : public QWidget {
    Q_OBJECT
public:
    ui::ShimmerEffect* shimmer() const { return m_shimmer; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    explicit ScreenSkeleton(QWidget* blocks, QWidget* parent = nullptr);
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ShimmerEffect* m_shimmer;
};

class DashboardSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit DashboardSkeleton(QWidget* parent = nullptr);
};

class TimerSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit TimerSkeleton(QWidget* parent = nullptr);
};

class TimetableSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit TimetableSkeleton(QWidget* parent = nullptr);
};

class StatisticsSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit StatisticsSkeleton(QWidget* parent = nullptr);
};

class HabitsSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit HabitsSkeleton(QWidget* parent = nullptr);
};

class TutorialsSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit TutorialsSkeleton(QWidget* parent = nullptr);
};

class AIChatSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit AIChatSkeleton(QWidget* parent = nullptr);
};

class ProfileSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    explicit ProfileSkeleton(QWidget* parent = nullptr);
};

// A list screen's placeholder: header line and chip, search box, `count`
// list cards. `label` names the screen it stands for and is not drawn.
class GenericListSkeleton : public ScreenSkeleton {
    Q_OBJECT
public:
    GenericListSkeleton(int count, const QString& label, QWidget* parent = nullptr);
    int count() const { return m_count; }
    QString label() const { return m_label; }

private:
    int m_count;
    QString m_label;
};
