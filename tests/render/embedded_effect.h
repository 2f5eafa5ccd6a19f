// The program's own effects for the render tests: the text of an effect resource of the test
// executable, which embeds the program's resources.
#pragma once

#include "render/resource_data.h"

#include <gtest/gtest.h>

#include <string_view>

namespace driftglow::render_testing {

// The text of "RESF" resource `id`; empty, with a test failure, when there is none.
inline std::string_view EffectText(WORD id) {
    const driftglow::render::ResourceData data = driftglow::render::findResourceData("RESF", id);
    EXPECT_NE(data.bytes, nullptr) << "RESF " << id;
    return {reinterpret_cast<const char*>(data.bytes), data.bytes != nullptr ? data.size : 0};
}

}  // namespace driftglow::render_testing
