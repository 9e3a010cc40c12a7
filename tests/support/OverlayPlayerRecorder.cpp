/*
 * Writes each call down as a line of text before answering, so calls that the test makes fail are
 * recorded too. The constructor makes the object the process's overlay player and the destructor
 * leaves none, whatever was installed before, so recorders should not overlap.
 */
#include "support/OverlayPlayerRecorder.h"

#include <cstdio>

OverlayPlayerRecorder::OverlayPlayerRecorder() {
    Platform::SetOverlayPlayer(this);
}

OverlayPlayerRecorder::~OverlayPlayerRecorder() {
    Platform::SetOverlayPlayer(nullptr);
}

bool OverlayPlayerRecorder::Connect() {
    calls.push_back("connect");
    return connects;
}

void OverlayPlayerRecorder::Disconnect() {
    calls.push_back("disconnect");
}

bool OverlayPlayerRecorder::CreateContext(const char* name, uint32_t mode) {
    char text[96];
    // The mode is printed in octal, so 0666 reads as "666". A line longer than 95 characters is
    // cut off.
    std::snprintf(text, sizeof(text), "context %s %o", name, mode);
    calls.push_back(text);
    return true;
}

void OverlayPlayerRecorder::DestroyContext() {
    calls.push_back("destroy");
}

bool OverlayPlayerRecorder::RequestEvents(const char* contextName) {
    calls.push_back(std::string("events ") + contextName);
    return true;
}

void OverlayPlayerRecorder::StopEvents() {
    calls.push_back("stop events");
}

int32_t OverlayPlayerRecorder::AttachOutput(const char* url, const char* type) {
    // The type comes before the url in the text, the other way round from the arguments.
    calls.push_back(std::string("output ") + type + " " + url);
    // Ids count up from 7, so a later "detach 8" names the second output.
    return mNextOutput++;
}

void OverlayPlayerRecorder::DetachOutput(int32_t id) {
    calls.push_back("detach " + std::to_string(id));
}

int32_t OverlayPlayerRecorder::AttachInput(const char* url, const char* type) {
    calls.push_back(std::string("input ") + type + " " + url);
    return inputResult;
}

int32_t OverlayPlayerRecorder::Play() {
    calls.push_back("play");
    return playResult;
}

void OverlayPlayerRecorder::Stop() {
    calls.push_back("stop");
}

void OverlayPlayerRecorder::SetSpeed(int32_t speed) {
    calls.push_back("speed " + std::to_string(speed));
}
