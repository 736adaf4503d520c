#pragma once
// What the error analysis and weak topic screens share: the exam they start
// on (the student's own, else every exam), the choices of the exam card
// (the student's exams, then the presets'), loading for the chosen exam,
// the refresh, and the frame (back arrow, title, refresh button, skeleton
// while loading). Each screen brings its fetch and its list.

#include "core/user_profile.h"
#include "ui/mounted.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
namespace ui {
class IconButton;
class ScreenScaffold;
}  // namespace ui

namespace mocks {

class ExamFocusCard;

class ExamFocusScreen : public QWidget {
    Q_OBJECT
public:
    bool isLoading() const { return m_isLoading; }
    const QString& selectedExam() const { return m_selectedExam; }
    const QStringList& examOptions() const { return m_examOptions; }

    // Prepares the choices, then loads the first list.
    QCoro::Task<void> initExamsAndLoad();
    // Loads the list of the selected exam (failures are logged; the list
    // keeps what it held).
    QCoro::Task<void> fetchData();
    // The refresh button: the spinner while the list loads again.
    QCoro::Task<void> refresh();
    // The drop-down reported `exam`.
    QCoro::Task<void> chooseExam(QString exam);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ExamFocusCard* focusCard() const { return m_focus; }
    ui::IconButton* refreshButton() const { return m_refresh; }

Q_SIGNALS:
    // A start, fetch or refresh has ended and is on screen.
    void loaded();

protected:
    struct Texts {
        const char* name;     // the object name
        const char* title;    // the bar's title
        const char* heading;  // the exam card's heading
        const char* badge;    // its badge for the student's own exam
        const char* logTag;   // "[ErrorAnalysis]"
        int slot;             // the navigation slot whose skeleton shows
    };
    ExamFocusScreen(const Texts& texts, std::function<void()> onBack, QWidget* parent);
    // Builds the frame; call from the subclass's constructor once it can
    // draw, with a row of its own under the exam card (or nullptr).
    void start(QWidget* header);
    // Loads the list for `exam` (none: every exam) and keeps it, unless the
    // screen has gone meanwhile. Throws on failure.
    virtual QCoro::Task<void> fetchFor(std::optional<QString> exam) = 0;
    // Adds the list's cards (or the empty card) to `list`.
    virtual void fillList(QVBoxLayout* list) = 0;
    void refreshViews();

private:
    ui::ViewTask startInit();
    ui::ViewTask startRefresh();
    ui::ViewTask startChoice(QString exam);
    void setLoading(bool loading);

    Texts m_texts;
    std::function<void()> m_onBack;
    bool m_isLoading = true;
    QString m_selectedExam = QStringLiteral("ALL");
    QStringList m_examOptions;
    std::optional<UserProfile> m_user;

    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::IconButton* m_refresh = nullptr;
    ExamFocusCard* m_focus = nullptr;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace mocks
