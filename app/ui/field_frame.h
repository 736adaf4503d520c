#pragma once
// The rounded box of the kit's form fields (TextField, DropdownField): the
// light card surface, a border that turns primary with focus and red with an
// error, faded while disabled. The field that owns it tells it its state.

#include <QWidget>
#include <functional>

class QEvent;

namespace ui {

class FieldFrame : public QWidget {
public:
    using QWidget::QWidget;
    // Whether the field shows an error now; unset for a field without errors.
    std::function<bool()> hasError;
    // Follows the focus of the field's editor: call with its FocusIn and
    // FocusOut events.
    void followFocus(const QEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_focused = false;
};

}  // namespace ui
