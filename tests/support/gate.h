#pragma once
// A step that a fake holds until the test opens it: a dialog that stays open,
// a vote or a refresh under way. Ordered by the test, never by time.
//
//   testsupport::Gate closed;
//   co_await closed.wait();   // in the fake: goes on once the gate is open
//   closed.open();            // in the test: the waiters go on from the event loop

#include "base/value_notifier.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace testsupport {

class Gate {
public:
    // Lets every waiter go on, and every later wait pass at once.
    void open() { m_open = true; }
    bool isOpen() const { return m_open.value(); }
    QCoro::Task<void> wait() {
        while (!m_open.value()) co_await qCoro(&m_open, &ValueNotifierBase::changed);
    }

private:
    ValueNotifier<bool> m_open{false};
};

}  // namespace testsupport
