/*
 * Plays one end of a TCP connection on the loopback address: a server calls Listen and then
 * Accept, a client calls Connect. Outgoing frames are built as byte vectors and written by
 * SendRaw. Incoming bytes go from ReadSome into mBuffer, and ParseFrames cuts whole frames out of
 * it into mFrames, which only grows. ReadFrames moves mTaken past the frames it returns, while
 * WaitForCode searches mFrames from the start and leaves mTaken alone.
 */
#include "support/VdbinTestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

void PutU32(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<u8>(value >> (8 * i)));
    }
}

// Needs four readable bytes; ParseFrames makes sure the whole header is there before it calls
// this.
u32 GetU32(const u8* bytes) {
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
           (static_cast<u32>(bytes[3]) << 24);
}

sockaddr_in Loopback(u16 port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// Exactly four characters are copied, so the tag must have at least that many.
VdbinTestPeer::VdbinTestPeer(Role role, u8 level, const char* tag) : mRole(role), mLevel(level), mTag(tag, 4) {}

VdbinTestPeer::~VdbinTestPeer() {
    Close();
    if (mListen >= 0) {
        close(mListen);
    }
}

bool VdbinTestPeer::Listen() {
    mListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListen < 0) {
        return false;
    }
    const int on = 1;
    setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Port 0 lets the system pick a free port; getsockname then writes the chosen one back into
    // address.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof(address);
    if (bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(mListen, 8) != 0 ||
        getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return false;
    }
    mPort = ntohs(address.sin_port);
    return true;
}

bool VdbinTestPeer::Accept(int timeoutMs) {
    pollfd entry = {mListen, POLLIN, 0};
    if (mListen < 0 || poll(&entry, 1, timeoutMs) <= 0) {
        return false;
    }
    mSocket = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
    return mSocket >= 0;
}

bool VdbinTestPeer::Connect(u16 port) {
    mSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    if (mSocket < 0 || connect(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Close();
        return false;
    }
    return true;
}

// Ends only the connection: the listening socket stays open for another Accept, and the frames
// read so far stay available.
void VdbinTestPeer::Close() {
    if (mSocket >= 0) {
        shutdown(mSocket, SHUT_RDWR);
        close(mSocket);
        mSocket = -1;
    }
}

std::vector<u8> VdbinTestPeer::BuildFrame(const char* tag, char kind, u32 user, u32 word,
                                          const std::vector<u8>& payload) {
    // The header takes 17 bytes: tag at 0, kind at 4, payload size at 5, user at 9, word at 13.
    // ParseFrames reads the same offsets, so the two must change together.
    std::vector<u8> out(tag, tag + 4);
    out.push_back(static_cast<u8>(kind));
    PutU32(&out, static_cast<u32>(payload.size()));
    PutU32(&out, user);
    PutU32(&out, word);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

char VdbinTestPeer::SystemKind() const {
    if (mLevel < 2) {
        return 'S';
    }
    return mRole == Role::kClient ? 'T' : 'Y';
}

std::vector<u8> VdbinTestPeer::SystemFrame(u32 code, u32 user, const std::vector<u8>& payload) const {
    return BuildFrame(mTag.c_str(), SystemKind(), user, code, payload);
}

std::vector<u8> VdbinTestPeer::ClientIntroduction(u32 user, u32 session) const {
    std::vector<u8> payload;
    // With the level byte the payload is 5 bytes long, without it 4.
    if (mLevel >= 2) {
        payload.push_back(2);
    }
    PutU32(&payload, session);
    return SystemFrame(4096, user, payload);
}

std::vector<u8> VdbinTestPeer::ServerIntroduction(u32 oldId, u32 newId) const {
    std::vector<u8> payload;
    if (mLevel >= 2) {
        payload.push_back(2);
    }
    payload.push_back('U');
    PutU32(&payload, oldId);
    PutU32(&payload, newId);
    // The header's user is the new id, the same value that ends the payload.
    return SystemFrame(4096, newId, payload);
}

bool VdbinTestPeer::SendRaw(const std::vector<u8>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL makes
        // a write to a closed connection return an error instead of raising SIGPIPE, which would
        // end the test process.
        const ssize_t n = send(mSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool VdbinTestPeer::SendPartial(const std::vector<u8>& bytes, size_t pieceSize, int pauseMs) {
    // Ten bytes in pieces of 4 go out as 4, 4 and 2. pieceSize must be above 0, or the loop never
    // advances.
    for (size_t at = 0; at < bytes.size(); at += pieceSize) {
        const size_t end = at + pieceSize < bytes.size() ? at + pieceSize : bytes.size();
        if (!SendRaw(std::vector<u8>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end)))) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return true;
}

bool VdbinTestPeer::SendGarbage(size_t count) {
    std::vector<u8> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // Lower-case letters cannot match the upper-case tags, so no frame seems to start inside
        // the garbage.
        bytes[i] = static_cast<u8>('a' + i % 26);
    }
    return SendRaw(bytes);
}

bool VdbinTestPeer::ReadSome(int timeoutMs) {
    pollfd entry = {mSocket, POLLIN, 0};
    if (mSocket < 0 || poll(&entry, 1, timeoutMs) <= 0) {
        return false;
    }
    u8 chunk[65536];
    const ssize_t n = recv(mSocket, chunk, sizeof(chunk), 0);
    // Zero is an orderly close and a negative value an error; both set the flag, which ends the
    // waiting loops before their deadline. A time-out above leaves it unset.
    if (n <= 0) {
        mClosedByPeer = true;
        return false;
    }
    mBuffer.insert(mBuffer.end(), chunk, chunk + n);
    ParseFrames();
    return true;
}

void VdbinTestPeer::ParseFrames() {
    while (true) {
        // Each round looks for a tag from the buffer's start; bytes ahead of it are dropped
        // together with the frame by the erase below.
        size_t at = 0;
        bool found = false;
        for (; at + 4 <= mBuffer.size(); ++at) {
            if (std::memcmp(mBuffer.data() + at, "QRN7", 4) == 0 || std::memcmp(mBuffer.data() + at, "QRL7", 4) == 0) {
                found = true;
                break;
            }
        }
        if (!found || at + 17 > mBuffer.size()) {
            return;
        }
        const u32 length = GetU32(mBuffer.data() + at + 5);
        // An incomplete frame stays in mBuffer for the next read: with a 10-byte payload, nothing
        // is cut out until 27 bytes from the tag on are there.
        if (at + 17 + static_cast<size_t>(length) > mBuffer.size()) {
            return;
        }
        Frame frame;
        frame.kind = static_cast<char>(mBuffer[at + 4]);
        frame.user = GetU32(mBuffer.data() + at + 9);
        frame.word = GetU32(mBuffer.data() + at + 13);
        frame.payload.assign(mBuffer.begin() + static_cast<long>(at + 17),
                             mBuffer.begin() + static_cast<long>(at + 17 + length));
        mFrames.push_back(frame);
        mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<long>(at + 17 + length));
    }
}

std::vector<VdbinTestPeer::Frame> VdbinTestPeer::ReadFrames(size_t count, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // count is a minimum: one read can complete several frames, and all those not yet taken are
    // returned. After a time-out or a close there may be fewer.
    while (mFrames.size() - mTaken < count && std::chrono::steady_clock::now() < deadline && !mClosedByPeer) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is rounded down and may already be negative, which would make poll wait
        // without limit, so 1 ms is the least.
        ReadSome(static_cast<int>(left.count() > 0 ? left.count() : 1));
    }
    std::vector<Frame> out(mFrames.begin() + static_cast<long>(mTaken), mFrames.end());
    mTaken = mFrames.size();
    return out;
}

bool VdbinTestPeer::WaitForCode(u32 code, Frame* out, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Starting at 0 also finds a frame that came in before the call; after that, each round looks
    // only at the new ones.
    size_t next = 0;
    while (true) {
        for (; next < mFrames.size(); ++next) {
            const Frame& frame = mFrames[next];
            if ((frame.kind == 'S' || frame.kind == 'T' || frame.kind == 'Y') && frame.word == code) {
                if (out != nullptr) {
                    *out = frame;
                }
                return true;
            }
        }
        // The deadline is checked after the scan, so a time-out of 0 still searches the frames
        // already read.
        if (std::chrono::steady_clock::now() >= deadline || mClosedByPeer) {
            return false;
        }
        ReadSome(20);
    }
}

bool VdbinTestPeer::WaitForClose(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!mClosedByPeer && std::chrono::steady_clock::now() < deadline) {
        // Data sent ahead of the close is read and parsed first, and stays in mFrames.
        ReadSome(20);
    }
    return mClosedByPeer;
}
