#pragma once
// The home's Daily To-Do card: the to-dos of a chosen day with a done count,
// day arrows and a date picker, an input row with the priority menu, "Repeat
// till", and rows that tick, edit and delete. Every change goes through the
// dashboard service's to-do operations, which store it at once and queue it
// for the server, so the card works the same offline.

#include "dashboard/domain/todo_model.h"
#include "ui/menu.h"
#include "ui/titled_card.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;
namespace ui {
class Button;
class Checkbox;
class Label;
class TextField;
}  // namespace ui

class HomeTodoCard : public ui::TitledCard {
    Q_OBJECT
public:
    explicit HomeTodoCard(QWidget* parent = nullptr);

    // A fixed height whose rest the list fills, or none: the card as tall as
    // its content with the list at most 180 high.
    void setFixedCardHeight(std::optional<int> height);

    QDate selectedDate() const { return m_selectedDate; }
    bool isLoadingTodos() const { return m_isLoading; }
    const QList<TodoModel>& todos() const { return m_todos; }
    // The home's refresh brings today's to-dos: they replace the list only
    // while today is the chosen day.
    void offerTodaysTodos(const QList<TodoModel>& todos);
    void setTodos(const QList<TodoModel>& todos);

    QStringList priorityOptions() const { return m_priorityOptions; }
    QString selectedPriority() const { return m_selectedPriority; }
    bool repeatTillEnabled() const { return m_repeatTillEnabled; }
    std::optional<QDate> repeatTillDate() const { return m_repeatTillDate; }
    // The texts of the header parts, for tests.
    QString dateText() const;
    QString repeatText() const;
    ui::TextField* input() const { return m_input; }
    QScrollArea* listArea() const { return m_scroll; }
    // The priority menu while it is open.
    ui::MenuRoute* priorityMenu() const { return m_menu; }

    // The card's operations; the buttons call them.
    QCoro::Task<void> changeTodoDate(QDate date);
    QCoro::Task<void> pickDate();
    QCoro::Task<void> toggleRepeatTill();
    QCoro::Task<void> addNewTodo();
    QCoro::Task<void> toggleTodo(TodoModel todo);
    QCoro::Task<void> deleteTodo(TodoModel todo);
    // A row's bin: asks, then deletes without a message.
    QCoro::Task<void> confirmAndDelete(TodoModel todo);
    QCoro::Task<void> openEditTodoDialog(int index);
    QCoro::Task<void> showCustomPriorityDialog();
    void choosePriority(const QString& value);
    void removePriority(const QString& label);
    QCoro::Task<void> openPriorityMenu();

    // The menu entry that asks for a label of the student's own.
    static constexpr const char* kCustomValue = "__custom__";

Q_SIGNALS:
    // The shown list changed (a day arrived, a to-do was added, ticked,
    // edited, deleted or renamed).
    void todosChanged();

private:
    void rebuildList();
    void updateHeader();
    void showTodos();
    void renameTodo(const QString& oldId, const QString& newId);
    void revealTodo(const QString& id);
    void setRepeatTill(std::optional<QDate> lastDay);
    QCoro::Task<bool> askDelete(QString title);
    // The edit dialog's bin: asks over the dialog, closes it on a yes.
    QCoro::Task<void> confirmDeleteFromEditor(QPointer<QWidget> bin, TodoModel todo);

    QDate m_selectedDate;
    bool m_isLoading = false;
    int m_fetchGeneration = 0;
    bool m_repeatTillEnabled = false;
    std::optional<QDate> m_repeatTillDate;
    QStringList m_priorityOptions{QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")};
    QString m_selectedPriority = QStringLiteral("High");
    QList<TodoModel> m_todos;
    std::optional<int> m_fixedHeight;

    QVBoxLayout* m_column = nullptr;
    ui::Button* m_dateButton = nullptr;
    ui::Checkbox* m_repeatBox = nullptr;
    ui::Label* m_repeatLabel = nullptr;
    ui::Button* m_priorityButton = nullptr;
    ui::TextField* m_input = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<ui::MenuRoute> m_menu;
};
