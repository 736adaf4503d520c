#pragma once
// One topic of the syllabus tracker, painted in one widget (a subject may
// hold hundreds): the completion circle, the title with its yield tag, the
// notes, and the "Edit" and "Timer" actions. A click on the circle toggles
// the topic; "Edit" opens its dialog; "Timer" does nothing yet.

#include "exams/domain/syllabus_page.h"

#include <QWidget>
#include <optional>
#include <utility>

class TopicTile : public QWidget {
    Q_OBJECT
public:
    explicit TopicTile(const syllabuspage::TopicView& topic, QWidget* parent = nullptr);

    const syllabuspage::TopicView& topic() const { return m_topic; }
    // Shows the topic as it is now (a tick).
    void setTopic(const syllabuspage::TopicView& topic);
    // Where the parts are at the tile's width (for clicks and tests).
    QRectF circleRect() const;
    QRectF editRect() const;
    QRectF timerRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void toggled();
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Parts {
        QRectF circle, title, tag, notes, edit, timer;
        int height = 0;
    };
    Parts partsFor(int width) const;
    QString yieldText() const;

    syllabuspage::TopicView m_topic;
    // The parts at the last width asked for (texts are measured once).
    mutable std::optional<std::pair<int, Parts>> m_parts;
};
