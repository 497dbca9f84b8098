// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers of the program's resources, controls and commands. Pictures are
// looked up by these numbers; controls and menu actions carry them so that
// code and tests can find them.

// Pictures and icon: IDR_MAINFRAME, IDB_CHECKER, IDB_CLASSIC_BACK, IDB_STAMP,
// IDB_STAMP_WHITE and IDB_ABOUT_BANNER, numbered in res/art/artwork.table.
#include "ArtworkTable.h"

constexpr int IDR_MAIN_MENU = 139;

// Windows.
constexpr int IDD_MAIN_DIALOG = 102;
constexpr int IDD_ABOUT_DIALOG = 103;

// Controls of the main window.
constexpr int IDC_EDIT_NAME = 1000;
constexpr int IDC_COMBO_COLOR = 1004;
constexpr int IDC_BUTTON_PREVIEW = 1005;
constexpr int IDC_BUTTON_SAVE = 1006;
constexpr int IDC_STATIC_NAME = 1008;
constexpr int IDC_STATIC_COLOR = 1011;
constexpr int IDC_LINK = 1012;
constexpr int IDC_LIST_STYLE = 1013;

// Controls of the About window.
constexpr int IDC_ABOUT_OK = 1;
constexpr int IDC_ABOUT_NOTE = 1000;
constexpr int IDC_ABOUT_PRODUCT = 1008;
constexpr int IDC_ABOUT_RIGHTS = 1009;
constexpr int IDC_ABOUT_VERSION = 1010;
constexpr int IDC_ABOUT_LINK = 1012;

// Status bar.
constexpr int ID_STATUS_BAR = 59393;
constexpr int ID_PANE_SIZE = 101;
constexpr int ID_PANE_LINK = 102;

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
