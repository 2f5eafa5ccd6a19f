// Where the strand and snow effects' vertex stages put each sprite: the same spline, camera,
// point size, fade and snow phase, evaluated on the CPU, as sprites ready for rasterising.
// Sprites whose centre lies outside the view volume are dropped, as the GPU clips them.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/jellyfish_body.h"
#include "render/software/sprite_raster.h"
#include "scene/marine_snow.h"

#include <span>
#include <vector>

namespace driftglow::render {

// Appends the sprites of every strand of the body, in the order the strand draw issues them.
void projectStrands(const JellyfishBody& body, unsigned width, unsigned height, std::vector<StrandSprite>& sprites);

// The snow effect's inputs for one frame.
struct SnowView {
    D3DXMATRIX viewProjection;
    D3DXVECTOR4 viewPosition;
    float time = 0;
    float scale = 1;
};

// Appends one sprite per particle that the GPU would draw.
void projectSnow(std::span<const scene::SnowVertex> particles, const SnowView& view, unsigned width, unsigned height,
                 std::vector<SnowSprite>& sprites);

}  // namespace driftglow::render
