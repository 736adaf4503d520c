#pragma once
// The colours of the journal and the revision tracker: what each mood,
// stage, confidence and figure is drawn in. The kit's colours where it names
// them; the few it does not, here.

#include "journal/domain/revision_rules.h"
#include "journal/domain/study_journal_entry_model.h"
#include "ui/app_colors.h"

#include <QColor>

namespace journal::palette {

inline QColor green() { return QColor::fromRgba(AppColors::success); }
inline QColor sky() { return QColor::fromRgba(AppColors::accent); }
inline QColor amber() { return QColor::fromRgba(AppColors::warning); }
inline QColor orange() { return QColor::fromRgba(AppColors::orange); }
inline QColor red() { return QColor::fromRgba(AppColors::danger); }
inline QColor violet() { return QColor::fromRgba(AppColors::violet); }
inline QColor pink() { return QColor::fromRgba(AppColors::pink); }  // retention
// The journal's own: a light purple (its header tile, the hours studied).
inline QColor lightPurple() { return QColor::fromRgba(0xFFC084FC); }

// The colour that marks a chosen mood.
inline QColor moodColor(JournalMood mood) {
    switch (mood.value()) {
    case JournalMood::great: return green();
    case JournalMood::good: return sky();
    case JournalMood::okay: return amber();
    case JournalMood::bad: return orange();
    case JournalMood::terrible: break;
    }
    return red();
}

// A stage's pill and legend: the revisions green, the test sky blue, the
// notes violet.
inline QColor stageColor(RevisionStage stage) {
    switch (stage) {
    case RevisionStage::testDone: return sky();
    case RevisionStage::notesDone: return violet();
    default: return green();
    }
}

inline QColor confidenceColor(const QString& confidence) {
    switch (revision::confidenceTone(confidence)) {
    case revision::ConfidenceTone::High: return green();
    case revision::ConfidenceTone::Medium: return amber();
    case revision::ConfidenceTone::Low: break;
    }
    return red();
}

}  // namespace journal::palette
