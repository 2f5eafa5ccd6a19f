// Releases a counted device object the renderer holds and clears the pointer to it.
#pragma once

namespace driftglow::render {

template <typename T>
void releaseAndClear(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace driftglow::render
