/*
 * Keeps the known servers in a table by key, and each server's sessions in a table by id. Both
 * tables own their heap objects: deleting a server deletes its sessions, and clearing the servers
 * deletes the whole tree. Pointers returned by the find and add methods are therefore borrowed and
 * end with the next clear.
 */
#include "EngineCore/Kernel/NetworkInfo.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"

// ---- servers' sessions

NetworkServer::~NetworkServer() {
    ClearSessions();
}

NetworkSession* NetworkServer::FindSession(u32 id) const {
    u32 at = 0;
    return sessions.Find(id, &at) ? sessions.GetValueAt(at) : nullptr;
}

NetworkSession* NetworkServer::AddSession(u32 id, const char* sessionName) {
    // A known id returns the existing session and ignores the new name.
    if (NetworkSession* known = FindSession(id)) {
        return known;
    }
    NetworkSession* session = MEM_NEW(kMemoryTagNetwork, NetworkSession);
    if (session == nullptr) {
        return nullptr;
    }
    session->name.SetText(sessionName != nullptr ? sessionName : "");
    if (!sessions.Add(id, session)) {
        // The table didn't take the session, so nothing else would free it.
        MEM_DELETE(session);
        return nullptr;
    }
    return session;
}

void NetworkServer::ClearSessions() {
    for (u32 i = 0; i < sessions.GetCount(); ++i) {
        MEM_DELETE(sessions.GetValueAt(i));
    }
    // The entries point to deleted sessions by now, so the table must be emptied before anyone
    // searches it.
    sessions.Clear(true);
}

// ---- network state

NetworkInfo::~NetworkInfo() {
    ClearServers();
}

u32 NetworkInfo::KeyOf(const char* name) {
    // A null or empty name gives key 0 without computing a checksum.
    return name != nullptr && name[0] != '\0' ? CRC32::ComputeText(name, 0) : 0;
}

NetworkServer* NetworkInfo::FindServer(u32 key) const {
    u32 at = 0;
    return servers.Find(key, &at) ? servers.GetValueAt(at) : nullptr;
}

NetworkServer* NetworkInfo::AddServer(u32 key, const char* name) {
    if (NetworkServer* known = FindServer(key)) {
        return known;
    }
    NetworkServer* server = MEM_NEW(kMemoryTagNetwork, NetworkServer);
    if (server == nullptr) {
        return nullptr;
    }
    server->name.SetText(name != nullptr ? name : "");
    if (!servers.Add(key, server)) {
        MEM_DELETE(server);
        return nullptr;
    }
    return server;
}

void NetworkInfo::ClearServers() {
    for (u32 i = 0; i < servers.GetCount(); ++i) {
        MEM_DELETE(servers.GetValueAt(i));
    }
    servers.Clear(true);
}

void NetworkInfo::Reset() {
    // Destroys every server and session first, then clears the selection that referred to them.
    // The status field that the kernel's connect calls write is not touched.
    ClearServers();
    currentServer = 0;
    currentServerStatus = 0;
    serverInfo[0] = 0.0f;
    serverInfo[1] = 0.0f;
    sessionId = 0;
    sessionState = kSessionNone;
}
