// The scroll bar both scroll-bar classes draw: arrow buttons at the ends and a thumb in the
// track. Arrows move by SmallChange, the track by LargeChange, the thumb by dragging, the
// keyboard by either. Values run from 0 to Max, in either order; every new value the user
// makes goes to the document, which moves what the bar scrolls.

import { pixelsX, pixelsY } from "lumara/geometry.js";
import { opening } from "lumara/markup.js";
import { PendingEchoes } from "lumara/pending_echoes.js";

const MIN_THUMB_PX = 8;

function range(props) {
  const max = Number(props.Max) || 0;
  return { max, low: Math.min(0, max), high: Math.max(0, max) };
}

function clamp(value, props) {
  const { low, high } = range(props);
  return Math.round(Math.min(high, Math.max(low, value)));
}

function directed(props, amount) {
  return (Number(props.Max) || 0) < 0 ? -amount : amount;
}

// The bar's parts: the arrows are drawn parts of the one focusable scroll bar, not buttons of
// their own.
export function scrollBarMarkup(control, marks, vertical) {
  const direction = vertical ? "lumara-vertical" : "lumara-horizontal";
  const label = vertical ? "Scroll up and down" : "Scroll left and right";
  return `${opening("div", `lumara-scrollbar ${direction}`, marks,
    ` role="scrollbar" tabindex="0" aria-orientation="${vertical ? "vertical" : "horizontal"}" aria-label="${label}"`)}` +
    `<div class="lumara-scroll-arrow" aria-hidden="true">${vertical ? "\u25b2" : "\u25c0"}</div>` +
    '<div class="lumara-scroll-track"><div class="lumara-scroll-thumb"></div></div>' +
    `<div class="lumara-scroll-arrow" aria-hidden="true">${vertical ? "\u25bc" : "\u25b6"}</div></div>`;
}

function isVertical(control) {
  return control.element.classList.contains("lumara-vertical");
}

function current(control) {
  return control.shownValue ?? (Number(control.props.Value) || 0);
}

function small(control) {
  return directed(control.props, Number(control.props.SmallChange) || 1);
}

function large(control) {
  return directed(control.props, Number(control.props.LargeChange) || 1);
}

// Makes the bar's element, just parsed, the control's bar: its moves and its thumb.
export function adoptScrollBar(control) {
  const { send } = control.view.actions(control);
  control.echoes = new PendingEchoes();
  const move = (value) => {
    const next = clamp(value, control.props);
    if (next === current(control)) return;
    control.shownValue = next;
    control.echoes.sending(next);
    drawThumb(control);
    send("scroll", { value: next });
  };
  // For the page's own ways of scrolling (focus, wheel, touch): the same moves as the user's.
  control.currentValue = () => current(control);
  control.scrollTo = move;
  drawThumb(control);
}

function dragThumb(control, event, thumb, track) {
  const vertical = isVertical(control);
  event.preventDefault();
  thumb.setPointerCapture(event.pointerId);
  const start = vertical ? event.clientY : event.clientX;
  const startValue = current(control);
  // How far the thumb can travel, as laid out now (read once, at the start of the drag).
  const travel = Math.max(1, vertical
    ? track.clientHeight - thumb.offsetHeight : track.clientWidth - thumb.offsetWidth);
  const onMove = (moveEvent) => {
    const { max } = range(control.props);
    const delta = (vertical ? moveEvent.clientY : moveEvent.clientX) - start;
    control.scrollTo(startValue + (delta / travel) * max);
  };
  const onUp = () => {
    thumb.removeEventListener("pointermove", onMove);
    thumb.removeEventListener("pointerup", onUp);
    thumb.removeEventListener("pointercancel", onUp);
  };
  thumb.addEventListener("pointermove", onMove);
  thumb.addEventListener("pointerup", onUp);
  thumb.addEventListener("pointercancel", onUp);
}

export const scrollBarEvents = {
  click: (control, event) => {
    const [back, , forward] = control.element.children;
    if (back.contains(event.target)) control.scrollTo(current(control) - small(control));
    else if (forward.contains(event.target)) control.scrollTo(current(control) + small(control));
  },
  pointerdown: (control, event) => {
    const track = control.element.children[1];
    const thumb = track.firstChild;
    if (event.target === thumb) {
      dragThumb(control, event, thumb, track);
    } else if (event.target === track) {
      const rect = thumb.getBoundingClientRect();
      const before = isVertical(control) ? event.clientY < rect.top : event.clientX < rect.left;
      control.scrollTo(current(control) + (before ? -large(control) : large(control)));
    }
  },
  keydown: (control, event) => {
    const move = (by) => control.scrollTo(current(control) + by);
    const keys = isVertical(control)
      ? { ArrowDown: small(control), ArrowUp: -small(control), PageDown: large(control), PageUp: -large(control) }
      : { ArrowRight: small(control), ArrowLeft: -small(control), PageDown: large(control), PageUp: -large(control) };
    if (event.key in keys) move(keys[event.key]);
    else if (event.key === "Home") control.scrollTo(0);
    else if (event.key === "End") control.scrollTo(Number(control.props.Max) || 0);
    else return;
    event.preventDefault();
  },
};

// A bar lies in sight when it is shown and starts inside its container's client area; the
// arrangement puts a bar that is not needed just past the edge. From the properties alone (no
// layout is read): the container's client area is its box, the document's the page's client.
export function inSight(control) {
  if (!control.props.Visible) return false;
  const { width, height } = control.view.clientSizeOf(control.container);
  const p = control.props;
  const left = pixelsX(control, p.Left), top = pixelsY(control, p.Top);
  return left < width && top < height &&
    left + pixelsX(control, p.Width) > 0 && top + pixelsY(control, p.Height) > 0;
}

// The thumb is sized and placed in the track by CSS alone, so drawing it reads no layout: its
// length the track's share that LargeChange is of the range (at least MIN_THUMB_PX), its start
// the value's share of the travel left beside it.
function drawThumb(control) {
  const e = control.element;
  const vertical = e.classList.contains("lumara-vertical");
  const thumb = e.children[1].firstChild;
  const p = control.props;
  const { max } = range(p);
  const value = control.shownValue ?? (Number(p.Value) || 0);
  const span = Math.abs(max);
  const large = Math.max(1, Number(p.LargeChange) || 1);
  const length = `min(100%, max(${MIN_THUMB_PX}px, ${(100 * large) / (span + large)}%))`;
  const at = span === 0 ? 0 : value / max;
  const style = vertical
    ? `top:calc((100% - ${length}) * ${at});height:${length};`
    : `left:calc((100% - ${length}) * ${at});width:${length};`;
  if (control.thumbStyle !== style) {
    thumb.style.cssText = style;
    control.thumbStyle = style;
  }
  setAttribute(e, "aria-valuemin", String(Math.min(0, max)));
  setAttribute(e, "aria-valuemax", String(Math.max(0, max)));
  setAttribute(e, "aria-valuenow", String(value));
  setAttribute(e, "aria-disabled", String(span === 0));
  // A bar out of sight takes no focus and is not announced.
  const inert = !inSight(control);
  if (e.inert !== inert) e.inert = inert;
}

function setAttribute(e, name, value) {
  if (e.getAttribute(name) !== value) e.setAttribute(name, value);
}

export function updateScrollBar(control, changed) {
  // A value the document set on its own replaces what the page showed; its answers to the
  // user's own moves do not pull the thumb back while the user keeps moving it.
  if (changed.has("Value") && !control.echoes.isEcho(Number(control.props.Value))) {
    control.shownValue = undefined;
  }
  drawThumb(control);
}
