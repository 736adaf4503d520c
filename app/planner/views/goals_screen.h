#pragma once
// The goals page ("Goals & Streaks"): the student's study goals, active ones
// first and completed ones under "Completed", each with its progress from
// the student's sessions; a goal is completed or deleted from its card, and
// added through the "New Goal" sheet.

#include "planner/domain/study_goal.h"
#include "ui/mounted.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class Button;
class DropdownField;
class Label;
class ScreenScaffold;
class TextField;
}  // namespace ui

class GoalsScreen : public QWidget {
    Q_OBJECT
public:
    explicit GoalsScreen(std::function<void()> onBack = {}, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const QList<StudyGoal>& goals() const { return m_goals; }
    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::Button* newGoalButton() const { return m_fab; }

    // Fetches the goals (the pull too); never fails.
    QCoro::Task<void> load();
    void markComplete(const QString& id);
    ui::ViewTask confirmDelete(StudyGoal goal);
    ui::ViewTask showAddGoalSheet();

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    QWidget* goalCard(const StudyGoal& goal);
    void placeFab();
    ui::ViewTask startLoad();

    std::function<void()> m_onBack;
    bool m_isLoading = true;
    QList<StudyGoal> m_goals;
    ui::ScreenScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    ui::Button* m_fab = nullptr;
};

// The "New study goal" sheet: title, type, target and frequency; "Create
// goal" creates it and closes the sheet, or says what is wrong and stays.
class GoalSheet : public QWidget {
    Q_OBJECT
public:
    explicit GoalSheet(std::function<void(const StudyGoal&)> onCreated, QWidget* parent = nullptr);

    ui::TextField* titleField() const { return m_title; }
    ui::TextField* targetField() const { return m_target; }
    ui::DropdownField* typeField() const { return m_type; }
    ui::DropdownField* frequencyField() const { return m_frequency; }
    ui::Label* errorLabel() const { return m_error; }
    ui::Button* createButton() const { return m_create; }

    ui::ViewTask create();

private:
    void showError(const QString& text);
    std::function<void(const StudyGoal&)> m_onCreated;
    ui::TextField* m_title;
    ui::TextField* m_target;
    ui::DropdownField* m_type;
    ui::DropdownField* m_frequency;
    ui::Label* m_error;
    ui::Button* m_create;
};
