/*
 * Keeps the student's mock tests in the local store and in step with the server. Reads of tests
 * save what the server returns and fall back on the store when it fails. A create or finalize
 * changes the store first, is posted once directly, and on a failure other than a refusal goes
 * through SyncService, which sends or queues it. A test made here carries a local id until the
 * server's record replaces it; that id ties the stored record to its queued create and later
 * changes. When a sync pass ends, changes whose create is no longer queued are dropped.
 */
#include "mocks/domain/mock_service.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/http.h"
#include "core/local_id_kinds.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "mocks/domain/mock_store.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace mocks {

namespace {

// Serves as the address of the direct post and as the endpoint of the queued create, so both name
// the same resource.
const QString kMocksPath = QStringLiteral("/mocks");

void logLine(const char* step, const QString& error) {
    vlog::line(QStringLiteral("[MockService] ") + QLatin1String(step) + QStringLiteral(": ") + error);
}

// The record a reply holds: under `mock`, else `data`, else the reply
// itself; nullopt when that holds no record with an id. Throws
// json::TypeError for a record that cannot be read.
std::optional<MockTest> recordOfReply(const Json& reply) {
    // The record is read before its id is looked at, so an unreadable one throws instead of giving
    // nullopt. createMock relies on the difference: a throw queues the create again, nullopt just
    // keeps the local record.
    const MockTest record = MockTest::fromJson(read::unwrapped(reply, {"mock", "data"}));
    if (record.id.isEmpty()) return std::nullopt;
    return record;
}

QList<MockTest> readStoredMocks(const Json& stored) {
    QList<MockTest> out;
    out.reserve(static_cast<qsizetype>(stored.size()));
    for (const Json& element : stored) out.append(MockTest::fromJson(element));
    return out;
}

// The local record of a create: the input's sections with their results (0
// when missing), their sums and the figures of the test.
MockTest localRecordOf(const Json& input, const QString& localId, const QDateTime& now) {
    // A value of the wrong kind throws here, before createMock has stored or sent anything.
    // Missing sections are allowed and leave the sums at 0.
    const Json* sectionsValue = json::member(input, "sections");
    if (sectionsValue && !sectionsValue->is_array()) throw json::TypeError("expected a list for 'sections'");
    MockTest m;
    int position = 0;
    double scores = 0;
    int questions = 0;
    int correct = 0;
    int wrong = 0;
    if (sectionsValue) {
        for (const Json& element : *sectionsValue) {
            // The position counts skipped elements too, so ids and names follow the place in the
            // input: in [5, {}] the object is at 1 and becomes "Section 2".
            const int at = position++;
            if (!element.is_object()) continue;
            MockSection s;
            s.id = read::text(element, {"id"}, QStringLiteral("sec_%1_%2").arg(localId).arg(at));
            s.name = read::text(element, {"name", "sectionName"}, QStringLiteral("Section %1").arg(at + 1));
            s.totalQuestions = read::whole(element, "totalQuestions").value_or(25);
            s.marksPerCorrect = read::number(element, "marksPerCorrect").value_or(2);
            s.negativeMarks = read::number(element, "negativeMarks").value_or(0.5);
            s.durationMinutes = read::whole(element, "durationMinutes").value_or(15);
            // Missing results become 0 rather than staying unset, which is what lets the sums
            // below dereference them.
            s.score = read::number(element, "score").value_or(0);
            s.correctCount = read::whole(element, "correctCount").value_or(0);
            s.wrongCount = read::whole(element, "wrongCount").value_or(0);
            s.unattemptedCount = read::whole(element, "unattemptedCount").value_or(0);
            s.accuracy = read::number(element, "accuracy").value_or(0);
            scores += *s.score;
            questions += s.totalQuestions;
            correct += *s.correctCount;
            wrong += *s.wrongCount;
            m.sections.append(std::move(s));
        }
    }
    // Unattempted questions do not count: 60 correct and 20 wrong give 60 / 80 × 100 = 75. Adding
    // as doubles keeps this sum from overflowing an int, and a test without answers gets 0 instead
    // of a division by zero.
    const double answered = static_cast<double>(correct) + static_cast<double>(wrong);
    const double accuracy = answered < 1 ? 0 : static_cast<double>(correct) / answered * 100;
    const std::optional<double> score = read::number(input, "score");
    const std::optional<double> totalMarks = read::number(input, "totalMarks");
    std::optional<double> percentile = read::number(input, "percentile");
    // The estimate is 95 % of the accuracy, so 75 gives 71.25. With an accuracy of 0 the
    // percentile stays absent.
    if (!percentile && accuracy > 0) percentile = 0.95 * accuracy;

    m.id = localId;
    m.title = read::text(input, {"title", "name"}, QStringLiteral("Full Mock"));
    m.examType = read::text(input, {"examType", "sourceLabel"}, QStringLiteral("Competitive Exam"));
    m.source = QStringLiteral("MANUAL");
    m.scheduledAt = now;
    m.status = MockStatus::FINALIZED;
    m.score = score.value_or(scores);
    // Without a total in the input, 2 marks are counted per question: four sections of 25 give
    // 200.
    m.totalMarks = totalMarks.value_or(2.0 * questions);
    m.accuracy = accuracy;
    m.percentile = percentile;
    return m;
}

// The query of the analyses: `exam` unless it is none, empty or "ALL".
Json examQuery(const std::optional<QString>& exam) {
    Json query = Json::object();
    if (exam && !exam->isEmpty() && *exam != QLatin1String("ALL")) query["exam"] = json::of(*exam);
    return query;
}

// The two analyses differ only in these.
template <typename Record>
struct Analysis {
    const char* path;
    const char* listKey;
    const char* logPrefix;
    Json (*stored)();
    void (*save)(const Json&);
    QList<Record> (*builtIns)(const std::optional<QString>& exam);
};

QList<ErrorAnalysisItem> errorBuiltIns(const std::optional<QString>& exam) {
    return ErrorAnalysisItem::builtIns(exam && !exam->isEmpty() && *exam != QLatin1String("ALL") ? exam : std::nullopt);
}
// The exam is taken just to fit the signature in the table; the list does not depend on it.
QList<MockWeakTopic> weakBuiltIns(const std::optional<QString>&) { return MockWeakTopic::builtIns(); }

// These tables live as long as the program. The coroutines hold a pointer to one across their
// waits, even after the caller has returned, so a table on the stack would not do.
const Analysis<ErrorAnalysisItem> kErrorAnalysis{"/mocks/error-analysis", "items", "Error analysis remote error",
                                                 &MockStore::getErrorAnalysis, &MockStore::saveErrorAnalysis,
                                                 &errorBuiltIns};
const Analysis<MockWeakTopic> kWeakTopics{"/mocks/weak-topics", "weakTopics", "Weak topics remote error",
                                          &MockStore::getWeakTopics, &MockStore::saveWeakTopics, &weakBuiltIns};

template <typename Record>
QList<Record> readAll(const Json& list) {
    // One element that fails loses the whole list, so callers do not save half a reply.
    QList<Record> out;
    for (const Json& element : list) {
        if (!element.is_object()) throw json::TypeError("expected objects in the list");
        out.append(Record::fromJson(element));
    }
    return out;
}

template <typename Record>
Json toJsonList(const QList<Record>& records) {
    Json out = Json::array();
    for (const Record& r : records) out.push_back(r.toJson());
    return out;
}

// Replaces the store with the server's list for `exam` when the reply wraps
// one whose every element reads; anything else, and every error, leaves it.
template <typename Record>
QCoro::Task<void> refreshAnalysisSilently(const Analysis<Record>* analysis, std::optional<QString> exam) {
    try {
        // The exam is taken by value because this coroutine can outlive the call that started it,
        // and a reference could dangle after the wait.
        const Json reply = co_await ApiClient::instance().get(QString::fromLatin1(analysis->path), examQuery(exam));
        const Json* list = json::member(reply, analysis->listKey);
        if (!list || !list->is_array()) co_return;
        (void)readAll<Record>(*list);
        // The read above is a check whose result is dropped. What is saved is the server's own
        // list, so fields the record type does not know are kept, whereas loadAnalysis saves its
        // records written out again.
        analysis->save(*list);
    } catch (...) {
    }
}

template <typename Record>
QCoro::Task<QList<Record>> loadAnalysis(const Analysis<Record>* analysis, std::optional<QString> exam) {
    const Json stored = analysis->stored();
    if (!stored.empty()) {
        // The list is read before the refresh starts, so this call returns the stored state and a
        // refreshed one shows at a later load.
        QList<Record> records = readAll<Record>(stored);
        // Not awaited: a QCoro task starts at once and runs on after its handle is dropped. It
        // catches its own errors, since nobody here would receive them.
        refreshAnalysisSilently(analysis, exam);
        co_return records;
    }
    try {
        const Json reply = co_await ApiClient::instance().get(QString::fromLatin1(analysis->path), examQuery(exam));
        Json list = Json::array();
        // The list may come under its key or as the bare reply. An empty one counts as no answer
        // and leads to the built-ins.
        if (const Json* wrapped = json::member(reply, analysis->listKey); wrapped && wrapped->is_array()) list = *wrapped;
        else if (reply.is_array()) list = reply;
        if (!list.empty()) {
            QList<Record> records = readAll<Record>(list);
            analysis->save(toJsonList(records));
            co_return records;
        }
    } catch (const std::exception& e) {
        logLine(analysis->logPrefix, vlog::describe(e));
    }
    QList<Record> builtIns = analysis->builtIns(exam);
    // Saving the built-ins means that, unless they are empty, the next load finds a list, returns
    // it at once and starts the refresh that can replace it.
    analysis->save(toJsonList(builtIns));
    co_return builtIns;
}

// A server read sent once more at once when it fails.
QCoro::Task<Json> getTwice(QString path, Json query = Json::object()) {
    try {
        // The second request stands after the handler because C++ does not allow co_await inside a
        // catch block. Its failure is not caught, so the caller sees the second error, not the
        // first.
        co_return co_await ApiClient::instance().get(path, query);
    } catch (...) {
    }
    co_return co_await ApiClient::instance().get(path, query);
}

QCoro::Task<void> refreshMockSilently(QString id) {
    try {
        const Json reply = co_await ApiClient::instance().get(MockService::mockPath(id));
        if (!reply.is_object()) co_return;
        // A reply naming another record is not this test's.
        if (const auto record = recordOfReply(reply); record && record->id == id) MockStore::saveMock(record->toJson());
    } catch (...) {
    }
}

// The queued finalizes of the student laid over a list of tests.
const PendingOverlay& mockOverlay() {
    // A finalize still in the queue sets the status of the test its path names, so a list fetched
    // before it got through does not show that test as unfinished again.
    static const PendingOverlay overlay = PendingOverlay().edits(
        QStringLiteral("POST"), QStringLiteral("/mocks/{id}/finalize"),
        [](Json& record, const Json&) { record["status"] = "FINALIZED"; });
    return overlay;
}

// The multipart form of a screenshot: the two marking fields and the image.
QByteArray screenshotForm(const QByteArray& boundary, const QString& fileName, const QByteArray& bytes) {
    // The name goes inside a quoted header value: quotes and line breaks are
    // escaped as the HTML form encoding does.
    QByteArray name = fileName.toUtf8();
    // A name such as a"b.png becomes a%22b.png; a bare quote would end the header value early.
    name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    QByteArray body;
    const auto field = [&](const char* key, const char* value) {
        // A part opens with two dashes and the boundary, and an empty line parts its headers from
        // the value. The boundary must be the one named in the request's Content-Type.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + key + "\"\r\n\r\n" + value + "\r\n";
    };
    field("marksPerCorrect", "2.0");
    field("marksPerWrong", "0.5");
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"" + name +
            "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // The image goes in as raw bytes. The line break after it belongs to the closing delimiter,
    // not to the image, and the two final dashes end the form.
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

}  // namespace

// what() carries the text with "Exception: " in front, while the member keeps it bare.
MockError::MockError(const QString& message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()), message(message) {}

MockService::MockService() {
    // A pass may leave a test's changes behind it for good (its create was
    // refused or acknowledged without an id): they go once the pass is over.
    SyncService::instance().isSyncing.listen(this, [this](bool busy) {
        // The queue is looked at when the flag turns false, because a pass still running may yet
        // send a create that other changes wait for.
        if (!busy) dropStrandedChanges();
    });
}

QString MockService::mockPath(const QString& id) { return kMocksPath + QLatin1Char('/') + ApiClient::segment(id); }

// The prefix is what tells a test made here from one the server knows, so a server id starting
// with it would be taken for local.
bool MockService::isLocalId(const QString& id) { return id.startsWith(QLatin1String(kLocalIdPrefix)); }

QString MockService::freshLocalId() const {
    // Two tests logged within one millisecond get two ids.
    qint64 ms = Clock::current().nowMs();
    // Ids in use push the number up: with 1000 and 1001 taken at time 1000, the result is 1002.
    // The queue is asked as well as the store because finalizeMock and strandedChanges find a
    // create by its local id, and a reused one would tie them to the wrong test.
    QSet<QString> taken;
    for (const Json& stored : *MockStore::readMocks()) taken.insert(json::idOf(stored));
    for (const SyncAction& queued : SyncService::queuedForSession()) {
        if (queued.localId) taken.insert(*queued.localId);
    }
    while (taken.contains(QLatin1String(kLocalIdPrefix) + QString::number(ms))) ++ms;
    return QLatin1String(kLocalIdPrefix) + QString::number(ms);
}

// --- Creating and finalising ------------------------------------------------------------

QCoro::Task<MockTest> MockService::createMock(Json input) {
    if (!input.is_object()) input = Json::object();
    const QString localId = freshLocalId();
    const MockTest local = localRecordOf(input, localId, Clock::current().now());
    // Stored before the first wait, so the test is kept if the request fails.
    MockStore::saveMock(local.toJson());
    // The service may be destroyed while a reply is awaited. The pointer then turns null and is
    // checked before the create is queued again.
    QPointer<MockService> self(this);

    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = kMocksPath;
    // Tagged once from the local id and reused for both tries and a later resend, so they carry
    // the same mark and are not taken for separate tests.
    change.payload = localid::withClientRequestId(input, localId);
    change.localId = localId;
    change.outboxErrorTag = QStringLiteral("MockService outbox unavailable");

    // The first try; what fails for anything but a refusal is sent once
    // more, and queued when that fails too.
    std::optional<Json> reply;
    try {
        reply = co_await ApiClient::instance().post(kMocksPath, change.payload);
    } catch (const ApiException& e) {
        // A refusal is final: the stored test is removed and the caller gets an error. Other
        // statuses leave the reply empty and fall through to the second try.
        if (SyncService::isRefusal(e.statusCode)) {
            MockStore::deleteMock(localId);
            throw MockRefused(e.toString());
        }
    } catch (...) {
    }
    if (!reply) {
        const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
        switch (result.outcome) {
        case WriteResult::Outcome::Sent:
            reply = result.reply;
            break;
        case WriteResult::Outcome::Refused:
            MockStore::deleteMock(localId);
            throw MockRefused(result.failure);
        default:
            logLine("Remote create failed, mock is safely saved in local storage", result.failure);
            co_return local;
        }
    }
    if (!reply->is_object()) co_return local;
    std::optional<MockTest> server;
    try {
        server = recordOfReply(*reply);
    } catch (const std::exception& e) {
        // The server took it but its answer cannot be read: the outbox sends
        // it again, and the server knows it by its clientRequestId.
        logLine("Remote create failed, mock is safely saved in local storage", vlog::describe(e));
        if (self) SyncService::instance().recordMutation(kMocksPath, QStringLiteral("POST"), change.payload, localId);
        co_return local;
    }
    if (!server) co_return local;
    // The local record has to go as the server's comes in; left behind, the test would be listed
    // twice, under both ids.
    MockStore::deleteMock(localId);
    MockStore::saveMock(server->toJson());
    co_return *server;
}

QCoro::Task<MockTest> MockService::finalizeMock(QString id) {
    // Marked in the store first, so the change holds without the server. A test that is not stored
    // can still be finalized, provided the server answers with its record.
    std::optional<Json> stored = MockStore::getMock(id);
    if (stored) {
        (*stored)["status"] = "FINALIZED";
        MockStore::saveMock(*stored);
    }
    const QString path = mockPath(id) + QStringLiteral("/finalize");
    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = path;
    change.outboxErrorTag = QStringLiteral("MockService outbox unavailable");
    // A test made here whose create is no longer queued can never reach the
    // server under this id: its finalize would wait forever.
    change.stillWanted = [id] {
        // The finalize of a server id is wanted in any case. For a local id, a queued action with
        // that localId shows that the create is still to come.
        if (!isLocalId(id)) return true;
        const auto queued = SyncService::queuedForSession();
        return std::any_of(queued.begin(), queued.end(), [&](const SyncAction& a) { return a.localId == id; });
    };

    std::optional<Json> reply;
    // Keeps a server's no apart from no answer. After a refusal nothing is sent or queued again,
    // and the stored record, if there is one, is returned as finalized.
    bool refused = false;
    try {
        reply = co_await ApiClient::instance().post(path);
    } catch (const ApiException& e) {
        refused = SyncService::isRefusal(e.statusCode);
        if (refused) logLine("Finalize refused", e.toString());
    } catch (...) {
    }
    if (!reply && !refused) {
        const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
        if (result.sent()) reply = result.reply;
        else logLine("Finalize remote offline", result.failure);
    }
    if (reply && reply->is_object()) {
        try {
            if (const auto record = recordOfReply(*reply)) {
                MockStore::saveMock(record->toJson());
                co_return *record;
            }
        } catch (const std::exception& e) {
            logLine("Finalize remote offline", vlog::describe(e));
            // The server answered but its record cannot be read, so the finalize is queued to be
            // sent again.
            if (change.stillWanted()) SyncService::instance().recordMutation(path, QStringLiteral("POST"));
        }
    }
    // Without a server record, the copy taken at the start and marked finalized is the answer. If
    // there was none, nothing is left to return and the call fails.
    if (stored) co_return MockTest::fromJson(*stored);
    throw MockError(QStringLiteral("Failed to finalize mock test."));
}

// --- Reading tests ---------------------------------------------------------------------

QCoro::Task<QList<MockTest>> MockService::getMocks() {
    const QList<MockTest> stored = readStoredMocks(*MockStore::readMocks());
    try {
        std::optional<Json> first;
        try {
            first = co_await ApiClient::instance().get(kMocksPath);
        } catch (...) {
        }
        // A failed plain request is followed by a paged one, outside the handler for the same
        // reason as in getTwice. If that fails too, the outer handler takes over and the stored
        // list is returned.
        if (!first) {
            Json paged = Json::object();
            paged["page"] = "1";
            paged["limit"] = "20";
            first = co_await ApiClient::instance().get(kMocksPath, std::move(paged));
        }
        const Json& reply = *first;
        Json serverList = Json::array();
        if (const Json* wrapped = json::member(reply, "mocks"); wrapped && wrapped->is_array()) serverList = *wrapped;
        else if (reply.is_array()) serverList = reply;
        if (serverList.empty()) co_return stored;

        // The merge goes by id. With A and B stored and B and C from the server, the result is A,
        // the server's B, and C. Stored tests the server does not list stay, such as one whose
        // create is still queued; for the same reason an empty reply clears nothing.
        QList<MockTest> merged = stored;
        for (const Json& element : serverList) {
            if (!element.is_object()) continue;
            MockTest record = MockTest::fromJson(element);
            const auto same = std::find_if(merged.begin(), merged.end(),
                                           [&](const MockTest& m) { return m.id == record.id; });
            if (same != merged.end()) *same = std::move(record);
            else merged.append(std::move(record));
        }
        // A finalize still waiting in the outbox holds over the server's copy.
        Json list = Json::array();
        for (const MockTest& m : merged) list.push_back(m.toJson());
        // The overlay works on JSON, so the records are written out for it and just the status is
        // read back. The lists are paired by position, which is why the sort comes later.
        const Json overlaid = mockOverlay().apply(list);
        for (qsizetype i = 0; i < merged.size() && i < static_cast<qsizetype>(overlaid.size()); ++i) {
            merged[i].status = mockStatusOf(json::member(overlaid[static_cast<size_t>(i)], "status"));
        }
        // Newest first; the stable sort leaves tests of the same time in merge order.
        std::stable_sort(merged.begin(), merged.end(),
                         [](const MockTest& a, const MockTest& b) { return a.scheduledAt > b.scheduledAt; });
        Json sorted = Json::array();
        for (const MockTest& m : merged) sorted.push_back(m.toJson());
        MockStore::saveMocks(sorted);
        co_return merged;
    } catch (const StorageException&) {
        // A failing store is not an offline server, so the error goes to the caller instead of
        // being covered by the stored list.
        throw;
    } catch (const std::exception& e) {
        logLine("Remote fetch mocks offline fallback", vlog::describe(e));
    }
    co_return stored;
}

QCoro::Task<MockTest> MockService::getMock(QString id) {
    if (const std::optional<Json> stored = MockStore::getMock(id)) {
        MockTest record = MockTest::fromJson(*stored);
        // Runs on unawaited, as in loadAnalysis: the caller gets the record read above, and a
        // newer one at a later call.
        refreshMockSilently(id);
        co_return record;
    }
    try {
        const Json reply = co_await getTwice(mockPath(id));
        if (reply.is_object()) {
            if (const auto record = recordOfReply(reply)) {
                MockStore::saveMock(record->toJson());
                co_return *record;
            }
        }
    } catch (const StorageException&) {
        throw;
    } catch (const std::exception& e) {
        logLine("getMock offline error", vlog::describe(e));
    }
    // Reached when both requests failed, and also when the reply held no record with an id.
    throw MockError(QStringLiteral("Mock test not found in local storage."));
}

// --- Dashboard and presets -----------------------------------------------------------------

QCoro::Task<MockDashboardData> MockService::getDashboard() {
    const QList<MockTest> mocks = co_await getMocks();
    MockDashboardData local = computeDashboardFromMocks(mocks);
    try {
        const Json reply = co_await getTwice(QStringLiteral("/mocks/dashboard"));
        if (!reply.is_object()) co_return local;
        MockDashboardData server = MockDashboardData::fromJson(reply);
        // With 5 tests known here and 4 in the server's list, its figures may leave one out, so
        // the local ones are used.
        if (server.recentMocks.size() < mocks.size()) co_return local;
        co_return server;
    } catch (const std::exception& e) {
        logLine("Dashboard server sync fallback to local storage", vlog::describe(e));
    }
    co_return local;
}

QCoro::Task<QList<ExamPresetModel>> MockService::getExamPresets() {
    const Json stored = MockStore::getMockPresets();
    // Stored presets answer without a request and, unlike the analyses, without a refresh behind
    // them.
    if (!stored.empty()) co_return readAll<ExamPresetModel>(stored);
    const QList<ExamPresetModel> builtIns = defaultBuiltInPresets();
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/mocks/exam-presets"));
        const Json* list = json::member(reply, "presets");
        if (list && list->is_array()) {
            const QList<ExamPresetModel> presets = readAll<ExamPresetModel>(*list);
            if (!presets.isEmpty()) {
                MockStore::saveMockPresets(toJsonList(presets));
                co_return presets;
            }
        }
    } catch (const std::exception& e) {
        logLine("Presets remote fetch error, using local fallback", vlog::describe(e));
    }
    MockStore::saveMockPresets(toJsonList(builtIns));
    co_return builtIns;
}

// --- Error analysis and weak topics ----------------------------------------------------------

QCoro::Task<QList<ErrorAnalysisItem>> MockService::getErrorAnalysis(std::optional<QString> exam) {
    co_return co_await loadAnalysis(&kErrorAnalysis, std::move(exam));
}

QCoro::Task<QList<MockWeakTopic>> MockService::getWeakTopics(std::optional<QString> exam) {
    co_return co_await loadAnalysis(&kWeakTopics, std::move(exam));
}

// --- Screenshot analysis ------------------------------------------------------------------------

QCoro::Task<Json> MockService::analyzeScreenshot(QString fileName, QByteArray bytes) {
    // Refused before the form is built, so an oversized image is neither copied nor sent. The size
    // in the message is fixed text and has to follow the constant if that changes.
    if (bytes.size() > kMaxScreenshotBytes)
        throw MockError(QStringLiteral("The screenshot is larger than 10 MB. Choose a smaller image."));
    auto& api = ApiClient::instance();
    QNetworkRequest request(QUrl(api.baseUrl() + QStringLiteral("/mocks/analyze-image")));
    // 64 random bits are written as 16 hex digits padded with zeros, so 255 ends in
    // 00000000000000ff. The boundary must not occur in the image, and a match by chance is very
    // unlikely.
    const QByteArray boundary =
        "VeloraneForm" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.setRawHeader("Accept", "application/json");
    if (api.accessToken()) request.setRawHeader("Authorization", "Bearer " + api.accessToken()->toUtf8());
    const HttpReply reply =
        co_await Http::send(request, "POST", screenshotForm(boundary, fileName, bytes), kAnalyzeTimeoutMs);

    // Outside 200 to 299 the server's own "error" text is preferred. A 502 with an HTML page keeps
    // "Failed to analyze screenshot (502)".
    if (reply.status < 200 || reply.status > 299) {
        QString message = QStringLiteral("Failed to analyze screenshot (%1)").arg(reply.status);
        const std::optional<Json> body = json::parse(reply.body);
        if (body && body->is_object()) {
            if (const Json* error = json::member(*body, "error")) message = json::toText(*error);
        }
        throw MockError(message);
    }
    json::ParseFailure failure{};
    const std::optional<Json> body = json::parse(reply.body, &failure);
    if (!body) throw json::TypeError("the analysis reply is " + json::describe(failure).toStdString());
    // Valid JSON that is no object, such as a list, becomes an empty object, which ocrCard shows
    // as "0 pts" under a title made from the exam name.
    if (!body->is_object()) co_return Json::object();
    if (const Json* data = json::member(*body, "data")) {
        if (!data->is_object()) throw json::TypeError("expected an object for 'data'");
        co_return *data;
    }
    co_return *body;
}

// --- Changes that can never be sent -----------------------------------------------------------------

std::vector<SyncAction> MockService::strandedChanges(const std::vector<SyncAction>& queued) {
    std::vector<SyncAction> out;
    for (const SyncAction& action : queued) {
        // A create is the source of its own local id, so it is passed over and cannot be stranded
        // by it.
        if (action.localId && localid::kindOfCreate(action.method, action.endpoint, action.localId)) continue;
        for (const localid::Reference& ref : localid::referencesOf(action.endpoint, action.payload)) {
            if (!isLocalId(ref.id)) continue;
            // The whole queue is searched, whatever its order. With a create and a finalize of
            // local test A and a lone finalize of local test B queued, just B's finalize is
            // returned.
            const bool createQueued = std::any_of(queued.begin(), queued.end(),
                                                  [&](const SyncAction& a) { return a.localId == ref.id; });
            if (!createQueued) {
                // One missing create is enough; stopping here keeps a change with several
                // references from being listed twice.
                out.push_back(action);
                break;
            }
        }
    }
    return out;
}

int MockService::dropStrandedChanges() {
    int dropped = 0;
    // The loop runs over copies, so removing actions from the queue does not disturb it.
    for (const SyncAction& action : strandedChanges(SyncService::queuedForSession())) {
        vlog::line(QStringLiteral("[MockService] Dropped a change of a test that never reached the server: ") +
                   action.endpoint);
        dropped += SyncService::instance().removeQueuedAction(action.id);
    }
    return dropped;
}

}  // namespace mocks
