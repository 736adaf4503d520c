#pragma once
// Pieces the mock screens share: tinted boxes in a colour role, labels in a
// role, emptying a rebuilt column, and the exam focus card of the error
// analysis and weak topic screens (heading, profile badge, the exam
// drop-down with the student's own exams starred).

#include "base/color_role.h"
#include "core/user_profile.h"
#include "ui/surface.h"
#include "ui/text_styles.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLayout;

namespace ui {
class Label;
}

namespace mocks {

// A box tinted with `role` at `fill` opacity, with a border in it at
// `border` opacity (0: none).
ui::Card* tintedBox(ColorRole role, qreal fill, qreal border, int radius);
// A card in the app's card look with its border in `role` at `border` opacity.
ui::Card* borderedCard(ColorRole role, qreal border);
// A label in a named style and a colour role.
ui::Label* roleLabel(const QString& text, ui::TextStyles::Name style, ColorRole role, int weight = 0);
// Deletes every item of `layout` and its widget.
void clearLayout(QLayout* layout);
// The signed-in student, when there is one.
std::optional<UserProfile> signedInStudent();

// The card that picks the exam whose clusters or topics are shown. It keeps
// no selection of its own: the screen passes the choices and the selected
// exam, and hears of a pick through `picked`.
class ExamFocusCard : public ui::Card {
    Q_OBJECT
public:
    ExamFocusCard(const QString& heading, const QString& badge, QWidget* parent = nullptr);
    // The choices ("ALL" first), the exam selected and the student.
    void show(const QStringList& options, const QString& selected, const std::optional<UserProfile>& user);
    QComboBox* comboBox() const { return m_combo; }
    QWidget* badge() const { return m_badge; }
    // The option values in order, and the one shown.
    QStringList options() const;
    QString shownOption() const;

Q_SIGNALS:
    void picked(const QString& exam);

private:
    QWidget* m_badge;
    QComboBox* m_combo;
};

}  // namespace mocks
