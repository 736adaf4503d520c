/*
 * Works out time left, urgency, colour and progress for exams, and edits the page's rows in place.
 * The current time is passed in, so results depend only on the arguments.
 */
#include "exams/domain/exam_rules.h"

#include <algorithm>
#include <cmath>

namespace examrules {

namespace {
constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kDayMs = 24 * kHourMs;
}  // namespace

Countdown countdown(const QDateTime& date, const QDateTime& now) {
    const qint64 left = now.msecsTo(date);
    if (left < 0) return {};
    // With 26.5 hours left this gives 1 day and 2 hours; the half hour is dropped.
    return {left / kDayMs, static_cast<int>((left / kHourMs) % 24)};
}

Urgency urgency(qint64 days) {
    if (days < 15) return Urgency::Near;
    if (days <= 60) return Urgency::Soon;
    return Urgency::Far;
}

quint32 colorOf(Urgency u) {
    switch (u) {
    case Urgency::Near: return kNearColor;
    case Urgency::Soon: return kSoonColor;
    case Urgency::Far: return kFarColor;
    }
    return kNearColor;
}

quint32 creationColor(const QDateTime& date, const QDateTime& now) {
    // Past dates give zero or negative days, which urgency counts as near.
    return colorOf(urgency(now.msecsTo(date) / kDayMs));
}

QDateTime defaultNewDate(const QDateTime& now) { return now.addDays(30); }

QDate clampToPicker(const QDate& day) {
    if (!day.isValid()) return kFirstDay;
    return std::clamp(day, kFirstDay, kLastDay);
}

// In doubles 0.29 × 100 is 28.999999999999996, which floor alone would turn into 28.
int progressPercent(double progress) {
    // The product of a hundredth and 100 may fall just short of the whole number.
    return static_cast<int>(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0 + 1e-9));
}

bool addSubject(QStringList& subjects, const QString& text) {
    const QString subject = text.trimmed();
    if (subject.isEmpty() || subjects.contains(subject)) return false;
    subjects.append(subject);
    return true;
}

void addRow(QList<ExamRow>& rows, const ExamRow& row) {
    if (row.isPrimary) {
        for (auto& r : rows) r.isPrimary = false;
    }
    rows.append(row);
    // A stable sort leaves rows of equal date in order, so the new one follows them.
    std::stable_sort(rows.begin(), rows.end(), [](const ExamRow& a, const ExamRow& b) { return a.date < b.date; });
}

void setPrimary(QList<ExamRow>& rows, const QString& id, bool primary) {
    for (auto& r : rows) {
        if (r.id == id) r.isPrimary = primary;
        else if (primary) r.isPrimary = false;
    }
}

qsizetype removeRows(QList<ExamRow>& rows, const QString& id) {
    return rows.removeIf([&](const ExamRow& r) { return r.id == id; });
}

}  // namespace examrules
