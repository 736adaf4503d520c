/*
 * Cuts a text down to a number of wrapped lines and shows the result in the base label. The whole
 * text is kept in m_full, so setFullText() and each resize go through refit(), which cuts afresh
 * from the whole, and a wider label gets words back.
 */
#include "ui/lines_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

namespace ui {

LinesLabel::LinesLabel(const QString& text, TextStyles::Name style, int lines, QWidget* parent)
    : Label(QString(), style, parent), m_lines(lines) {
    setWordWrap(true);
    setMinimumWidth(20);
    setFullText(text);
}

void LinesLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    refit();
}

void LinesLabel::refit() {
    // Without a width there is nothing to measure against, so the whole text stands in.
    const QString shown = width() > 0 ? fitToLines(m_full, font(), width(), m_lines) : m_full;
    if (shown != text()) setText(shown);
}

void LinesLabel::resizeEvent(QResizeEvent* event) {
    Label::resizeEvent(event);
    refit();
}

QString fitToLines(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0 || lines <= 0 || text.isEmpty()) return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (i == lines - 1) {
            // The last line takes all the remaining text, not just its wrapped share; otherwise
            // elidedText() could not tell that something was left over.
            const QString rest = text.mid(line.textStart());
            out += QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
        } else {
            out += text.mid(line.textStart(), line.textLength());
        }
    }
    layout.endLayout();
    return out;
}

}  // namespace ui
