#pragma once
// A card that is a button: the whole card takes a click, and Space or Enter
// once Tab has reached it. Use it for a card that opens something (a
// leaderboard entry, a summary that leads to its screen).

#include "ui/surface.h"

namespace ui {

class TapCard : public Card {
    Q_OBJECT
public:
    explicit TapCard(QWidget* parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
