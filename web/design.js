// SPDX-License-Identifier: GPL-3.0-or-later
// A design as the page holds it, and the two ways it is written: in the page's
// address, so that a design can be bookmarked and shared, and in the picture
// service's requests. Both follow the catalogue's parameters: their names,
// their order, their values by name and their defaults, so that the page
// writes the canonical query the service and velqua-sign write.
//
// A design maps each parameter's name to its value's canonical text; the
// text is the name box's, empty for the default name.

// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~, as the service does.
function encode(text) {
  return encodeURIComponent(text).replace(/[!'()*]/gu,
    (character) => `%${character.charCodeAt(0).toString(16).toUpperCase()}`);
}

function encodeQuery(pairs) {
  return pairs.map(([name, value]) => `${encode(name)}=${encode(value)}`).join("&");
}

function readSwitch(value) {
  const given = value.trim().toLowerCase();
  if (given === "1" || given === "true") return "1";
  if (given === "0" || given === "false") return "0";
  return undefined;
}

// One of the values by an older spelling, by its name (in any case) or by its index.
function readChoice(value, values) {
  const given = value.trim();
  const lower = given.toLowerCase();
  const named = values.find((v) => v.aliases?.some((alias) => alias.toLowerCase() === lower))
    ?? values.find((v) => v.name === given) ?? values.find((v) => v.name.toLowerCase() === lower);
  if (named) return named.name;
  return /^\d+$/u.test(given) && Number(given) < values.length ? values[Number(given)].name : undefined;
}

// A whole number the control offers.
function readNumber(value, values) {
  const given = value.trim();
  if (!/^\d+$/u.test(given)) return undefined;
  return values.find((v) => v.name === String(Number(given)))?.name;
}

// A named colour, or any #RRGGBB, written in lower case.
function readColor(value, values) {
  const given = value.trim().toLowerCase();
  if (values.some((v) => v.name === given) || /^#[0-9a-f]{6}$/u.test(given)) return given;
  return undefined;
}

const kReaders = {
  text: (value) => (value.trim() === "" ? undefined : value),
  choice: readChoice,
  number: readNumber,
  switch: readSwitch,
  color: readColor,
};

// The value's canonical text, or nothing for a value the parameter does not take.
export function readValue(parameter, value) {
  return kReaders[parameter.kind]?.(value, parameter.values);
}

// The design every parameter's default makes, with an empty name box.
export function defaultDesign(parameters) {
  const design = Object.fromEntries(parameters.map((p) => [p.name, p.default]));
  for (const parameter of parameters) if (parameter.kind === "text") design[parameter.name] = "";
  return design;
}

// The design an address's query holds; what it does not hold, or holds wrong,
// is the default.
export function readAddress(search, parameters) {
  const design = defaultDesign(parameters);
  const query = new URLSearchParams(search);
  for (const parameter of parameters) {
    const value = query.has(parameter.name) ? readValue(parameter, query.get(parameter.name)) : undefined;
    if (value !== undefined) design[parameter.name] = value;
  }
  return design;
}

// A text left empty (or blank) is the default's.
function valueOf(design, parameter) {
  const value = design[parameter.name] ?? parameter.default;
  return parameter.kind === "text" && value.trim() === "" ? parameter.default : value;
}

// The shortest query that gives the design back: what differs from the
// defaults, in the catalogue's order.
export function addressOf(design, parameters) {
  const search = encodeQuery(parameters.filter((p) => valueOf(design, p) !== p.default)
    .map((p) => [p.name, valueOf(design, p)]));
  return search === "" ? "/" : `/?${search}`;
}

// The service's address of the design's picture in format: every choice,
// the name when one is typed; changes such as a smaller size for a card come
// in overrides. drawing is "signature", or "seal" for the name seal alone.
export function pictureAddress(parameters, design, format, { drawing = "signature", download = false,
                                                             ...overrides } = {}) {
  const chosen = { ...design, ...overrides };
  const pairs = parameters.filter((p) => p.kind !== "text" || chosen[p.name].trim() !== "")
    .map((p) => [p.name, chosen[p.name]]);
  if (download) pairs.push(["download", "1"]);
  return `/v1/${drawing}.${format}?${encodeQuery(pairs)}`;
}
