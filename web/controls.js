// SPDX-License-Identifier: GPL-3.0-or-later
// A control for each choice of a design, built from its row of the service's
// catalogue: the row's kind says which control, its label and values what the
// control shows, in the page's language. A row the page has never heard of
// gets a control like any other.

import { language, tr } from "./texts.js";

// A choice of more values than this is a list box rather than radio buttons.
const kMostRadios = 3;

// A catalogue text ({zh, en}) in the page's language.
export function labelText(label, fallback = "") {
  return label?.[language] ?? label?.zh ?? fallback;
}

// What a value is called: its label, or its name when it has none; after
// (value) comes what the page adds to it, such as a size's pixels.
function valueText(value, after) {
  const text = labelText(value.label, value.name);
  const more = after?.(value);
  return more ? `${text} ${more}` : text;
}

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function radio(name, value, text) {
  const input = element("input", { type: "radio", name, value });
  return { input, label: element("label", {}, input, " ", element("span", {}, text)) };
}

function describe(control, describedBy) {
  if (describedBy) control.setAttribute("aria-describedby", describedBy);
}

function radioGroup(parameter, { after, describedBy }) {
  const radios = parameter.values.map((v) => radio(parameter.name, v.name, valueText(v, after)));
  const group = element("fieldset", { id: parameter.name, className: "choice" },
    element("legend", {}, labelText(parameter.label, parameter.name)), ...radios.map((r) => r.label));
  describe(group, describedBy);
  return {
    element: group,
    read: () => radios.find((r) => r.input.checked)?.input.value ?? parameter.default,
    write(value) {
      for (const r of radios) r.input.checked = r.input.value === value;
    },
  };
}

function listBox(parameter, { after, describedBy }) {
  const select = element("select", { id: parameter.name },
    ...parameter.values.map((v) => element("option", { value: v.name }, valueText(v, after))));
  describe(select, describedBy);
  const field = element("div", { className: "field" },
    element("label", { htmlFor: parameter.name }, labelText(parameter.label, parameter.name)), select);
  return {
    element: field,
    read: () => select.value,
    write(value) {
      select.value = value;
    },
  };
}

function checkBox(parameter, { describedBy }) {
  const input = element("input", { type: "checkbox", id: parameter.name });
  describe(input, describedBy);
  return {
    element: element("label", { className: "switch" }, input, " ",
      element("span", {}, labelText(parameter.label, parameter.name))),
    read: () => (input.checked ? "1" : "0"),
    write(value) {
      input.checked = value === "1";
    },
  };
}

function textBox(parameter, { describedBy }) {
  const input = element("input", { type: "text", id: parameter.name, autocomplete: "off",
                                   placeholder: parameter.default });
  describe(input, describedBy);
  return {
    element: element("div", { className: "field" },
      element("label", { htmlFor: parameter.name }, labelText(parameter.label, parameter.name)), input),
    read: () => input.value,
    write(value) {
      input.value = value;
    },
  };
}

// The named colours as radio buttons, and one more for any colour, chosen
// in the browser's colour picker.
function colorGroup(parameter, options) {
  const group = radioGroup(parameter, options);
  const other = radio(parameter.name, "", tr("其他颜色(&O)…"));
  const picker = element("input", { type: "color" });
  picker.setAttribute("aria-label", tr("其他颜色(&O)…"));
  picker.addEventListener("change", () => {
    other.input.checked = true;
  });
  group.element.append(element("span", { className: "other-color" }, other.label, picker));
  return {
    element: group.element,
    read: () => (other.input.checked ? picker.value : group.read()),
    write(value) {
      group.write(value);
      other.input.checked = value.startsWith("#");
      if (other.input.checked) picker.value = value;
    },
  };
}

// The control for parameter: an object with its element, read() (the
// value's canonical text) and write(value). In options, after(value) adds to
// a value's text and describedBy names the element that describes the control.
export function controlFor(parameter, options = {}) {
  switch (parameter.kind) {
    case "choice":
      return parameter.values.length > kMostRadios ? listBox(parameter, options) : radioGroup(parameter, options);
    case "number":
      return listBox(parameter, options);
    case "switch":
      return checkBox(parameter, options);
    case "color":
      return colorGroup(parameter, options);
    default:
      return textBox(parameter, options);
  }
}
