// The document's layer tree drawn over the page into #ve-layers: placements, groups that lay out
// their children, and what each layer kind draws.
const VE_DIM = 0.3;
const VE_PLACEMENT = {x: 8, y: 8, width: 84, height: 18};
const FLEX = {start: 'flex-start', center: 'center', end: 'flex-end', stretch: 'stretch', baseline: 'baseline'};
// Points, width and height, of a layer a group lays out; null where the kind has no size of its own.
const VE_FLOW_SIZES = {
  icon: [20, 20], line: [26, null], ring: [30, 30], gauge: [32, 32], progressBar: [44, null], list: [160, 90],
  image: [60, 60], calendar: [170, null], chart: VE_CHART_FLOW,
};
// Calendar and chart draws wait until every box is laid out; texts on the widget are fitted
// together once every layer is placed.
let deferred = [];
let fitting = [];
// Drawings that need their laid-out box: each reads its box and gives back what to draw, so the
// whole draw measures them with one layout.
let measuring = [];
// Layers on the widget or a container page whose own layout reads wait until every layer is
// built and every text fitted (their boxes do not depend on either): lists cutting and sizing
// their rows, and groups kept inside the widget. In the order they were built.
let settling = [];

// Milliseconds each step of the last draw took, for the benchmark (`window.__veTimings`): the
// page's own changes, building elements, looks, lists, rings and gauges, and text fit. A step's
// time leaves out the steps run inside it; `total` is the whole draw.
let veSpent = null;
const veOpenSteps = [];
function stepClock() {
  const spent = {page: 0, build: 0, looks: 0, lists: 0, arcs: 0, fit: 0, total: 0};
  const start = performance.now();
  veSpent = spent;
  return {
    stop() {
      spent.total = performance.now() - start;
      if (veSpent === spent) veSpent = null;
      window.__veTimings = spent;
    },
  };
}
function timed(step, work) {
  const spent = veSpent;
  if (!spent) return work();
  const start = performance.now();
  veOpenSteps.push(0);
  try {
    return work();
  } finally {
    const took = performance.now() - start, inside = veOpenSteps.pop();
    spent[step] += took - inside;
    if (veOpenSteps.length) veOpenSteps[veOpenSteps.length - 1] += took;
  }
}

// Our own elements are rebuilt every draw, so they are styled without being remembered.
function put(el, prop, value) {
  if (value === null || value === undefined || value === '') return;
  el.style.setProperty(prop, String(value), 'important');
}
function clamp(v, lo, hi) {
  return Math.min(hi, Math.max(lo, v));
}
function owned(o, key) {
  return !!o && typeof o === 'object' && Object.prototype.hasOwnProperty.call(o, key);
}
function shapeSize(L) {
  if (L.shape === 'capsule') return [40, 16];
  if (L.shape === 'rectangle') return [30, 22];
  return [26, 26];
}
// The content box of an element: its layout size less its padding.
function inner(el) {
  const cs = getComputedStyle(el);
  return {
    w: el.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0),
    h: el.clientHeight - (parseFloat(cs.paddingTop) || 0) - (parseFloat(cs.paddingBottom) || 0),
  };
}
function fadeBy(el, factor) {
  const own = parseFloat(el.style.getPropertyValue('opacity'));
  put(el, 'opacity', String((Number.isFinite(own) ? own : 1) * factor));
}
function effectShadows(el, s, base) {
  const parts = shadows(s && s.effects, base);
  if (parts.length) put(el, 'filter', dropShadow(parts));
}
// Pictures from data and answers: embedded images of the allowed kinds, https and the
// container's own files; anything else is no picture.
function pictureSource(src) {
  if (typeof src !== 'string') return null;
  if (/^data:image\/(jpeg|png|svg[+]xml);base64,[A-Za-z0-9+/=]+$/.test(src)) return src;
  return /^(https|widgetfile|file):\/\//i.test(src) ? src : null;
}
// Links a tap may follow: https and the application's own scheme.
// A part's offset in points and its turn in degrees, as one transform.
function nudge(e, offset, rotation) {
  const moves = [];
  const previous = e.style.getPropertyValue('transform');
  if (previous && previous !== 'none') moves.push(previous);
  if (offset && typeof offset === 'object') moves.push('translate(' + px(num(offset.x, 0)) + ', ' + px(num(offset.y, 0)) + ')');
  if (num(rotation, null) !== null) moves.push('rotate(' + rotation + 'deg)');
  if (moves.length) put(e, 'transform', moves.join(' '));
}
function itemLink(href) {
  return typeof href === 'string' && /^(https|widgetzindle):\/\//i.test(href.trim()) ? href.trim() : null;
}
function itemAction(el, a) {
  if (!a || typeof a !== 'object') return;
  if (typeof a.action === 'string' && a.action) {
    el.setAttribute('data-action', a.action);
  } else {
    const href = itemLink(a.href);
    if (href) el.setAttribute('data-href', href);
  }
}

// The last draw, so the next one can draw again only the top-level layers that changed: what it
// was drawn from and, per top-level layer id, the layer, its element (null when not shown) and
// the readings its looks took.
let lastDraw = null;

// Equal JSON values, whatever the order of their keys (a key holding undefined is no key).
function sameValue(a, b) {
  if (a === b) return true;
  if (!a || !b || typeof a !== 'object' || typeof b !== 'object') return false;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((x, i) => sameValue(x, b[i]));
  if (Array.isArray(b)) return false;
  const keys = Object.keys(a).filter(k => a[k] !== undefined);
  return keys.length === Object.keys(b).filter(k => b[k] !== undefined).length &&
         keys.every(k => sameValue(a[k], b[k]));
}
// Everything a top-level layer's drawing reads besides the layer itself, the draw time apart
// (`at`): the editor draws with the time of each draw, and most layers never read it.
function drawContext(W, host) {
  const rest = Object.assign({}, doc);
  delete rest.layers;
  const containers = [];
  for (const [id, L] of veLayersByID) {
    if (L.kind === 'container') containers.push([id, pagesOf(L).map(P => P.id), L.start, !!L.whole]);
  }
  const timeless = W && typeof W === 'object' ? Object.assign({}, W) : W;
  if (timeless && typeof timeless === 'object') delete timeless.renderedAt;
  return {W: timeless, at: W ? W.renderedAt : undefined, rest, symbols, fontConfig, host,
          taps: veCanon({tap: TAP, changers: Array.from(veChangers).sort(), containers})};
}
// Without a draw time the helpers read the clock, so nothing drawn can be kept.
function sameContext(a, b) {
  return veFin(a.at) && veFin(b.at) && a.host === b.host && a.taps === b.taps && sameValue(a.W, b.W) &&
         sameValue(a.rest, b.rest) && sameValue(a.symbols, b.symbols) && sameValue(a.fontConfig, b.fontConfig);
}
// W whose draw time tells `read` when it is read.
function watchedTime(W, read) {
  if (!W || typeof W !== 'object') return W;
  const at = W.renderedAt;
  const watched = Object.assign({}, W);
  Object.defineProperty(watched, 'renderedAt', {enumerable: true, configurable: true, get: () => {
    read();
    return at;
  }});
  return watched;
}
// The top-level layers by id; null unless every id is a text of its own and no container is
// the whole widget (whose pages decide which layers show).
function keyedByID(top) {
  const byID = new Map();
  for (const L of top) {
    if (typeof L.id !== 'string' || byID.has(L.id) || (L.kind === 'container' && L.whole)) return null;
    byID.set(L.id, L);
  }
  return byID;
}
function mergeReadings(into, from) {
  for (const scope of Object.keys(from)) {
    if (!owned(into, scope)) into[scope] = {};
    Object.assign(into[scope], from[scope]);
  }
}

function layers(given) {
  // Whether the draw time was read since it was last cleared.
  let timeRead = false;
  const W = watchedTime(given, () => {
    timeRead = true;
  });
  let host;
  try {
    host = document.getElementById('ve-layers');
    if (!host) {
      host = made(document.createElement('div'));
      host.id = 've-layers';
    }
    // Moving the host (even to where it is) would lay out every kept layer anew.
    if (host.parentNode !== document.body || host.nextSibling) document.body.appendChild(host);
    const w = num(W && W.width, 0), h = num(W && W.height, 0);
    const width = w > 0 ? px(w) : '100%', height = h > 0 ? px(h) : '100%';
    if (host.style.getPropertyValue('width') !== width) host.style.setProperty('width', width);
    if (host.style.getPropertyValue('height') !== height) host.style.setProperty('height', height);
  } catch (e) {
    logError('Visual editor layer', e);
    lastDraw = null;
    return;
  }
  photoUses = new Map();
  deferred = [];
  fitting = [];
  measuring = [];
  settling = [];
  const top = Array.isArray(doc.layers) ? doc.layers.filter(L => L && typeof L === 'object') : [];
  const context = drawContext(given, host);
  const ids = keyedByID(top);
  const last = lastDraw;
  lastDraw = null;
  const kept = new Map();
  if (ids && last && last.byID && sameContext(last.context, context) &&
      Array.from(last.byID.values()).every(d => !d.el || d.el.parentNode === host)) {
    for (const [id, d] of last.byID) {
      if (ids.has(id) && sameValue(d.L, ids.get(id)) && (!d.timed || d.at === context.at)) kept.set(id, d);
      else if (d.el) d.el.remove();
    }
  } else {
    host.replaceChildren();
  }
  const whole = top.find(L => L.kind === 'container' && L.whole) || null;
  let over = false;
  if (whole) {
    const pages = pagesOf(whole), showing = pageOf(whole);
    over = !!showing && pages.length > 0 && showing !== pages[0];
  }
  document.documentElement.classList.toggle('ve-whole', over);
  const focus = veFocus();
  const readings = window.__veReadings;
  // A layer that failed may have left part of its element: the next draw starts afresh.
  let failed = false;
  const byID = ids ? new Map() : null;
  const order = [];
  for (const L of top) {
    const keep = kept.get(L.id);
    if (keep) {
      byID.set(L.id, keep);
      if (keep.el) order.push(keep.el);
      if (readings) mergeReadings(readings, keep.readings);
      continue;
    }
    const own = {};
    let el = null;
    const later = deferred.length;
    timeRead = false;
    window.__veReadings = own;
    try {
      if (whole) {
        if (L === whole && !over) continue;
        if (L !== whole && over && !(focus && focus.includes(L.id))) continue;
      }
      if (L === whole) {
        el = layer(Object.assign({}, L, {placement: {x: 0, y: 0, width: 100, height: 100}, placements: {}, hidden: false}),
                   W, host, false);
        continue;
      }
      const seen = shown(L, W, null);
      if (seen) el = layer(seen.L, W, host, seen.ghost);
    } catch (e) {
      failed = true;
      logError('Visual editor layer ' + L.id, e);
    } finally {
      window.__veReadings = readings;
      if (readings) mergeReadings(readings, own);
      if (el) order.push(el);
      // Calendars and charts draw later, and may read the time then.
      if (byID) byID.set(L.id, {L, el, readings: own, at: context.at, timed: timeRead || deferred.length > later});
    }
  }
  if (kept.size) {
    let next = host.firstChild;
    for (const el of order) {
      if (el === next) next = next.nextSibling;
      else host.insertBefore(el, next);
    }
  }
  timeRead = false;
  fitTexts();
  settle();
  drawMeasured();
  const draws = deferred;
  deferred = [];
  for (const draw of draws) {
    try {
      draw();
    } catch (e) {
      logError('Visual editor calendar or chart', e);
    }
  }
  // A read after the layers were built is not told apart: every layer built now read it.
  if (timeRead && byID) {
    for (const [id, d] of byID) if (!kept.has(id)) d.timed = true;
  }
  lastDraw = failed ? null : {context, byID};
}

// One layer placed by its placement on the widget or on a container page (`on`: the page id,
// "" for the widget itself).
function layer(L, W, into, ghost, depth, on) {
  depth = depth || 1;
  on = on || '';
  const p = (owned(L.placements, W && W.family) && L.placements[W.family]) || L.placement || VE_PLACEMENT;
  const el = made(document.createElement('div'));
  const kindClass = {text: ' ve-text-layer', list: ' ve-list-box', calendar: ' ve-calendar', chart: ' ve-chart-box'};
  el.className = 've-layer' + (kindClass[L.kind] || '');
  el.setAttribute('data-ve-layer', String(L.id));
  put(el, 'left', num(p.x, 0) + '%');
  put(el, 'top', num(p.y, 0) + '%');
  const ownWidth = num(L.width, null), ownHeight = num(L.height, null);
  put(el, 'width', ownWidth !== null ? px(Math.max(1, ownWidth)) : num(p.width, 20) + '%');
  put(el, 'height', ownHeight !== null ? px(Math.max(1, ownHeight)) : num(p.height, 20) + '%');
  into.appendChild(el);
  if (L.kind === 'list') {
    settling.push(list(L, W, el));
  } else if (L.kind === 'container') {
    container(L, W, el, depth, on);
  } else if (L.kind === 'group') {
    if (L.fitWidth) put(el, 'width', 'max-content');
    if (L.fitHeight) put(el, 'height', 'fit-content');
    group(L, W, el, null, 1);
    settling.push(() => keepInside(el, into));
  } else {
    box(el, L.style, W);
    content(L, W, el, null, false);
  }
  tappable(el, L);
  if (ghost) ghostly(el);
  const focus = veFocus();
  if (focus && !focus.includes(on) && !focus.includes(L.id) && L.kind !== 'container') {
    fadeBy(el, VE_DIM);
    el.classList.add('ve-dim');
  }
  return el;
}

// A group sized by its content stays on the widget (or page) it is placed on.
function keepInside(el, into) {
  const area = into.getBoundingClientRect();
  if (!(area.width > 0 && area.height > 0)) return;
  let r = el.getBoundingClientRect();
  if (r.width > area.width + 0.5) {
    put(el, 'width', px(area.width));
    put(el, 'max-width', px(area.width));
  }
  if (r.height > area.height + 0.5) {
    put(el, 'height', px(area.height));
    put(el, 'max-height', px(area.height));
  }
  r = el.getBoundingClientRect();
  const cs = getComputedStyle(el);
  let dx = 0, dy = 0;
  if (r.left < area.left) dx = area.left - r.left;
  else if (r.right > area.right + 0.5) dx = area.right - r.right;
  if (r.top < area.top) dy = area.top - r.top;
  else if (r.bottom > area.bottom + 0.5) dy = area.bottom - r.bottom;
  if (dx) put(el, 'left', px((parseFloat(cs.left) || 0) + dx));
  if (dy) put(el, 'top', px((parseFloat(cs.top) || 0) + dy));
}

// Lays out a group (or an arranged list row) and gives how: "sideBySide", "stacked" or "overlap".
function lay(el, a) {
  a = a && typeof a === 'object' ? a : {};
  const how = ['sideBySide', 'stacked', 'overlap'].includes(a.arrange) ? a.arrange : 'sideBySide';
  el.classList.add({stacked: 've-stack', overlap: 've-overlap', sideBySide: 've-side'}[how]);
  if (how === 'overlap') {
    const place = {start: 'start', center: 'center', end: 'end', stretch: 'stretch'}[a.lineUp] || 'center';
    put(el, 'display', 'grid');
    put(el, 'justify-items', place);
    put(el, 'align-items', place);
  } else {
    put(el, 'display', 'flex');
    put(el, 'flex-direction', how === 'stacked' ? 'column' : 'row');
    const justify = {start: 'flex-start', center: 'center', end: 'flex-end', spreadOut: 'space-between',
                     evenly: 'space-evenly'};
    put(el, 'justify-content', justify[a.fill] || 'flex-start');
    put(el, 'align-items', how === 'stacked' && a.lineUp === 'baseline' ? 'flex-start' : FLEX[a.lineUp] || 'center');
  }
  put(el, 'gap', px(Math.max(0, num(a.spacing, 8))));
  if (a.dots && how === 'sideBySide') el.classList.add('ve-dots');
  return how;
}

// The size of a layer inside a group's layout.
function flowSize(e, P, how, W) {
  if (P.drawingObject && how === 'overlap') {
    const p = P.placement || {x: 0, y: 0, width: 100, height: 100};
    put(e, 'position', 'absolute');
    put(e, 'grid-area', 'auto');
    put(e, 'left', num(p.x, 0) + '%');
    put(e, 'top', num(p.y, 0) + '%');
    put(e, 'width', num(P.width, null) !== null ? px(P.width) : num(p.width, 100) + '%');
    put(e, 'height', num(P.height, null) !== null ? px(P.height) : num(p.height, 100) + '%');
    return;
  }
  const d = P.kind === 'shape' ? shapeSize(P) : VE_FLOW_SIZES[P.kind] || [null, null];
  if (P.kind === 'group') {
    put(e, 'flex', '0 1 auto');
    put(e, 'min-width', '0');
    put(e, 'min-height', '0');
  }
  const ownWidth = num(P.width, null), ownHeight = num(P.height, null);
  if (!P.fillWidth) {
    const w = ownWidth !== null ? ownWidth : d[0];
    if (w !== null) {
      put(e, 'width', px(w));
      if (how !== 'stacked') put(e, 'flex', 'none');
    }
  }
  if (!P.fillHeight) {
    let h = ownHeight !== null ? ownHeight : d[1];
    if (ownHeight === null && (P.kind === 'ring' || P.kind === 'gauge') && !P.fillWidth) {
      h = ownWidth !== null ? ownWidth : d[0];
    }
    if (h === null && P.kind === 'line') h = num(P.thickness, 2);
    if (h === null && P.kind === 'progressBar') h = num(P.thickness, 6);
    if (h !== null) {
      put(e, 'height', px(h));
      if (how === 'stacked') put(e, 'flex', 'none');
    } else if (P.kind === 'shape') {
      if (how === 'sideBySide') {
        put(e, 'align-self', 'stretch');
        put(e, 'margin', '5px 0');
      } else {
        put(e, 'height', '22px');
      }
    } else if (P.kind === 'calendar' && typeof veCalAspect === 'function') {
      put(e, 'aspect-ratio', String(veCalAspect(P, W)));
      if (how === 'stacked') put(e, 'flex', 'none');
    }
  }
  if (how === 'overlap') {
    if (P.fillWidth) put(e, 'justify-self', 'stretch');
    if (P.fillHeight) put(e, 'align-self', 'stretch');
    return;
  }
  if (how === 'stacked' ? P.fillHeight : P.fillWidth) {
    e.classList.add('ve-grow');
    put(e, 'flex', '1 1 0px');
    put(e, how === 'stacked' ? 'min-height' : 'min-width', '0');
  }
  if (how === 'stacked' ? P.fillWidth : P.fillHeight) {
    put(e, 'align-self', 'stretch');
    e.style.removeProperty('margin');
  }
  const least = {calendar: [110, 60], chart: [90, 50]}[P.kind];
  if (least) {
    if (P.fillWidth) put(e, 'min-width', px(least[0]));
    if (P.fillHeight) put(e, 'min-height', px(least[1]));
  }
}

// A text of its size that keeps a part's place in a row of columns without showing.
function keepPlace(e, P) {
  put(e, 'visibility', 'hidden');
  if (P.kind === 'text') {
    e.replaceChildren(document.createTextNode('–'));
    put(e, 'font-size', px(num(P.style && P.style.size, 13)));
  }
}

// One child of a group or of an arranged list row; false when it had nothing to show and was
// removed.
function flowChild(P, W, into, how, row, depth, ghost) {
  const e = made(document.createElement(P.kind === 'group' ? 'div' : 'span'));
  e.className = 've-part ve-part-' + P.kind + ' ve-child';
  e.setAttribute(row ? 'data-ve-part' : 'data-ve-layer', String(P.id));
  into.appendChild(e);
  flowSize(e, P, how, W);
  let drawn = false;
  try {
    if (P.kind === 'group') {
      drawn = depth < VE_DEPTH ? group(P, W, e, row, depth + 1) : false;
    } else if (P.kind === 'list') {
      if (!row) {
        e.classList.add('ve-list-box');
        const measure = list(P, W, e);
        if (measure) measure();
        drawn = true;
      }
    } else {
      drawn = content(P, W, e, row, true) !== false;
    }
  } catch (err) {
    logError('Visual editor part ' + P.id, err);
  }
  if (!drawn) {
    if (row && row.col && P.kind !== 'group') {
      keepPlace(e, P);
      return true;
    }
    e.remove();
    return false;
  }
  const s = P.style || {};
  if (P.kind === 'text' && !row) put(e, 'font-variant-numeric', 'normal');
  if (P.kind === 'text' || P.kind === 'icon' || P.kind === 'calendar' || P.kind === 'chart') {
    box(e, s, W);
  } else if (P.kind !== 'group' && P.kind !== 'list') {
    if (num(s.opacity, null) !== null) put(e, 'opacity', clamp(s.opacity, 0, 1));
    nudge(e, null, s.rotation);
  }
  nudge(e, P.offset, null);
  if (row) {
    if (typeof veItemAction === 'function') itemAction(e, veItemAction(itemIDs(P), row.C, row.index, W));
  } else {
    tappable(e, P);
  }
  if (ghost) ghostly(e);
  return true;
}

// A group's box laid out by its arrangement; whether anything was drawn.
function group(G, W, el, row, depth) {
  el.classList.add('ve-group');
  el.setAttribute('data-ve-group', String(G.id));
  const how = lay(el, G.arrangement);
  const s = G.style || {};
  box(el, s, W);
  const e = s.effects || {};
  effectShadows(el, s, ink(W));
  if (e.outline) {
    const t = Math.max(0, num(e.outline.thickness, 1));
    put(el, 'outline', px(t) + ' solid ' + (hex(e.outline.color) || '#000000'));
    put(el, 'outline-offset', px(-t));
  }
  if (!row) put(el, 'color', ink(W));
  const children = Array.isArray(G.children) ? G.children.filter(C => C && typeof C === 'object') : [];
  if (how === 'overlap' && children.some(C => C.drawingObject)) {
    const fitted = G.drawingObject || (G.drawingScene && G.drawingScene.fitted);
    put(el, 'overflow', fitted ? 'visible' : 'hidden');
    if (!el.classList.contains('ve-layer')) put(el, 'position', 'relative');
  }
  const visible = [];
  for (const C of children) {
    const seen = shown(C, W, row);
    if (seen) visible.push(seen);
  }
  if (!visible.length) {
    if (!doc.editorPreview) return false;
    if (row && row.index > 0) {
      el.classList.add('ve-empty-copy');
    } else {
      el.classList.add('ve-empty-group');
      if (light(W)) el.classList.add('ve-light');
      put(el, 'display', 'flex');
      put(el, 'align-items', 'center');
      put(el, 'justify-content', 'center');
      el.appendChild(addHint('Add to your group'));
    }
    return true;
  }
  let drawn = false;
  for (const seen of visible) {
    if (flowChild(seen.L, W, el, how, row, depth, seen.ghost)) drawn = true;
  }
  return drawn;
}

// The editor's "+" with its words, for empty groups and rows.
function addHint(words) {
  const hint = made(document.createElement('span'));
  hint.className = 've-add-part';
  put(hint, 'gap', '6px');
  const plus = document.createElement('i');
  plus.textContent = '+';
  const label = document.createElement('span');
  label.textContent = words;
  hint.append(plus, label);
  return hint;
}

// What a layer of a drawn kind shows inside its box; false when a list-row part has no value
// for its row.
function content(L, W, el, row, flow) {
  let s = L.style || {};
  const b = L.binding && typeof L.binding === 'object' ? L.binding : null;
  const item = !!b && b.scope === 'item';
  if (row && L.colorFrom) {
    const c = typeof veItemColor === 'function' ? veItemColor(L.colorFrom, row.C, row.index, W) : null;
    if (hex(c)) s = Object.assign({}, s, {color: {color: c}, lightColor: null});
  } else if (L.colorWeb && typeof veWebPick === 'function') {
    const v = veWebPick(W, L.colorWeb, null);
    const c = v && !v.none ? String(v.text).trim() : '';
    if (/^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$/.test(c)) s = Object.assign({}, s, {color: {color: c}, lightColor: null});
  }
  const fill = paint(pick(s.color, s.lightColor, W));
  const tint = fill || ink(W);
  let percent;
  if (b) {
    if (item) percent = row && typeof veItemProgress === 'function' ? veItemProgress(b, row.C, row.index, W) : null;
    else percent = veProgress(b, W);
  } else {
    percent = num(L.value, 0);
  }
  percent = clamp(num(percent, 0), 0, 100);
  let sym = L.symbol && typeof L.symbol === 'object' ? L.symbol : null;
  if (row && L.symbolFrom) {
    const name = typeof veItemSymbol === 'function' ? veItemSymbol(L.symbolFrom, row.C, row.index, W) : null;
    sym = name ? {name: String(name), weight: 'regular'} : null;
    if (!sym && L.kind === 'icon') return false;
  }
  switch (L.kind) {
    case 'text':
      return textLayer(L, W, el, row, flow, s, sym, b, item);
    case 'icon': {
      put(el, 'color', ink(W));
      const mark = icon(sym || {name: 'questionmark'}, s, W, false);
      el.appendChild(mark);
      const parts = shadows(s.effects, tint);
      if (parts.length) put(mark, 'filter', dropShadow(parts));
      break;
    }
    case 'shape': {
      const d = made(document.createElement('div'));
      d.className = 've-shape';
      put(d, 'background', tint);
      if (L.shape === 'circle') {
        const area = inner(el), side = Math.max(0, Math.min(area.w, area.h));
        put(d, 'width', px(side));
        put(d, 'height', px(side));
        put(d, 'border-radius', '50%');
      } else {
        put(d, 'width', '100%');
        put(d, 'height', '100%');
        put(d, 'border-radius', L.shape === 'capsule' ? '9999px' : px(num(s.cornerRadius, 12)));
      }
      const outline = s.effects && s.effects.outline;
      if (outline) {
        put(d, 'border', px(Math.max(0, num(outline.thickness, 1))) + ' solid ' + (hex(outline.color) || '#000000'));
      }
      el.appendChild(d);
      effectShadows(el, s, tint);
      break;
    }
    case 'line': {
      const t = num(L.thickness, 2);
      const d = made(document.createElement('div'));
      d.className = 've-line-bar';
      put(d, 'width', '100%');
      put(d, 'height', px(t));
      put(d, 'border-radius', px(t / 2));
      put(d, 'background', tint);
      el.appendChild(d);
      effectShadows(el, s, tint);
      break;
    }
    case 'progressBar':
      progressBar(L, el, tint, percent);
      effectShadows(el, s, tint);
      break;
    case 'ring':
    case 'gauge':
      arc(el, Object.assign({}, L, {style: s}), W, percent, L.kind === 'ring' ? 1 : 0.75);
      effectShadows(el, s, tint);
      break;
    case 'image':
      photo(el, L, s, W, row);
      effectShadows(el, s, tint);
      break;
    case 'calendar':
      if (typeof veCalendar === 'function') {
        const shownCalendar = Object.assign({}, L, {style: s});
        deferred.push(() => veCalendar(shownCalendar, W, el));
      }
      break;
    case 'chart':
      if (typeof veChart === 'function') {
        const shownChart = Object.assign({}, L, {style: s});
        deferred.push(() => veChart(shownChart, W, el));
      }
      effectShadows(el, s, tint);
      break;
  }
  return true;
}

function progressBar(L, el, tint, percent) {
  const t = num(L.thickness, null);
  const bar = made(document.createElement('div'));
  bar.className = 've-bar';
  put(bar, 'position', 'relative');
  put(bar, 'width', '100%');
  put(bar, 'height', t !== null ? px(t) : '100%');
  put(bar, 'border-radius', '9999px');
  put(bar, 'overflow', 'hidden');
  const track = made(document.createElement('div'));
  track.className = 've-bar-track';
  const trackPaint = paint(L.track);
  put(track, 'position', 'absolute');
  put(track, 'inset', '0');
  put(track, 'background', trackPaint || tint);
  if (!trackPaint) put(track, 'opacity', '0.22');
  const done = made(document.createElement('div'));
  done.className = 've-bar-done';
  put(done, 'position', 'absolute');
  put(done, 'left', '0');
  put(done, 'top', '0');
  put(done, 'height', '100%');
  put(done, 'width', percent + '%');
  put(done, 'border-radius', '9999px');
  put(done, 'background', tint);
  bar.append(track, done);
  el.appendChild(bar);
}

// A text layer's words. On the widget the size is fitted to the box; in rows and groups the
// text keeps its size.
function textLayer(L, W, el, row, flow, s, sym, b, item) {
  let words;
  if (b) {
    if (item) words = row && typeof veItemText === 'function' ? veItemText(b, row.C, row.index, W) : '';
    else words = veText(b, W, L.text);
  } else {
    words = L.text;
  }
  words = words === null || words === undefined ? '' : String(words);
  if (row && !words) return false;
  const span = made(document.createElement('span'));
  span.className = 've-text';
  const icons = [];
  if (sym) {
    const mark = icon(sym, s, W, true);
    icons.push(mark);
    span.appendChild(mark);
  }
  span.appendChild(document.createTextNode(words));
  el.appendChild(span);
  if (row || flow) {
    put(el, 'color', ink(W));
    font(el, s);
    put(el, 'font-size', px(num(s.size, 13)));
    color(span, s, W);
    textEffects(span, icons, s);
    return true;
  }
  put(el, 'justify-content', {center: 'center', trailing: 'flex-end'}[s.alignment] || 'flex-start');
  put(el, 'color', ink(W));
  font(span, s);
  color(span, s, W);
  textEffects(span, icons, s);
  fitting.push({el, span, words, bound: !!b, size: num(s.size, 17)});
  return true;
}

// The first of the steps 0 … n (by 1 px) at which a text fits; n when none does. Taking a
// step never makes a text wider or taller, so a search that keeps the first fitting step
// between a failing and a fitting one finds the step the 1 px walk would stop at. `guess`,
// read with the first trial, estimates that step from the text's measures: it is tried first
// with its neighbour, then the rest is halved. Each trial is a write, a yield, a read and a
// yield (see `fitTexts`).
function* firstFit(n, trial, fits, guess) {
  trial(0);
  yield;
  const first = fits();
  const guessed = first ? null : guess();
  yield;
  if (first) return 0;
  let lo = 0, hi = n;
  const g = Number.isFinite(guessed) ? Math.round(guessed) : null;
  let aim = g;
  while (hi - lo > 1) {
    const aimed = aim !== null && aim > lo && aim < hi;
    const mid = aimed ? aim : (lo + hi) >> 1;
    trial(mid);
    yield;
    const ok = fits();
    yield;
    if (ok) hi = mid;
    else lo = mid;
    aim = aimed && mid === g ? (ok ? mid - 1 : mid + 1) : null;
  }
  return hi;
}

// Shrinks a text on the widget until it fits its box: a short bound value first on one line,
// then wrapped down to its floor; a long text that still overflows is cut to whole lines.
// Segments between yields only write styles or only read layout, alternately. Every layout read
// goes through `told`, which replays the answers of an earlier fit with the same inputs.
function* fitText(el, span, words, bound, size, told) {
  const long = words.length > 40;
  const floor = long ? Math.max(9, Math.round(size * 0.75)) : 6;
  const sized = at => put(span, 'font-size', px(at));
  // The box's size never depends on its text, so each trial lays out only this box.
  put(el, 'contain', 'size layout');
  sized(size);
  yield;
  const area = told(() => inner(el));
  const wide = () => told(() => span.offsetWidth > area.w + 1 || span.scrollWidth > area.w + 1);
  const tall = () => told(() => span.offsetHeight > area.h + 1 || span.scrollHeight > area.h + 1);
  // Measures grow about in step with the size: one line's width with it, a wrapped text's height
  // with its square.
  const scale = () => told(() => {
    const w = Math.max(span.offsetWidth, span.scrollWidth), h = Math.max(span.offsetHeight, span.scrollHeight);
    return Math.min(w > 0 ? (area.w + 1) / w : 1, h > 0 ? Math.sqrt((area.h + 1) / h) : 1);
  });
  yield;
  let at = size;
  if (bound && !long && !/[\r\n]/.test(words)) {
    put(span, 'white-space', 'nowrap');
    const steps = Math.max(0, Math.floor(size - Math.max(9, Math.round(size * 0.5))));
    const k = yield* firstFit(steps, step => sized(size - step), () => !wide(), () => Math.ceil(size - size * scale()));
    sized(size - k);
    yield;
    const still = wide();
    yield;
    if (!still) return;
    span.style.removeProperty('white-space');
    sized(size);
  }
  if (at > floor) {
    const stepAt = step => Math.max(floor, size - step);
    const k = yield* firstFit(Math.ceil(size - floor), step => sized(stepAt(step)), () => !wide() && !tall(),
                              () => Math.ceil(size - size * scale()));
    at = stepAt(k);
    sized(at);
  }
  if (!long || at >= size) return;
  yield;
  const over = tall();
  const lineHeight = told(() => parseFloat(getComputedStyle(span).lineHeight) || 1.2 * at);
  yield;
  if (over) {
    const lines = Math.max(1, Math.floor(area.h / lineHeight));
    put(span, 'display', '-webkit-box');
    put(span, '-webkit-box-orient', 'vertical');
    put(span, '-webkit-line-clamp', String(lines));
    put(span, 'overflow', 'hidden');
    put(span, 'max-height', px(lines * lineHeight));
    put(el, 'align-items', 'flex-start');
  }
}

// The layout reads of earlier fits by what decides them (`fitKey`), so a text fitted before is
// fitted again without reading layout, writing the same styles in the same order. Font loads
// change measures, so they clear it, and the next draw draws every layer.
const fitAnswers = new Map();
const VE_FIT_ANSWERS = 2000;
document.fonts.addEventListener('loadingdone', () => {
  fitAnswers.clear();
  lastDraw = null;
});
// Declarations that only paint, leaving every box and line as it is.
const VE_PAINT_ONLY = /^(color|-webkit-text-fill-color|background|opacity|filter|text-shadow|box-shadow|border-.*radius|-webkit-text-stroke|paint-order|-webkit-backdrop-filter|backdrop-filter|outline|transform|-webkit-mask|mask|visibility|left|top)/;
function layoutStyle(el) {
  const style = el.style, out = [el.className];
  for (let i = 0; i < style.length; i++) {
    const name = style[i];
    if (!VE_PAINT_ONLY.test(name)) out.push(name + ':' + style.getPropertyValue(name));
  }
  return out.join(';');
}
// What a fit depends on: the words, the size, the sizing declarations of the text, its box and
// the boxes around it up to the layers' host, the inherited font and the text's own marks.
function fitKey(job, host, inherited) {
  const parts = [job.words, job.bound, job.size, inherited, host.style.cssText, layoutStyle(job.span),
                 job.span.childNodes.length];
  for (let el = job.el; el && el !== host; el = el.parentElement) parts.push(layoutStyle(el));
  return JSON.stringify(parts);
}
function inheritedFont(host) {
  const cs = getComputedStyle(host);
  return ['font', 'letterSpacing', 'wordSpacing', 'textTransform', 'fontFeatureSettings', 'fontVariationSettings',
          'fontKerning', 'textRendering', 'direction', 'writingMode'].map(k => cs[k]).join('|');
}

// Fits every text of the draw together: all trial sizes are written, then all are measured,
// so each round costs one layout however many texts there are. Texts fitted before replay
// their answers at once.
function fitTexts() {
  timed('fit', fitAll);
}
function fitAll() {
  const jobs = fitting;
  fitting = [];
  if (!jobs.length) return;
  const host = document.getElementById('ve-layers');
  const inherited = inheritedFont(host);
  let running = [];
  for (const job of jobs) {
    try {
      const key = fitKey(job, host, inherited);
      const known = fitAnswers.get(key);
      if (known) {
        let at = 0;
        const fit = fitText(job.el, job.span, job.words, job.bound, job.size, () => known[at++]);
        while (!fit.next().done);
      } else {
        const got = [];
        const told = read => {
          const value = read();
          got.push(value);
          return value;
        };
        running.push({key, got, fit: fitText(job.el, job.span, job.words, job.bound, job.size, told)});
      }
    } catch (e) {
      logError('Visual editor layer', e);
    }
  }
  const done = [];
  while (running.length) {
    running = running.filter(job => {
      try {
        if (!job.fit.next().done) return true;
        done.push(job);
      } catch (e) {
        logError('Visual editor layer', e);
      }
      return false;
    });
  }
  // Measures taken while a font was still loading are not kept.
  if (document.fonts.status !== 'loaded') return;
  if (fitAnswers.size + done.length > VE_FIT_ANSWERS) fitAnswers.clear();
  for (const job of done) fitAnswers.set(job.key, job.got);
}

function settle() {
  const jobs = settling;
  settling = [];
  for (const job of jobs) {
    try {
      if (job) job();
    } catch (e) {
      logError('Visual editor layer', e);
    }
  }
}

function drawMeasured() {
  timed('arcs', measureAndDraw);
}
function measureAndDraw() {
  const jobs = measuring;
  measuring = [];
  const writes = [];
  for (const job of jobs) {
    try {
      writes.push(job());
    } catch (e) {
      logError('Visual editor layer', e);
    }
  }
  for (const write of writes) {
    try {
      if (write) write();
    } catch (e) {
      logError('Visual editor layer', e);
    }
  }
}

// A ring (sweep 1) or gauge (sweep 0.75) as SVG circles dashed to the percent, drawn once its
// box is laid out.
function arc(el, L, W, percent, sweep) {
  measuring.push(() => {
    const area = inner(el);
    return () => arcIn(el, L, W, percent, sweep, area);
  });
}
function arcIn(el, L, W, percent, sweep, area) {
  const size = Math.min(area.w, area.h);
  if (!(size > 0)) return;
  const s = L.style || {};
  const gid = 've-g-' + String(L.id).replace(/[^A-Za-z0-9_-]/g, '');
  const own = num(L.thickness, null);
  const t = Math.min(size / 2, own !== null && own > 0 ? own : Math.max(3, size * 0.12));
  const r = (size - t) / 2, c = 2 * Math.PI * r, m = size / 2;
  const NS = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(NS, 'svg');
  svg.setAttribute('class', 've-arc');
  svg.setAttribute('width', String(size));
  svg.setAttribute('height', String(size));
  svg.setAttribute('viewBox', '0 0 ' + size + ' ' + size);
  const defs = document.createElementNS(NS, 'defs');
  // A CSS-style angle (0 up, 90 right) as a gradient line across the square.
  const gradient = (p, id) => {
    const a = num(p.angle, 180) * Math.PI / 180, dx = Math.sin(a) * m, dy = -Math.cos(a) * m;
    const g = document.createElementNS(NS, 'linearGradient');
    g.setAttribute('id', id);
    g.setAttribute('gradientUnits', 'userSpaceOnUse');
    g.setAttribute('x1', String(m - dx));
    g.setAttribute('y1', String(m - dy));
    g.setAttribute('x2', String(m + dx));
    g.setAttribute('y2', String(m + dy));
    [p.color, p.gradientTo].forEach((stopColor, i) => {
      const stop = document.createElementNS(NS, 'stop');
      stop.setAttribute('offset', String(i));
      stop.setAttribute('stop-color', stopColor);
      g.appendChild(stop);
    });
    defs.appendChild(g);
    return 'url(#' + id + ')';
  };
  const strokeOf = (p, id) => {
    if (!p || !hex(p.color)) return null;
    return hex(p.gradientTo) ? gradient(p, id) : p.color;
  };
  const stroke = strokeOf(pick(s.color, s.lightColor, W), gid) || ink(W);
  const track = strokeOf(L.track, gid + '-track');
  svg.appendChild(defs);
  const circle = (dash, paintText, cls) => {
    const k = document.createElementNS(NS, 'circle');
    k.setAttribute('class', cls);
    k.setAttribute('cx', String(m));
    k.setAttribute('cy', String(m));
    k.setAttribute('r', String(r));
    k.setAttribute('fill', 'none');
    k.setAttribute('stroke', paintText);
    k.setAttribute('stroke-width', String(t));
    k.setAttribute('stroke-linecap', 'round');
    k.setAttribute('stroke-dasharray', dash + ' ' + c);
    k.setAttribute('transform', 'rotate(' + (sweep === 1 ? -90 : 135) + ' ' + m + ' ' + m + ')');
    svg.appendChild(k);
    return k;
  };
  const back = circle(c * sweep, track || stroke, 've-track');
  back.setAttribute('opacity', track ? '1' : '0.22');
  if (percent > 0) circle(c * sweep * percent / 100, stroke, 've-value');
  if (sweep !== 1) {
    const angle = (135 + 270 * percent / 100) * Math.PI / 180;
    const knob = document.createElementNS(NS, 'circle');
    knob.setAttribute('class', 've-knob');
    knob.setAttribute('cx', String(m + r * Math.cos(angle)));
    knob.setAttribute('cy', String(m + r * Math.sin(angle)));
    knob.setAttribute('r', String(t * 0.5 + Math.max(1, t * 0.15)));
    knob.setAttribute('fill', '#FFFFFF');
    knob.setAttribute('stroke', stroke);
    knob.setAttribute('stroke-width', String(Math.max(1.5, t * 0.3)));
    svg.appendChild(knob);
  }
  el.appendChild(svg);
}

// The photo glyph of an empty picture frame.
function photoGlyph() {
  const NS = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(NS, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '1.7');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  const rect = document.createElementNS(NS, 'rect');
  [['x', '3'], ['y', '4.5'], ['width', '18'], ['height', '15'], ['rx', '3']].forEach(([k, v]) => rect.setAttribute(k, v));
  const dot = document.createElementNS(NS, 'circle');
  [['cx', '9'], ['cy', '9.8'], ['r', '1.7']].forEach(([k, v]) => dot.setAttribute(k, v));
  const path = document.createElementNS(NS, 'path');
  path.setAttribute('d', 'M3.6 17.2l5-5 3.6 3.6 2.6-2.6 5.6 5.4');
  svg.append(rect, dot, path);
  return svg;
}

// An image layer: a library photo, a web picture or the document's own photo in a frame.
function photo(el, L, s, W, row) {
  const b = L.binding && typeof L.binding === 'object' ? L.binding : null;
  const item = !!b && b.scope === 'item';
  const area = inner(el);
  let src = null, bound = false, img = null;
  if (b && !item && b.field === 'photos') {
    bound = true;
    const r = vePhotoPick(b.photo, W, L.id);
    if (r.photo) src = Math.max(area.w, area.h) <= 120 ? r.photo.thumbnail || r.photo.url : r.photo.url;
  } else if (b && item && row && /^photo\./.test(String(b.field))) {
    bound = true;
    src = typeof veItemText === 'function' ? veItemText(b, row.C, row.index, W) : null;
  } else if (b && !item && b.field === 'web') {
    bound = true;
    src = veWebImage(W, b.web);
  } else if (b && item && row && /^web\./.test(String(b.field))) {
    bound = true;
    src = typeof veItemText === 'function' ? veItemText(b, row.C, row.index, W) : null;
  }
  src = pictureSource(src);
  if (src) {
    img = made(document.createElement('img'));
    img.alt = '';
    img.src = src;
  } else if (!bound && typeof L.photo === 'string') {
    img = photoImage(L.photo);
  }
  const preview = !!doc.editorPreview;
  if (!img && !preview && !bound) return;
  const frame = made(document.createElement('div'));
  frame.className = 've-photo';
  if (L.shape === 'circle') {
    const side = Math.max(0, Math.min(area.w, area.h));
    put(frame, 'width', px(side));
    put(frame, 'height', px(side));
    put(frame, 'border-radius', '50%');
  } else {
    put(frame, 'width', '100%');
    put(frame, 'height', '100%');
    put(frame, 'border-radius', L.shape === 'capsule' ? '9999px' : px(num(s.cornerRadius, 0)));
  }
  const outline = s.effects && s.effects.outline;
  if (outline) {
    put(frame, 'border', px(Math.max(0, num(outline.thickness, 1))) + ' solid ' + (hex(outline.color) || '#000000'));
  }
  el.appendChild(frame);
  if (!img) {
    frame.classList.add('ve-photo-empty');
    put(frame, 'color', ink(W));
    frame.appendChild(photoGlyph());
    if (bound && !preview) frame.classList.add('ve-photo-quiet');
    return;
  }
  const fx = clamp(num(L.focusX, 50), 0, 100), fy = clamp(num(L.focusY, 50), 0, 100);
  const zoom = clamp(num(L.zoom, 100), 100, 300), blur = clamp(num(L.blur, 0), 0, 20);
  const darken = clamp(num(L.darken, 0), 0, 80);
  const whole = L.photoFit === 'whole';
  put(img, 'object-fit', whole ? 'contain' : 'cover');
  put(img, 'object-position', fx + '% ' + fy + '%');
  if (blur > 0 && !whole) {
    put(img, 'width', 'calc(100% + ' + px(4 * blur) + ')');
    put(img, 'height', 'calc(100% + ' + px(4 * blur) + ')');
    put(img, 'margin', px(-2 * blur));
  }
  if (zoom !== 100) {
    put(img, 'transform', 'scale(' + zoom / 100 + ')');
    put(img, 'transform-origin', fx + '% ' + fy + '%');
  }
  const filters = [];
  if (blur > 0) filters.push('blur(' + px(blur) + ')');
  if (L.mono) filters.push('grayscale(1)');
  if (darken > 0) filters.push('brightness(' + (1 - darken / 100) + ')');
  if (filters.length) put(img, 'filter', filters.join(' '));
  frame.appendChild(img);
}
