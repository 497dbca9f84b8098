// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GLib's headers name struct members "signals", which Qt defines as a keyword:
// include this before any Qt header.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <librsvg/rsvg.h>

#include <QString>

namespace imaging {

// The functions of cairo, librsvg and GLib that vector documents call.
#define VELQUA_VECTOR_FUNCTIONS(F)                                                                 \
    F(cairo_create)                                                                                \
    F(cairo_curve_to)                                                                              \
    F(cairo_destroy)                                                                               \
    F(cairo_fill)                                                                                  \
    F(cairo_line_to)                                                                               \
    F(cairo_move_to)                                                                               \
    F(cairo_pdf_surface_create_for_stream)                                                         \
    F(cairo_pdf_surface_set_metadata)                                                              \
    F(cairo_rectangle)                                                                             \
    F(cairo_scale)                                                                                 \
    F(cairo_set_fill_rule)                                                                         \
    F(cairo_set_source_rgba)                                                                       \
    F(cairo_status_to_string)                                                                      \
    F(cairo_surface_destroy)                                                                       \
    F(cairo_surface_finish)                                                                        \
    F(cairo_surface_status)                                                                        \
    F(cairo_svg_surface_create_for_stream)                                                         \
    F(cairo_svg_surface_set_document_unit)                                                         \
    F(cairo_translate)                                                                             \
    F(g_error_free)                                                                                \
    F(g_object_unref)                                                                              \
    F(rsvg_handle_new_from_data)                                                                   \
    F(rsvg_handle_render_document)

//! cairo and librsvg, loaded when the first vector document is made. Linked
//! to the program, they and the two dozen libraries they bring would cost
//! every start 15 ms of dynamic linking, for the few saves that are SVG or PDF.
struct CairoLibrary {
    //! The library, loaded on the first call and kept; null when it cannot be
    //! loaded, with the reason in *error.
    static const CairoLibrary* Get(QString* error);

#define VELQUA_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
    VELQUA_VECTOR_FUNCTIONS(VELQUA_DECLARE_FUNCTION)
#undef VELQUA_DECLARE_FUNCTION
};

} // namespace imaging
