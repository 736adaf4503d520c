/*
 * Paints cards and, on an ancestor, the shadows that spill outside them. A card finds its host
 * when it is created or reparented, then reports moves, resizes, showing and hiding; the host
 * keeps the last shadow area of each card and repaints the old and new areas together. A host
 * draws either from an event filter, ahead of its widget's own painting, or when the widget calls
 * it from paintEvent(). Each card is also a host of the second kind, for cards nested inside it.
 */
#include "ui/surface.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

namespace {
// The host is stored on the widget under this dynamic property, so of() can find it from the
// widget alone.
constexpr const char* kHostProperty = "veloraneShadowHost";
}

ShadowHost::ShadowHost(QWidget* widget, bool paintsItself)
    : QObject(widget), m_widget(widget), m_paintsItself(paintsItself) {
    widget->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
    // A widget that paints itself gets no filter, or its shadows would be drawn twice. Being a
    // child of the widget, the host is deleted with it.
    if (!paintsItself) widget->installEventFilter(this);
}

ShadowHost* ShadowHost::install(QWidget* widget, bool paintsItself) {
    if (!widget) return nullptr;
    // An existing host is returned as it is; `paintsItself` then has no effect.
    if (auto* existing = of(widget)) return existing;
    return new ShadowHost(widget, paintsItself);
}

ShadowHost* ShadowHost::of(const QWidget* widget) {
    if (!widget) return nullptr;
    return qobject_cast<ShadowHost*>(widget->property(kHostProperty).value<QObject*>());
}

ShadowHost* ShadowHost::forCard(Card* card) {
    // The search starts at the parent because a card is itself a host and would otherwise find its
    // own. It may use a host on the window but does not go beyond it.
    for (QWidget* w = card->parentWidget(); w; w = w->parentWidget()) {
        if (auto* host = of(w)) return host;
        if (w->isWindow()) break;
    }
    return card->parentWidget() ? install(card->parentWidget()) : nullptr;
}

void ShadowHost::track(Card* card) {
    if (!m_cards.contains(card)) m_cards.append(card);
    cardMoved(card);
}

void ShadowHost::untrack(Card* card) {
    m_cards.removeAll(card);
    // The card serves only as a key and is not dereferenced, so this can run from its destructor.
    // take() gives an empty rectangle when no area was recorded.
    const QRect old = m_painted.take(card);
    if (!old.isEmpty()) m_widget->update(old);
}

QRect ShadowHost::shadowRect(Card* card) const {
    // A hidden card, or one no longer below this widget, has an empty area, which makes
    // cardMoved() erase the shadow it had.
    if (!card->isVisibleTo(m_widget) || !m_widget->isAncestorOf(card)) return {};
    const QRect box(card->mapTo(m_widget, QPoint(0, 0)), card->size());
    const QMarginsF m = shadowExtent(card->decoration());
    // Rounds outwards with one spare pixel for soft edges: an extent of 7.2 moves that side by 8 +
    // 1 = 9.
    return box.adjusted(-int(std::ceil(m.left())) - 1, -int(std::ceil(m.top())) - 1, int(std::ceil(m.right())) + 1,
                        int(std::ceil(m.bottom())) + 1);
}

void ShadowHost::cardMoved(Card* card) {
    const QRect now = shadowRect(card);
    const QRect old = m_painted.value(card);
    if (now == old) return;
    m_painted.insert(card, now);
    // The union covers both places: repainting only the new one would leave the old shadow behind.
    m_widget->update(old.united(now));
}

void ShadowHost::paintShadows(QPainter& p, const QRegion& region) {
    for (const auto& card : std::as_const(m_cards)) {
        if (!card || !card->isVisibleTo(m_widget)) continue;
        const BoxDecoration d = card->decoration();
        if (d.shadows.isEmpty()) continue;
        const QRect area = shadowRect(card);
        // The area is recorded at every paint, even outside the region, because a computed
        // decoration can change its extent without a cardMoved() call.
        m_painted.insert(card, area);
        if (!region.intersects(area)) continue;
        paintBoxShadows(p, QRectF(card->mapTo(m_widget, QPoint(0, 0)), card->size()), d);
    }
}

bool ShadowHost::eventFilter(QObject* watched, QEvent* event) {
    // The shadows are drawn before the widget handles the event, so they lie under its own content
    // and its children. The painter closes with this block, and returning false lets the widget
    // paint as usual.
    if (watched == m_widget && event->type() == QEvent::Paint && !m_cards.isEmpty()) {
        QPainter p(m_widget);
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        p.setClipRegion(region);
        paintShadows(p, region);
    } else if (watched == m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        m_widget->update();
    }
    return false;
}

Card::Card(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_ownHost = ShadowHost::install(this, /*paintsItself=*/true);
    attach();
}

Card::~Card() {
    // The host may already be gone when a whole widget tree is destroyed; the guarded pointer is
    // then null.
    if (m_host) m_host->untrack(this);
}

void Card::setDecoration(const BoxDecoration& decoration) {
    // A fixed decoration is wrapped in a function too, so decoration() has a single path for both
    // kinds.
    m_decoration = [decoration](const QWidget*) { return decoration; };
    if (m_host) m_host->cardMoved(this);
    update();
}

void Card::setDecoration(std::function<BoxDecoration(const QWidget*)> decoration) {
    m_decoration = std::move(decoration);
    if (m_host) m_host->cardMoved(this);
    update();
}

BoxDecoration Card::decoration() const {
    return m_decoration ? m_decoration(this) : AppTheme::cardDecoration(this);
}

QVBoxLayout* Card::column(int padding, int spacing) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(padding, padding, padding, padding);
    l->setSpacing(spacing);
    return l;
}

QHBoxLayout* Card::row(int padding, int spacing) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(padding, padding, padding, padding);
    l->setSpacing(spacing);
    return l;
}

void Card::attach() {
    ShadowHost* host = parentWidget() ? ShadowHost::forCard(this) : nullptr;
    if (host == m_host) return;
    // Leaving the old host first erases the shadow there, before the new host starts drawing it.
    if (m_host) m_host->untrack(this);
    m_host = host;
    if (m_host) m_host->track(this);
}

bool Card::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        attach();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Tries again for a card that has no host, for instance because its host was destroyed.
        if (!m_host) attach();
        if (m_host) m_host->cardMoved(this);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Card::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintBoxBody(p, QRectF(rect()), decoration());
    // Shadows of cards inside this one fall on its surface.
    m_ownHost->paintShadows(p, event->region());
}

Card* messageBubble(bool own, qreal radius, qreal tail, QWidget* parent) {
    auto* bubble = new Card(parent);
    // Colours are looked up inside the function, so a repaint after a theme change picks up the
    // new ones. With radius 16 and tail 4, an own message gets {16, 16, 4, 16} and the other
    // side's {16, 16, 16, 4}.
    bubble->setDecoration([own, radius, tail](const QWidget* w) {
        BoxDecoration d;
        if (own) {
            d.color = AppColors::getAccent(w);
            d.radius = {radius, radius, tail, radius};
        } else {
            d.color = AppColors::getCardSurface(w);
            d.borderColor = AppColors::getCardBorder(w);
            d.borderWidth = 1;
            d.radius = {radius, radius, radius, tail};
        }
        return d;
    });
    return bubble;
}

}  // namespace ui
