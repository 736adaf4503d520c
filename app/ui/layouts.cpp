#include "ui/layouts.h"

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/style.h"
#include "ui/surface.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

// ---------------------------------------------------------------------------
// PageColumn

PageColumn::PageColumn(int maxWidth, const QMargins& padding, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    m_canvas->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(m_canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(m_canvas);
    m_column->setMaximumWidth(maxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(m_column);
    m_body = new QVBoxLayout(m_column);
    m_body->setContentsMargins(padding);
    m_body->setSpacing(0);
    // Card shadows fall on the canvas, under the column.
    ShadowHost::install(m_canvas);
    ShadowHost::install(m_column);
    setWidget(m_canvas);
    m_canvas->setAutoFillBackground(false);  // setWidget() turned it on
}

bool PageColumn::scrollByKey(QAbstractScrollArea* area, int key) {
    QScrollBar* bar = area->verticalScrollBar();
    switch (key) {
    case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
    case Qt::Key_End: bar->setValue(bar->maximum()); return true;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
    }
}

void PageColumn::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && scrollByKey(this, event->key())) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PageColumn::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window() || !focused->isVisible()) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
}

void PageColumn::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment) {
    m_body->addWidget(widget, stretch, alignment);
}

void PageColumn::addSpacing(int px) { m_body->addSpacing(px); }
void PageColumn::addStretch() { m_body->addStretch(1); }
void PageColumn::setMaxWidth(int px) { m_column->setMaximumWidth(px); }

// ---------------------------------------------------------------------------
// SegmentedTabs

class SegmentButton : public QAbstractButton {
public:
    SegmentButton(const QString& text, SegmentedTabs* tabs) : QAbstractButton(tabs), m_tabs(tabs) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int index = m_tabs->m_segments.indexOf(this);
        const bool selected = index == m_tabs->m_current;
        p.setFont(ui::font(13, selected ? 700 : 600));
        const QColor on = m_tabs->m_pillText.isValid() ? m_tabs->m_pillText : AppTheme::of(this).colorScheme.onPrimary;
        p.setPen(selected ? on : AppColors::getTextSecondary(this));
        p.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8));
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(AppColors::primary(this), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        }
    }

private:
    SegmentedTabs* m_tabs;
};

SegmentedTabs::SegmentedTabs(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    m_slide = new AnimationController(220, this);
    connect(m_slide, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new SegmentButton(labels[i], this);
        connect(b, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        m_segments.append(b);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slide->setValue(1);
    onThemeChange(this, [this] { update(); });
}

void SegmentedTabs::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setObjectName(name + QStringLiteral("Segment") + QString::number(i));
}

QAbstractButton* SegmentedTabs::segment(int index) const { return m_segments.value(index); }

void SegmentedTabs::setSelectedColors(const QColor& pill, const QColor& text) {
    m_pill = pill;
    m_pillText = text;
    update();
}

void SegmentedTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= m_segments.size() || index == m_current) return;
    // Slide from where the pill stands now.
    m_from = lerp(m_from, m_current, transform(Curve::EaseOutCubic, m_slide->value()));
    m_current = index;
    m_slide->setValue(0);
    m_slide->forward();
    for (auto* s : m_segments) s->update();
    Q_EMIT currentChanged(index);
}

QSize SegmentedTabs::sizeHint() const {
    int w = 0;
    const QFontMetrics fm(ui::font(13, 700));
    for (auto* s : m_segments) w = std::max(w, fm.horizontalAdvance(s->text()) + 28);
    return {w * int(std::max<qsizetype>(1, m_segments.size())) + 8, 44};
}

QRectF SegmentedTabs::segmentRect(qreal position) const {
    const int n = std::max<int>(1, int(m_segments.size()));
    const qreal w = (width() - 8.0) / n;
    return QRectF(4 + position * w, 4, w, height() - 8);
}

void SegmentedTabs::resizeEvent(QResizeEvent*) {
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setGeometry(segmentRect(i).toRect());
}

void SegmentedTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BoxDecoration track;
    track.color = AppColors::getCardSurfaceLight(this);
    track.radius = CornerRadii::all(14);
    track.borderColor = AppColors::getCardBorder(this);
    track.borderWidth = 1;
    paintBoxBody(p, QRectF(rect()), track);
    const qreal at = lerp(m_from, m_current, transform(Curve::EaseOutCubic, m_slide->value()));
    BoxDecoration pill;
    pill.color = m_pill.isValid() ? m_pill : AppColors::primary(this);
    pill.radius = CornerRadii::all(11);
    paintBoxBody(p, segmentRect(at), pill);
}

}  // namespace ui
