# SPDX-License-Identifier: GPL-3.0-or-later
# Paints the pictures from their SVG sources with rsvg-convert, at the numbers
# and sizes of artwork.table. Each output is named in the resources by its
# resource number (QT_RESOURCE_ALIAS).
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

# The numbers and sizes come from artwork.table, which is also written into
# ArtworkTable.h for the code. Each picture's C++ name is set to its number and
# <name>_SIZE to "width;height"; the icon's <name>_SIDES lists its sides and
# art_presets holds "width;height;stamp side" records joined by "|".
set(art_table ${art_dir}/artwork.table)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art_table})
file(STRINGS ${art_table} art_records REGEX "^[^#]")
set(VELQUA_ART_NUMBERS "")
set(VELQUA_ART_SIZES "")
set(VELQUA_ICON_SIDES "")
set(VELQUA_PRESET_PICTURES "")
set(art_presets "")
foreach(record IN LISTS art_records)
  string(STRIP "${record}" record)
  string(REGEX REPLACE "[ \t]+" ";" fields "${record}")
  list(POP_FRONT fields kind)
  list(LENGTH fields count)
  if(kind STREQUAL "picture" AND count EQUAL 4 AND record MATCHES "^picture +[A-Z_]+( +[0-9]+)+$")
    list(GET fields 0 name)
    list(GET fields 1 number)
    list(SUBLIST fields 2 2 size)
    set(${name} ${number})
    set(${name}_SIZE ${size})
    list(JOIN size ", " extent)
    string(APPEND VELQUA_ART_NUMBERS "constexpr int ${name} = ${number};\n")
    string(APPEND VELQUA_ART_SIZES "    case ${number}:\n        return QSize(${extent});\n")
  elseif(kind STREQUAL "icon" AND count GREATER 2 AND record MATCHES "^icon +[A-Z_]+( +[0-9]+)+$")
    list(POP_FRONT fields name number)
    set(${name} ${number})
    set(${name}_SIDES ${fields})
    string(APPEND VELQUA_ART_NUMBERS "constexpr int ${name} = ${number};\n")
    list(JOIN fields ", " VELQUA_ICON_SIDES)
  elseif(kind STREQUAL "preset" AND count EQUAL 3 AND record MATCHES "^preset( +[0-9]+)+$")
    list(JOIN fields ", " row)
    string(APPEND VELQUA_PRESET_PICTURES "    {${row}},\n")
    list(JOIN fields "x" preset)
    list(APPEND art_presets ${preset})
  else()
    message(FATAL_ERROR "${art_table}: cannot read \"${record}\"")
  endif()
endforeach()
foreach(name IDB_CHECKER IDB_CLASSIC_BACK IDB_STAMP IDB_STAMP_WHITE IDB_ABOUT_BANNER IDR_MAINFRAME)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${art_table} has no ${name}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/ArtworkTable.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/ArtworkTable.h @ONLY)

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
    COMMAND ${velqua_tool_launcher} $<TARGET_FILE:velqua-pack-picture> ${png} ${packed}
    DEPENDS ${png} velqua-pack-picture
    COMMENT "Packing ${output}.pixels"
    VERBATIM)
  set_source_files_properties(${packed} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  set(velqua_artwork ${velqua_artwork} ${packed} PARENT_SCOPE)
endfunction()

paint_packed(${IDB_CHECKER} ${art_dir}/checker.svg checker ${IDB_CHECKER_SIZE})
paint_packed(${IDB_CLASSIC_BACK} ${art_out}/classic.svg classic ${IDB_CLASSIC_BACK_SIZE})
paint_packed(${IDB_STAMP} ${art_out}/stamp-red.svg stamp-red ${IDB_STAMP_SIZE})
paint_packed(${IDB_STAMP_WHITE} ${art_out}/stamp-white.svg stamp-white ${IDB_STAMP_WHITE_SIZE})

# The scroll and the stamps painted once more at every size a picture uses
# them (the presets' picture sizes and stamp sides), so that no picture
# stretches them: "art/<number>/<width>x<height>", the scroll without its seal
# under "art/<number>/plain/". The paintings of the resources' own sizes are
# not made twice.
list(JOIN IDB_CLASSIC_BACK_SIZE "x" classic_size)
list(GET IDB_STAMP_SIZE 0 stamp_side)
list(GET IDB_STAMP_WHITE_SIZE 0 white_stamp_side)
foreach(preset IN LISTS art_presets)
  string(REPLACE "x" ";" fields "${preset}")
  list(SUBLIST fields 0 2 extent)
  list(JOIN extent "x" size)
  list(GET fields 2 side)
  if(NOT size STREQUAL classic_size)
    paint_packed(art/${IDB_CLASSIC_BACK}/${size} ${art_out}/classic.svg classic-${size} ${extent})
  endif()
  paint_packed(art/${IDB_CLASSIC_BACK}/plain/${size} ${art_out}/classic-plain.svg
    classic-plain-${size} ${extent})
  if(NOT side EQUAL stamp_side)
    paint_packed(art/${IDB_STAMP}/${side}x${side} ${art_out}/stamp-red.svg stamp-red-${side}
      ${side} ${side})
  endif()
  if(NOT side EQUAL white_stamp_side)
    paint_packed(art/${IDB_STAMP_WHITE}/${side}x${side} ${art_out}/stamp-white.svg
      stamp-white-${side} ${side} ${side})
  endif()
endforeach()
paint(${IDB_ABOUT_BANNER} ${art_out}/banner.svg banner.png ${IDB_ABOUT_BANNER_SIZE})
# The icon's sides of 16 and 32 pixels have drawings of their own, simplified
# for so few pixels.
foreach(side IN LISTS IDR_MAINFRAME_SIDES)
  if(side LESS_EQUAL 16)
    set(source ${art_dir}/icon-16.svg)
  elseif(side LESS_EQUAL 32)
    set(source ${art_out}/icon-small.svg)
  else()
    set(source ${art_out}/icon.svg)
  endif()
  paint(${IDR_MAINFRAME}/${side} ${source} icon-${side}.png ${side} ${side})
endforeach()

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

vector_art(art/${IDB_CLASSIC_BACK}/svg classic)
vector_art(art/${IDB_CLASSIC_BACK}/plain/svg classic-plain)
vector_art(art/${IDB_STAMP}/svg stamp-red)
vector_art(art/${IDB_STAMP_WHITE}/svg stamp-white)

add_custom_target(velqua_art DEPENDS ${velqua_artwork})
