#pragma once
// The rounded box of the kit's form fields (TextField, DropdownField): the
// light card surface, a border that turns primary with focus and red with an
// error, faded while disabled. The field that owns it tells it its state.

#include <QColor>
#include <QWidget>
#include <functional>

class QEvent;
class QHBoxLayout;
class QVBoxLayout;

namespace ui {

class Icon;
class Label;
class FieldFrame;

// What every form field starts from: `field`'s column with the label (none
// when empty) over a frame, and the frame's row holding the muted prefix
// icon (none when empty). The field adds its editor to `row` and anything
// under the frame to `column`.
struct FieldParts {
    QVBoxLayout* column;
    Label* label;
    FieldFrame* frame;
    QHBoxLayout* row;
    Icon* prefix;
};
FieldParts buildFieldParts(QWidget* field, const QString& label, const QString& prefixIcon);

class FieldFrame : public QWidget {
public:
    using QWidget::QWidget;
    // Whether the field shows an error now; unset for a field without errors.
    std::function<bool()> hasError;
    // Follows the focus of the field's editor: call with its FocusIn and
    // FocusOut events.
    void followFocus(const QEvent* event);
    // The border's colour with focus (the primary colour unless set).
    void setFocusColor(const QColor& color);
    QColor focusColor() const;
    // Marks a field that can be edited now among locked ones: its border in
    // the focus colour, softer than with focus.
    void setEditHint(bool on);
    bool editHint() const { return m_editHint; }
    // The border's colour and width now.
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_focused = false;
    QColor m_focusColor;
    bool m_editHint = false;
};

}  // namespace ui
