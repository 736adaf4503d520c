/*
 * Takes an announcement from the server to the dialog and the student's answers back.
 * checkAndPrompt() fetches it, decides whether it may be shown, and holds m_showing until the
 * presenter's task ends, while m_shownIds remembers what was already shown. The dialog answers
 * through two callbacks that lead to vote() and dismiss(). The network methods catch their own
 * errors and yield nullopt or false instead.
 */
#include "core/popup_service.h"

#include "core/api_client.h"
#include "base/log.h"
#include "core/navigation_service.h"

#include <QPointer>

namespace {

// An empty token counts as signed out, just like a missing one.
bool holdsAccessToken() {
    const auto& token = ApiClient::instance().accessToken();
    return token && !token->isEmpty();
}

}  // namespace

QCoro::Task<void> PopupService::checkAndPrompt() {
    if (m_showing) co_return;
    if (!holdsAccessToken()) co_return;
    // A root navigator is on screen to show the announcement over.
    if (!NavigationService::instance().navigatorKey.isShown()) co_return;

    // The service may be destroyed while a co_await is suspended, so its members are used after
    // one only once this pointer has been checked.
    QPointer<PopupService> self(this);
    QString failure;
    bool failed = false;
    try {
        const std::optional<AnnouncementPopup> popup = co_await fetchPending();
        if (!self || !popup) co_return;
        if (!popup->showEveryTime && m_shownIds.contains(popup->id)) co_return;
        // A root navigator is on screen to show the announcement over.
    if (!NavigationService::instance().navigatorKey.isShown()) co_return;
        // Tested before the id is recorded, so an announcement skipped for lack of a dialog can
        // still be shown later.
        if (!m_presenter) {
            vlog::line(QStringLiteral("[PopupService] No announcement dialog is installed; prompt skipped."));
            co_return;
        }
        m_showing = true;
        // Recorded before the dialog opens, so an announcement whose dialog fails still counts as
        // shown.
        m_shownIds.insert(popup->id);

        const QString id = popup->id;
        AnnouncementActions actions;
        // The callbacks hold a copy of the id and look the service up when called, so they do not
        // depend on this coroutine's frame.
        actions.dismiss = [id](std::optional<int> snoozeDays) {
            return PopupService::instance().dismiss(id, snoozeDays);
        };
        actions.vote = [id](int optionIndex) { return PopupService::instance().vote(id, optionIndex); };
        AnnouncementPresenter* presenter = m_presenter.get();
        co_await presenter->showAnnouncement(*popup, std::move(actions));
    } catch (...) {
        failed = true;
        // The text is taken while the exception is still being handled; it is logged further down.
        failure = vlog::describeCurrent();
    }
    if (!self) co_return;
    if (failed) vlog::debug(QStringLiteral("PopupService checkAndPrompt error"), failure);
    m_showing = false;
}

QCoro::Task<std::optional<AnnouncementPopup>> PopupService::fetchPending() {
    if (!holdsAccessToken()) co_return std::nullopt;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/popups/pending"));
        const Json* popup = json::member(reply, "popup");
        // A reply without a popup object is the ordinary case of nothing pending, so it is not
        // logged.
        if (!popup || !popup->is_object()) co_return std::nullopt;
        co_return AnnouncementPopup::fromJson(*popup);
    } catch (...) {
        vlog::debug(QStringLiteral("PopupService fetchPending error"), vlog::describeCurrent());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PollStats>> PopupService::vote(QString id, int optionIndex) {
    if (id.isEmpty()) co_return std::nullopt;
    try {
        Json body = Json::object();
        body["optionIndex"] = optionIndex;
        const Json reply =
            co_await ApiClient::instance().post(ApiConstants::popupVote(ApiClient::segment(id)), std::move(body));
        const Json* results = json::member(reply, "pollResults");
        if (!results || !results->is_object()) co_return std::nullopt;
        co_return PollStats::fromJson(*results);
    } catch (...) {
        vlog::debug(QStringLiteral("PopupService vote error"), vlog::describeCurrent());
    }
    co_return std::nullopt;
}

QCoro::Task<bool> PopupService::dismiss(QString id, std::optional<int> snoozeDays) {
    if (id.isEmpty()) co_return false;
    try {
        Json body = Json::object();
        // With no value, 0 or a negative number the member is left out and the body stays {}.
        if (snoozeDays && *snoozeDays > 0) body["snoozeDays"] = *snoozeDays;
        const Json reply =
            co_await ApiClient::instance().post(ApiConstants::popupDismiss(ApiClient::segment(id)), std::move(body));
        const Json* ok = json::member(reply, "ok");
        // Only a JSON true confirms; 1 or "true" yields false. The type test comes first because
        // get<bool>() throws on other types.
        co_return ok && ok->is_boolean() && ok->get<bool>();
    } catch (...) {
        vlog::debug(QStringLiteral("PopupService dismiss error"), vlog::describeCurrent());
    }
    co_return false;
}

// m_showing is left alone, so a dialog still open across a session change keeps blocking a second
// prompt.
void PopupService::resetSession() { m_shownIds.clear(); }
