// Twips to CSS pixels: the screen's twips per pixel, as the host told the page.

export function pixelsX(control, twips) {
  return (Number(twips) || 0) / control.view.twipsPerPixelX;
}

export function pixelsY(control, twips) {
  return (Number(twips) || 0) / control.view.twipsPerPixelY;
}

// The element's border box at the control's Left, Top, Width and Height, counted from its
// container element's inner top-left corner.
export function placeBox(control) {
  const p = control.props;
  setBox(control, pixelsX(control, p.Left), pixelsY(control, p.Top),
    Math.max(0, pixelsX(control, p.Width)), Math.max(0, pixelsY(control, p.Height)));
}

// One style write per drawing: position, size, stacking and visibility together.
export function setBox(control, left, top, width, height) {
  const text = `left:${left}px;top:${top}px;width:${width}px;height:${height}px;` +
    (typeof control.z === "number" ? `z-index:${control.z};` : "") + (control.props.Visible ? "" : "display:none;") +
    (control.extraStyle ?? "");
  if (control.boxStyle !== text) {
    control.element.style.cssText = text;
    control.boxStyle = text;
  }
}
