#pragma once
// A label of at most a number of wrapped lines, for a greeting or a note in
// a card: what does not fit is cut with an ellipsis at the end of the last
// line, and the whole text is in its tooltip.

#include "ui/label.h"

#include <QFont>
#include <QString>

namespace ui {

class LinesLabel : public Label {
    Q_OBJECT
public:
    LinesLabel(const QString& text, TextStyles::Name style, int lines, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    // Fits the text again (after a change of font).
    void refit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_full;
    int m_lines;
};

// `text` as it fits `lines` lines of `width` pixels in `font`: whole when it
// does, else cut with an ellipsis at the end of the last line.
QString fitToLines(const QString& text, const QFont& font, int width, int lines);

}  // namespace ui
