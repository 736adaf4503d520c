#pragma once
// The one data service of the mock tests: the student's tests on the server
// and in the mock store, the dashboard figures, the exam presets, error
// analysis and weak topics, and the scorecard screenshot analysis.
//
// A test is stored first, under the local id "mock_<ms>", then created on
// the server (POST /mocks, sent a second time at once when the first try
// fails for anything but a refusal). Every create carries the local id as
// clientRequestId, so a resend after a lost reply or a queued replay never
// makes a second test. What cannot be sent now waits in the outbox
// (SyncService::sendOrQueue); the outbox later gives the stored test the
// server's id. A create the server refuses leaves nothing stored and reports
// the server's message. A reply that holds no record with an id never
// replaces the stored test: the local one stays and is returned.
//
// Reads fall back to the store whenever the server cannot be reached or
// answers badly; a stored record that cannot be read fails the read
// (json::TypeError) instead of showing something wrong.

#include "base/json.h"
#include "base/singleton.h"
#include "mocks/domain/exam_presets.h"
#include "mocks/domain/mock_dashboard.h"
#include "mocks/domain/mock_insights.h"
#include "mocks/domain/mock_records.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

struct SyncAction;

namespace mocks {

// A failure of the service itself: its text is "Exception: " and the message.
class MockError : public std::runtime_error {
public:
    explicit MockError(const QString& message);
    QString message;
};

// A create the server refused: its text is the server's (the
// ApiException form, "ApiException (422): …").
class MockRefused : public std::runtime_error {
public:
    explicit MockRefused(const QString& text) : std::runtime_error(text.toStdString()) {}
};

class MockService : public QObject, public Singleton<MockService> {
    Q_OBJECT
    friend class Singleton<MockService>;

public:
    static constexpr const char* kLocalIdPrefix = "mock_";
    // The largest screenshot sent for analysis (10 MiB).
    static constexpr qint64 kMaxScreenshotBytes = 10LL * 1024 * 1024;
    // How long an upload and its analysis may take.
    static constexpr int kAnalyzeTimeoutMs = 120'000;

    // "/mocks/<id>", the id encoded as one path segment.
    static QString mockPath(const QString& id);
    static bool isLocalId(const QString& id);

    // Stores a new finalised test built from `input` (title or name, exam
    // type or source label, score, total marks, percentile, sections; the
    // rest travels to the server unchanged) and creates it on the server.
    // Returns the server's record, or the stored one while it waits in the
    // outbox. Throws json::TypeError, storing nothing, when `sections` is
    // neither an array nor null or a numeric key holds something else;
    // MockRefused when the server refuses it (nothing stays stored).
    QCoro::Task<MockTest> createMock(Json input);
    // Marks the stored test finalised and tells the server (queued when it
    // cannot be reached). The server's record, else the stored one; throws
    // MockError "Failed to finalize mock test." when neither is at hand.
    QCoro::Task<MockTest> finalizeMock(QString id);
    // Every stored test, merged with the server's list (by id, newest first;
    // the store is rewritten then) when the server gives a non-empty one.
    QCoro::Task<QList<MockTest>> getMocks();
    // The stored test at once (refreshed from the server in the background
    // for the next call), else the server's; MockError "Mock test not found
    // in local storage." when neither has it.
    QCoro::Task<MockTest> getMock(QString id);

    // The server's dashboard when it lists at least as many tests as the
    // store holds, else the one computed from the stored tests. Fails only
    // when the stored tests cannot be read.
    QCoro::Task<MockDashboardData> getDashboard();
    static MockDashboardData computeDashboardFromMocks(const QList<MockTest>& mocks) {
        return MockDashboardData::computeFromMocks(mocks);
    }

    // The stored presets; with none stored, the server's (stored) or the
    // built-in ones (stored too).
    QCoro::Task<QList<ExamPresetModel>> getExamPresets();
    static QList<ExamPresetModel> defaultBuiltInPresets() { return ExamPresetModel::builtIns(); }

    // The stored list at once, refreshed for `exam` in the background; with
    // none stored, the server's or the three built-in examples (stored).
    // No exam, an empty one or "ALL" asks for every exam.
    QCoro::Task<QList<ErrorAnalysisItem>> getErrorAnalysis(std::optional<QString> exam = std::nullopt);
    QCoro::Task<QList<MockWeakTopic>> getWeakTopics(std::optional<QString> exam = std::nullopt);

    // Sends a scorecard screenshot for analysis (multipart, on the app's one
    // network manager, the bearer only when a token is held) and returns what
    // the server read from it. Throws MockError with the server's `error` or
    // "Failed to analyze screenshot (<status>)" for a refused request, and
    // for an image over kMaxScreenshotBytes before anything is sent; a
    // transport failure (TransportException) or an unreadable reply reaches
    // the caller as it is.
    QCoro::Task<Json> analyzeScreenshot(QString fileName, QByteArray bytes);

    // Queued changes of tests whose create will never be sent again (it was
    // refused, or acknowledged without an id): they could only wait forever.
    static std::vector<SyncAction> strandedChanges(const std::vector<SyncAction>& queued);
    // Takes them out of the outbox (one log line each); how many went.
    int dropStrandedChanges();

private:
    MockService();
    QString freshLocalId() const;
};

}  // namespace mocks
