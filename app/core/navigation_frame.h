#pragma once
// The frame the main navigation shows its selected screen in. The main
// navigation builds the screen and hands it over; the frame shows it as the
// page body and reports the student's picks. The responsive scaffold (rail,
// bars, drawer) is one such frame.

#include <QWidget>

class NavigationFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The selected screen index (for highlighting the destination).
    virtual void setCurrentIndex(int index) = 0;
    // Shows `screen` as the page body and takes it over; the previous body is
    // disposed (ui::dispose), so its pending work reads "gone" at once.
    virtual void setBody(QWidget* screen) = 0;
    virtual QWidget* body() const = 0;

Q_SIGNALS:
    // The student picked the destination with this screen index.
    void tapped(int index);
    // The hub button (the home screen).
    void hubTapped();
};

// The frame the main navigation uses (one place to swap it).
NavigationFrame* createNavigationFrame(QWidget* parent);
