// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

//! What is pressed beside the signature.
enum class Stamp {
    Maker, //!< the maker's stamp (on the classic scroll, its seal)
    Name,  //!< a seal cut from the name (NameSeal)
    None,
};

//! How a name seal is cut.
enum class SealCut {
    Zhuwen, //!< 朱文: red strokes and border on the paper
    Baiwen, //!< 白文: the strokes cut out of a red square
};
