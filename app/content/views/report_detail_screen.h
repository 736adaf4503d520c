#pragma once
// One of the student's reports in full, with its conversation: the support
// team's messages and the student's as bubbles, and, while the team keeps
// the conversation open, a reply bar. While the conversation is open the
// screen asks for new messages every 8 seconds (on the clock's timer, so a
// test moves it on without waiting).

#include "base/clock_timer.h"
#include "content/domain/report_records.h"
#include "ui/mounted.h"

#include <QList>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;
namespace ui {
class IconButton;
class Label;
class ScreenScaffold;
class TextField;
}  // namespace ui

class ReportDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 8000;

    ReportDetailScreen(QString reportId, std::optional<ReportItem> initialReport, QWidget* parent = nullptr);

    const std::optional<ReportItem>& report() const { return m_report; }
    const QList<ReportMessage>& messages() const { return m_messages; }
    bool isLoading() const { return m_isLoading; }
    bool isSending() const { return m_isSending; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // Which view the body shows: "loading", "error" or "report".
    QString shownView() const;
    QString title() const;

    QCoro::Task<void> loadReportAndMessages();
    QCoro::Task<void> pollMessages();
    QCoro::Task<void> sendMessage();

    ClockTimer* pollTimer() { return &m_pollTimer; }
    ui::TextField* replyField() const { return m_reply; }
    QWidget* replyBar() const { return m_replyBar; }
    ui::ScreenScaffold* scaffold() const { return m_scaffold; }
    // The message bubbles shown, in order ("mine" or "team" as their side).
    QStringList bubbleSides() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    void loaded();
    void polled();
    void sent();

private:
    void tick();
    ui::ViewTask startLoad();
    ui::ViewTask startPoll();
    ui::ViewTask startSend();
    ui::ViewTask openPreview();
    void render();
    void scrollToBottom();
    int bubbleWidth() const;
    QWidget* reportCard(const ReportItem& report);
    QWidget* messageBubble(const ReportMessage& message);

    QString m_reportId;
    std::optional<ReportItem> m_report;
    QList<ReportMessage> m_messages;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    bool m_isSending = false;
    ClockTimer m_pollTimer;

    ui::ScreenScaffold* m_scaffold = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_replyBar = nullptr;
    ui::TextField* m_reply = nullptr;
    ui::IconButton* m_send = nullptr;
    QWidget* m_sending = nullptr;
};
