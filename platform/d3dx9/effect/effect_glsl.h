// Turns a program of an effect file into the GLSL text handed to the compiler.
#pragma once

#include "platform/d3dx9/d3dx9_effect.h"
#include "effect/effect_description.h"

#include <string>

namespace driftglow::d3dx9 {

// The program's "#version" line first, then a "#define" per macro (the list ends with a null
// name; `defines` may be null), then a "#line" so that the compiler's messages give the line
// numbers of the effect file, then the rest of the program.
std::string PrepareProgramSource(const EffectProgramDesc& program, const D3DXMACRO* defines);

}  // namespace driftglow::d3dx9
