# The data files compiled into the executable, one driftglow_embed line each:
#   driftglow_embed(TYPE ID FILE [DEPENDS target])
# e.g. driftglow_embed(RESJ 111 ${PROJECT_BINARY_DIR}/generated/bitmaps/strand.bmp DEPENDS make_bitmaps)
