#pragma once

// A VDBIN connection manager that records its transport calls as text:
// "update", "host 6000", "connect 127.0.0.1:6000", "search 65535", "stop",
// "session 1".

#include <string>
#include <vector>

#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"

class RecordingVDBIN : public VDBINConnectionManager {
public:
    void Update() override { ++updates; }
    void Host(u16 port) override { calls.push_back("host " + std::to_string(port)); }
    void Connect(const String& host, i32 port) override {
        calls.push_back("connect " + std::string(host.GetText()) + ":" + std::to_string(port));
    }
    void SearchForServers(u16 port) override { calls.push_back("search " + std::to_string(port)); }
    void Stop() override { calls.push_back("stop"); }
    void SendSessionRequest(i32 code) override { calls.push_back("session " + std::to_string(code)); }

    std::vector<std::string> calls;
    int updates = 0;
};
