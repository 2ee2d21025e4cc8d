// The keys that move through a list of entries (a list box, a combo box's entries, a tab
// strip): the next index for key from current among count, or null when the key is not one
// of them. current -1 means nothing is chosen yet.

export function steppedIndex(key, current, count, { wrap = false, page = 8 } = {}) {
  if (count <= 0) return null;
  const steps = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1, PageDown: page, PageUp: -page };
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  if (!(key in steps)) return null;
  if (current < 0) return steps[key] > 0 ? 0 : count - 1;
  const next = current + steps[key];
  if (wrap) return ((next % count) + count) % count;
  return Math.min(count - 1, Math.max(0, next));
}
