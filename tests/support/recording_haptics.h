/*
 * Appends each feedback to a list in the order performed, which a test reads directly or counts by
 * kind.
 */
#pragma once
// Haptic feedback recorded instead of felt, installed for its lifetime.

#include "core/haptics.h"

#include <QList>

namespace testsupport {

class RecordingHaptics final : public Haptics {
public:
    RecordingHaptics() { Haptics::setCurrent(this); }
    // Passes null, not an earlier instance, so two recorders must not overlap.
    ~RecordingHaptics() override { Haptics::setCurrent(nullptr); }
    RecordingHaptics(const RecordingHaptics&) = delete;
    RecordingHaptics& operator=(const RecordingHaptics&) = delete;

    void perform(Feedback feedback) override { performed.append(feedback); }
    int count(Feedback feedback) const { return static_cast<int>(performed.count(feedback)); }

    QList<Feedback> performed;
};

}  // namespace testsupport
