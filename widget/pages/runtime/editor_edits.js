
// Edits of a base page's own elements: a new value keeps the page's styling (a number with a
// smaller unit element stays two elements) and stays inside the room the old content had.
const VE_NUMBER = /[-+\u2212]?\d(?:[\d.,:]*\d)?/g;
const VE_LEAF_SKIP = new Set(['SCRIPT', 'STYLE', 'TEMPLATE']);

function tokens(text) {
  const s = String(text);
  const out = [];
  let at = 0;
  for (const m of s.matchAll(VE_NUMBER)) {
    if (m.index > at) out.push({kind: 'u', text: s.slice(at, m.index)});
    out.push({kind: 'n', text: m[0]});
    at = m.index + m[0].length;
  }
  if (at < s.length) out.push({kind: 'u', text: s.slice(at)});
  return out;
}
function kindOf(text) {
  const list = tokens(String(text).trim());
  if (!list.length) return null;
  if (list.every(t => t.kind === 'n')) return 'n';
  if (list.every(t => t.kind === 'u')) return 'u';
  return null;
}
function leaves(root) {
  const out = [];
  const walk = node => {
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        out.push(child);
      } else if (child.nodeType === Node.ELEMENT_NODE && !(child instanceof SVGElement) &&
                 !child.hasAttribute('data-ve') && !VE_LEAF_SKIP.has(child.tagName)) {
        walk(child);
      }
    }
  };
  walk(root);
  return out;
}

// The page's own child nodes, copied, with the value's parts in their texts; null when the page
// did not draw a number with a unit element of its own.
function unitParts(el, value) {
  const want = tokens(value);
  if (!want.length || want[0].kind !== 'n') return null;
  const holder = document.createElement('div');
  for (const child of el.childNodes) holder.appendChild(child.cloneNode(true));
  const all = leaves(holder);
  const texts = all.filter(t => t.data.trim());
  if (texts.length < 2) return null;
  const kinds = texts.map(t => kindOf(t.data));
  if (kinds[0] !== 'n' || kinds.includes(null)) return null;
  const first = texts[0];
  if (!texts.some((t, i) => kinds[i] === 'u' && t.parentNode !== first.parentNode)) return null;
  if (want.length === texts.length && want.every((w, i) => w.kind === kinds[i])) {
    texts.forEach((t, i) => { t.data = want[i].text; });
  } else {
    for (const t of texts) t.data = '';
    first.data = want[0].text;
    const unit = texts.find((t, i) => i > 0 && kinds[i] === 'u');
    if (unit) unit.data = want.slice(1).map(w => w.text).join('');
  }
  // One space between parts: the value's own, unless the page already has one there.
  let afterSpace = true;
  for (const t of all) {
    if (afterSpace) t.data = t.data.replace(/^\s+/, '');
    if (t.data.length) afterSpace = /\s$/.test(t.data);
  }
  return Array.from(holder.childNodes);
}

function lineCount(el) {
  const range = document.createRange();
  range.selectNodeContents(el);
  const lines = [];
  for (const r of range.getClientRects()) {
    if (r.width < 0.5 || r.height < 0.5) continue;
    const mid = (r.top + r.bottom) / 2;
    const line = lines.find(l => {
      const lineMid = (l.top + l.bottom) / 2;
      return (mid >= l.top && mid <= l.bottom) || (lineMid >= r.top && lineMid <= r.bottom);
    });
    if (line) {
      line.top = Math.min(line.top, r.top);
      line.bottom = Math.max(line.bottom, r.bottom);
    } else {
      lines.push({top: r.top, bottom: r.bottom});
    }
  }
  return lines.length;
}
function room(el) {
  let p = el.parentElement;
  while (p && p !== document.documentElement) {
    const cs = getComputedStyle(p);
    if (cs.display !== 'inline' || p === document.body) {
      const r = p.getBoundingClientRect();
      return {left: r.left + parseFloat(cs.borderLeftWidth) + parseFloat(cs.paddingLeft),
              right: r.right - parseFloat(cs.borderRightWidth) - parseFloat(cs.paddingRight)};
    }
    p = p.parentElement;
  }
  return null;
}
function measure(el) {
  const r = el.getBoundingClientRect();
  const space = room(el);
  const parent = el.parentElement;
  return {
    lines: lineCount(el),
    height: r.height,
    left: space ? Math.min(r.left, space.left) : r.left,
    right: space ? Math.max(r.right, space.right) : r.right,
    parentHeight: parent ? parent.getBoundingClientRect().height : 0,
    parentOverflow: parent ? parent.scrollWidth - parent.clientWidth : 0,
    siblings: parent ? Array.from(parent.children).filter(c => c !== el)
                         .map(c => ({el: c, width: c.getBoundingClientRect().width})) : [],
  };
}
function overflows(el, before) {
  if (lineCount(el) > Math.max(1, before.lines)) return true;
  const cs = getComputedStyle(el);
  if (cs.display !== 'inline' && cs.textOverflow !== 'ellipsis' && el.scrollWidth > el.clientWidth + 1) return true;
  const r = el.getBoundingClientRect();
  const space = room(el);
  const right = space ? Math.max(space.right, before.right) : before.right;
  const left = space ? Math.min(space.left, before.left) : before.left;
  if (r.right > right + 1 || r.left < left - 1) return true;
  const parent = el.parentElement;
  if (parent) {
    if (parent.scrollWidth - parent.clientWidth > before.parentOverflow + 1) return true;
    if (parent.getBoundingClientRect().height > before.parentHeight + 1) return true;
  }
  return before.siblings.some(s => s.el.isConnected && s.el.getBoundingClientRect().width < s.width - 1);
}
function fit(el, before) {
  if (!overflows(el, before)) return;
  if (before.lines <= 1) set(el, 'white-space', 'nowrap');
  const sized = [el, ...el.querySelectorAll('*')]
    .filter(n => !(n instanceof SVGElement) || (n instanceof SVGSVGElement && !(n.parentElement instanceof SVGElement)))
    .map(n => ({n, size: parseFloat(getComputedStyle(n).fontSize)}))
    .filter(s => s.size > 0);
  let scale = 1;
  while (scale > 0.35 && overflows(el, before)) {
    scale = Math.max(0.35, scale * 0.93);
    for (const s of sized) set(s.n, 'font-size', px(s.size * scale));
  }
  const cs = getComputedStyle(el);
  if (scale < 1 && cs.display !== 'inline') {
    const inner = cs.boxSizing === 'border-box' ? 0 :
      parseFloat(cs.paddingTop) + parseFloat(cs.paddingBottom) + parseFloat(cs.borderTopWidth) +
      parseFloat(cs.borderBottomWidth);
    set(el, 'min-height', px(Math.max(0, before.height - inner)));
  }
}

function move(el, x, y) {
  const dx = num(x, 0), dy = num(y, 0);
  if (!dx && !dy) return;
  const cs = getComputedStyle(el);
  if (!(el instanceof SVGElement) && cs.display === 'inline') {
    if (cs.position === 'static' || cs.position === 'relative') {
      const left = cs.position === 'relative' ? parseFloat(cs.left) || 0 : 0;
      const top = cs.position === 'relative' ? parseFloat(cs.top) || 0 : 0;
      set(el, 'position', 'relative');
      set(el, 'left', px(left + dx));
      set(el, 'top', px(top + dy));
      set(el, 'right', 'auto');
      set(el, 'bottom', 'auto');
      return;
    }
    set(el, 'display', 'inline-block');
  }
  // Before the element's own transform, so the shift is in the page's direction.
  const own = getComputedStyle(el).transform;
  set(el, 'transform', 'translate(' + px(dx) + ', ' + px(dy) + ')' + (own && own !== 'none' ? ' ' + own : ''));
}

function edit(el, e, W, ghost) {
  if (!e || e.hidden) {
    set(el, 'visibility', 'hidden');
    return;
  }
  const s = e.style && typeof e.style === 'object' ? e.style : {};
  const svg = el instanceof SVGElement;
  const icons = [];
  let before = null;
  if (e.binding || typeof e.text === 'string' || e.symbol) {
    const fixed = typeof e.text === 'string' ? e.text : null;
    const value = e.binding ? String(veText(e.binding, W, fixed !== null ? fixed : el.textContent)) : fixed;
    if (e.symbol) icons.push(icon(e.symbol, s, W, true));
    before = measure(el);
    rememberChildren(el);
    const parts = value !== null ? unitParts(el, value) : null;
    if (parts) {
      el.replaceChildren(...icons, ...parts);
    } else if (value !== null || !el.children.length) {
      const text = made(document.createElement('span'));
      text.className = 've-text';
      text.textContent = value !== null ? value : el.textContent;
      el.replaceChildren(...icons, text);
    } else if (icons.length) {
      el.insertBefore(icons[0], el.firstChild);
    }
  }
  font(el, s);
  let target = el;
  const ink = pick(s.color, s.lightColor, W);
  const fill = s.background ? paint(pick(s.background.fill, s.background.lightFill, W)) : null;
  if (!svg && fill && ink && paint(ink) && hex(ink.gradientTo)) {
    // The text clip of a gradient would eat the background: the gradient goes on an inner span.
    rememberChildren(el);
    target = made(document.createElement('span'));
    target.append(...Array.from(el.childNodes));
    el.appendChild(target);
  }
  if (svg) {
    const value = paint(ink);
    if (value && !hex(ink.gradientTo)) {
      set(el, 'color', value);
      set(el, 'fill', value);
    }
    const parts = shadows(s.effects, getComputedStyle(el).color);
    if (parts.length) set(el, 'filter', dropShadow(parts));
  } else {
    color(target, s, W);
    textEffects(target, icons, s);
  }
  const width = num(e.width, null), height = num(e.height, null);
  if (!svg && (width !== null || height !== null || num(s.rotation, null) !== null) &&
      getComputedStyle(el).display === 'inline') {
    set(el, 'display', 'inline-block');
  }
  box(el, s, W);
  if (width !== null) {
    set(el, 'width', px(width));
    set(el, 'min-width', '0');
    set(el, 'max-width', 'none');
  }
  if (height !== null) {
    set(el, 'height', px(height));
    set(el, 'min-height', '0');
    set(el, 'max-height', 'none');
  }
  if (width !== null || height !== null) {
    set(el, 'flex', 'none');
    set(el, 'box-sizing', 'border-box');
  }
  arrange(el, e.arrangement);
  if (before) fit(el, before);
  if (e.offset && typeof e.offset === 'object') move(el, e.offset.x, e.offset.y);
  if (ghost) ghostly(el);
}

// The edits stage of a draw: each selector's first element outside the drawn layers.
function applyEdits(W) {
  const overrides = doc.overrides && typeof doc.overrides === 'object' ? doc.overrides : {};
  for (const selector of Object.keys(overrides).sort()) {
    try {
      let el = null;
      try {
        el = document.querySelector(selector);
      } catch (e) {
        el = null;
      }
      if (!el || el.closest('#ve-layers')) continue;
      const seen = shown(overrides[selector] || {}, W, null, selector);
      edit(el, seen ? seen.L : {hidden: true}, W, seen ? seen.ghost : false);
    } catch (e) {
      logError('Visual editor ' + selector, e);
    }
  }
}
