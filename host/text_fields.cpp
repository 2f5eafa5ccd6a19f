// Cutting copies into fixed-capacity text fields.
#include "host/text_fields.h"

#include <cstring>

namespace driftglow::host {

namespace {

// The limit is tested before the character is read, so text[limit] is never touched.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

}  // namespace

void CopyCut(char* field, std::size_t capacity, const char* text) {
    if (capacity == 0) return;
    // Emptying the field makes AppendCut start at its beginning.
    field[0] = '\0';
    AppendCut(field, capacity, text);
}

void AppendCut(char* field, std::size_t capacity, const char* text) {
    // Needs a capacity of at least 1. With capacity 8 and "abcde" present, room is 2, so "xyz"
    // adds "xy".
    const std::size_t used = BoundedLength(field, capacity - 1);
    const std::size_t room = capacity - 1 - used;
    const std::size_t length = BoundedLength(text, room);
    std::memcpy(field + used, text, length);
    field[used + length] = '\0';
}

}  // namespace driftglow::host
