/*
 * Reads a month of habits from the server, falling back to the cache, and mirrors the student's
 * edits into the month's cached list. fetchMonth lays the changes still queued over the reply
 * before saving it, so an unsent tick survives a refresh. Ticks, renames, deletions and notes
 * write the cache first and then send; createHabit sends first, because the id it caches depends
 * on the reply. toggleEntry, updateHabit and deleteHabit first resolve the id through m_local,
 * since a caller may still hold a local id that a server id has replaced. Cached lists keep the
 * note record behind the habits.
 */
#include "planner/domain/habits_service.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "planner/domain/planner_change.h"

#include <QDate>
#include <QPointer>

namespace {

LocalStorageService& habitStore() { return LocalStorageService::instance(); }

Json monthQuery(int year, int month) { return Json{{"year", year}, {"month", month}}; }

QString habitPath(const QString& id) { return QStringLiteral("/habits/") + ApiClient::segment(id); }

Json habitRecord(const QString& id, const QString& name, const QString& color) {
    return Json{{"id", json::ss(id)}, {"name", json::ss(name)}, {"color", json::ss(color)}, {"position", 999},
                {"days", Json::array()}};
}

// The day of `year`/`month` a tick's "date" names, or nullopt.
std::optional<int> dayOfTick(const Json& body, int year, int month) {
    // The date decides whether a queued tick belongs to the month being fetched: "2025-03-07"
    // gives 7 for March 2025 and nullopt for April, so a tick of another month leaves this month's
    // list alone.
    const Json* date = json::member(body, "date");
    if (!date || !date->is_string()) return std::nullopt;
    const QDate day = QDate::fromString(json::toText(*date), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || day.year() != year || day.month() != month) return std::nullopt;
    return day.day();
}

// Ticks or unticks `day` in a habit record: removed when there, else added last.
void toggleDay(Json& record, int day) {
    // The array is rebuilt rather than edited in place, so a record whose "days" is absent or no
    // array ends up with a proper one. From [3, 5], toggling 5 gives [3] and toggling 4 gives [3,
    // 5, 4]; the days are not sorted.
    Json days = Json::array();
    bool removed = false;
    if (const Json* had = json::member(record, "days"); had && had->is_array()) {
        for (const Json& d : *had) {
            // Compared as a double, so a day stored as 5.0 matches 5 as well.
            if (!removed && d.is_number() && d.get<double>() == day) {
                removed = true;
                continue;
            }
            days.push_back(d);
        }
    }
    if (!removed) days.push_back(day);
    record["days"] = days;
}

// The student's queued habit changes, as a fetch of one month lays them over
// the server's month.
PendingOverlay habitChanges(int year, int month) {
    // The month is captured because ticks and notes carry their own date and must match it. A
    // queued create names no month, so it is laid over whichever month is fetched.
    return PendingOverlay()
        .creates(
            QStringLiteral("POST"), QStringLiteral("/habits"),
            [](const Json& body, const QString& localId) -> std::optional<Json> {
                if (!body.is_object()) return std::nullopt;
                return habitRecord(localId, json::str(body, {"name"}), json::str(body, {"color"}));
            },
            PendingOverlay::Placement::Last)
        .edits(QStringLiteral("PATCH"), QStringLiteral("/habits/{id}"),
               [](Json& record, const Json& body) {
                   // A rename without a "name" leaves the server's name standing.
                   if (const Json* name = json::member(body, "name")) record["name"] = json::ss(json::toText(*name));
               })
        .deletes(QStringLiteral("DELETE"), QStringLiteral("/habits/{id}"))
        .editsAll(QStringLiteral("PUT"), QStringLiteral("/habits/entries"),
                  [year, month](Json& record, const Json& body) {
                      // The request path names no habit, so every record is offered to this edit
                      // and has to be matched by the body's "habitId". Each queued tick flips the
                      // result of the one before: the server's [3] with ticks for 5 and then 3
                      // becomes [3, 5] and then [5].
                      if (habitsdata::isNote(record)) return;
                      const Json* habit = json::member(body, "habitId");
                      const auto day = dayOfTick(body, year, month);
                      if (habit && day && json::toText(*habit) == json::idOf(record)) toggleDay(record, *day);
                  })
        .editsAll(QStringLiteral("PUT"), QStringLiteral("/habits/notes"), [year, month](Json& record, const Json& body) {
            if (!habitsdata::isNote(record)) return;
            // The default -1 makes a body without a year or month match no real month.
            if (json::integer(body, {"year"}, -1) != year || json::integer(body, {"month"}, -1) != month) return;
            if (const Json* content = json::member(body, "content")) record["content"] = json::ss(json::toText(*content));
        });
}

// The list as the cache keeps it: the note record last, no create's
// request id.
Json cacheForm(const Json& list) {
    Json habits = Json::array();
    Json notes = Json::array();
    // Elements are taken by copy, since each is stripped of its request id and then moved into one
    // of the two arrays while the caller's list stays untouched.
    for (Json element : list) {
        if (element.is_object()) element.erase("clientRequestId");
        (habitsdata::isNote(element) ? notes : habits).push_back(std::move(element));
    }
    for (const Json& note : notes) habits.push_back(note);
    return habits;
}

}  // namespace

// The callback may capture this because m_local is a member and goes when the service goes. It
// runs when a habit deleted here turns out to have reached the server after all.
HabitsService::HabitsService()
    : m_local(QString::fromLatin1(kHabitKind), QString::fromLatin1(kLocalIdPrefix),
              [this](const QString& serverId) { deleteOnServer(serverId); }) {}

// The month is not padded, so March 2025 ends in "2025_3". deleteHabit and the registration in
// planner_domain.cpp find these lists by the prefix alone, so every month's key has to begin with
// it.
QString HabitsService::cacheKey(int year, int month) {
    return QString::fromLatin1(kCacheKeyPrefix) + QString::number(year) + QLatin1Char('_') + QString::number(month);
}

// Month and day are padded to two digits because dayOfTick reads the date back with "yyyy-MM-dd"
// when the queued tick is laid over a fetched month.
QString HabitsService::dateKey(int year, int month, int day) {
    return QString::number(year) + QLatin1Char('-') + QString::number(month).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('-') + QString::number(day).rightJustified(2, QLatin1Char('0'));
}

QString HabitsService::colorToHex(quint32 color) { return hexcolor::toText(color); }

QList<HabitView> HabitsService::getStarterHabits() {
    // Their colours are the page's (each starter's own, by its position).
    const auto starter = [](const char* id, const char* name, int position) {
        HabitView h;
        h.id = QString::fromLatin1(id);
        h.name = QString::fromUtf8(name);
        h.position = position;
        return h;
    };
    return {starter("starter_1", "Daily Revision", 0), starter("starter_2", "Practice 50 Questions", 1),
            starter("starter_3", "Mock Exam Prep", 2), starter("starter_4", "Daily Newspaper / Editorial", 3)};
}

HabitsMonth HabitsService::getCached(int year, int month) const {
    const Json list = habitStore().getEntityList(cacheKey(year, month));
    if (!list.empty()) return habitsdata::monthOf(list, Json::array());
    // January steps back to December of the year before: 2025/1 looks at 2024/12. Only one month
    // back is tried.
    const int prevYear = month == 1 ? year - 1 : year;
    const int prevMonth = month == 1 ? 12 : month - 1;
    return habitsdata::monthOf(list, habitStore().getEntityList(cacheKey(prevYear, prevMonth)));
}

QCoro::Task<HabitsMonth> HabitsService::fetchMonth(int year, int month) {
    // The service may be destroyed while the request is waiting, so self is checked after the
    // wait, on the failure path too, before any member is used.
    QPointer<HabitsService> self(this);
    try {
        const QString path = QStringLiteral("/habits");
        const Json query = monthQuery(year, month);
        const Json reply = co_await ApiClient::instance().get(path, query);
        if (!self) co_return {};
        if (const auto list = habitsdata::monthListOf(reply)) {
            // The overlay is built after the reply has arrived, so changes queued during the wait
            // count as well. cacheForm has to come second: the overlay places created habits last,
            // behind the note, and cacheForm moves the note to the end again.
            const Json shown = cacheForm(habitChanges(year, month).apply(*list));
            habitStore().saveEntityList(cacheKey(year, month), shown);
            co_return habitsdata::monthOf(shown, Json::array());
        }
    } catch (...) {
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Habits fetch offline fallback"), vlog::describeCurrent());
    }
    // Reached after a failure and also when the reply holds no month list; neither case overwrites
    // the cached month.
    co_return getCached(year, month);
}

// Nothing of the service is touched after the wait, so unlike fetchMonth this needs no guard on
// its lifetime.
QCoro::Task<HabitsAnalytics> HabitsService::fetchAnalytics(int year, int month) {
    try {
        const QString path = QStringLiteral("/habits/analytics");
        const Json query = monthQuery(year, month);
        const Json reply = co_await ApiClient::instance().get(path, query);
        co_return HabitsAnalytics::fromJson(reply);
    } catch (...) {
        vlog::debug(QStringLiteral("Habits analytics unavailable"), vlog::describeCurrent());
    }
    co_return HabitsAnalytics{};
}

QCoro::Task<void> HabitsService::toggleEntry(QString habitId, int year, int month, int day) {
    // Resolved before both the cache search and the payload, so the two name the habit by the same
    // id.
    habitId = resolveId(habitId);
    try {
        Json list = habitStore().getEntityList(cacheKey(year, month));
        for (Json& record : list) {
            if (!habitsdata::isNote(record) && json::idOf(record) == habitId) {
                toggleDay(record, day);
                habitStore().saveEntityList(cacheKey(year, month), list);
                break;
            }
        }
    } catch (const std::exception& e) {
        // A failed cache write is only logged; the tick still goes to the server.
        vlog::debug(QStringLiteral("Habits cache write"), e);
    }
    const QString date = dateKey(year, month, day);
    ServerChange change = planner::change(QStringLiteral("PUT"), QStringLiteral("/habits/entries"),
                                      QStringLiteral("Toggle habit entry offline fallback"));
    change.payload = Json{{"habitId", json::ss(habitId)}, {"date", json::ss(date)}};
    // Every tick is a change of its own (the server toggles the day): two
    // within one microsecond still get ids of their own.
    m_lastTickUs = std::max(Clock::current().nowMs() * 1000, m_lastTickUs + 1);
    // The counter in the id keeps repeated ticks of one day apart, unlike saveNote, whose id is
    // the same for each save of a month.
    change.customId = QStringLiteral("habit_toggle_") + habitId + QLatin1Char('_') + date + QLatin1Char('_') +
                      QString::number(m_lastTickUs);
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<std::optional<QString>> HabitsService::createHabit(QString name, quint32 color, int year, int month) {
    QPointer<HabitsService> self(this);
    name = name.trimmed();
    const QString hex = colorToHex(color);
    // The local id is made before sending because the queued create has to carry it, even if the
    // server answers at once and its own id is used instead.
    const QString localId = m_local.newId();
    ServerChange change = planner::change(QStringLiteral("POST"), QStringLiteral("/habits"),
                                      QStringLiteral("Create habit offline fallback"));
    change.payload = Json{{"name", json::ss(name)}, {"color", json::ss(hex)}};
    change.localId = localId;
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;
    // Returning here, ahead of the cache write, keeps a habit that was not accepted out of the
    // month's list.
    if (result.outcome == WriteResult::Outcome::Refused || result.outcome == WriteResult::Outcome::Superseded) {
        co_return std::nullopt;
    }
    QString id = localId;
    if (result.sent()) {
        const Json* serverId = json::member(result.reply, "id");
        const QString text = serverId ? json::toText(*serverId) : QString();
        if (!text.isEmpty()) {
            id = text;
        } else {
            // Made, but no id came back: it waits in the outbox under its
            // local id (the server knows a create it has seen by that id).
            SyncService::instance().queueUnsent(change, QStringLiteral("the reply carried no id"));
        }
    }
    // Written only now that the id is settled. If the write fails the id is still returned,
    // because the habit itself was sent or queued.
    planner::cacheWrite(QStringLiteral("Habits cache write"),
                        [&] { upsertCachedHabit(year, month, habitRecord(id, name, hex)); });
    co_return id;
}

void HabitsService::upsertCachedHabit(int year, int month, const Json& record) {
    Json list = habitStore().getEntityList(cacheKey(year, month));
    const QString id = json::idOf(record);
    // A record with the same id is replaced as a whole, ticks included, so the list never gains a
    // second entry for it here.
    for (Json& element : list) {
        if (!habitsdata::isNote(element) && json::idOf(element) == id) {
            element = record;
            habitStore().saveEntityList(cacheKey(year, month), list);
            return;
        }
    }
    // A new habit goes in front of the first note, which keeps the order cacheForm sets up;
    // without a note it goes to the end.
    auto at = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (habitsdata::isNote(*it)) {
            at = it;
            break;
        }
    }
    list.insert(at, record);
    habitStore().saveEntityList(cacheKey(year, month), list);
}

QCoro::Task<void> HabitsService::updateHabit(QString id, QString name, int year, int month) {
    id = resolveId(id);
    name = name.trimmed();
    const QString key = cacheKey(year, month);
    // The cached name changes before the request starts, so getCached shows it without waiting for
    // the server.
    try {
        Json list = habitStore().getEntityList(key);
        for (Json& record : list) {
            if (!habitsdata::isNote(record) && json::idOf(record) == id) {
                record["name"] = json::ss(name);
                habitStore().saveEntityList(key, list);
                break;
            }
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Habits cache write"), e);
    }
    ServerChange change =
        planner::change(QStringLiteral("PATCH"), habitPath(id), QStringLiteral("Update habit offline fallback"));
    change.payload = Json{{"name", json::ss(name)}};
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<void> HabitsService::deleteHabit(QString id, int year, int month) {
    id = resolveId(id);
    // Asked after resolving: a habit whose create has gone through now has its server id, counts
    // as not local and is deleted by request.
    const bool local = m_local.isLocal(id);
    // A habit the server never knew leaves every month it was cached in.
    QStringList keys{cacheKey(year, month)};
    if (local) {
        // A queued create is laid over every month that is fetched, so the habit can sit in
        // several cached lists. Left in one of them, it would reappear when that month is read
        // offline.
        for (const QString& key : habitStore().prefs().keys()) {
            if (key.startsWith(QLatin1String(kCacheKeyPrefix)) && !keys.contains(key)) keys << key;
        }
    }
    try {
        for (const QString& key : keys) {
            const Json list = habitStore().getEntityList(key);
            Json kept = Json::array();
            for (const Json& record : list) {
                if (habitsdata::isNote(record) || json::idOf(record) != id) kept.push_back(record);
            }
            // Saved only if a record was dropped, so months without the habit are not rewritten.
            if (kept.size() != list.size()) habitStore().saveEntityList(key, kept);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Habits cache write"), e);
    }
    // withdraw returns true for any local id, so the request below is reached only with a server
    // id.
    if (m_local.withdraw(id)) co_return;  // never sent: nothing to ask the server
    co_await deleteOnServer(id);
}

// The id is taken by value: the callback given to m_local starts this task without awaiting it, so
// a reference could outlive its string.
QCoro::Task<void> HabitsService::deleteOnServer(QString id) {
    co_await SyncService::instance().sendOrQueue(
        planner::change(QStringLiteral("DELETE"), habitPath(id), QStringLiteral("Delete habit offline fallback")));
}

QCoro::Task<void> HabitsService::saveNote(QString content, int year, int month) {
    const QString key = cacheKey(year, month);
    try {
        Json list = habitStore().getEntityList(key);
        bool found = false;
        for (Json& record : list) {
            if (habitsdata::isNote(record)) {
                record["content"] = json::ss(content);
                found = true;
                break;
            }
        }
        // The first note of a month is appended, which puts it behind the habits as the cached
        // form requires.
        if (!found) list.push_back(Json{{"__note", true}, {"content", json::ss(content)}, {"id", nullptr}});
        habitStore().saveEntityList(key, list);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Habits cache write"), e);
    }
    ServerChange change =
        planner::change(QStringLiteral("PUT"), QStringLiteral("/habits/notes"), QStringLiteral("Save habit note offline fallback"));
    change.payload = Json{{"content", json::ss(content)}, {"month", month}, {"year", year}};
    // One id per month, such as "habit_note_2025_3", whatever the text.
    change.customId = QStringLiteral("habit_note_%1_%2").arg(year).arg(month);
    // A later note of the month sent meanwhile is not overwritten by this one.
    change.stillWanted = [key, content] {
        // Captures only the key and the text, not the service, so the check stays valid if the
        // service is gone by the time it runs.
        for (const Json& record : LocalStorageService::instance().getEntityList(key)) {
            // If "ab" was sent and "abc" is cached by now, the texts differ and the older change
            // is no longer wanted.
            if (habitsdata::isNote(record)) return json::str(record, {"content"}) == content;
        }
        // Without a cached note there is nothing newer to protect, so the change stands.
        return true;
    };
    co_await SyncService::instance().sendOrQueue(change);
}
