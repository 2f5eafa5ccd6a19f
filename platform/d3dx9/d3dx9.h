// D3DX9 on our Direct3D 9 layer: the one header the program includes for the D3DX helpers.
//
// What it offers: the matrix and vector helpers (d3dx9_math.h), effects in our own text format
// with GLSL programs (d3dx9_effect.h, format in README.md), textures from BMP files in memory or
// on disk (d3dx9_tex.h), and the font (d3dx9_core.h). Results are HRESULTs; nothing throws.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9_errors.h"
#include "platform/d3dx9/d3dx9_core.h"
#include "platform/d3dx9/d3dx9_effect.h"
#include "platform/d3dx9/d3dx9_math.h"
#include "platform/d3dx9/d3dx9_mesh.h"
#include "platform/d3dx9/d3dx9_tex.h"
