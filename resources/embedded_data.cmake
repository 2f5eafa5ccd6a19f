# The data files compiled into the executable, one driftglow_embed line each:
#   driftglow_embed(TYPE ID FILE [DEPENDS target])
# e.g. driftglow_embed(RESJ 111 ${PROJECT_BINARY_DIR}/generated/bitmaps/strand.bmp DEPENDS make_bitmaps)

# Textures and the mesh pack, made by tools/bitmaps and tools/meshpack.
set(assets ${PROJECT_BINARY_DIR}/generated/assets)
driftglow_embed(RESJ 111 ${assets}/strand.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 113 ${assets}/bell.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 115 ${assets}/arm.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 116 ${assets}/rim.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 117 ${assets}/snow0.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 118 ${assets}/snow1.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ 119 ${assets}/snow2.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESM 105 ${assets}/mesh_pack_table.bin DEPENDS driftglow_mesh_pack)
driftglow_embed(RESM 106 ${assets}/mesh_pack.bin DEPENDS driftglow_mesh_pack)

# Icons (RT_GROUP_ICON), made by tools/icons: 133 the saver, 140-142 the settings pages.
set(icons ${PROJECT_BINARY_DIR}/generated/icons)
foreach(id 133 140 141 142)
  driftglow_embed(14 ${id} ${icons}/icon${id}.ico DEPENDS driftglow_icons_generated)
endforeach()

# The effects, in our effect format.
set(shaders ${PROJECT_SOURCE_DIR}/shaders)
driftglow_embed(RESF 120 ${shaders}/composite.fx)
driftglow_embed(RESF 121 ${shaders}/snow.fx)
driftglow_embed(RESF 122 ${shaders}/body.fx)
driftglow_embed(RESF 123 ${shaders}/strand.fx)
driftglow_embed(RESF 124 ${shaders}/blend.fx)
driftglow_embed(RESF 125 ${shaders}/glow.fx)
driftglow_embed(RESF 126 ${shaders}/add.fx)
