# The data files compiled into the executable, one driftglow_embed line each:
#   driftglow_embed(TYPE ID FILE [DEPENDS target])
# e.g. driftglow_embed(RESJ StrandSpriteTexture ${PROJECT_BINARY_DIR}/generated/assets/strand.bmp DEPENDS make_bitmaps)
# The ids are named in the IDS block of driftglow.rc.txt.

# Textures and the mesh pack, made by tools/bitmaps and tools/meshpack.
set(assets ${PROJECT_BINARY_DIR}/generated/assets)
driftglow_embed(RESJ StrandSpriteTexture ${assets}/strand.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ BellTexture ${assets}/bell.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ ArmTexture ${assets}/arm.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ RimTexture ${assets}/rim.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ SnowTexture0 ${assets}/snow0.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ SnowTexture1 ${assets}/snow1.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESJ SnowTexture2 ${assets}/snow2.bmp DEPENDS driftglow_bitmaps_generated)
driftglow_embed(RESM MeshPackTable ${assets}/mesh_pack_table.bin DEPENDS driftglow_mesh_pack)
driftglow_embed(RESM MeshPack ${assets}/mesh_pack.bin DEPENDS driftglow_mesh_pack)

# Icons (RT_GROUP_ICON), made by tools/icons: the saver's and the settings pages'.
set(icons ${PROJECT_BINARY_DIR}/generated/icons)
driftglow_embed(14 SaverIcon ${icons}/saver.ico DEPENDS driftglow_icons_generated)
driftglow_embed(14 SettingsPageIcon ${icons}/settings_page.ico DEPENDS driftglow_icons_generated)
driftglow_embed(14 SeaPageIcon ${icons}/sea_page.ico DEPENDS driftglow_icons_generated)
driftglow_embed(14 HelpPageIcon ${icons}/help_page.ico DEPENDS driftglow_icons_generated)

# The effects, in our effect format.
set(shaders ${PROJECT_SOURCE_DIR}/shaders)
driftglow_embed(RESF CompositeEffect ${shaders}/composite.fx)
driftglow_embed(RESF SnowEffect ${shaders}/snow.fx)
driftglow_embed(RESF BodyEffect ${shaders}/body.fx)
driftglow_embed(RESF StrandEffect ${shaders}/strand.fx)
driftglow_embed(RESF BlendEffect ${shaders}/blend.fx)
driftglow_embed(RESF GlowEffect ${shaders}/glow.fx)
driftglow_embed(RESF AddEffect ${shaders}/add.fx)
