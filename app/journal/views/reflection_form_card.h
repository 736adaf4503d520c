#pragma once
// The study journal's reflection form: the day with its controls, the mood,
// energy (five round buttons) and productivity (a slider), the three texts
// and the save button. It holds what the student types; the screen holds the
// day, the mood, energy and productivity and tells the card what to show.

#include "ui/surface.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
namespace ui {
class Button;
class Chip;
class IconButton;
class Label;
class Slider;
class TextField;
}  // namespace ui

namespace journal {

// One of the energy buttons: a numbered circle, lit up to the chosen level.
class EnergyButton : public QAbstractButton {
    Q_OBJECT
public:
    EnergyButton(int level, QWidget* parent = nullptr);
    int level() const { return m_level; }
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    void setDiameter(int px);
    int diameter() const { return m_diameter; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_level;
    bool m_lit = false;
    int m_diameter = 28;
};

class ReflectionFormCard : public ui::Card {
    Q_OBJECT
public:
    // Below this width of the card the energy and productivity boxes stack.
    static constexpr int kStackBelow = 420;

    explicit ReflectionFormCard(QWidget* parent = nullptr);

    // The day line ("Tuesday, March 5, 2024") and whether "Jump to Today" shows.
    void setDay(const QString& dayText, bool showJumpToToday);
    void setMood(const QString& label);
    void setEnergy(int level);
    void setProductivity(int score);
    void setTexts(const QString& learned, const QString& wentWell, const QString& toImprove);
    QString learnedText() const;
    QString wentWellText() const;
    QString toImproveText() const;
    // Saving: the button shows a spinner and takes no clicks; otherwise its
    // label says whether the day has an entry.
    void setSaveState(bool saving, bool dayHasEntry);

    bool isStacked() const { return m_stacked; }
    // Lays the boxes out for a card `cardWidth` wide (the page knows the
    // width it will give before the card has it: side by side the boxes
    // would not let the card be narrower).
    void fitWidth(int cardWidth);
    ui::Label* dayLabel() const { return m_day; }
    QAbstractButton* jumpButton() const { return m_jump; }
    ui::IconButton* previousButton() const { return m_previous; }
    ui::IconButton* nextButton() const { return m_next; }
    QAbstractButton* dateButton() const { return m_dateButton; }
    const QList<ui::Chip*>& moodChips() const { return m_moods; }
    const QList<EnergyButton*>& energyButtons() const { return m_energy; }
    ui::Slider* productivitySlider() const { return m_productivity; }
    ui::Label* energyValue() const { return m_energyValue; }
    ui::Label* productivityValue() const { return m_productivityValue; }
    ui::TextField* learnedField() const { return m_learned; }
    ui::TextField* wentWellField() const { return m_wentWell; }
    ui::TextField* toImproveField() const { return m_toImprove; }
    ui::Button* saveButton() const { return m_save; }

Q_SIGNALS:
    void previousDayClicked();
    void nextDayClicked();
    void dateClicked();
    void jumpToTodayClicked();
    void moodChosen(const QString& label);
    void energyChosen(int level);
    void productivityChosen(int score);
    void saveClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool stacked);

    ui::IconButton* m_previous;
    ui::IconButton* m_next;
    QAbstractButton* m_dateButton;
    ui::Label* m_day;
    QAbstractButton* m_jump;
    QList<ui::Chip*> m_moods;
    QList<EnergyButton*> m_energy;
    ui::Label* m_energyValue;
    ui::Label* m_productivityValue;
    ui::Slider* m_productivity;
    QBoxLayout* m_boxes;
    QHBoxLayout* m_dayRow;
    QHBoxLayout* m_jumpRow;
    ui::TextField* m_learned;
    ui::TextField* m_wentWell;
    ui::TextField* m_toImprove;
    ui::Button* m_save;
    bool m_stacked = false;
};

}  // namespace journal
