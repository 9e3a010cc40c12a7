#pragma once

// A listening TCP socket on 127.0.0.1 at a port the system picks.

#include <cstdint>

namespace loopback {

// The listening descriptor (close-on-exec), its port in *port; -1 when the
// socket cannot be made, bound or listened on.
int Listen(int backlog, uint16_t* port);

}  // namespace loopback
