#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

int Listen(int backlog, uint16_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The chain stops at the first failure, so a negative fd never reaches bind, and *port is
    // written only after all the calls succeed.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

RefusingPort::RefusingPort() {
    mSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // With no listen call, a connection attempt to the bound port is refused. If a step fails,
    // mPort stays 0, and a socket that was opened is still closed by the destructor.
    if (mSocket >= 0 && bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        mPort = ntohs(address.sin_port);
    }
}

RefusingPort::~RefusingPort() {
    if (mSocket >= 0) {
        close(mSocket);
    }
}

}  // namespace loopback
