// Fixed-capacity text fields: longer texts are cut, and the field always ends in a terminator.
#pragma once

#include <cstddef>

namespace driftglow::host {

// Copies `text` into `field`, cut to capacity - 1 characters.
void CopyCut(char* field, std::size_t capacity, const char* text);

// Appends `text` to the text already in `field`, cut likewise.
void AppendCut(char* field, std::size_t capacity, const char* text);

}  // namespace driftglow::host
