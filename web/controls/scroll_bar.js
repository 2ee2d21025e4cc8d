// The scroll bar both scroll-bar classes draw: arrow buttons at the ends and a thumb in the
// track. Arrows move by SmallChange, the track by LargeChange, the thumb by dragging, the
// keyboard by either. Values run from 0 to Max, in either order; every new value the user
// makes goes to the document, which moves what the bar scrolls.

import { element } from "lumara/dom.js";
import { pixelsX, pixelsY } from "lumara/geometry.js";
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

export function createScrollBar(control, actions, vertical) {
  const e = element("div", `lumara-scrollbar ${vertical ? "lumara-vertical" : "lumara-horizontal"}`, {
    role: "scrollbar", tabindex: "0", "aria-orientation": vertical ? "vertical" : "horizontal",
    "aria-label": vertical ? "Scroll up and down" : "Scroll left and right",
  });
  // The arrows are drawn parts of the one focusable scroll bar, not buttons of their own.
  const back = element("div", "lumara-scroll-arrow", { "aria-hidden": "true" });
  const forward = element("div", "lumara-scroll-arrow", { "aria-hidden": "true" });
  back.textContent = vertical ? "\u25b2" : "\u25c0";
  forward.textContent = vertical ? "\u25bc" : "\u25b6";
  const track = element("div", "lumara-scroll-track");
  const thumb = element("div", "lumara-scroll-thumb");
  track.appendChild(thumb);
  e.append(back, track, forward);

  control.echoes = new PendingEchoes();
  const props = () => control.props;
  const current = () => control.shownValue ?? (Number(props().Value) || 0);
  const move = (value) => {
    const next = clamp(value, props());
    if (next === current()) return;
    control.shownValue = next;
    control.echoes.sending(next);
    drawThumb(control);
    actions.send("scroll", { value: next });
  };
  // For the page's own ways of scrolling (focus, wheel, touch): the same moves as the user's.
  control.currentValue = current;
  control.scrollTo = move;
  const small = () => directed(props(), Number(props().SmallChange) || 1);
  const large = () => directed(props(), Number(props().LargeChange) || 1);

  back.addEventListener("click", () => move(current() - small()));
  forward.addEventListener("click", () => move(current() + small()));
  track.addEventListener("pointerdown", (event) => {
    if (event.target !== track) return;
    const rect = thumb.getBoundingClientRect();
    const before = vertical ? event.clientY < rect.top : event.clientX < rect.left;
    move(current() + (before ? -large() : large()));
  });
  thumb.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    thumb.setPointerCapture(event.pointerId);
    const start = vertical ? event.clientY : event.clientX;
    const startValue = current();
    const onMove = (moveEvent) => {
      const { max } = range(props());
      const travel = control.travelPx || 1;
      const delta = (vertical ? moveEvent.clientY : moveEvent.clientX) - start;
      move(startValue + (delta / travel) * max);
    };
    const onUp = () => {
      thumb.removeEventListener("pointermove", onMove);
      thumb.removeEventListener("pointerup", onUp);
      thumb.removeEventListener("pointercancel", onUp);
    };
    thumb.addEventListener("pointermove", onMove);
    thumb.addEventListener("pointerup", onUp);
    thumb.addEventListener("pointercancel", onUp);
  });
  e.addEventListener("keydown", (event) => {
    const keys = vertical
      ? { ArrowDown: small(), ArrowUp: -small(), PageDown: large(), PageUp: -large() }
      : { ArrowRight: small(), ArrowLeft: -small(), PageDown: large(), PageUp: -large() };
    if (event.key in keys) move(current() + keys[event.key]);
    else if (event.key === "Home") move(0);
    else if (event.key === "End") move(Number(props().Max) || 0);
    else return;
    event.preventDefault();
  });
  return e;
}

// A bar lies in sight when it is shown and starts inside its container's client area; the
// arrangement puts a bar that is not needed just past the edge.
export function inSight(control) {
  const container = control.element?.parentElement;
  if (!control.props.Visible || !container) return false;
  const p = control.props;
  const left = pixelsX(control, p.Left), top = pixelsY(control, p.Top);
  return left < container.clientWidth && top < container.clientHeight &&
    left + pixelsX(control, p.Width) > 0 && top + pixelsY(control, p.Height) > 0;
}

function drawThumb(control) {
  const e = control.element;
  const vertical = e.classList.contains("lumara-vertical");
  const track = e.children[1];
  const thumb = track.firstChild;
  const p = control.props;
  const { max } = range(p);
  const value = control.shownValue ?? (Number(p.Value) || 0);
  const length = vertical ? track.clientHeight : track.clientWidth;
  const span = Math.abs(max);
  const large = Math.max(1, Number(p.LargeChange) || 1);
  const thumbPx = Math.min(length, Math.max(MIN_THUMB_PX, (length * large) / (span + large)));
  control.travelPx = Math.max(0, length - thumbPx);
  const at = span === 0 ? 0 : (value / max) * control.travelPx;
  thumb.style[vertical ? "top" : "left"] = `${at}px`;
  thumb.style[vertical ? "height" : "width"] = `${thumbPx}px`;
  e.setAttribute("aria-valuemin", String(Math.min(0, max)));
  e.setAttribute("aria-valuemax", String(Math.max(0, max)));
  e.setAttribute("aria-valuenow", String(value));
  e.setAttribute("aria-disabled", String(span === 0));
  // A bar out of sight takes no focus and is not announced.
  e.inert = !inSight(control);
}

export function updateScrollBar(control, changed) {
  // A value the document set on its own replaces what the page showed; its answers to the
  // user's own moves do not pull the thumb back while the user keeps moving it.
  if (changed.has("Value") && !control.echoes.isEcho(Number(control.props.Value))) {
    control.shownValue = undefined;
  }
  // The thumb needs the track's laid-out size: draw it at the next frame, once.
  if (!control.thumbPending) {
    control.thumbPending = true;
    requestAnimationFrame(() => {
      control.thumbPending = false;
      drawThumb(control);
    });
  }
}
