#pragma once
// A plain navigation frame: a row of the 27 destinations over the page body.
// It stands in until the responsive scaffold is in place.

#include "core/navigation_frame.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

class StandInFrame : public NavigationFrame {
    Q_OBJECT
public:
    explicit StandInFrame(QWidget* parent = nullptr);
    void setCurrentIndex(int index) override;
    void setBody(QWidget* screen) override;
    QWidget* body() const override { return m_body.data(); }

private:
    QList<QAbstractButton*> m_slots;
    QScrollArea* m_strip;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_body;
};
