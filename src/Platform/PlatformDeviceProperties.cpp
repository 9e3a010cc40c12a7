#include "Platform/PlatformDeviceProperties.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>

namespace Platform {

namespace {

constexpr uint32_t kPathCapacity = 512;

char gFolder[kPathCapacity] = "";

bool BuildPath(char* path, const char* name) {
    const char* folder = gFolder[0] != '\0' ? gFolder : ".";
    const int written = snprintf(path, kPathCapacity, "%s/%s", folder, name);
    return written > 0 && static_cast<uint32_t>(written) < kPathCapacity;
}

bool RandomPin(uint32_t* pin) {
    ssize_t got = getrandom(pin, sizeof(*pin), 0);
    if (got == static_cast<ssize_t>(sizeof(*pin))) {
        return true;
    }
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    got = read(fd, pin, sizeof(*pin));
    close(fd);
    return got == static_cast<ssize_t>(sizeof(*pin));
}

bool WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Writes a new file through a temporary file in the same folder, so a
// crash never leaves a half-written one.
bool CreatePropertiesFile(const char* path) {
    uint32_t pin = 0;
    if (!RandomPin(&pin)) {
        return false;
    }
    char text[32];
    const int length = snprintf(text, sizeof(text), "devicepin::%.8x\n", pin);

    char temporary[kPathCapacity];
    if (!BuildPath(temporary, "deviceproperties.XXXXXX")) {
        return false;
    }
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, text, static_cast<size_t>(length)) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temporary, path) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

uint32_t ReadBounded(const char* path, char* output, uint32_t capacity) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    uint32_t limit = capacity - 1;
    if (limit > kDevicePropertiesMaxSize) {
        limit = kDevicePropertiesMaxSize;
    }
    uint32_t total = 0;
    while (total < limit) {
        const ssize_t got = read(fd, output + total, limit - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<uint32_t>(got);
    }
    close(fd);
    output[total] = '\0';
    return total;
}

}  // namespace

bool SetDevicePropertiesFolder(const char* folder) {
    if (folder == nullptr) {
        gFolder[0] = '\0';
        return true;
    }
    const size_t length = strnlen(folder, kPathCapacity);
    if (length >= kPathCapacity) {
        return false;
    }
    std::memcpy(gFolder, folder, length + 1);
    return true;
}

const char* GetDevicePropertiesFolder() {
    return gFolder[0] != '\0' ? gFolder : ".";
}

uint32_t ReadDeviceProperties(char* output, uint32_t capacity) {
    if (output == nullptr || capacity == 0) {
        return 0;
    }
    output[0] = '\0';
    char path[kPathCapacity];
    if (!BuildPath(path, kDevicePropertiesFileName)) {
        return 0;
    }
    if (access(path, F_OK) != 0 && errno == ENOENT && !CreatePropertiesFile(path)) {
        return 0;
    }
    return ReadBounded(path, output, capacity);
}

}  // namespace Platform
