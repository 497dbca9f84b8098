// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's page: the window's controls, preview and style cards over
// the render service. Every change shows the design anew; typing waits for a
// pause, and a newer design always cancels what an older one still awaits.

import { StyleCards, characterList } from "./cards.js";
import { addressOf, nameToDraw, pictureAddress, readAddress } from "./design.js";
import { ServiceError, persist, picture, styles } from "./service.js";
import { tr, translatePage } from "./texts.js";

// The pause in typing after which the design is shown.
const kTypingPauseMs = 400;
// The coverage message names this many characters, as the window's status bar does.
const kListedCharacters = 2;
const kSeparator = " · ";
// The formats offered in the menu rather than as buttons.
const kMenuFormats = ["gif", "bmp"];
// Cards are drawn small, on a clear ground, without a stamp and cut to the
// ink, so that the name fills them; the preview at most at the medium size,
// which a screen shows whole.
const kCard = { color: 3, size: 0, stamp: false, trim: true };
const kLargestPreviewSize = 1;

const $ = (id) => document.getElementById(id);
const controls = {
  name: $("name"), color: $("color"), size: $("size"), dpi: $("dpi"),
  trim: $("trim"), stamp: $("stamp"), fill: $("fill"),
};

let catalogue;
let cards;
let showing;
let typing;

function option(value, text) {
  const element = document.createElement("option");
  element.value = String(value);
  element.textContent = text;
  return element;
}

function buildControls() {
  controls.name.placeholder = catalogue.defaults.text;
  controls.color.replaceChildren(...catalogue.colors.map((color) => option(color.index, tr(color.name))));
  controls.size.replaceChildren(...catalogue.sizes.map(
    (size) => option(size.index, `${tr(size.label)} ${size.width} × ${size.height}`)));
  controls.dpi.replaceChildren(...catalogue.dpi.choices.map((dpi) => option(dpi, `${dpi} dpi`)));
  cards = new StyleCards(document.querySelector("#styles .cards"), catalogue, () => show());
  buildDownloads();
}

function buildDownloads() {
  const menu = document.querySelector("#more-formats .menu");
  for (const format of catalogue.formats) {
    const link = document.createElement("a");
    link.className = "button";
    link.dataset.format = format.extension;
    link.textContent = format.extension.toUpperCase();
    link.title = tr(format.filter);
    link.setAttribute("download", "");
    if (kMenuFormats.includes(format.extension)) menu.append(link);
    else $("more-formats").before(link);
  }
  if (window.ClipboardItem && navigator.clipboard?.write) $("copy").hidden = false;
}

function readControls() {
  return {
    text: controls.name.value,
    style: Number(document.querySelector("#styles input:checked")?.value ?? catalogue.defaults.style),
    color: Number(controls.color.value),
    size: Number(controls.size.value),
    dpi: Number(controls.dpi.value),
    trim: controls.trim.checked,
    stamp: controls.stamp.checked,
    fill: controls.fill.checked,
  };
}

function writeControls(design) {
  controls.name.value = design.text;
  for (const name of ["color", "size", "dpi"]) controls[name].value = String(design[name]);
  for (const name of ["trim", "stamp", "fill"]) controls[name].checked = design[name];
  cards.select(design.style);
}

function showSizeText(design) {
  const size = catalogue.sizes[design.size];
  const centimetres = (pixels) => (pixels * 2.54 / design.dpi).toFixed(1);
  $("size-text").textContent = tr("图片尺寸：%1 X %2", size.width, size.height);
  $("print-size").textContent = tr("%1 × %2 像素，%3 dpi 打印为 %4", size.width, size.height, design.dpi,
                                   tr("%1 × %2 厘米", centimetres(size.width), centimetres(size.height)));
}

// What each style cannot draw and, with the fill on, what it borrows from the fill style.
function coverageOf(design, lacking) {
  const fillLacks = new Set(design.fill ? lacking.styles[lacking.fillStyle].missing : []);
  const missing = [];
  const filled = [];
  for (const style of lacking.styles) {
    missing.push(style.missing.filter((c) => !design.fill || fillLacks.has(c)));
    filled.push(style.missing.filter((c) => design.fill && !fillLacks.has(c)));
  }
  return { missing, filled };
}

function coverageMessage(design, lacking, { missing, filled }) {
  const parts = [];
  const chosenMissing = missing[design.style];
  if (chosenMissing.length) {
    const whole = lacking.styles.filter((s) => !missing[s.index].length && !filled[s.index].length);
    parts.push(tr("缺字：") + characterList(chosenMissing, kListedCharacters));
    parts.push(whole.length ? tr("可完整显示：") + whole.map((s) => s.name).join(tr("、"))
                            : tr("没有样式能完整显示"));
  }
  if (filled[design.style].length) {
    parts.push(tr("已用%1补全：%2", lacking.styles[lacking.fillStyle].name,
                  characterList(filled[design.style], kListedCharacters)));
  }
  return parts;
}

// What the page says of the service: why it waits, or why it drew nothing.
function notice(text) {
  const element = $("notice");
  // The same words again are no news to a screen reader.
  if (element.textContent !== text) element.textContent = text;
}

function refusal(error) {
  if (error.parameter === "text" && error.status === 400) return tr("名字太长：最多%1个字。", catalogue.maxText);
  return tr("签名服务没有绘制这个设计：%1", error.message);
}

function waitingNotice(error) {
  if (!error) return "";
  return error.kind === "busy" ? tr("签名服务正忙，显示的是上一次的图片；%1秒后重试。", error.retryAfter)
                               : tr("无法连接签名服务，显示的是上一次的图片；稍后自动重试。");
}

// The requests waiting for the service, each with its last error; the notice
// tells of the latest while any waits.
const waits = {
  errors: new Map(),
  set(key, error) {
    this.errors.set(key, error);
    notice(waitingNotice(error));
  },
  delete(key) {
    if (this.errors.delete(key)) notice(waitingNotice([...this.errors.values()].at(-1)));
  },
};

function showDownloads(design) {
  for (const link of document.querySelectorAll("#downloads a[data-format]")) {
    link.href = pictureAddress(design, link.dataset.format, { download: true });
  }
}

async function showPreview(design, signal) {
  const address = pictureAddress(design, "png", {
    size: Math.min(design.size, kLargestPreviewSize), trim: false, dpi: catalogue.defaults.dpi,
  });
  const drawn = await persist(() => picture(address, signal), signal, waits);
  const image = $("preview");
  image.src = address;
  const size = catalogue.sizes[Math.min(design.size, kLargestPreviewSize)];
  image.width = size.width;
  image.height = size.height;
  const color = catalogue.colors[design.color];
  image.alt = tr("签名预览：%1，%2，%3", nameToDraw(design, catalogue),
                 catalogue.styles[design.style].name, tr(color.name));
  showDownloads(design);
  return drawn;
}

function showCards(design, signal) {
  const text = nameToDraw(design, catalogue);
  return Promise.all(catalogue.styles.map(async (style) => {
    const address = pictureAddress(design, "png", { ...kCard, style: style.index });
    await persist(() => picture(address, signal), signal, waits);
    cards.showSample(style.index, address, text);
  }));
}

async function show() {
  clearTimeout(typing);
  showing?.abort();
  showing = new AbortController();
  const { signal } = showing;
  const design = readControls();
  history.replaceState(null, "", addressOf(design, catalogue.defaults));
  showSizeText(design);
  notice("");
  if ([...design.text].length > catalogue.maxText) {
    notice(refusal(new ServiceError("refused", { status: 400, parameter: "text" })));
    return;
  }
  try {
    const text = nameToDraw(design, catalogue);
    const [lacking, drawn] = await Promise.all([
      persist(() => styles(text, signal), signal, waits),
      showPreview(design, signal),
    ]);
    const coverage = coverageOf(design, lacking);
    cards.mark(coverage.missing, coverage.filled);
    const parts = coverageMessage(design, lacking, coverage);
    if (drawn.cut > 0) parts.unshift(tr("名字太长，已截去…"));
    $("coverage").textContent = parts.join(kSeparator);
    await showCards(design, signal);
  } catch (error) {
    if (signal.aborted) return;
    if (!(error instanceof ServiceError)) throw error;
    notice(refusal(error));
  }
}

async function copyPicture() {
  const result = $("copy-result");
  const address = pictureAddress(readControls(), "png");
  try {
    // The picture is asked for inside the click, which the clipboard requires.
    const png = fetch(address).then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.blob();
    });
    await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
    result.textContent = tr("已复制图片");
  } catch (error) {
    result.textContent = tr("图片没有复制。\n原因：%1", error.message || tr("这个浏览器不让网页复制图片"));
  }
}

function listen() {
  document.getElementById("design").addEventListener("submit", (event) => {
    event.preventDefault();
    show();
  });
  controls.name.addEventListener("input", (event) => {
    if (event.isComposing) return;
    clearTimeout(typing);
    typing = setTimeout(show, kTypingPauseMs);
  });
  controls.name.addEventListener("compositionend", () => {
    clearTimeout(typing);
    typing = setTimeout(show, kTypingPauseMs);
  });
  for (const name of ["color", "size", "dpi", "trim", "stamp", "fill"]) {
    controls[name].addEventListener("change", () => show());
  }
  $("copy").addEventListener("click", copyPicture);
}

async function start() {
  translatePage(document);
  const signal = new AbortController().signal;
  catalogue = await persist(() => styles(undefined, signal), signal, waits);
  buildControls();
  writeControls(readAddress(location.search, catalogue));
  listen();
  await show();
}

start();
