// The test switch that makes OpenGL unavailable.
#include "platform/display/gl_availability.h"

namespace driftglow::display {
namespace {
bool forcedUnavailable = false;
}

bool GlForcedUnavailable() { return forcedUnavailable; }
void ForceGlUnavailable(bool unavailable) { forcedUnavailable = unavailable; }

}  // namespace driftglow::display
