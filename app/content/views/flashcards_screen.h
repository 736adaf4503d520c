#pragma once
// Smart flashcards (a slot of the main navigation): a deck by category, one
// card at a time, turned from question to answer with a tap, stepped
// through with "Previous" and "Next Card" up to "Finish Deck". Where the
// student is in a deck is kept on the screen only.

#include "content/domain/content_feed.h"
#include "content/domain/content_records.h"
#include "ui/mounted.h"

#include <QWidget>
#include <functional>
#include <memory>

class CategoryPillBar;
class QHBoxLayout;
class QStackedWidget;
namespace ui {
class Button;
class Icon;
class Label;
class ProgressBar;
class ScreenScaffold;
class TapCard;
}  // namespace ui

class FlashcardsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FlashcardsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    bool isLoading() const { return m_feed->loading; }
    const QList<FlashcardItem>& cards() const { return m_feed->items; }
    // The cards of the selected category, in order.
    QList<FlashcardItem> deck() const;
    QString selectedCategory() const { return m_category; }
    int position() const { return m_position; }
    bool isFlipped() const { return m_flipped; }

    void selectCategory(const QString& category);
    void flip();
    void previous();
    // "Next Card", or "Finish Deck" on the last card.
    void next();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::Label* counterLabel() const { return m_counter; }
    ui::Label* sideLabel() const { return m_side; }
    ui::Label* cardText() const { return m_text; }
    ui::Label* mnemonicText() const { return m_mnemonic; }
    ui::Label* hintLabel() const { return m_hint; }
    ui::Label* emptyLabel() const { return m_empty; }
    ui::Button* previousButton() const { return m_previous; }
    ui::Button* nextButton() const { return m_next; }

Q_SIGNALS:
    void loaded();

private:
    ui::ViewTask loadFlashcards();
    void render();

    std::shared_ptr<ContentFeed<FlashcardItem>> m_feed;
    QString m_category = QString::fromLatin1(content::kAll);
    int m_position = 0;
    bool m_flipped = false;

    ui::ScreenScaffold* m_scaffold = nullptr;
    CategoryPillBar* m_chips = nullptr;
    QStackedWidget* m_stack = nullptr;
    ui::Label* m_empty = nullptr;
    ui::Label* m_counter = nullptr;
    ui::Label* m_side = nullptr;
    ui::ProgressBar* m_bar = nullptr;
    ui::TapCard* m_card = nullptr;
    QWidget* m_badgeHolder = nullptr;
    QHBoxLayout* m_badgeRow = nullptr;
    ui::Icon* m_sideIcon = nullptr;
    ui::Label* m_text = nullptr;
    QWidget* m_mnemonicBox = nullptr;
    ui::Label* m_mnemonic = nullptr;
    ui::Label* m_hint = nullptr;
    ui::Button* m_previous = nullptr;
    ui::Button* m_next = nullptr;
};
