# SPDX-License-Identifier: GPL-3.0-or-later
# Paints the pictures from their SVG sources with rsvg-convert. Each output is
# named in the resources by its resource number (QT_RESOURCE_ALIAS).
# Sets velqua_artwork, the list of painted files; the target velqua_art paints
# them all without building anything else.
#
# The seal (seal.svg, drawn in currentColor) is shared: its drawing between the
# "begin seal" and "end seal" marks is put into every template (*.svg.in) at
# @VELQUA_SEAL@. The stamp template is configured twice, red and white, with
# the web address of VELQUA_WEBSITE_URL printed without scheme or final slash.
# Text is set in LXGW WenKai (Debian fonts-lxgw-wenkai).

set(art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(art_out ${CMAKE_CURRENT_BINARY_DIR}/art)
file(MAKE_DIRECTORY ${art_out})
set(velqua_artwork "")

file(READ ${art_dir}/seal.svg seal_svg)
string(REGEX MATCH "<!-- begin seal -->\n(.*)<!-- end seal -->" seal_match "${seal_svg}")
if(NOT seal_match)
  message(FATAL_ERROR "${art_dir}/seal.svg has no drawing between its begin seal and end seal marks")
endif()
set(VELQUA_SEAL "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art_dir}/seal.svg)

# "https://velqua.example.com/" -> "velqua.example.com", escaped for XML.
string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://" "" stamp_address "${VELQUA_WEBSITE_URL}")
string(REGEX REPLACE "/+$" "" stamp_address "${stamp_address}")
string(REPLACE "&" "&amp;" stamp_address "${stamp_address}")
string(REPLACE "<" "&lt;" stamp_address "${stamp_address}")
string(REPLACE ">" "&gt;" stamp_address "${stamp_address}")
set(VELQUA_STAMP_ADDRESS "${stamp_address}")

# configure_svg(<template> <output name> [VAR value]...): the template with the
# seal and the given variables filled in, written to the build's art folder.
function(configure_svg template output)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name value)
    set(${name} "${value}")
  endwhile()
  configure_file(${art_dir}/${template} ${art_out}/${output} @ONLY)
endfunction()

configure_svg(stamp.svg.in stamp-red.svg VELQUA_STAMP_COLOR "#b8231d")
configure_svg(stamp.svg.in stamp-white.svg VELQUA_STAMP_COLOR "#ffffff")
configure_svg(classic.svg.in classic.svg)
# The scroll without its seal, for pictures made without the maker's stamp.
set(seal_drawing "${VELQUA_SEAL}")
set(VELQUA_SEAL "")
configure_svg(classic.svg.in classic-plain.svg)
set(VELQUA_SEAL "${seal_drawing}")
configure_svg(banner.svg.in banner.svg)
configure_svg(icon.svg.in icon.svg)
configure_svg(icon-small.svg.in icon-small.svg)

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

# paint_packed(<resource alias> <svg source> <output name> <width> <height>):
# the same painting, packed by velqua-pack-picture (raw pixels, deflated), so
# that a render gets it at memory speed without a PNG decoder: a classic job
# spent more on decoding the scroll than on everything else.
function(paint_packed alias source output width height)
  set(png ${art_out}/${output}.png)
  set(packed ${art_out}/${output}.pixels)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --width ${width} --height ${height} --output ${png} ${source}
    DEPENDS ${source}
    COMMENT "Painting ${output}.png"
    VERBATIM)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND velqua-pack-picture ${png} ${packed}
    DEPENDS ${png} velqua-pack-picture
    COMMENT "Packing ${output}.pixels"
    VERBATIM)
  set_source_files_properties(${packed} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  set(velqua_artwork ${velqua_artwork} ${packed} PARENT_SCOPE)
endfunction()

paint(129 ${art_dir}/checker.svg checker.png 48 48)
paint_packed(134 ${art_out}/classic.svg classic 1200 600)
paint_packed(135 ${art_out}/stamp-red.svg stamp-red 256 256)
paint_packed(136 ${art_out}/stamp-white.svg stamp-white 256 256)

# The scroll and the stamps painted once more at every size a picture uses
# them (the picture sizes; the stamps' sides), so that no picture stretches
# them: "art/<number>/<width>x<height>", the scroll without its seal under
# "art/134/plain/". Keep these in step with the size presets.
foreach(size 600x300 1200x600 5000x2500)
  string(REPLACE "x" ";" extent ${size})
  if(NOT size STREQUAL "1200x600")
    paint_packed(art/134/${size} ${art_out}/classic.svg classic-${size} ${extent})
  endif()
  paint_packed(art/134/plain/${size} ${art_out}/classic-plain.svg classic-plain-${size} ${extent})
endforeach()
foreach(side 64 128)
  paint_packed(art/135/${side}x${side} ${art_out}/stamp-red.svg stamp-red-${side} ${side} ${side})
  paint_packed(art/136/${side}x${side} ${art_out}/stamp-white.svg stamp-white-${side} ${side} ${side})
endforeach()
paint(140 ${art_out}/banner.svg banner.png 480 80)
paint(128/256 ${art_out}/icon.svg icon-256.png 256 256)
paint(128/48 ${art_out}/icon.svg icon-48.png 48 48)
paint(128/32 ${art_out}/icon-small.svg icon-32.png 32 32)
paint(128/16 ${art_dir}/icon-16.svg icon-16.png 16 16)

# vector_art(<resource alias> <configured svg name>): the drawing for SVG and
# PDF output, "art/<number>/svg". Filters paint pixels, which a vector file would
# carry as a picture of one resolution: they are left out, and so are the
# layers that only carry a filter's pixels (class="texture"); layers drawn for
# vector files alone (class="vector-only" display="none") are shown instead.
# rsvg-convert then sets the text as outlines, so that drawing the art needs no font.
function(vector_art alias name)
  file(READ ${art_out}/${name}.svg svg)
  string(REGEX REPLACE "<[^<>]*class=\"texture\"[^<>]*/>" "" svg "${svg}")
  string(REGEX REPLACE " filter=\"url\\(#[^)]*\\)\"" "" svg "${svg}")
  string(REPLACE "class=\"vector-only\" display=\"none\"" "class=\"vector-only\"" svg "${svg}")
  file(CONFIGURE OUTPUT ${art_out}/${name}-unfiltered.svg CONTENT "${svg}" @ONLY)
  add_custom_command(
    OUTPUT ${art_out}/${name}-vector.svg
    COMMAND ${RSVG_CONVERT} --format svg --output ${art_out}/${name}-vector.svg
            ${art_out}/${name}-unfiltered.svg
    DEPENDS ${art_out}/${name}-unfiltered.svg
    COMMENT "Outlining ${name}-vector.svg"
    VERBATIM)
  set_source_files_properties(${art_out}/${name}-vector.svg PROPERTIES QT_RESOURCE_ALIAS ${alias})
  set(velqua_artwork ${velqua_artwork} ${art_out}/${name}-vector.svg PARENT_SCOPE)
endfunction()

vector_art(art/134/svg classic)
vector_art(art/134/plain/svg classic-plain)
vector_art(art/135/svg stamp-red)
vector_art(art/136/svg stamp-white)

add_custom_target(velqua_art DEPENDS ${velqua_artwork})
