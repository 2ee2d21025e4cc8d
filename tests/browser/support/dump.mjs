// Reading a `lumara render` dump: the controls that are shown and their boxes in CSS pixels.

export function nameOf(entry) {
  return entry.index === null ? entry.name : `${entry.name}(${entry.index})`;
}

export function shownControls(dump) {
  const byName = new Map(dump.controls.map((c) => [nameOf(c), c]));
  const shown = (entry) => {
    for (let c = entry; c; c = c.container ? byName.get(c.container) : null) {
      if (!c.props.Visible) return false;
    }
    return true;
  };
  return dump.controls.filter(shown);
}

// The box the page must draw for a control: twips / 15 (96 dpi); a line spans its points.
export function expectedBox(entry, twipsPerPixel = 15) {
  const p = entry.props;
  if (entry.class === "Line") {
    return {
      left: Math.min(p.X1, p.X2) / twipsPerPixel, top: Math.min(p.Y1, p.Y2) / twipsPerPixel,
      width: Math.abs(p.X2 - p.X1) / twipsPerPixel, height: Math.abs(p.Y2 - p.Y1) / twipsPerPixel,
    };
  }
  return {
    left: p.Left / twipsPerPixel, top: p.Top / twipsPerPixel,
    width: p.Width / twipsPerPixel, height: p.Height / twipsPerPixel,
  };
}

export function find(dump, name) {
  return dump.controls.find((c) => nameOf(c) === name);
}
