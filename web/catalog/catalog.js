// The catalogue page: lists the stored windows of a repository from catalog/windows (searched,
// sorted and paged by the server), with a thumbnail and a link that opens each window. Every
// stored text goes into the page through textContent or an attribute, never as HTML.

const PER_PAGE = 50;
const SEARCH_PAUSE_MS = 250;
const THUMBNAIL_TRIES = 8;

const state = { source: "", q: "", sort: "id", dir: "asc", page: 1, pages: 1 };
const $ = (id) => document.getElementById(id);

function element(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (name === "text") node.textContent = value;
    else if (name === "className") node.className = value;
    else node.setAttribute(name, value);
  }
  for (const child of children) node.append(child);
  return node;
}

function numberCell(value) {
  return element("td", { className: "number", text: value === null || value === undefined ? "-" : String(value) });
}

// A thumbnail the server may still be drawing: it answers 503 while busy, so try again later.
function thumbnail(row) {
  const params = new URLSearchParams({ source: state.source, window: String(row.number) });
  const img = element("img", {
    className: "catalog-thumbnail",
    alt: `Picture of ${row.title}`,
    loading: "lazy",
    src: `catalog/thumbnail?${params}`,
  });
  let tries = 0;
  img.addEventListener("error", () => {
    tries += 1;
    if (tries >= THUMBNAIL_TRIES || !img.isConnected) return;
    setTimeout(() => { img.src = `catalog/thumbnail?${params}&try=${tries}`; }, 500 * tries);
  });
  return img;
}

function variants(row) {
  const parts = [String(row.variants)];
  if (row.configurations.length > 0) parts.push(`(rc ${row.configurations.join(", ")})`);
  return parts.join(" ");
}

function windowRow(row) {
  const picture = element("td");
  const open = element("td");
  if (row.open) {
    picture.append(thumbnail(row));
    open.append(element("a", { href: row.open, target: "_blank", rel: "noopener", text: "Open" }));
  } else {
    open.append(element("span", { className: "catalog-problem", text: row.problem }));
  }
  return element("tr", { "data-number": String(row.number ?? "") },
    picture,
    numberCell(row.id),
    numberCell(row.objid),
    element("td", { className: "catalog-title", text: row.title }),
    element("td", { className: "number", text: `${row.width} × ${row.height}` }),
    numberCell(row.controls),
    numberCell(row.tab_pages),
    element("td", { text: variants(row) }),
    open);
}

function showSources(sources) {
  const select = $("catalog-source");
  if (select.options.length === sources.length) return;
  select.replaceChildren(...sources.map((name) => element("option", { value: name, text: name })));
  select.value = state.source;
}

function showSort() {
  for (const th of document.querySelectorAll("th[data-sort]")) {
    if (th.dataset.sort === state.sort) th.setAttribute("aria-sort", state.dir === "asc" ? "ascending" : "descending");
    else th.removeAttribute("aria-sort");
  }
}

let latest = 0;
async function load() {
  const asked = ++latest;
  const params = new URLSearchParams({ q: state.q, sort: state.sort, dir: state.dir,
    page: String(state.page), per_page: String(PER_PAGE) });
  if (state.source) params.set("source", state.source);
  $("catalog-status").textContent = "Loading…";
  let body;
  try {
    const response = await fetch(`catalog/windows?${params}`, { headers: { Accept: "application/json" } });
    body = await response.json();
    if (!response.ok) throw new Error(body.error ?? response.statusText);
  } catch (error) {
    if (asked === latest) $("catalog-status").textContent = `The windows cannot be listed: ${error.message}`;
    return;
  }
  if (asked !== latest) return;  // a newer request is on its way
  state.source = body.source;
  state.pages = Math.max(1, Math.ceil(body.matching / body.per_page));
  showSources(body.sources);
  showSort();
  $("catalog-rows").replaceChildren(...body.windows.map(windowRow));
  const shown = body.matching === body.total ? `${body.total} windows` : `${body.matching} of ${body.total} windows`;
  $("catalog-status").textContent = shown;
  $("catalog-page").textContent = `Page ${body.page} of ${state.pages}`;
  $("catalog-previous").disabled = body.page <= 1;
  $("catalog-next").disabled = body.page >= state.pages;
  document.documentElement.dataset.loaded = String(asked);
}

function start() {
  let pause = null;
  $("catalog-q").addEventListener("input", (event) => {
    clearTimeout(pause);
    pause = setTimeout(() => { state.q = event.target.value; state.page = 1; load(); }, SEARCH_PAUSE_MS);
  });
  $("catalog-search").addEventListener("submit", (event) => {
    event.preventDefault();
    clearTimeout(pause);
    state.q = $("catalog-q").value;
    state.page = 1;
    load();
  });
  $("catalog-source").addEventListener("change", (event) => {
    state.source = event.target.value;
    state.page = 1;
    load();
  });
  for (const th of document.querySelectorAll("th[data-sort]")) {
    th.querySelector("button").addEventListener("click", () => {
      state.dir = state.sort === th.dataset.sort && state.dir === "asc" ? "desc" : "asc";
      state.sort = th.dataset.sort;
      state.page = 1;
      load();
    });
  }
  $("catalog-previous").addEventListener("click", () => { state.page -= 1; load(); });
  $("catalog-next").addEventListener("click", () => { state.page += 1; load(); });
  load();
}

start();
