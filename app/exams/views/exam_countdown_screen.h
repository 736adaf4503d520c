#pragma once
// The exam countdowns (a slot of the main navigation): one card per target
// exam with the days and hours left in its urgency colour, its date,
// subjects and checklist progress, and the exam's checklist inside the card
// on demand; adding, editing and deleting exams through their dialogs. From
// 820 wide a fixed preparation strategy card stands beside the cards and
// leads to the syllabus tracker. Shows the cache at once, then the server's
// list; the days and hours are repainted every minute.

#include "base/clock_timer.h"
#include "exams/domain/exam_rules.h"
#include "ui/mounted.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class ExamChecklistWidget;
struct ExamCountdown;
class QVBoxLayout;
class SkeletonLoader;
namespace ui {
class PageColumn;
class PullToRefresh;
}  // namespace ui

class ExamCountdownScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 60'000;
    static constexpr int kPullSkeletonMs = 600;

    explicit ExamCountdownScreen(std::function<void(int)> onNavigate, QWidget* parent = nullptr);
    ~ExamCountdownScreen() override;

    const QList<examrules::ExamRow>& rows() const { return m_rows; }
    const QSet<QString>& openChecklists() const { return m_openChecklists; }
    bool isLoading() const { return m_loading; }
    bool isWide() const { return m_wide; }
    static bool isWideWidth(int width);
    // The checklist view shown in the card of exam `id` (nullptr while closed).
    ExamChecklistWidget* checklistOf(const QString& id) const;
    ui::PullToRefresh* pullToRefresh() const { return m_pull; }

    // What the controls do.
    QCoro::Task<void> loadExams();
    void toggleChecklist(const QString& id);
    QCoro::Task<void> showAddExamDialog();
    QCoro::Task<void> showEditExamDialog(const QString& id);
    QCoro::Task<void> confirmDelete(const QString& id);

Q_SIGNALS:
    // The cards were built again (after a load, a change, a resize or a repaint).
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask startLoad();
    QCoro::Task<void> pullRefresh();
    void setLoading(bool loading);
    void onExamIdChanged(const QString& oldId, const QString& newId);
    void repaint60();
    // The whole body again (the layout or the rows changed).
    void refresh();
    QWidget* buildHeader();
    QWidget* buildCardsColumn();
    QWidget* buildExamCard(const examrules::ExamRow& row);
    QWidget* buildStrategyCard();
    QWidget* buildMilestone(const QString& title, const QString& subtitle, const QColor& accent);
    // The checklist view of `row`, kept across rebuilds while its card is
    // open and its exam keeps its title.
    ExamChecklistWidget* checklistFor(const examrules::ExamRow& row);
    void setProgress(const QString& id, int percent);
    qsizetype rowIndex(const QString& id) const;

    std::function<void(int)> m_onNavigate;
    QList<examrules::ExamRow> m_rows;
    QSet<QString> m_openChecklists;
    QHash<QString, QPointer<ExamChecklistWidget>> m_checklists;
    bool m_loading = true;
    bool m_wide = false;
    ClockTimer m_repaint;
    ClockTimer m_pullTimer;

    SkeletonLoader* m_loader = nullptr;
    ui::PageColumn* m_page = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
    QVBoxLayout* m_bodyHolder = nullptr;
    QWidget* m_body = nullptr;
};

namespace examcards {
// The row the page shows for an exam.
examrules::ExamRow rowOf(const ExamCountdown& exam);
}  // namespace examcards
