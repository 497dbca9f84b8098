// SPDX-License-Identifier: GPL-3.0-or-later
// The render service as the page meets it: answers, and the three ways a
// request can fail that the page tells apart. A busy service (503) and a
// service out of reach are waited out and asked again; a refusal is final.

// How long to wait before asking a service out of reach again, and the most a
// busy service's Retry-After is followed.
const kOfflinePauseSeconds = 3;
const kLongestPauseSeconds = 60;

export class ServiceError extends Error {
  // kind: "busy" (retryAfter in seconds), "offline", or "refused" (status, parameter).
  constructor(kind, details = {}) {
    super(details.message ?? kind);
    this.kind = kind;
    Object.assign(this, details);
  }
}

function retryAfterSeconds(header) {
  const seconds = Number(header);
  const wait = Number.isFinite(seconds) ? seconds : (Date.parse(header) - Date.now()) / 1000;
  return Math.min(kLongestPauseSeconds, Math.max(1, Math.ceil(Number.isFinite(wait) ? wait : 1)));
}

async function request(address, signal) {
  let response;
  try {
    response = await fetch(address, { signal });
  } catch (error) {
    if (signal.aborted) throw error;
    throw new ServiceError("offline");
  }
  if (response.status === 503) {
    throw new ServiceError("busy", { retryAfter: retryAfterSeconds(response.headers.get("Retry-After")) });
  }
  if (!response.ok) {
    const body = await response.json().catch(() => ({}));
    throw new ServiceError("refused", { status: response.status, ...body.error });
  }
  return response;
}

function pause(seconds, signal) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(resolve, seconds * 1000);
    signal.addEventListener("abort", () => {
      clearTimeout(timer);
      reject(signal.reason);
    }, { once: true });
  });
}

// Asks until the service answers or refuses, or the signal aborts. While it
// waits, waits holds its last error under a key of its own (waits.set), and
// loses it when the waiting is over (waits.delete).
export async function persist(ask, signal, waits) {
  const key = {};
  try {
    for (;;) {
      try {
        return await ask();
      } catch (error) {
        if (signal.aborted || !(error instanceof ServiceError) || error.kind === "refused") throw error;
        waits.set(key, error);
        await pause(error.kind === "busy" ? error.retryAfter : kOfflinePauseSeconds, signal);
      }
    }
  } finally {
    waits.delete(key);
  }
}

// The catalogue: the design's parameters, and what each style lacks of text
// (all of it without text).
export async function catalogue(text, signal) {
  const query = text === undefined ? "" : `?${new URLSearchParams({ text })}`;
  return (await request(`/v1/catalogue${query}`, signal)).json();
}

function headerList(response, name, separator) {
  const value = response.headers.get(name);
  return value ? decodeURIComponent(value).split(separator) : [];
}

// Asks for a picture and reads what its headers say of the name and its ink;
// the bytes stay in the browser's cache for the <img> that shows them. The
// service judges the ink: inkContrast is its ratio to the ground as the
// service writes it, when too low; inkLikeSeal, a red like the name seal's.
export async function picture(address, signal) {
  const response = await request(address, signal);
  await response.blob();
  return {
    missing: headerList(response, "X-Missing-Characters", " "),
    cut: Number(response.headers.get("X-Cut-Characters") ?? 0),
    inkContrast: response.headers.get("X-Ink-Contrast"),
    inkLikeSeal: response.headers.get("X-Ink-Like-Seal") === "1",
  };
}
