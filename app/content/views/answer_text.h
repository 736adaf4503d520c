#pragma once
// Text a student can select and copy: a coach's answer drawn from its lines
// and runs (content/domain/formatted_answer.h), or plain text in a named
// style. The text is put in as text, never read as HTML; nothing in it is a
// link. It takes the height its text needs at its width, shows no frame or
// scroll bars, and leaves the mouse wheel to the page around it.

#include "content/domain/formatted_answer.h"
#include "ui/text_styles.h"

#include <QHash>
#include <QTextEdit>
#include <memory>

namespace content {

class AnswerText : public QTextEdit {
    Q_OBJECT
public:
    explicit AnswerText(QWidget* parent = nullptr);

    // A coach-side bubble's text: its markup read into styled lines.
    void setAnswer(const QString& text);
    // Plain text in `style` and `role`.
    void setPlain(const QString& text, ui::TextStyles::Name style, AppColors::Role role, int weight = 0);
    // A fixed colour instead of the role (text on a coloured bubble).
    void setPlainColor(const QColor& color);
    // Plain text in the system's fixed-width family (a formula).
    void setMonospace(bool monospace) { m_monospace = monospace; }

    QString source() const { return m_source; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // A copy of the text for measuring at widths other than the shown one,
    // so the shown text is laid out once per width it takes.
    QTextDocument* measuring() const;

    enum class Kind { Answer, Plain } m_kind = Kind::Plain;
    QString m_source;
    ui::TextStyles::Name m_style = ui::TextStyles::Body;
    AppColors::Role m_role = AppColors::Role::TextPrimary;
    int m_weight = 0;
    std::optional<QColor> m_color;
    bool m_monospace = false;
    // Measured once per text: the height at each width asked for, and the
    // width of the longest line unwrapped (-1: not yet).
    mutable QHash<int, int> m_heights;
    mutable int m_idealWidth = -1;
    mutable std::unique_ptr<QTextDocument> m_measure;
};

}  // namespace content
