// Reading the process's usage from /proc and the GL context's objects by asking GL about each
// name: the count is GL's own, whatever the layer believes it holds.
#include "bench/soak/process_usage.h"

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <cstdio>

#include "platform/d3d9/testing.h"
#include "platform/win32/testing.h"

namespace {

// Names above this are not looked at; the saver's device uses a few hundred.
constexpr GLuint kHighestName = 1u << 16;

// Free memory the allocator still holds (in the arenas of every thread that drew) goes back to
// the system first, so that the reading is of memory in use: kept free blocks come and go with
// the order of frees and would hide or fake a leak.
long ResidentKilobytes() {
    malloc_trim(0);
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long OpenDescriptors() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    long count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(folder);
    return count - 1;  // the folder's own descriptor
}

long GlObjects() {
    using Query = GLboolean (*)(GLuint);
    const Query queries[] = {
        [](GLuint n) { return glIsTexture(n); },     [](GLuint n) { return glIsBuffer(n); },
        [](GLuint n) { return glIsFramebuffer(n); }, [](GLuint n) { return glIsRenderbuffer(n); },
        [](GLuint n) { return glIsSampler(n); },     [](GLuint n) { return glIsVertexArray(n); },
        [](GLuint n) { return glIsProgram(n); },     [](GLuint n) { return glIsShader(n); },
    };
    long count = 0;
    for (const Query query : queries) {
        for (GLuint name = 1; name <= kHighestName; ++name) count += query(name) ? 1 : 0;
    }
    return count;
}

}  // namespace

ProcessUsage ReadProcessUsage() {
    ProcessUsage usage;
    usage.residentKilobytes = ResidentKilobytes();
    usage.openDescriptors = OpenDescriptors();
    usage.layerObjects = driftglow::d3d9::testing::LiveObjectCount();
    usage.layerHandles = driftglow::win32::testing::LiveHandleCount();
    usage.glObjects = GlObjects();
    return usage;
}
