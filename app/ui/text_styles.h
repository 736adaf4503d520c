#pragma once
// The application's named text styles. A label takes one by name instead of
// spelling out a size and a weight, so that the whole app reads in one scale:
//
//   auto* title = new ui::Label(tr("Edit Task"), ui::TextStyles::Title, this);
//   auto* hint = new ui::Label(tr("Optional"), ui::TextStyles::Caption, this);
//   other->setFont(ui::TextStyles::font(ui::TextStyles::Label));
//
// Use Hero for the one figure a screen is about (a balance), Display for a
// screen's greeting or hero figure, Headline for that greeting in a narrow
// window, Title for screen, sheet and dialog titles, Heading for card and
// section headings, Body for running text and field input, Label for field
// labels, list titles and chips, Caption for hints, timestamps and field
// messages, Small for dense secondary lines and chart footers, Numeric for
// the figures of tiles and counters. The sizes come from AppTheme's text
// theme. No screen writes a pixel size; text painted into a box that it
// shrinks to fit starts from a named size (fitFont below).

#include "ui/app_colors.h"
#include "ui/app_theme.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace ui {

struct TextStyles {
    enum Name { Hero, Display, Headline, Title, Heading, Body, Label, Caption, Small, Numeric };

    // Size, weight and spacing of a style; no colour (see role()).
    static TextStyle get(Name name);
    static TextStyle hero() { return get(Hero); }
    static TextStyle display() { return get(Display); }
    static TextStyle headline() { return get(Headline); }
    static TextStyle title() { return get(Title); }
    static TextStyle heading() { return get(Heading); }
    static TextStyle body() { return get(Body); }
    static TextStyle label() { return get(Label); }
    static TextStyle caption() { return get(Caption); }
    static TextStyle small() { return get(Small); }
    static TextStyle numeric() { return get(Numeric); }

    // The text level a style reads in unless a view picks another: the
    // secondary text colour for captions and small text, the primary one
    // for the rest.
    static AppColors::Role role(Name name);
    // The style's font; `weight` overrides its weight when given (> 0).
    static QFont font(Name name, int weight = 0);
    // ... with capitals spread by `letterSpacing` pixels.
    static QFont font(Name name, int weight, qreal letterSpacing);
};

// The font for text painted into a box that shrinks it until it fits (a
// figure in a ring, a caption under a bar icon, a picture's initial): `px`
// is the size it starts from, named by the view that paints it.
QFont fitFont(qreal px, int weight = 400, qreal letterSpacing = 0);
// `font` made smaller, if need be, so that `text` fits `width` (never below
// `minPx` pixels).
QFont fittedTo(QFont font, const QString& text, qreal width, qreal minPx = 6);

// Paints `text` centred in `rect` with every digit in a cell as wide as the
// widest digit (a running clock does not jitter), shrinking the font when
// the text is wider than the rect.
void paintTabularText(QPainter& p, const QRectF& rect, const QString& text, QFont font, const QColor& color);

// Text or a mark drawn on `fill`: white where it reads (a contrast of at
// least 3:1), near-black otherwise (on the sky-blue, amber and green fills).
QColor readableInkOn(const QColor& fill);

}  // namespace ui
