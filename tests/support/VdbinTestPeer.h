#pragma once

// A VDBIN peer on 127.0.0.1 for the connection tests: a server (listens
// on an ephemeral port, accepts one client) or a client (connects to a
// port). It writes frames of its role and peer level (level 1: 'S' frames
// and no level byte; level 2: 'T' as a client, 'Y' as a server), raw
// bytes, garbage and writes cut into pieces, and reads frames back. Every
// wait is bounded (bounded_wait::kBound by default); nothing runs on a
// thread of its own.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "support/BoundedWait.h"

class VdbinTestPeer {
public:
    enum class Role { kClient, kServer };
    struct Frame {
        char kind = 0;
        u32 user = 0;
        u32 word = 0;  // system frames: the code
        std::vector<u8> payload;
    };

    VdbinTestPeer(Role role, u8 level, const char* tag = "QRN7");
    ~VdbinTestPeer();
    VdbinTestPeer(const VdbinTestPeer&) = delete;
    VdbinTestPeer& operator=(const VdbinTestPeer&) = delete;

    // Server role: listens on 127.0.0.1 at an ephemeral port.
    bool Listen();
    u16 Port() const { return mPort; }
    // Server role: the one client, within the time-out.
    bool Accept(int timeoutMs = bounded_wait::kBoundMs);
    // Client role: connects to 127.0.0.1 at port.
    bool Connect(u16 port);
    void Close();
    bool IsConnected() const { return mSocket >= 0; }

    // A frame of the peer's role and level; system payloads as given.
    static std::vector<u8> BuildFrame(const char* tag, char kind, u32 user, u32 word, const std::vector<u8>& payload);
    std::vector<u8> SystemFrame(u32 code, u32 user, const std::vector<u8>& payload) const;
    char SystemKind() const;
    // Introductions of the peer's level: the client's 4096 (level byte at
    // level 2, then the session id) and the server's answer ('U', old, new).
    std::vector<u8> ClientIntroduction(u32 user, u32 session) const;
    std::vector<u8> ServerIntroduction(u32 oldId, u32 newId) const;

    bool SendRaw(const std::vector<u8>& bytes);
    // The bytes in pieces of at most pieceSize, with a pause between them.
    bool SendPartial(const std::vector<u8>& bytes, size_t pieceSize, int pauseMs);
    bool SendGarbage(size_t count);

    // Reads until count frames are parsed or the time-out; the frames read
    // (whole ones) are returned in order and kept for later calls too.
    std::vector<Frame> ReadFrames(size_t count, int timeoutMs = bounded_wait::kBoundMs);
    // Reads until a system frame of that code arrives (and returns it);
    // false on time-out.
    bool WaitForCode(u32 code, Frame* out, int timeoutMs = bounded_wait::kBoundMs);
    // Every frame read so far.
    const std::vector<Frame>& Received() const { return mFrames; }
    // True when the other side closed (read gives 0) within the time-out.
    bool WaitForClose(int timeoutMs = bounded_wait::kBoundMs);

private:
    bool ReadSome(int timeoutMs);
    void ParseFrames();

    Role mRole;
    u8 mLevel;
    std::string mTag;
    int mListen = -1;
    int mSocket = -1;
    u16 mPort = 0;
    std::vector<u8> mBuffer;
    std::vector<Frame> mFrames;
    size_t mTaken = 0;
    bool mClosedByPeer = false;
};
