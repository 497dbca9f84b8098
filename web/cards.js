// SPDX-License-Identifier: GPL-3.0-or-later
// The style cards: one radio button per style, as the window's style list
// has one card per style, each with the name written in that style and the
// same red "缺N字" (or grey "补N字") mark when the style cannot draw the name.
// The styles are the values of the catalogue's style parameter; a card shows
// the style's name, and its label in the page's language where that says
// more (the English gloss).

import { labelText } from "./controls.js";
import { tr } from "./texts.js";

// A card's description lists this many characters at most, as the window's tooltips do.
const kListedCharacters = 20;

export function characterList(characters, limit) {
  if (characters.length <= limit) return characters.join(tr("、"));
  return tr("%1等%2字", characters.slice(0, limit).join(tr("、")), characters.length);
}

export class StyleCards {
  // Builds a card per style (the style parameter's values) in container;
  // chosen(name) is called when the user picks one.
  constructor(container, styles, chosen) {
    this.cards = styles.map((style, index) => this.#card(style, index, chosen));
    container.replaceChildren(...this.cards.map((card) => card.label));
  }

  #card(style, index, chosen) {
    const label = document.createElement("label");
    label.className = "card";
    const input = document.createElement("input");
    input.type = "radio";
    input.name = "style";
    input.value = style.name;
    input.addEventListener("change", () => chosen(style.name));
    // Enter chooses the card too, as in the window's list.
    input.addEventListener("keydown", (event) => {
      if (event.key !== "Enter") return;
      event.preventDefault();
      input.checked = true;
      chosen(style.name);
    });
    const caption = document.createElement("span");
    caption.className = "caption";
    const name = document.createElement("span");
    name.className = "style-name";
    name.textContent = style.name;
    const gloss = labelText(style.label, style.name);
    if (gloss !== style.name) name.lang = "zh-CN";
    const badge = document.createElement("span");
    badge.className = "badge";
    badge.hidden = true;
    caption.append(name, badge);
    const image = document.createElement("img");
    image.alt = "";
    image.width = 600;
    image.height = 300;
    const description = document.createElement("span");
    description.className = "visually-hidden";
    description.id = `style-${index}-marks`;
    input.setAttribute("aria-describedby", description.id);
    label.append(input, caption, image, description);
    label.title = gloss === style.name ? "" : gloss;
    return { label, input, badge, image, description, gloss, style };
  }

  select(name) {
    for (const card of this.cards) card.input.checked = card.style.name === name;
  }

  // The style chosen, by name; nothing when none is.
  chosen() {
    return this.cards.find((card) => card.input.checked)?.style.name;
  }

  // Shows what each style cannot draw (missing) and borrows (filled): maps by style name.
  mark(missing, filled) {
    for (const card of this.cards) {
      const lacks = missing.get(card.style.name) ?? [];
      const borrows = filled.get(card.style.name) ?? [];
      const lines = [];
      if (lacks.length) lines.push(tr("缺字：") + characterList(lacks, kListedCharacters));
      if (borrows.length) lines.push(tr("已补全：") + characterList(borrows, kListedCharacters));
      card.badge.hidden = lines.length === 0;
      card.badge.classList.toggle("filled", lacks.length === 0 && borrows.length > 0);
      card.badge.textContent = lacks.length ? tr("缺%n字", lacks.length)
                                            : borrows.length ? tr("补%n字", borrows.length) : "";
      card.description.textContent = lines.length ? lines.join("\n") : tr("能写出整个姓名");
      card.label.title = [...(card.gloss === card.style.name ? [] : [card.gloss]), ...lines].join("\n");
    }
  }

  // Shows the name drawn in the style called name; address is its picture's address.
  showSample(name, address, text) {
    const card = this.cards.find((c) => c.style.name === name);
    card.image.src = address;
    card.image.alt = text;
  }
}
