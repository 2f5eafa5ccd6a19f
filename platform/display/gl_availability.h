// The test switch that makes OpenGL unavailable, shared by context creation and the test controls.
#pragma once

namespace driftglow::display {

bool GlForcedUnavailable();
void ForceGlUnavailable(bool unavailable);

}  // namespace driftglow::display
