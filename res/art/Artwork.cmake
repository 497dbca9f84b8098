# SPDX-License-Identifier: GPL-3.0-or-later
# Paints the pictures from their SVG sources with rsvg-convert. Each output is
# named in the resources by its resource number (QT_RESOURCE_ALIAS).
# Sets velqua_artwork, the list of painted files.

set(art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(art_out ${CMAKE_CURRENT_BINARY_DIR}/art)
file(MAKE_DIRECTORY ${art_out})
set(velqua_artwork "")

# paint(<resource alias> <svg source> <output name> <width> <height>)
function(paint alias source output width height)
  add_custom_command(
    OUTPUT ${art_out}/${output}
    COMMAND ${RSVG_CONVERT} --width ${width} --height ${height} --output ${art_out}/${output} ${source}
    DEPENDS ${source}
    COMMENT "Painting ${output}"
    VERBATIM)
  set_source_files_properties(${art_out}/${output} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  set(velqua_artwork ${velqua_artwork} ${art_out}/${output} PARENT_SCOPE)
endfunction()

paint(129 ${art_dir}/checker.svg checker.png 48 48)
paint(134 ${art_dir}/classic.svg classic.png 1200 600)
paint(135 ${art_dir}/stamp-red.svg stamp-red.png 256 256)
paint(136 ${art_dir}/stamp-white.svg stamp-white.png 256 256)
paint(140 ${art_dir}/banner.svg banner.png 480 80)
foreach(size 256 48 32 16)
  paint(128/${size} ${art_dir}/icon.svg icon-${size}.png ${size} ${size})
endforeach()
