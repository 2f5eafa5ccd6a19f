// Compiled into each suite that runs the program's own code (the host, the application, the
// renderer): before the first test it hands the layer the program's resources, as WinMain does.
#include <gtest/gtest.h>

#include "platform/win32/layer_extensions.h"
#include "resources/program_resources.h"

namespace {

class ProgramResources : public ::testing::Environment {
public:
    void SetUp() override { driftglow::win32::RegisterProgramResources(driftglow::win32::executableResources); }
};

// GoogleTest owns the environment; the variable only makes the registration run at start-up.
[[maybe_unused]] ::testing::Environment* const programResources =
    ::testing::AddGlobalTestEnvironment(new ProgramResources);

}  // namespace
