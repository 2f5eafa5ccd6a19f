// What a long run could leak, read from the process and its GL context: resident memory, open
// file descriptors, live objects and handles of the layer, and live GL objects.
#pragma once

#include <cstddef>

struct ProcessUsage {
    long residentKilobytes = 0;
    long openDescriptors = 0;
    long layerObjects = 0;         // Direct3D and D3DX objects alive
    std::size_t layerHandles = 0;  // kernel handles, registry keys, windows
    long glObjects = 0;  // textures, buffers, framebuffers, renderbuffers, samplers, vertex arrays, programs, shaders
};

// Reads everything; the GL objects of the current context.
ProcessUsage ReadProcessUsage();
