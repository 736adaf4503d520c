#pragma once
// Which screen of the main navigation an in-app link names (a notification's
// link on the notifications screen, an announcement's call to action): the
// first of a fixed list of words that the lower-cased link contains, as a
// plain substring; the home dashboard when it holds none.

#include <QString>

namespace navigation {

enum class LinkSource {
    Notification,  // the notifications screen: "notification" has no rule of its own
    Announcement,  // announcements also send "notification" links to the notifications screen
};

int linkTabIndex(const QString& link, LinkSource source);

// Whether a link is opened in the system browser: it begins with "http://"
// or "https://", compared as written (a scheme in capitals is not one).
bool isBrowserLink(const QString& link);

}  // namespace navigation
