# SPDX-License-Identifier: GPL-3.0-or-later
# Where the scroll's free paper and the maker's seal lie, read from the drawing
# the scroll is painted from (classic.svg.in: the rect "sheet" and the group
# "maker-seal", which places seal.svg's square), so that the text keeps to the
# paper the painting really has. Writes ClassicScroll.h for the renderer.

set(classic_svg ${CMAKE_CURRENT_SOURCE_DIR}/art/classic.svg.in)
set(seal_square_svg ${CMAKE_CURRENT_SOURCE_DIR}/art/seal.svg)
file(READ ${classic_svg} classic_source)
file(READ ${seal_square_svg} seal_square_source)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${classic_svg} ${seal_square_svg})

set(number "([0-9.]+)")
string(REGEX MATCH "<svg[^>]* width=\"${number}\" height=\"${number}\"" found "${classic_source}")
set(VELQUA_SCROLL_WIDTH "${CMAKE_MATCH_1}")
set(VELQUA_SCROLL_HEIGHT "${CMAKE_MATCH_2}")
string(REGEX MATCH "<rect id=\"sheet\" x=\"${number}\" y=\"${number}\" width=\"${number}\" height=\"${number}\""
       found_sheet "${classic_source}")
set(VELQUA_SHEET "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
string(REGEX MATCH "<g id=\"maker-seal\" transform=\"translate\\(${number} ${number}\\) scale\\(${number}\\)\""
       found_seal "${classic_source}")
set(seal_x "${CMAKE_MATCH_1}")
set(seal_y "${CMAKE_MATCH_2}")
set(seal_scale "${CMAKE_MATCH_3}")
string(REGEX MATCH "<svg[^>]* width=\"${number}\" height=\"${number}\"" found_square "${seal_square_source}")
set(VELQUA_SEAL_RECT
    "${seal_x}, ${seal_y}, ${CMAKE_MATCH_1} * ${seal_scale}, ${CMAKE_MATCH_2} * ${seal_scale}")
if(NOT found OR NOT found_sheet OR NOT found_seal OR NOT found_square)
  message(FATAL_ERROR "${classic_svg} no longer says where its paper (rect id=\"sheet\" x y width "
                      "height) and its seal (g id=\"maker-seal\" translate scale) lie, or "
                      "seal.svg its size")
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/ClassicScroll.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/ClassicScroll.h @ONLY)
