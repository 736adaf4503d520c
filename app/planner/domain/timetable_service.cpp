/*
 * Keeps the active timetable's slots in a local cache and carries the student's changes to the
 * server. fetch replaces the cache with the server's slots after laying queued changes over them,
 * while updateSlot and deleteSlot write the cache first and send afterwards. addSlot needs a
 * timetable id before it can send, and caches its slot once the outcome is known. A slot's id can
 * change when its create reaches the server, so edits and deletions resolve the id first. The
 * service may be destroyed while a request is on its way, so code that goes on to use members
 * after a co_await checks a QPointer.
 */
#include "planner/domain/timetable_service.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "planner/domain/json_text.h"
#include "planner/domain/planner_change.h"

#include <QPointer>

namespace {

const QString kSlots = QString::fromLatin1(TimetableService::kSlotsKey);
const QString kActiveKey = QString::fromLatin1(TimetableService::kActiveTimetableKey);

LocalStorageService& slotStore() { return LocalStorageService::instance(); }

// Midnight without a time zone, the same form TimetableSlot::toJson writes: 5 January 2026 becomes
// "2026-01-05T00:00:00.000".
QString slotDateText(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000"); }

// The student's queued slot changes of one timetable, as a fetch lays them
// over the server's slots: creates (last, as the cache keeps them), edits
// and deletions.
PendingOverlay slotChanges(const QString& slotsPath) {
    // The methods and paths must match those that addSlot, updateSlot and deleteOnServer send, or
    // a queued change would not be recognised.
    return PendingOverlay()
        .creates(
            QStringLiteral("POST"), slotsPath,
            [](const Json& body, const QString& localId) -> std::optional<Json> {
                if (!body.is_object()) return std::nullopt;
                Json record = body;
                // The body addSlot sends has no id, so the record takes the local one, under which
                // the cache holds the slot.
                record["id"] = json::ss(localId);
                // Reading and writing it through TimetableSlot fills in the fields the body leaves
                // out, which gives the record the same shape as a cached one.
                return TimetableSlot::fromJson(record).toJson();
            },
            PendingOverlay::Placement::Last)
        .edits(QStringLiteral("PATCH"), slotsPath + QStringLiteral("/{id}"))
        .deletes(QStringLiteral("DELETE"), slotsPath + QStringLiteral("/{id}"));
}

// The body of a slot as PATCH sends it: every field but the id.
Json changeBody(const TimetableSlot& slot) {
    // The id travels in the path instead. Dates that are not set stay in the body as null, so a
    // date the student's edit removed is sent as removed.
    Json body = slot.toJson();
    body.erase("id");
    return body;
}

}  // namespace

// The callback drops the task that deleteOnServer returns. A QCoro task starts at once and runs on
// without its handle, so the request still goes out.
TimetableService::TimetableService()
    : m_local(QString::fromLatin1(kSlotKind), QString::fromLatin1(kLocalIdPrefix),
              [this](const QString& serverId) { deleteOnServer(serverId); }) {}

QString TimetableService::slotsPath(const QString& timetableId) const {
    return QStringLiteral("/timetables/") + ApiClient::segment(timetableId) + QStringLiteral("/slots");
}

std::optional<QString> TimetableService::activeTimetableId() {
    const QString owner = DataOwner::current();
    // The id is read from the preferences once per student; a change of owner makes the remembered
    // one stale.
    if (!m_activeLoaded || m_activeOwner != owner) {
        m_activeId = slotStore().prefs().getString(kActiveKey);
        // An empty stored id counts as none, since it would otherwise end up in the request paths.
        if (m_activeId && m_activeId->isEmpty()) m_activeId.reset();
        m_activeOwner = owner;
        m_activeLoaded = true;
    }
    return m_activeId;
}

// Sets id, owner and loaded flag together: without the other two, the next activeTimetableId would
// overwrite the new id with the stored one.
void TimetableService::setActiveId(const std::optional<QString>& id, bool keep) {
    m_activeId = id;
    m_activeOwner = DataOwner::current();
    m_activeLoaded = true;
    if (id && keep) slotStore().prefs().setString(kActiveKey, *id);
}

QList<TimetableSlot> TimetableService::getCached() {
    // Called for its effect alone: it brings the remembered id up to date if the student has
    // changed.
    activeTimetableId();
    QList<TimetableSlot> out;
    for (const Json& record : slotStore().getEntityList(kSlots)) {
        if (!record.is_object()) continue;
        // The try stands inside the loop so that a record fromJson rejects costs only itself and
        // not the rest of the list.
        try {
            out.append(TimetableSlot::fromJson(record));
        } catch (const std::exception& e) {
            // Only toJson writes the cache; a damaged element is left out.
            vlog::debug(QStringLiteral("Timetable cache read"), e);
        }
    }
    return out;
}

QCoro::Task<QList<TimetableSlot>> TimetableService::fetch() {
    QPointer<TimetableService> self(this);
    // Taken before the request goes out. A mark taken after the wait would miss the creates that
    // went through during it, and their slots would drop out of the cache.
    const int renameMark = m_local.renameCount();
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/timetables"));
        if (!self) co_return {};
        // With no timetable to choose from, the cache is returned as it is and not overwritten.
        if (!reply.is_array() || reply.empty()) co_return getCached();
        // Points into `reply`, which must stay unchanged until the slots have been copied out of
        // it.
        const Json* chosen = nullptr;
        for (const Json& element : reply) {
            const Json* active = json::member(element, "isActive");
            // Only a JSON true marks a timetable as active; the text "true" or a 1 does not.
            if (element.is_object() && active && active->is_boolean() && active->get<bool>()) {
                chosen = &element;
                break;
            }
        }
        if (!chosen) {
            // Caught by this function's own handler below, so the caller gets the cached slots.
            if (!reply.front().is_object()) throw json::TypeError("the first timetable is not an object");
            chosen = &reply.front();
        }
        const Json* id = json::member(*chosen, "id");
        setActiveId(id ? std::optional<QString>(json::toText(*id)) : std::nullopt, true);

        Json fetched = Json::array();
        const Json* listed = json::member(*chosen, "slots");
        // A timetable without a slot list counts as an empty one, not as a failure, and the cache
        // is replaced all the same.
        if (listed && listed->is_array()) {
            for (const Json& element : *listed) {
                if (element.is_object()) fetched.push_back(element);
            }
        }
        // The cache is about to be replaced, so without this step a slot added or edited offline
        // would vanish or fall back to its old state until its change is sent. Without an id there
        // is no path to match the queued changes against.
        if (id) fetched = slotChanges(slotsPath(json::toText(*id))).apply(std::move(fetched));
        // Slots whose create went through while this fetch was on its way
        // are not in the reply yet: they stay.
        const QSet<QString> renamed = m_local.renamedSince(renameMark);
        if (!renamed.isEmpty()) {
            // The ids already present after the overlay, so that a slot the reply does contain is
            // not added a second time.
            QSet<QString> listed;
            for (const Json& record : fetched) listed.insert(json::idOf(record));
            for (const Json& record : slotStore().getEntityList(kSlots)) {
                const QString rid = json::idOf(record);
                if (renamed.contains(rid) && !listed.contains(rid)) fetched.push_back(record);
            }
        }
        // The cache is written from the parsed slots, not from the raw reply, so it holds the same
        // list the caller receives, in toJson's form.
        const QList<TimetableSlot> timetableSlots = plannerjson::recordsOf<TimetableSlot>(fetched);
        Json cached = Json::array();
        for (const TimetableSlot& slot : timetableSlots) cached.push_back(slot.toJson());
        slotStore().saveEntityList(kSlots, cached);
        co_return timetableSlots;
    } catch (...) {
        // getCached uses members, so a service that is gone must be ruled out before falling
        // through to it.
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Timetable fetch offline fallback"), vlog::describeCurrent());
    }
    // Reached only after a failure, since the try block returns on its other paths.
    co_return getCached();
}

QCoro::Task<std::optional<QString>> TimetableService::ensureTimetable() {
    QPointer<TimetableService> self(this);
    const std::optional<QString> known = activeTimetableId();
    if (known) co_return known;
    ServerChange change = planner::change(QStringLiteral("POST"), QStringLiteral("/timetables"),
                                     QStringLiteral("Ensure timetable failed"));
    change.payload = Json{{"name", "My Timetable"}};
    // Never queued: a slot added now needs the timetable's id now.
    change.stillWanted = [] { return false; };
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;
    // In any other case m_activeId stays as it is. It is read afresh below, so an id that another
    // call set during the wait is handed out too.
    if (result.sent() && result.reply.is_object()) {
        const Json* id = json::member(result.reply, "id");
        try {
            setActiveId(id ? std::optional<QString>(json::toText(*id)) : std::nullopt, true);
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Ensure timetable failed"), e);
        }
    }
    // A copy: what co_return hands over may be moved from.
    const std::optional<QString> made = m_activeId;
    co_return made;
}

// The texts are taken by value because the coroutine still reads them after a wait, when the
// caller's own may be gone.
QCoro::Task<std::optional<TimetableSlot>> TimetableService::addSlot(QString subject, QDateTime date, QString startTime,
                                                                    QString endTime, quint32 color, QString location,
                                                                    QString notes) {
    QPointer<TimetableService> self(this);
    const std::optional<QString> timetableId = co_await ensureTimetable();
    if (!self || !timetableId) co_return std::nullopt;

    const QDate day = date.date();
    Json body = Json::object();
    body["subject"] = json::ss(subject);
    // Qt counts Monday as 1, slots count it as 0: a Wednesday is stored as 2.
    body["dayOfWeek"] = day.dayOfWeek() - 1;
    body["startTime"] = json::ss(startTime);
    body["endTime"] = json::ss(endTime);
    body["color"] = json::ss(hexcolor::toText(color));
    body["repeatWeekly"] = true;
    if (!location.isEmpty()) body["location"] = json::ss(location);
    if (!notes.isEmpty()) body["notes"] = json::ss(notes);
    // Keeps the class off earlier weeks. expandSlots starts 7 days before the selected day, and
    // occursOn turns down the days before activeFrom.
    body["activeFrom"] = json::ss(slotDateText(day));

    // The same slot as `body`, for the cache; a field added to one belongs in the other as well.
    TimetableSlot local;
    local.id = m_local.newId();
    local.subject = subject;
    local.notes = notes;
    local.location = location;
    local.color = hexcolor::toText(color);
    local.dayOfWeek = day.dayOfWeek() - 1;
    local.startTime = startTime;
    local.endTime = endTime;
    local.activeFrom = day;

    ServerChange change = planner::change(QStringLiteral("POST"), slotsPath(*timetableId),
                                     QStringLiteral("Add slot offline fallback"));
    change.payload = body;
    // Ties the create to the local slot, so that the slot can be found again once the server has
    // given it an id.
    change.localId = local.id;
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;
    try {
        switch (result.outcome) {
        case WriteResult::Outcome::Sent: {
            // The request went through, but with no object there is no server id to cache the slot
            // under.
            if (!result.reply.is_object()) co_return std::nullopt;
            TimetableSlot slot;
            try {
                slot = TimetableSlot::fromJson(result.reply);
            } catch (const json::TypeError& e) {
                // The server made it but sent it back unreadable: the slot as
                // sent, under the server's id.
                vlog::debug(QStringLiteral("Add slot reply unreadable"), e);
                const Json* id = json::member(result.reply, "id");
                if (!id) co_return std::nullopt;
                slot = local;
                slot.id = json::toText(*id);
            }
            cacheUpsert(slot);
            co_return slot;
        }
        case WriteResult::Outcome::Queued:
            // Cached under its local id; later edits and deletions go through resolveId, which
            // finds the server's id once there is one.
            cacheUpsert(local);
            co_return local;
        // Nothing was cached before the send, so there is nothing to take back.
        case WriteResult::Outcome::Refused:
        case WriteResult::Outcome::Superseded:
            break;
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timetable cache write"), e);
    }
    co_return std::nullopt;
}

QCoro::Task<void> TimetableService::updateSlot(TimetableSlot slot) {
    QPointer<TimetableService> self(this);
    // The caller may still hold the local id from before the create went through. Unresolved, it
    // would put a second record in the cache and address a slot the server does not know.
    slot.id = resolveId(slot.id);
    planner::cacheWrite(QStringLiteral("Timetable cache write"), [&] { cacheUpsert(slot); });
    const std::optional<QString> timetableId = activeTimetableId();
    // Without a timetable id there is no path to send to, and the edit stays in the cache alone.
    if (!timetableId) co_return;
    ServerChange change = planner::change(QStringLiteral("PATCH"),
                                     slotsPath(*timetableId) + QLatin1Char('/') + ApiClient::segment(slot.id),
                                     QStringLiteral("Update slot offline fallback"));
    change.payload = changeBody(slot);
    // Only the newest edit of a slot needs to wait in the outbox.
    change.customId = QStringLiteral("slot_update_") + slot.id;
    co_await SyncService::instance().sendOrQueue(change);
}

QCoro::Task<void> TimetableService::deleteSlot(QString id) {
    // Resolved first, since the cache, the withdrawal and the request below all go by the slot's
    // present id.
    id = resolveId(id);
    planner::cacheWrite(QStringLiteral("Timetable cache write"), [&] { slotStore().deleteEntity(kSlots, id); });
    if (m_local.withdraw(id)) co_return;  // never sent: nothing to ask the server
    co_await deleteOnServer(id);
}

// Serves both deleteSlot and the callback given to m_local, and uses the timetable that is active
// when it runs.
QCoro::Task<void> TimetableService::deleteOnServer(QString id) {
    const std::optional<QString> timetableId = activeTimetableId();
    if (!timetableId) co_return;
    co_await SyncService::instance().sendOrQueue(
        planner::change(QStringLiteral("DELETE"), slotsPath(*timetableId) + QLatin1Char('/') + ApiClient::segment(id),
                   QStringLiteral("Delete slot offline fallback")));
}

void TimetableService::cacheUpsert(const TimetableSlot& slot) { slotStore().saveEntity(kSlots, slot.toJson(), true); }
