// Where the page's server lives: the base path the server wrote into the page (it serves the
// page under a reverse proxy's prefix too), and the page's WebSocket below it. Every URL the
// client asks for is relative to this base.

const FALLBACK_BASE = "/";

// The base path from <meta name="lumara-base">, always ending in "/". A page served without
// the server filling its template (a file opened by hand) falls back to the root.
export function pageBase(doc = document) {
  const content = doc.querySelector('meta[name="lumara-base"]')?.getAttribute("content") ?? "";
  if (!content.startsWith("/") || content.includes("{{")) return FALLBACK_BASE;
  return content.endsWith("/") ? content : `${content}/`;
}

// The page token the server wrote into the page; empty when there is none.
export function pageToken(doc = document) {
  const content = doc.querySelector('meta[name="lumara-page-token"]')?.getAttribute("content") ?? "";
  return content.includes("{{") ? "" : content;
}

// ws: or wss: after the page's own scheme, on the page's host, at <base>ws.
export function socketUrl(loc = location, base = pageBase()) {
  const scheme = loc.protocol === "https:" ? "wss:" : "ws:";
  return new URL(`${base}ws`, `${scheme}//${loc.host}`).href;
}
