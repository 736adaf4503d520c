#pragma once
// Cards and the shadows under them.
//
// A Card paints its box (AppTheme::cardDecoration by default, or any
// BoxDecoration). Its shadows reach beyond its own rectangle, so they are
// painted by a ShadowHost on an ancestor, under all of that ancestor's
// children: the nearest ancestor that has one (page columns, cards, dialog
// and sheet frames, the root navigator), else the card's parent. A widget
// that paints its own background in paintEvent calls
// ShadowHost::paintShadows(painter, region) after it.

#include "ui/app_theme.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class QHBoxLayout;

namespace ui {

class Card;

class ShadowHost : public QObject {
    Q_OBJECT
public:
    // Makes `widget` a host (once) and returns its host. With `paintsItself`
    // the widget calls paintShadows() from its own paintEvent.
    static ShadowHost* install(QWidget* widget, bool paintsItself = false);
    static ShadowHost* of(const QWidget* widget);
    // The host that paints the shadows of `card`.
    static ShadowHost* forCard(Card* card);

    QWidget* widget() const { return m_widget; }
    void paintShadows(QPainter& p, const QRegion& region);
    void track(Card* card);
    void untrack(Card* card);
    // Repaints where the card's shadow was and is.
    void cardMoved(Card* card);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShadowHost(QWidget* widget, bool paintsItself);
    QRect shadowRect(Card* card) const;
    QWidget* m_widget;
    bool m_paintsItself;
    QList<QPointer<Card>> m_cards;
    QHash<Card*, QRect> m_painted;
};

class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    ~Card() override;

    // A fixed decoration, or one computed at each paint from this card (so
    // that it follows the brightness).
    void setDecoration(const BoxDecoration& decoration);
    void setDecoration(std::function<BoxDecoration(const QWidget*)> decoration);
    BoxDecoration decoration() const;

    // Convenience layouts inside the card, with `padding` on every side.
    QVBoxLayout* column(int padding = 16, int spacing = 0);
    QHBoxLayout* row(int padding = 16, int spacing = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void attach();
    std::function<BoxDecoration(const QWidget*)> m_decoration;
    QPointer<ShadowHost> m_host;
    ShadowHost* m_ownHost = nullptr;
};

// A message of a conversation (the study coach's, a report's): the
// student's own filled with the accent colour, the other side's on the card
// surface with the card border, so that it reads on the page's background in
// both looks; corners rounded `radius` except the bottom one on the sender's
// side, rounded `tail`.
Card* messageBubble(bool own, qreal radius, qreal tail, QWidget* parent = nullptr);

}  // namespace ui
