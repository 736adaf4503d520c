#pragma once
// Quick formula sheets (a slot of the main navigation): formulas by topic
// and a search over their titles and formulas, each with a button that puts
// the formula on the clipboard.

#include "content/domain/content_feed.h"
#include "content/domain/content_records.h"
#include "ui/mounted.h"

#include <QWidget>
#include <functional>
#include <memory>

class CategoryPillBar;
class QVBoxLayout;
namespace ui {
class Label;
class ScreenScaffold;
class TextField;
}  // namespace ui

class FormulaSheetsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FormulaSheetsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    bool isLoading() const { return m_feed->loading; }
    const QList<FormulaItem>& formulas() const { return m_feed->items; }
    QString selectedCategory() const { return m_category; }
    QString query() const { return m_query; }
    // The ids of the formulas shown now.
    QStringList shownIds() const;

    void selectCategory(const QString& category);
    void setQuery(const QString& text);
    void copyFormula(const FormulaItem& formula);

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::TextField* searchField() const { return m_search; }
    ui::Label* emptyLabel() const { return m_empty; }

Q_SIGNALS:
    void loaded();

private:
    ui::ViewTask loadFormulas();
    void render();
    QWidget* formulaCard(const FormulaItem& formula);

    std::shared_ptr<ContentFeed<FormulaItem>> m_feed;
    QString m_category = QString::fromLatin1(content::kAll);
    QString m_query;
    QStringList m_shown;
    ui::ScreenScaffold* m_scaffold = nullptr;
    ui::TextField* m_search = nullptr;
    CategoryPillBar* m_chips = nullptr;
    QVBoxLayout* m_cards = nullptr;
    ui::Label* m_empty = nullptr;
};
