// SPDX-License-Identifier: GPL-3.0-or-later
#include "Surnames.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The surnames of more than one character in use today, after the Hundred
// Family Surnames and the census, with the Manchu clan names people still
// sign with; each in its simplified and, where it differs, traditional form.
// Kept sorted by code unit, so that a lookup is a binary search.
constexpr auto kCompound = std::to_array<std::u16string_view>(
    {u"万俟",     u"上官",     u"东方", u"东郭", u"东里", u"东门",     u"中行",     u"乐正",
     u"乞伏",     u"亓官",     u"令狐", u"仲孙", u"仲孫", u"公乘",     u"公仪",     u"公儀",
     u"公冶",     u"公孙",     u"公孫", u"公戶", u"公户", u"公羊",     u"公良",     u"公西",
     u"公輸",     u"公输",     u"公門", u"公门", u"北宫", u"北宮",     u"单于",     u"南宫",
     u"南宮",     u"南郭",     u"南門", u"南门", u"即墨", u"叱干",     u"叶赫那拉", u"司城",
     u"司寇",     u"司徒",     u"司空", u"司馬", u"司马", u"呼延",     u"呼衍",     u"哥舒",
     u"單于",     u"壤駟",     u"壤驷", u"夏侯", u"太叔", u"夹谷",     u"夾谷",     u"子书",
     u"子書",     u"子車",     u"子车", u"宇文", u"完顏", u"完颜",     u"宗政",     u"宰父",
     u"尉迟",     u"尉遲",     u"尔朱", u"左丘", u"巫馬", u"巫马",     u"归海",     u"微生",
     u"愛新覺羅", u"慕容",     u"拓跋", u"東方", u"東郭", u"東里",     u"東門",     u"梁丘",
     u"樂正",     u"欧侯",     u"欧阳", u"歐侯", u"歐陽", u"歸海",     u"段干",     u"段幹",
     u"淳于",     u"漆雕",     u"澹台", u"濮阳", u"濮陽", u"爱新觉罗", u"爾朱",     u"独孤",
     u"獨孤",     u"申屠",     u"百里", u"皇甫", u"相里", u"禿髮",     u"秃发",     u"穀梁",
     u"端木",     u"第五",     u"納蘭", u"綦毋", u"纳兰", u"羊舌",     u"耶律",     u"聞人",
     u"萬俟",     u"葉赫那拉", u"西門", u"西门", u"諸葛", u"诸葛",     u"谷梁",     u"賀蘭",
     u"贺兰",     u"赫连",     u"赫連", u"軒轅", u"轩辕", u"达奚",     u"達奚",     u"鍾離",
     u"鐘離",     u"钟离",     u"長孫", u"长孙", u"閭丘", u"闻人",     u"闾丘",     u"顓孫",
     u"颛孙",     u"鮮于",     u"鲜于"});
// Lookups compare by code unit just as this check does, so an entry added out of order stops the
// build instead of being silently missed by the binary search.
static_assert(std::is_sorted(kCompound.begin(), kCompound.end()));

// Counted in code units, the length of 叶赫那拉. CompoundLength tries nothing longer, so a longer
// table entry needs this raised too; the sort check would not notice.
constexpr qsizetype kLongestCompound = 4;

// The text must not be empty, as its first unit is read unchecked. A lone surrogate comes back as
// it is.
char32_t FirstCharacter(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

} // namespace

bool Surnames::IsHan(char32_t character)
{
    return QChar::script(character) == QChar::Script_Han;
}

qsizetype Surnames::CompoundLength(QStringView name)
{
    // Longest first, so a long surname wins over a shorter one that begins it. For 欧阳修 three units
    // are not in the table, then 欧阳 matches and 2 is returned. Names under two units skip the
    // loop.
    for (qsizetype length = std::min(name.size(), kLongestCompound); length >= 2; --length) {
        const std::u16string_view start(reinterpret_cast<const char16_t*>(name.utf16()),
                                        size_t(length));
        if (std::binary_search(kCompound.begin(), kCompound.end(), start))
            return length;
    }
    return 0;
}

qsizetype Surnames::SurnameLength(QStringView name)
{
    if (name.isEmpty())
        return 0;
    // Compounds go first because they start with a Han character themselves: 司马光 must give 2, not
    // the 1 found below.
    if (const qsizetype compound = CompoundLength(name))
        return compound;
    const char32_t first = FirstCharacter(name);
    if (!IsHan(first))
        return 0;
    // The result counts code units, so one character above U+FFFF, such as U+20000, also gives 2.
    return QChar::requiresSurrogates(first) ? 2 : 1;
}
