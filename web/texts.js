// SPDX-License-Identifier: GPL-3.0-or-later
// The page speaks as the window does: Chinese, or English where the browser
// prefers English to Chinese, with the window's own texts. Its controls have
// no Alt keys, so the window's mnemonics ("(&N)", "&Name") are dropped.

// The window's texts and their English, as res/translations/velqua_en.ts has them.
export const kWindowEnglish = new Map([
  ["岚澈艺术签名设计(VelquaSignatureDesign)", "Velqua Signature Design"],
  ["岚澈工作室 出品", "Made by Velqua Studio"],
  ["输入姓名(&N)：", "&Name:"],
  ["写成签名的姓名；输入稍停后预览和样式列表随之更新",
    "The name to make a signature of; the preview and the styles follow a moment after typing stops"],
  ["%1 × %2 像素，%3 dpi 打印为 %4", "%1 × %2 pixels; at %3 dpi it prints %4"],
  ["%1 × %2 厘米", "%1 × %2 cm"],
  ["签名预览", "Signature preview"],
  ["按所选样式、颜色风格和尺寸绘制的签名图片",
    "The signature picture in the chosen style, color style and size"],
  ["图片尺寸：%1 X %2", "Picture size: %1 × %2"],
  ["缺字：", "Missing: "],
  ["没有样式能完整显示", "No style draws the whole name"],
  ["可完整显示：", "Drawn whole by: "],
  ["已用%1补全：%2", "Filled from %1: %2"],
  ["名字太长，已截去…", "Name too long: its end is cut off…"],
  ["墨色难以看清：与底色的对比度仅 %1:1", "Ink hard to read: its contrast with the ground is only %1:1"],
  ["墨色与红色印章相近，印章难以分辨", "Ink close to the seal's red: the seal does not stand out"],
  ["保存图片(&S)", "&Save Picture"],
  ["复制图片(&C)", "&Copy Picture"],
  ["姓名印章(&N)", "&Name Seal"],
  ["其他颜色(&O)…", "&Other Color…"],
  ["已复制图片", "Picture copied"],
  ["图片没有复制。\n原因：%1", "The picture was not copied.\nReason: %1"],
  ["每种样式写出的姓名；选中的样式用于签名图片",
    "The name written in each style; the selected style makes the picture"],
  ["缺%n字", "%n missing"],
  ["补%n字", "%n filled"],
  ["已补全：", "Filled: "],
  ["、", ", "],
  ["%1等%2字", "%1… (%2 in all)"],
  ["能写出整个姓名", "Draws the whole name"],
  ["PNG图片(*.png)", "PNG picture (*.png)"],
  ["JPG图片(*.jpg)", "JPG picture (*.jpg)"],
  ["GIF图片(*.gif)", "GIF picture (*.gif)"],
  ["BMP位图(*.bmp)", "BMP bitmap (*.bmp)"],
  ["SVG矢量图(*.svg)", "SVG vector drawing (*.svg)"],
  ["PDF文档(*.pdf)", "PDF document (*.pdf)"],
]);

// What only the page says.
export const kPageEnglish = new Map([
  ["其他格式", "Other formats"],
  ["签名预览：%1，%2，%3", "Signature preview: %1, %2, %3"],
  ["签名服务正忙，显示的是上一次的图片；%1秒后重试。",
    "The signature service is busy: the last picture stays, and the page tries again in %1 s."],
  ["无法连接签名服务，显示的是上一次的图片；稍后自动重试。",
    "The signature service cannot be reached: the last picture stays, and the page tries again shortly."],
  ["名字太长：最多%1个字。", "The name is too long: at most %1 characters."],
  ["签名服务没有绘制这个设计：%1", "The signature service did not draw this design: %1"],
  ["这个浏览器不让网页复制图片", "this browser does not let pages copy pictures"],
]);

// The first of the browser's languages that is Chinese or English decides;
// any other language, or none, gets Chinese.
function chosenLanguage(preferred) {
  for (const tag of preferred) {
    const primary = String(tag).toLowerCase().split("-")[0];
    if (primary === "zh" || primary === "en") return primary;
  }
  return "zh";
}

export const language = chosenLanguage(navigator.languages?.length ? navigator.languages
                                                                    : [navigator.language]);

function withoutMnemonic(text) {
  return text.replace(/\(&[^)]\)/u, "").replace(/&(.)/u, "$1");
}

// The text in the page's language, with %1, %2… (and %n) filled in.
export function tr(source, ...args) {
  const english = kWindowEnglish.get(source) ?? kPageEnglish.get(source);
  const text = withoutMnemonic(language === "en" && english !== undefined ? english : source);
  return text.replace(/%([1-9n])/gu, (whole, n) => {
    const value = n === "n" ? args[0] : args[Number(n) - 1];
    return value === undefined ? whole : String(value);
  });
}

// Writes the texts the page's markup names (data-text, data-title) in its language.
export function translatePage(root) {
  root.documentElement.lang = language === "en" ? "en" : "zh-CN";
  for (const element of root.querySelectorAll("[data-text]")) {
    element.textContent = tr(element.dataset.text);
  }
  for (const element of root.querySelectorAll("[data-title]")) {
    element.title = tr(element.dataset.title);
  }
  root.title = tr("岚澈艺术签名设计(VelquaSignatureDesign)");
}
