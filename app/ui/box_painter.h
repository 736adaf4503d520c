#pragma once
// Painting of boxes: rounded corners, fill or gradient, a border inside the
// edge, and soft shadows or glows. A shadow is blurred once per shape and
// colour, cached, and drawn as nine slices, so painting a card costs a few
// image blits however large it is and however often it scrolls.

#include "ui/app_theme.h"

#include <QImage>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace ui {

QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii);

// Shadows under, then fill and border.
void paintBox(QPainter& p, const QRectF& rect, const BoxDecoration& decoration);
void paintBoxShadows(QPainter& p, const QRectF& rect, const BoxDecoration& decoration);
void paintBoxBody(QPainter& p, const QRectF& rect, const BoxDecoration& decoration);
void paintShadow(QPainter& p, const QRectF& rect, const CornerRadii& radii, const BoxShadow& shadow);

// The look of a box set inside a card: the light card surface, the card
// border (1 px) and round corners, in the look of `context`.
BoxDecoration insetDecoration(const QWidget* context, qreal radius);

// The glow or shadow of any shape (a text's outline, a mark): the shape, grown
// by the spread, blurred and tinted, as an image of device pixels. `origin`
// receives where its top-left corner goes in the shape's coordinates. Built on
// each call: keep the image where it is painted on every frame.
QImage renderPathShadow(const QPainterPath& path, const BoxShadow& shadow, qreal dpr, QPointF* origin);

// How far the shadows of `decoration` reach beyond its box on each side.
QMarginsF shadowExtent(const BoxDecoration& decoration);

// The blur radius a shadow's blur value stands for (as a Gaussian sigma).
qreal blurSigma(qreal blur);

// Number of blurred shadow images built so far (for tests and benchmarks).
int shadowImagesBuilt();

}  // namespace ui
