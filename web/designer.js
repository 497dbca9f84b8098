// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's page: the window's controls, preview and style cards over
// the render service. The controls are the catalogue's: one for each of its
// parameters, the name box and the style cards being the page's own for the
// name and the style. Every change shows the design anew; typing waits for a
// pause, and a newer design always cancels what an older one still awaits.

import { StyleCards, characterList } from "./cards.js";
import { controlFor, labelText } from "./controls.js";
import { addressOf, pictureAddress, readAddress } from "./design.js";
import { ServiceError, catalogue as askCatalogue, persist, picture } from "./service.js";
import { tr, translatePage } from "./texts.js";

// The pause in typing after which the design is shown.
const kTypingPauseMs = 400;
// The coverage message names this many characters, as the window's status bar does.
const kListedCharacters = 2;
const kSeparator = " · ";
// The formats offered in the menu rather than as buttons.
const kMenuFormats = ["gif", "bmp"];
// The seal alone is offered in the formats that keep its clear ground or its outlines.
const kSealFormats = ["png", "svg", "pdf"];
// Cards are drawn small, on a clear ground, without a stamp and cut to the
// ink, so that the name fills them; the preview at most at the medium size,
// which a screen shows whole.
const kCard = { color: "透明背景", size: "small", stamp: "none", trim: "1" };
const kLargestPreviewSize = "medium";
// The choices the print size under them follows.
const kPrintSizeChoices = ["size", "dpi"];

const $ = (id) => document.getElementById(id);

let catalogue;
let parameters;
// The controls built from the catalogue, by parameter name: all but the name's and the style's.
const controls = new Map();
let cards;
let showing;
let typing;

function parameterNamed(name) {
  return parameters.find((parameter) => parameter.name === name);
}

// A size's pixels, as the catalogue's sizes give them.
function pixelsOf(sizeName) {
  return catalogue.sizes?.find((size) => size.name === sizeName);
}

function buildControls() {
  $("name").placeholder = parameterNamed("text").default;
  const style = parameterNamed("style");
  $("styles-legend").textContent = labelText(style.label, style.name);
  cards = new StyleCards(document.querySelector("#styles .cards"), style.values, () => show());
  for (const parameter of parameters) {
    if (parameter === style || parameter.name === "text") continue;
    controls.set(parameter.name, controlFor(parameter, {
      after: parameter.name === "size" ? (value) => {
        const pixels = pixelsOf(value.name);
        return pixels ? `${pixels.width} × ${pixels.height}` : "";
      } : undefined,
      describedBy: kPrintSizeChoices.includes(parameter.name) ? "print-size"
        : parameter.name === "ink" ? "ink-note" : undefined,
    }));
  }
  $("choices").replaceChildren(...[...controls.values()].map((control) => control.element));
  // What makes the ink hard to read is said under the inks themselves, and told as it changes.
  const inkNote = Object.assign(document.createElement("p"), { id: "ink-note", className: "ink-note" });
  inkNote.setAttribute("role", "status");
  controls.get("ink")?.element.append(inkNote);
  buildDownloads();
}

function downloadLink(format, dataName) {
  const link = document.createElement("a");
  link.className = "button";
  link.dataset[dataName] = format.extension;
  link.textContent = format.extension.toUpperCase();
  link.title = tr(format.filter);
  link.setAttribute("download", "");
  return link;
}

function buildDownloads() {
  const menu = document.querySelector("#more-formats .menu");
  for (const format of catalogue.formats) {
    const link = downloadLink(format, "format");
    if (kMenuFormats.includes(format.extension)) menu.append(link);
    else $("more-formats").before(link);
    if (kSealFormats.includes(format.extension)) $("seal-downloads").append(downloadLink(format, "sealFormat"));
  }
  if (window.ClipboardItem && navigator.clipboard?.write) $("copy").hidden = false;
}

function readControls() {
  const design = { text: $("name").value, style: cards.chosen() ?? parameterNamed("style").default };
  for (const [name, control] of controls) design[name] = control.read();
  return design;
}

function writeControls(design) {
  $("name").value = design.text;
  cards.select(design.style);
  for (const [name, control] of controls) control.write(design[name]);
}

// The name drawn: spaces alone ask for the default name, as an empty box does.
function nameToDraw(design) {
  return design.text.trim() === "" ? parameterNamed("text").default : design.text;
}

function showSizeText(design) {
  const size = pixelsOf(design.size);
  if (!size) return;
  const dpi = Number(design.dpi);
  const centimetres = (pixels) => (pixels * 2.54 / dpi).toFixed(1);
  $("size-text").textContent = tr("图片尺寸：%1 X %2", size.width, size.height);
  $("print-size").textContent = tr("%1 × %2 像素，%3 dpi 打印为 %4", size.width, size.height, dpi,
                                   tr("%1 × %2 厘米", centimetres(size.width), centimetres(size.height)));
}

// What each style cannot draw and, with the fill on, what it borrows from the
// fill style, by style name.
function coverageOf(design, lacking) {
  const filling = design.fill === "1";
  const fillLacks = new Set(filling ? lacking.styles[lacking.fillStyle]?.missing ?? [] : []);
  const missing = new Map();
  const filled = new Map();
  for (const style of lacking.styles) {
    missing.set(style.name, style.missing.filter((c) => !filling || fillLacks.has(c)));
    filled.set(style.name, style.missing.filter((c) => filling && !fillLacks.has(c)));
  }
  return { missing, filled };
}

function coverageMessage(design, lacking, { missing, filled }) {
  const parts = [];
  const chosenMissing = missing.get(design.style) ?? [];
  if (chosenMissing.length) {
    const whole = lacking.styles.filter((s) => !missing.get(s.name).length && !filled.get(s.name).length);
    parts.push(tr("缺字：") + characterList(chosenMissing, kListedCharacters));
    parts.push(whole.length ? tr("可完整显示：") + whole.map((s) => s.name).join(tr("、"))
                            : tr("没有样式能完整显示"));
  }
  const chosenFilled = filled.get(design.style) ?? [];
  if (chosenFilled.length) {
    parts.push(tr("已用%1补全：%2", lacking.styles[lacking.fillStyle].name,
                  characterList(chosenFilled, kListedCharacters)));
  }
  return parts;
}

// What the service said of the ink of the picture drawn, under the inks.
function showInkNote(drawn) {
  const note = $("ink-note");
  if (!note) return;
  const parts = [];
  if (drawn.inkContrast) parts.push(tr("墨色难以看清：与底色的对比度仅 %1:1", drawn.inkContrast));
  if (drawn.inkLikeSeal) parts.push(tr("墨色与红色印章相近，印章难以分辨"));
  const text = parts.join(kSeparator);
  // The same words again are no news to a screen reader.
  if (note.textContent !== text) note.textContent = text;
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
    link.href = pictureAddress(parameters, design, link.dataset.format, { download: true });
  }
  // The seal alone is there to save when the design presses it.
  $("seal-downloads").hidden = design.stamp !== "name";
  for (const link of document.querySelectorAll("#seal-downloads a[data-seal-format]")) {
    link.href = pictureAddress(parameters, design, link.dataset.sealFormat, { drawing: "seal", download: true });
  }
}

// The largest size the preview is drawn at: the one chosen, or the medium size past it.
function previewSize(design) {
  const sizes = parameterNamed("size").values.map((value) => value.name);
  return sizes[Math.min(sizes.indexOf(design.size), sizes.indexOf(kLargestPreviewSize))];
}

async function showPreview(design, signal) {
  const size = previewSize(design);
  const address = pictureAddress(parameters, design, "png", {
    size, trim: "0", dpi: parameterNamed("dpi").default,
  });
  const drawn = await persist(() => picture(address, signal), signal, waits);
  const image = $("preview");
  image.src = address;
  const pixels = pixelsOf(size);
  if (pixels) {
    image.width = pixels.width;
    image.height = pixels.height;
  }
  const color = parameterNamed("color").values.find((value) => value.name === design.color);
  image.alt = tr("签名预览：%1，%2，%3", nameToDraw(design), design.style, labelText(color?.label, design.color));
  showDownloads(design);
  return drawn;
}

function showCards(design, signal) {
  const text = nameToDraw(design);
  return Promise.all(parameterNamed("style").values.map(async (style) => {
    const address = pictureAddress(parameters, design, "png", { ...kCard, style: style.name });
    await persist(() => picture(address, signal), signal, waits);
    cards.showSample(style.name, address, text);
  }));
}

async function show() {
  clearTimeout(typing);
  showing?.abort();
  showing = new AbortController();
  const { signal } = showing;
  const design = readControls();
  history.replaceState(null, "", addressOf(design, parameters));
  showSizeText(design);
  notice("");
  if ([...design.text].length > catalogue.maxText) {
    notice(refusal(new ServiceError("refused", { status: 400, parameter: "text" })));
    return;
  }
  try {
    const [lacking, drawn] = await Promise.all([
      persist(() => askCatalogue(nameToDraw(design), signal), signal, waits),
      showPreview(design, signal),
    ]);
    const coverage = coverageOf(design, lacking);
    cards.mark(coverage.missing, coverage.filled);
    const parts = coverageMessage(design, lacking, coverage);
    if (drawn.cut > 0) parts.unshift(tr("名字太长，已截去…"));
    $("coverage").textContent = parts.join(kSeparator);
    showInkNote(drawn);
    await showCards(design, signal);
  } catch (error) {
    if (signal.aborted) return;
    if (!(error instanceof ServiceError)) throw error;
    notice(refusal(error));
  }
}

async function copyPicture() {
  const result = $("copy-result");
  const address = pictureAddress(parameters, readControls(), "png");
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
  $("design").addEventListener("submit", (event) => {
    event.preventDefault();
    show();
  });
  $("name").addEventListener("input", (event) => {
    if (event.isComposing) return;
    clearTimeout(typing);
    typing = setTimeout(show, kTypingPauseMs);
  });
  $("name").addEventListener("compositionend", () => {
    clearTimeout(typing);
    typing = setTimeout(show, kTypingPauseMs);
  });
  $("choices").addEventListener("change", () => show());
  $("copy").addEventListener("click", copyPicture);
}

async function start() {
  translatePage(document);
  const signal = new AbortController().signal;
  catalogue = await persist(() => askCatalogue(undefined, signal), signal, waits);
  parameters = catalogue.parameters;
  buildControls();
  writeControls(readAddress(location.search, parameters));
  listen();
  await show();
}

start();
