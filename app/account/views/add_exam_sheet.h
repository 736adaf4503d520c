#pragma once
// The "Add Target Exam" sheet of the profile: a search field over the exam
// presets not chosen yet, a row that adds the typed text as a custom exam,
// and a spinner while the presets load. It closes with the chosen name.

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace ui {
class Label;
class Spinner;
class TapBox;
class TextField;
}  // namespace ui

namespace account {

class AddExamSheet : public QWidget {
    Q_OBJECT
public:
    AddExamSheet(const QStringList& presets, const QStringList& chosen, bool loading, QWidget* parent = nullptr);

    // The presets arrived (or are loading again).
    void setPresets(const QStringList& presets, bool loading);
    void setQuery(const QString& query);
    QString query() const { return m_query; }
    // The preset rows shown now, in order.
    QStringList shownPresets() const { return m_shown; }
    bool showsCustomRow() const;
    bool showsSpinner() const;
    QString emptyText() const;

    // The sheet's body is 480 high plus its bottom margin, whatever it shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void rebuild();
    void choose(const QString& name);

    QStringList m_presets;
    QStringList m_chosen;
    bool m_loading;
    QString m_query;
    QStringList m_shown;

    ui::TextField* m_search;
    ui::TapBox* m_custom;
    ui::Label* m_customText;
    QWidget* m_scroll;
    QWidget* m_results;
    QVBoxLayout* m_list;
    ui::Spinner* m_spinner;
    ui::Label* m_empty;
};

}  // namespace account
