// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers of the program's resources and commands. Pictures are looked up
// by these numbers; menu actions carry theirs so that code and tests can find
// them.

// Pictures and icon: IDR_MAINFRAME, IDB_CHECKER, IDB_CLASSIC_BACK, IDB_STAMP,
// IDB_STAMP_WHITE and IDB_ABOUT_BANNER, numbered in res/art/artwork.table.
#include "ArtworkTable.h"

// Menu commands.
constexpr int ID_FILE_PREVIEW = 32787;
constexpr int ID_FILE_SAVE = 32788;
constexpr int ID_FILE_EXIT = 32789;
constexpr int ID_STYLE_FIRST = 32790; // 32790 to 32795, one a style position
constexpr int ID_STYLE_LAST = 32795;
constexpr int ID_STYLE_FILL_MISSING = 32809; // after the styles, behind a separator
constexpr int ID_COLOR_FIRST = 32796;        // 32796 to 32799, one a colour style
constexpr int ID_COLOR_LAST = 32799;
constexpr int ID_HELP_WEBSITE = 32800;
constexpr int ID_HELP_MICROBLOG = 32801;
constexpr int ID_HELP_ABOUT = 32802;
constexpr int ID_SIZE_SMALL = 32806;
constexpr int ID_SIZE_MEDIUM = 32807;
constexpr int ID_SIZE_LARGE = 32808;
constexpr int ID_FILE_TRIM = 32810;
constexpr int ID_COLOR_STAMP = 32811;
constexpr int ID_DPI_FIRST = 32812; // 32812 to 32815, one a print resolution
constexpr int ID_DPI_LAST = 32815;
constexpr int ID_FILE_COPY = 32816; // after saving, in the file menu
// The ink pop-up of the colour menu: the style's own, the named inks, any colour.
constexpr int ID_INK_STYLE = 32830;
constexpr int ID_INK_NAMED_FIRST = 32831; // 32831 to 32833, one a named ink
constexpr int ID_INK_NAMED_LAST = 32833;
constexpr int ID_INK_OTHER = 32834;
constexpr int ID_FILE_SIGN_PDF = 32835; // after copying, in the file menu
// The stamp group of the colour menu: with ID_COLOR_STAMP (the maker's), the
// name seal and none, then the two cuts of the name seal.
constexpr int ID_COLOR_NAME_SEAL = 32836;
constexpr int ID_COLOR_NO_STAMP = 32837;
constexpr int ID_SEAL_ZHUWEN = 32838;
constexpr int ID_SEAL_BAIWEN = 32839;
constexpr int ID_FILE_EXPORT_SEAL = 32840; // after signing a PDF, in the file menu
constexpr int ID_FILE_COPY_LINK = 32841;   // after copying the picture, in the file menu
// The compositions, in the order of Composition, in the style menu after the styles.
constexpr int ID_COMPOSITION_FIRST = 32842;
constexpr int ID_COMPOSITION_LAST = 32844;
