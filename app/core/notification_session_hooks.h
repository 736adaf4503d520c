#pragma once
// Ties the notification services to the session:
//
//   a session starts   the cached notifications are shown, the stream opens,
//                      the unread count is refreshed, the announcements shown
//                      so far are forgotten, and the push device registers;
//   the student signs  the push device is removed while the session's token
//   out                still authorises the removal (a sign-out step);
//   a session ends     the stream closes, the list and count in memory are
//                      emptied, and the announcements shown are forgotten.
//
// None of the session calls waits for what it starts.

namespace NotificationSessionHooks {

inline constexpr const char* kPushSignOutStep = "push_device";

// Connects to AuthService; once per AuthService instance (repeated calls do
// nothing). Call at start-up before the stored session is restored.
void install();

}  // namespace NotificationSessionHooks
