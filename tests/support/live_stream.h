#pragma once
// Opens the notification stream over the network for the lifetime of this
// object (without it the stream stays closed, as no transport is installed).

#include "core/event_stream.h"

namespace testsupport {

class LiveStream {
public:
    LiveStream() { EventStreamTransport::install(&m_transport); }
    ~LiveStream() { EventStreamTransport::install(nullptr); }
    LiveStream(const LiveStream&) = delete;
    LiveStream& operator=(const LiveStream&) = delete;

private:
    NetworkEventStream m_transport;
};

}  // namespace testsupport
