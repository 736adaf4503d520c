// The outbox operations of the local store: one JSON text per queued action
// in the string list vlr_sync_outbox, oldest first.
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_action.h"

// Decodes each entry on its own: malformed JSON and a record that fromJson() rejects both end in
// the same catch, so with three entries and a broken second one the first and third are still
// returned in order.
std::vector<SyncAction> LocalStorageService::getOutbox() const {
    std::vector<SyncAction> out;
    for (const QString& entry : outboxEntries()) {
        try {
            json::ParseFailure failure{};
            auto parsed = json::parse(entry, &failure);
            if (!parsed) throw SyncActionFormatError(json::describe(failure).toStdString());
            out.push_back(SyncAction::fromJson(*parsed));
        } catch (const std::exception& e) {
            vlog::line(QStringLiteral("Failed to parse outbox action: ") + vlog::describe(e));
        }
    }
    return out;
}

// Converts the whole list before the single store write, so an exception from toJson() leaves the
// stored outbox as it was.
void LocalStorageService::writeOutbox(const std::vector<SyncAction>& actions) {
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(actions.size()));
    for (const auto& action : actions) entries << json::dump(action.toJson());
    setOutboxEntries(entries);
}

// The outbox is read, changed and rewritten as a whole. With actions a and b queued, enqueueing a
// again gives b, a: the newer version loses the old place in the order.
void LocalStorageService::enqueueAction(const SyncAction& action) {
    auto actions = getOutbox();
    // A custom id names one student's change: another student's action under
    // the same id ("notif_read_all") stays theirs.
    std::erase_if(actions, [&](const SyncAction& a) { return a.id == action.id && a.ownerId == action.ownerId; });
    actions.push_back(action);
    writeOutbox(actions);
}

void LocalStorageService::enqueueActions(const std::vector<SyncAction>& added) {
    if (added.empty()) return;
    auto actions = getOutbox();
    for (const auto& action : added) {
        std::erase_if(actions, [&](const SyncAction& a) { return a.id == action.id; });
        actions.push_back(action);
    }
    writeOutbox(actions);
}

void LocalStorageService::updateAction(const SyncAction& action) {
    auto actions = getOutbox();
    for (auto& a : actions) {
        if (a.id == action.id) {
            // Assigning in place keeps the action's position, unlike enqueueAction(), which moves
            // it to the end.
            a = action;
            writeOutbox(actions);
            return;
        }
    }
}

void LocalStorageService::removeAction(const QString& id) {
    auto actions = getOutbox();
    std::erase_if(actions, [&](const SyncAction& a) { return a.id == id; });
    writeOutbox(actions);
}
