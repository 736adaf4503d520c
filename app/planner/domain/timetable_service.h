#pragma once
// The active timetable and its slots. The server may keep several
// timetables; the app works with one, the active one, whose id it keeps
// under vlr_active_timetable_id, and caches its slots under
// vlr_store_timetables (TimetableSlot::toJson objects, server order, slots
// added since at the end). Changes go to the cache at once and to the server
// through the outbox's one rule (SyncService::sendOrQueue). Reads fall back
// to the cache and never fail.

#include "base/singleton.h"
#include "planner/domain/local_records.h"
#include "planner/domain/timetable_slot.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class TimetableService : public QObject, public Singleton<TimetableService> {
    Q_OBJECT
    friend class Singleton<TimetableService>;

public:
    static constexpr const char* kActiveTimetableKey = "vlr_active_timetable_id";
    static constexpr const char* kSlotsKey = "vlr_store_timetables";
    // Slots added offline carry this prefix until the server knows them.
    static constexpr const char* kLocalIdPrefix = "ts_";
    static constexpr const char* kSlotKind = "timetable-slot";

    // GET /timetables: the active timetable's slots (the first marked
    // active, else the first), with the student's queued slot changes laid
    // over them; they replace the cache. An empty list, a reply that is no
    // list, or any failure: the cached slots.
    QCoro::Task<QList<TimetableSlot>> fetch();
    // The cached slots.
    QList<TimetableSlot> getCached();

    // Adds a weekly slot on the weekday of `date`, from that day on. The
    // server's slot; a local "ts_" slot when the server cannot be reached now
    // (its create queued); nothing when no timetable can be had, the server
    // refused it or answered with no slot.
    QCoro::Task<std::optional<TimetableSlot>> addSlot(QString subject, QDateTime date, QString startTime,
                                                      QString endTime, quint32 color, QString location, QString notes);
    // Keeps an edited slot: in the cache at once, then PATCH (queued when
    // the server cannot be reached, or until the slot's create has gone).
    QCoro::Task<void> updateSlot(TimetableSlot slot);
    // Removes a slot from the cache, then from the server (queued when it
    // cannot be reached). A slot that exists only here takes its queued
    // create along and sends nothing.
    QCoro::Task<void> deleteSlot(QString id);

    // The active timetable's id as the service knows it now.
    std::optional<QString> activeTimetableId();
    // The id a slot has now (the server's once its create went through).
    QString resolveId(const QString& id) const { return m_local.resolve(id); }
    const LocalRecords& localRecords() const { return m_local; }

private:
    TimetableService();
    // The active timetable's id; creates the student's first timetable
    // ("My Timetable") when none is known. None when that cannot be done now.
    QCoro::Task<std::optional<QString>> ensureTimetable();
    void setActiveId(const std::optional<QString>& id, bool store);
    void cacheUpsert(const TimetableSlot& slot);
    QString slotsPath(const QString& timetableId) const;
    QCoro::Task<void> deleteOnServer(QString id);

    LocalRecords m_local;
    // The id as last read or set, and the student it belongs to: another
    // student's session reads it afresh.
    std::optional<QString> m_activeId;
    QString m_activeOwner;
    bool m_activeLoaded = false;
};
