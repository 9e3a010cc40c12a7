#pragma once

// A listening TCP socket on 127.0.0.1 at a port the system picks, and a
// port that refuses every connection.

#include <cstdint>

namespace loopback {

// The listening descriptor (close-on-exec), its port in *port; -1 when the
// socket cannot be made, bound or listened on.
int Listen(int backlog, uint16_t* port);

// A port on 127.0.0.1 that refuses connections while this lives: bound and
// never listened on, so no other socket of the system can take it (a port
// found free and let go can be taken before the test dials it).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no socket could be bound.
    uint16_t Port() const { return mPort; }

private:
    int mSocket = -1;
    uint16_t mPort = 0;
};

}  // namespace loopback
