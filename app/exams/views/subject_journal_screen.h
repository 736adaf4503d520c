#pragma once
// The syllabus tracker (a slot of the main navigation): the student's
// subjects of one exam or of all, each with its topics, their yield labels,
// notes and ticks; three coverage figures, a search and four filter chips;
// accordions on a narrow page, a subjects list beside a topics hub on a wide
// one (820 wide or more). Shows the cache at once, then the server's list;
// every change of a subject is stored and saved at once.

#include "exams/domain/syllabus_page.h"
#include "ui/mounted.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QVBoxLayout;
class SkeletonLoader;
class TopicTile;
namespace ui {
class Chip;
class DropdownField;
class IconButton;
class Label;
class PageColumn;
class ProgressBar;
class StatTile;
class TextField;
}  // namespace ui

class SubjectJournalScreen : public QWidget {
    Q_OBJECT
public:
    explicit SubjectJournalScreen(QWidget* parent = nullptr);

    const syllabuspage::PageState& state() const { return m_state; }
    bool isLoading() const { return m_loading; }
    bool isWide() const { return m_wide; }
    static bool isWideWidth(int width);

    // What the controls do.
    QCoro::Task<void> loadSyllabus();
    void selectExam(const QString& exam);
    void setSearchText(const QString& text);
    void selectFilter(const QString& filter);
    void selectSubject(const QString& id);
    void toggleExpanded(qsizetype subject);
    void toggleTopic(qsizetype subject, qsizetype topic);
    // The dialogs, for a subject (and topic) by position in state().subjects.
    QCoro::Task<void> showAddTopicDialog(qsizetype subject);
    QCoro::Task<void> showEditTopicDialog(qsizetype subject, qsizetype topic);
    QCoro::Task<void> showAddSubjectDialog();

Q_SIGNALS:
    // The body was built again (after a load, a change or a resize).
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask startLoad();
    void applySubjects(const QList<SyllabusSubject>& records);
    void persistSubject(qsizetype subject);
    // The whole body again (the subjects or the layout changed).
    void refresh();
    // What the search and the chip leave, on the widgets there are.
    void applyVisibility();
    // One subject's figures after a tick.
    void showProgress(qsizetype subject);
    void showMetrics();
    void refreshHeader();
    QWidget* buildHeader();
    QWidget* buildSearch();
    QWidget* buildBody();
    QWidget* buildAccordions();
    QWidget* buildSubjectsList();
    QWidget* buildTopicsHub();
    QWidget* buildSubjectCard(qsizetype subject);
    QWidget* buildTopicTile(qsizetype subject, qsizetype topic);
    QWidget* buildNoSubjects();
    // Finds a subject again after a dialog: by its id, else by its place.
    qsizetype subjectIndex(const QString& id, qsizetype fallback) const;

    syllabuspage::PageState m_state;
    bool m_loading = true;
    bool m_wide = false;

    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    QVBoxLayout* m_headerHolder = nullptr;
    QWidget* m_header = nullptr;
    ui::DropdownField* m_examSelector = nullptr;
    ui::StatTile* m_subjectsTile = nullptr;
    ui::StatTile* m_doneTile = nullptr;
    ui::StatTile* m_coverageTile = nullptr;
    ui::TextField* m_search = nullptr;
    ui::IconButton* m_clearSearch = nullptr;
    QList<ui::Chip*> m_chips;
    QVBoxLayout* m_bodyHolder = nullptr;
    QWidget* m_body = nullptr;

    // The widgets of a subject in the body as built last: its card (narrow)
    // or its list item (wide), its figures, and its topic tiles (an open card).
    struct SubjectParts {
        QWidget* box = nullptr;
        ui::Label* percent = nullptr;
        ui::ProgressBar* bar = nullptr;
        ui::Label* mastered = nullptr;
        QList<TopicTile*> tiles;
        QWidget* noTopics = nullptr;
    };
    QHash<qsizetype, SubjectParts> m_parts;
    // The wide layout's topics hub: its subject, tiles, count and empty note.
    qsizetype m_hubSubject = -1;
    QList<TopicTile*> m_hubTiles;
    ui::Label* m_hubCount = nullptr;
    QWidget* m_hubEmpty = nullptr;
};
