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
  const { style } = control.element;
  const p = control.props;
  style.left = `${pixelsX(control, p.Left)}px`;
  style.top = `${pixelsY(control, p.Top)}px`;
  style.width = `${Math.max(0, pixelsX(control, p.Width))}px`;
  style.height = `${Math.max(0, pixelsY(control, p.Height))}px`;
}
