#pragma once
// The outbox in tests: actions put straight into the store (no pass is
// started), the to-do and habit kinds for the tests of the core alone, and
// an outbox that cannot be written.
//
//   const SyncAction create = testsupport::queueAction("/todos", "POST", Json{{"title", "x"}}, "td_1");
//   testsupport::FailingOutboxWrites full;  // every outbox write fails until it goes

#include "base/json.h"
#include "core/local_id_kinds.h"
#include "core/sync_action.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace testsupport {

// Stores one action of the device's student at the end of the outbox, under
// an id no other action of the run has, and returns it.
SyncAction queueAction(const QString& endpoint, const QString& method, std::optional<Json> payload = std::nullopt,
                       std::optional<QString> localId = std::nullopt);
// The outbox as stored, oldest first; its action ids; the action with `id`.
std::vector<SyncAction> outbox();
QStringList outboxIds();
std::optional<SyncAction> queuedAction(const QString& id);

// The to-do kind ("td_", vlr_store_todos) as the dashboard registers it and
// the habit kind ("hb_", the month caches) as the planner does, for the tests
// that link the core alone.
LocalIdKind todoKind();
LocalIdKind habitKind();

// While it lives, every write of the outbox to the store file fails, as on
// a full disk; other keys are written as always.
class FailingOutboxWrites {
public:
    FailingOutboxWrites();
    ~FailingOutboxWrites();
    FailingOutboxWrites(const FailingOutboxWrites&) = delete;
    FailingOutboxWrites& operator=(const FailingOutboxWrites&) = delete;
};

}  // namespace testsupport
