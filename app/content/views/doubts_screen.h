#pragma once
// The doubt solver community (a slot of the main navigation): everyone's
// doubts by subject, and "Ask a Doubt", which keeps the new doubt on this
// device at once and leaves it to the outbox to send.

#include "content/domain/content_feed.h"
#include "content/domain/content_records.h"
#include "ui/mounted.h"

#include <QWidget>
#include <functional>
#include <memory>

class CategoryPillBar;
class QVBoxLayout;
namespace ui {
class Button;
class ScreenScaffold;
class TextField;
}  // namespace ui

// The ask sheet: a title, a few lines of context and "Post Doubt".
class AskDoubtSheet : public QWidget {
    Q_OBJECT
public:
    explicit AskDoubtSheet(QWidget* parent = nullptr);
    ui::TextField* titleField() const { return m_title; }
    ui::TextField* detailsField() const { return m_details; }
    ui::Button* postButton() const { return m_post; }
    // While the doubt is being kept a second tap does nothing.
    bool isPosting() const { return m_posting; }
    void setPosting(bool posting);

Q_SIGNALS:
    void postRequested(const QString& title, const QString& details);

private:
    ui::TextField* m_title;
    ui::TextField* m_details;
    ui::Button* m_post;
    bool m_posting = false;
};

class DoubtsScreen : public QWidget {
    Q_OBJECT
public:
    explicit DoubtsScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    bool isLoading() const { return m_feed->loading; }
    const QList<DoubtItem>& doubts() const { return m_feed->items; }
    QString selectedCategory() const { return m_category; }
    void selectCategory(const QString& category);
    // Opens the ask sheet (what "Ask a Doubt" does); done when it closes.
    QCoro::Task<void> showAskDoubtDialog();

    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    ui::Button* askButton() const { return m_ask; }
    // The doubts shown now (after the chips), as cards.
    int shownCount() const;

Q_SIGNALS:
    void loaded();
    void doubtPosted();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ViewTask loadDoubts();
    ui::ViewTask openAskSheet();
    void post(AskDoubtSheet* sheet, const QString& title, const QString& details);
    void render();
    QWidget* doubtCard(const DoubtItem& doubt);

    std::shared_ptr<ContentFeed<DoubtItem>> m_feed;
    QString m_category = QString::fromLatin1(content::kAll);
    ui::ScreenScaffold* m_scaffold = nullptr;
    CategoryPillBar* m_chips = nullptr;
    QVBoxLayout* m_cards = nullptr;
    ui::Button* m_ask = nullptr;
};
