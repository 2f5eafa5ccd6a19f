# Each row plants one include in a source of an otherwise empty tree that holds only the header it
# names, runs the layer-boundary check with the build's rules, and expects its verdict: "accepted",
# or the words of the refusal.
#   -DRULES_FILE=<the build's rules>  -DCHECK=<check_layer_boundaries.cmake>  -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.25)

# source | include as written | where the header is | verdict
set(cases
  # The Win32 subsystems: each reads its own folder and what the ones below it lend.
  "platform/win32/user/menu.cpp|dialog_view.h|platform/win32/dialogs/dialog_view.h|reaches platform/win32/dialogs/dialog_view.h"
  "platform/win32/user/menu.cpp|platform/win32/dialogs/dialog_view.h|platform/win32/dialogs/dialog_view.h|reaches platform/win32/dialogs/dialog_view.h"
  "platform/win32/user/menu.cpp|kernel/layer_state.h|platform/win32/internal/kernel/layer_state.h|accepted"
  "platform/win32/gdi/gdi.cpp|window_operations.h|platform/win32/user/window_operations.h|reaches platform/win32/user/window_operations.h"
  "platform/win32/gdi/gdi.cpp|user/window_table.h|platform/win32/internal/user/window_table.h|accepted"
  "platform/win32/kernel/clocks.cpp|resources/icon_images.h|platform/win32/internal/resources/icon_images.h|reaches platform/win32/internal/resources/icon_images.h"
  "platform/win32/dialogs/dialog_box.cpp|popup_menus.h|platform/win32/internal/user/popup_menus.h|accepted"
  # The layer reads nothing of the program above it.
  "platform/win32/kernel/clocks.cpp|app/settings_table.h|app/settings_table.h|above the layer"
  "platform/win32/resources/resources.cpp|resources/program_resources.h|resources/program_resources.h|above the layer"
  # Direct3D 9 and D3DX9 keep their internals.
  "render/frame_render.cpp|platform/d3d9/device/device.h|platform/d3d9/device/device.h|reaches platform/d3d9/device/device.h"
  "render/frame_render.cpp|platform/d3d9/d3d9.h|platform/d3d9/d3d9.h|accepted"
  "render/frame_render.cpp|platform/d3dx9/effect/effect_values.h|platform/d3dx9/effect/effect_values.h|reaches platform/d3dx9/effect/effect_values.h"
  "platform/d3dx9/effect/effect.cpp|device/device.h|platform/d3d9/device/device.h|reaches platform/d3d9/device/device.h"
  "platform/d3d9/present/present.cpp|objects/surface.h|platform/d3d9/objects/surface.h|accepted"
  # Tests read the internals their suite names, and no others.
  "tests/app/window_test.cpp|platform/win32/internal/user/window_table.h|platform/win32/internal/user/window_table.h|reaches platform/win32/internal/user/window_table.h"
  "tests/app/window_test.cpp|platform/win32/user/window_operations.h|platform/win32/user/window_operations.h|reaches platform/win32/user/window_operations.h"
  "tests/platform_win32/window_test.cpp|window_operations.h|platform/win32/user/window_operations.h|accepted"
  # The program's folders point down: app on host, render and scene; render on scene.
  "render/strand.cpp|app/settings_table.h|app/settings_table.h|render is below app/"
  "render/software/fast_frame.cpp|host/saver_host.h|host/saver_host.h|render is below host/"
  "render/software/fast_frame.cpp|../../app/settings_table.h|app/settings_table.h|render is below app/"
  "render/software/fast_frame.cpp|render/device_resources.h|render/device_resources.h|render/software is below render/device_resources.h"
  "render/strand.cpp|scene/vector3.h|scene/vector3.h|accepted"
  "scene/swimmer.cpp|render/jellyfish.h|render/jellyfish.h|scene is below render/"
  "host/frame_loop.cpp|app/jellyfish_app.h|app/jellyfish_app.h|host is below app/"
  "host/frame_loop.cpp|render/frame_render.h|render/frame_render.h|host is below render/"
  "app/scene_setup.cpp|render/jellyfish.h|render/jellyfish.h|accepted"
  "app/scene_setup.cpp|host/saver_host.h|host/saver_host.h|accepted")

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 source)
  list(GET fields 1 include)
  list(GET fields 2 header)
  list(GET fields 3 verdict)
  math(EXPR index "${index} + 1")
  set(root "${WORK}/${index}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${header}" "")
  file(WRITE "${root}/${source}" "#include \"${include}\"\n")
  file(WRITE "${root}/sources.txt" "${root}/${source}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${root}/sources.txt -DROOT=${root} -DRULES_FILE=${RULES_FILE}
            -DSTAMP=${root}/stamp -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The refusal wraps its opening words, never the lines that name what it refused.
  if(verdict STREQUAL "accepted")
    if(NOT result EQUAL 0)
      list(APPEND failures "${source} including \"${include}\" was refused:\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${source} including \"${include}\" was accepted; expected: ${verdict}")
  else()
    string(FIND "${output}" "${source}: #include \"${include}\" (" named)
    string(FIND "${output}" "${verdict})" said)
    if(named EQUAL -1 OR said EQUAL -1)
      list(APPEND failures "${source} including \"${include}\": expected \"${verdict}\", got:\n${output}")
    endif()
  endif()
endforeach()
if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n" listed)
  message(FATAL_ERROR "${count} planted includes got the wrong verdict:\n${listed}")
endif()
