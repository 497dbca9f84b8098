// SPDX-License-Identifier: GPL-3.0-or-later
// A design as the page holds it, and the two ways it is written: in the page's
// address, so that a design can be bookmarked and shared, and in the picture
// service's requests. Both use the service's parameter names and values.

const kChoices = ["style", "color", "size", "dpi"];
const kSwitches = ["trim", "stamp", "fill"];

// A choice as an index (or a name, as the service takes it) that the catalogue has.
function readChoice(value, names) {
  const index = names.indexOf(value.trim());
  if (index >= 0) return index;
  return /^\d+$/u.test(value.trim()) && Number(value) < names.length ? Number(value) : undefined;
}

function readSwitch(value) {
  const given = value.trim().toLowerCase();
  if (given === "1" || given === "true") return true;
  if (given === "0" || given === "false") return false;
  return undefined;
}

// The design an address's query holds; what it does not hold, or holds wrong,
// is the service's default.
export function readAddress(search, catalogue) {
  const { defaults } = catalogue;
  const design = { ...defaults, text: "" };
  const query = new URLSearchParams(search);
  const names = {
    style: catalogue.styles.map((style) => style.name),
    color: catalogue.colors.map((color) => color.name),
    size: catalogue.sizes.map((size) => size.name),
  };
  if (query.has("text")) design.text = query.get("text");
  for (const name of ["style", "color", "size"]) {
    const chosen = query.has(name) ? readChoice(query.get(name), names[name]) : undefined;
    if (chosen !== undefined) design[name] = chosen;
  }
  const dpi = Number(query.get("dpi"));
  if (catalogue.dpi.choices.includes(dpi)) design.dpi = dpi;
  for (const name of kSwitches) {
    const on = query.has(name) ? readSwitch(query.get(name)) : undefined;
    if (on !== undefined) design[name] = on;
  }
  return design;
}

// The name drawn: spaces alone ask for the default name, as an empty box does.
export function nameToDraw(design, catalogue) {
  return design.text.trim() === "" ? catalogue.defaults.text : design.text;
}

// The shortest query that gives the design back: what differs from the defaults.
export function addressOf(design, defaults) {
  const query = new URLSearchParams();
  if (design.text.trim() !== "") query.set("text", design.text);
  for (const name of [...kChoices, ...kSwitches]) {
    if (design[name] !== defaults[name]) query.set(name, String(Number(design[name])));
  }
  const search = query.toString();
  return search === "" ? "/" : `/?${search}`;
}

// The service's address of the design's picture in format; changes such as a
// smaller size for a card come in overrides.
export function pictureAddress(design, format, overrides = {}) {
  const chosen = { ...design, ...overrides };
  const query = new URLSearchParams();
  if (chosen.text.trim() !== "") query.set("text", chosen.text);
  for (const name of kChoices) query.set(name, String(chosen[name]));
  for (const name of kSwitches) query.set(name, chosen[name] ? "1" : "0");
  if (chosen.download) query.set("download", "1");
  return `/v1/signature.${format}?${query}`;
}
