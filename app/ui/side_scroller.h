#pragma once
// A transparent strip that scrolls sideways when its content is wider than
// the room it gets: chip rows, legend lines. Only the kit's thin scroll bar
// shows, and only when needed.
//
//   auto* strip = new QWidget;
//   auto* row = new QHBoxLayout(strip);
//   ...
//   column->addWidget(new ui::SideScroller(strip));

#include <QScrollArea>

namespace ui {

class SideScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit SideScroller(QWidget* content, QWidget* parent = nullptr);
};

}  // namespace ui
