#pragma once
// The note editor's formatting bar: a row across the page under its title
// bar that scrolls sideways when it is wider than the page. Thirteen format
// buttons work on the active text block's markdown; four labelled buttons
// insert a drawing or a raw markdown block and open the photo and template
// sheets. The bar keeps no state: it says which button was pressed.

#include <QScrollArea>
#include <QString>

namespace notesui {

class FormattingBar : public QScrollArea {
    Q_OBJECT
public:
    enum class Action {
        Bold, Italic, Strike, Heading1, Heading2, Heading3, Checklist, Bullets, Numbers, Highlight, Quote, Code,
        Divider, Draw, RawMarkdown, Photo, Templates,
    };
    Q_ENUM(Action)

    explicit FormattingBar(QWidget* parent = nullptr);
    // The button of `action` (object name "format<Action>").
    QWidget* button(Action action) const;

Q_SIGNALS:
    void triggered(notesui::FormattingBar::Action action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace notesui
