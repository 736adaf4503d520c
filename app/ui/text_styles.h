#pragma once
// The application's named text styles. A label takes one by name instead of
// spelling out a size and a weight, so that the whole app reads in one scale:
//
//   auto* title = new ui::Label(tr("Edit Task"), ui::TextStyles::Title, this);
//   auto* hint = new ui::Label(tr("Optional"), ui::TextStyles::Caption, this);
//   other->setFont(ui::TextStyles::font(ui::TextStyles::Label));
//
// Use Display for a screen's greeting or hero figure, Title for screen,
// sheet and dialog titles, Heading for card and section headings, Body for
// running text and field input, Label for field labels, list titles and
// chips, Caption for hints, timestamps and field messages, Numeric for the
// figures of tiles and counters. The sizes come from AppTheme's text theme.

#include "ui/app_colors.h"
#include "ui/app_theme.h"

#include <QFont>

namespace ui {

struct TextStyles {
    enum Name { Display, Title, Heading, Body, Label, Caption, Numeric };

    // Size, weight and spacing of a style; no colour (see role()).
    static TextStyle get(Name name);
    static TextStyle display() { return get(Display); }
    static TextStyle title() { return get(Title); }
    static TextStyle heading() { return get(Heading); }
    static TextStyle body() { return get(Body); }
    static TextStyle label() { return get(Label); }
    static TextStyle caption() { return get(Caption); }
    static TextStyle numeric() { return get(Numeric); }

    // The text level a style reads in unless a view picks another: the
    // secondary text colour for captions, the primary one for the rest.
    static AppColors::Role role(Name name);
    // The style's font; `weight` overrides its weight when given (> 0).
    static QFont font(Name name, int weight = 0);
    // ... with capitals spread by `letterSpacing` pixels.
    static QFont font(Name name, int weight, qreal letterSpacing);
};

// Text or a mark drawn on `fill`: white where it reads (a contrast of at
// least 3:1), near-black otherwise (on the sky-blue, amber and green fills).
QColor readableInkOn(const QColor& fill);

}  // namespace ui
