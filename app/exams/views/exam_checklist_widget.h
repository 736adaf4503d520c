#pragma once
// An exam's checklist inside its countdown card: items that may be split into
// sub-items, ticked off and deleted. After every change the list is stored on
// the device at once, the card is told the completion in percent, and the
// whole list goes to the server 400 ms after the last of a burst of changes
// (a change still waiting when the card goes is sent then). The view serves
// one exam title for its whole life.

#include "base/clock_timer.h"
#include "exams/domain/exam_checklist.h"
#include "ui/mounted.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QVBoxLayout;
namespace ui {
class Label;
class Spinner;
}  // namespace ui

class ExamChecklistWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 400;

    ExamChecklistWidget(const QString& examTitle, std::function<void(int percent)> onProgress, QWidget* parent = nullptr);
    ~ExamChecklistWidget() override;

    QString examTitle() const { return m_examTitle; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving > 0; }
    const Checklist& topics() const { return m_topics; }
    const QSet<qsizetype>& expanded() const { return m_expanded; }
    bool savePending() const { return m_saveTimer.isActive(); }

    // The student's changes, as the view's controls make them.
    void addItem(const QString& text);
    void toggleItem(qsizetype index);
    void deleteItem(qsizetype index);
    void togglePanel(qsizetype index);
    void addSubItem(qsizetype index, const QString& text);
    void toggleSubItem(qsizetype index, qsizetype sub);
    void deleteSubItem(qsizetype index, qsizetype sub);

    QLineEdit* itemField() const { return m_itemField; }

Q_SIGNALS:
    // A save request has ended (sent or failed).
    void saveFinished(bool sent);

private:
    ui::ViewTask load();
    void persist();
    ui::ViewTask sendNow();
    void rebuild();
    QWidget* buildTopic(qsizetype index);
    QWidget* buildSubtopic(qsizetype index, qsizetype sub);

    QString m_examTitle;
    std::function<void(int)> m_onProgress;
    bool m_loading = true;
    int m_saving = 0;  // save requests under way
    bool m_changedWhileLoading = false;
    Checklist m_topics;
    QSet<qsizetype> m_expanded;
    QHash<qsizetype, QString> m_subtopicDrafts;  // the "Add subtopic" texts by position
    QHash<qsizetype, QPointer<QLineEdit>> m_subFields;  // their fields as built last
    ClockTimer m_saveTimer;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_loadingLine = nullptr;
    QWidget* m_card = nullptr;
    ui::Label* m_title = nullptr;
    QWidget* m_savingMark = nullptr;
    QWidget* m_list = nullptr;
    QLineEdit* m_itemField = nullptr;
};
