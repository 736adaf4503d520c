#pragma once
// The kit's components as gallery panels: each builds one component in its
// usual states with realistic texts. The kit-gallery program renders them to
// PNG files; a test renders each once to check that it draws and fits.

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace gallery {

struct Component {
    QString name;                    // the file name stem: "buttons", "bar-chart"
    std::function<QWidget*()> build;
};

// Every component of the kit, in the order the gallery shows them.
QList<Component> components();

struct Rendered {
    QImage image;        // at `dpr` device pixels per pixel
    QWidget* frame;      // the panel as laid out (deleted by the caller)
    QWidget* component;  // the built component inside it
};

// Builds `component` in the look of `dark`, lays it out `width` pixels wide
// (as high as it asks) and renders it on the page background.
Rendered render(const Component& component, int width, bool dark, qreal dpr);

}  // namespace gallery
