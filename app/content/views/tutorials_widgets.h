#pragma once
// The tutorials page's playlist card and its video sheet.

#include "content/domain/tutorials_service.h"

#include <QHash>
#include <QStaticText>
#include <QWidget>
#include <functional>

class QVBoxLayout;
namespace ui {
class Button;
class IconButton;
class Label;
}  // namespace ui

namespace content {

// Lines of painted text laid out once for their text, font and width, and
// the advances of texts: a card repaints without shaping its texts again.
class PaintedLines {
public:
    // `text` elided to `rect`'s width, aligned in it, centred vertically.
    void paint(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment align);
    qreal advance(const QString& text, const QFont& font);
    void clear();

private:
    QHash<QString, QStaticText> m_lines;
    QHash<QString, qreal> m_advances;
};

// A playlist's card: the gradient banner with its fixed texts, the title,
// the first lesson's description, the lesson count with a delete button,
// and "Start watching".
class PlaylistCard : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistCard(const TutorialPlaylistModel& playlist, QWidget* parent = nullptr);
    void setPlaylist(const TutorialPlaylistModel& playlist);
    const QString& title() const { return m_title; }
    ui::Button* watchButton() const { return m_watch; }
    ui::IconButton* deleteButton() const { return m_delete; }
    // The height at `width` (a fixed shape in the grid, natural in the list).
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void watchClicked();
    void deleteClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
    QString m_detail;
    QString m_category;
    ColorRole m_color = ColorRole::Accent;
    bool m_deep = false;
    int m_lessons = 0;
    PaintedLines m_lines;
    int m_linesWidth = -1;  // the width m_lines were laid out for
    ui::Button* m_watch;
    ui::IconButton* m_delete;
};

// The sheet of one playlist: the player panel (it plays nothing), the
// current lesson, and the lessons with their check boxes.
class VideoSheet : public QWidget {
    Q_OBJECT
public:
    // `onTick` is called with a lesson's position and the box's value.
    VideoSheet(const TutorialPlaylistModel& playlist, std::function<void(int, bool)> onTick, QWidget* parent = nullptr);

    int currentLesson() const { return m_current; }
    bool isPlaying() const { return m_playing; }
    qreal speed() const { return m_speed; }
    const TutorialPlaylistModel& playlist() const { return m_playlist; }

    void selectLesson(int index);
    void togglePlaying();
    void stepSpeed();
    void setCompleted(int index, bool completed);
    // What the panel's time and speed texts read.
    QString timeText() const;
    QString speedText() const;

private:
    void render();
    TutorialPlaylistModel m_playlist;
    std::function<void(int, bool)> m_onTick;
    int m_current = 0;
    bool m_playing = true;
    qreal m_speed = 1.0;
    QWidget* m_panel = nullptr;
    ui::Label* m_lessonTitle = nullptr;
    ui::Label* m_lessonDescription = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace content
