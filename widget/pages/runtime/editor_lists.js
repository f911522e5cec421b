// List layers: "Your row" drawn once per item of the list page script's items, as many whole
// rows as the box holds, with the empty state and the editor's placeholders.
// Points, width and height, of a part in a classic row; null where the kind has no height.
const VE_ROW_SIZES = {icon: [20, 20], line: [26, null], ring: [30, 30], gauge: [32, 32], progressBar: [44, null],
                      image: [32, 32]};

// Builds the list's rows and gives back what cuts and sizes them by their layout (null when
// there are none).
function list(L, W, el) {
  const measure = timed('lists', () => drawList(L, W, el));
  return measure ? () => timed('lists', measure) : null;
}
function drawList(L, W, el) {
  const spec = L.list && typeof L.list === 'object' ? L.list : {};
  el.setAttribute('data-ve-list', String(L.id));
  const got = typeof veListGet === 'function' ? veListGet(L, W) : null;
  let items = got && Array.isArray(got.items) ? got.items : [];
  let count = got && veFin(got.count) ? got.count : items.length;
  const C = (got && got.C) || {items};
  if (spec.previewEmpty) {
    items = [];
    count = 0;
  }
  el.setAttribute('data-ve-count', String(count));
  el.setAttribute('data-ve-wanted', String(items.length));
  el.setAttribute('data-ve-shown', '0');
  if (!items.length) {
    return listEmpty(L, W, el, spec.previewEmpty ? null : (got && got.fail) || null);
  }
  const layout = ['stacked', 'sideBySide', 'grid'].includes(spec.layout) ? spec.layout : 'stacked';
  const rowsBox = made(document.createElement('div'));
  rowsBox.className = 've-list ve-' + layout + (light(W) ? ' ve-light' : '');
  const gap = Math.max(0, num(spec.spacing, 6));
  put(rowsBox, 'gap', px(gap));
  rowsBox.style.setProperty('--ve-gap', px(gap));
  if (layout === 'grid' && num(spec.columnSpacing, null) !== null) {
    put(rowsBox, 'column-gap', px(Math.max(0, spec.columnSpacing)));
  }
  el.appendChild(rowsBox);
  const rows = items.map((_, index) => listRow(L, W, rowsBox, C, index));
  return () => fitRows(L, W, el, spec, layout, rows, rowsBox);
}

// The rows cut and sized to the list's box, once laid out.
function fitRows(L, W, el, spec, layout, rows, rowsBox) {
  const col = layout === 'sideBySide';
  if (layout === 'stacked' && !spec.compact) alignLeads(L, rows, rowsBox);
  for (const r of rows) {
    const parts = Array.from(r.querySelectorAll(':scope > .ve-mid .ve-part-text')).reverse();
    for (const part of parts) {
      const size = parseFloat(getComputedStyle(part).fontSize) || 12;
      if (part.scrollWidth > part.clientWidth && part.clientWidth < 1.6 * size) put(part, 'display', 'none');
    }
  }
  rowHeights(L, el, rows, col);
  let kept = rows.length;
  if (col) {
    while (kept > 1 && rows.slice(0, kept).some(r => r.scrollWidth > r.clientWidth + 1)) {
      kept -= 1;
      rows[kept].classList.add('ve-cut');
    }
  } else {
    const bottom = rowsBox.getBoundingClientRect().bottom;
    const past = rows.findIndex(r => zoomedBottom(r) > bottom + 0.5);
    if (past >= 0) {
      kept = Math.max(1, past);
      for (const r of rows.slice(kept)) r.classList.add('ve-cut');
    }
  }
  el.setAttribute('data-ve-shown', String(kept));
  if (spec.dividers && !col) {
    for (const r of rows.slice(0, kept - 1)) r.classList.add('ve-divider');
  }
  if (doc.editorPreview && spec.dim) {
    const parts = Array.isArray(L.rows) ? L.rows.filter(P => P && typeof P === 'object') : [];
    let fade = null;
    if (spec.dim === 'copies') fade = parts.some(mayShow) ? (light(W) ? 0.62 : 0.5) : null;
    else if (spec.dim === 'ghost') fade = 0.06;
    if (fade !== null) for (const r of rows.slice(1)) put(r, 'opacity', String(fade));
  }
}

// Engines without standard CSS zoom give a zoomed element's box divided by its zoom.
let zoomDivides = null;
function zoomedBottom(r) {
  const bottom = r.getBoundingClientRect().bottom;
  const zoom = parseFloat(getComputedStyle(r).zoom) || 1;
  if (zoom === 1) return bottom;
  if (zoomDivides === null) {
    const probe = document.createElement('div');
    probe.style.cssText = 'position:absolute;left:0;top:0;width:10px;height:10px;zoom:0.5;visibility:hidden';
    document.body.appendChild(probe);
    zoomDivides = Math.abs(probe.getBoundingClientRect().height - 10) < 0.5;
    probe.remove();
  }
  return zoomDivides ? bottom * zoom : bottom;
}

// What leads each row is made equally wide so the titles line up.
function alignLeads(L, rows, rowsBox) {
  let leads;
  if (L.arrangement) {
    if (rows[0].getAttribute('data-ve-arrange') !== 'sideBySide') return;
    const first = (Array.isArray(L.rows) ? L.rows : []).find(P => P && typeof P === 'object' && mayShow(P));
    if (!first) return;
    leads = rows.map(r => Array.from(r.children).find(c => c.getAttribute('data-ve-part') === String(first.id)))
      .filter(e => e && !e.classList.contains('ve-grow'));
  } else {
    leads = rows.map(r => r.querySelector(':scope > .ve-start')).filter(Boolean);
  }
  if (leads.length < 2) return;
  const widths = leads.map(e => e.getBoundingClientRect().width);
  const common = Math.min(Math.max(...widths), rowsBox.getBoundingClientRect().width * 0.4);
  leads.forEach((e, i) => {
    if (widths[i] >= common) return;
    const words = e.classList.contains('ve-part-text') ||
                  (e.children.length === 1 && e.children[0].classList.contains('ve-part-text'));
    if (words) put(e, 'margin-right', px(common - widths[i]));
    else put(e, 'min-width', px(common));
  });
}

function listRow(L, W, into, C, index) {
  const spec = L.list && typeof L.list === 'object' ? L.list : {};
  const col = spec.layout === 'sideBySide';
  const r = made(document.createElement('div'));
  r.className = 've-row' + (col ? ' ve-col' : '');
  r.setAttribute('data-ve-row', String(index));
  into.appendChild(r);
  const s = L.style || {};
  const fill = s.background ? paint(pick(s.background.fill, s.background.lightFill, W)) : null;
  if (fill) {
    put(r, 'background', fill);
  } else if (spec.card) {
    const meta = typeof veListMeta === 'object' && veListMeta && owned(veListMeta, L.id) ? veListMeta[L.id] : null;
    const tint = meta && meta.color && typeof veItemColor === 'function' ? veItemColor(meta.color, C, index, W) : null;
    const card = cardColor(tint);
    put(r, 'background', card || (light(W) ? 'rgba(0,0,0,.06)' : 'rgba(255,255,255,.1)'));
  } else if (spec.alternate && index % 2 === 1) {
    put(r, 'background', light(W) ? 'rgba(0,0,0,.05)' : 'rgba(255,255,255,.07)');
  }
  if (num(s.cornerRadius, null) !== null) put(r, 'border-radius', px(s.cornerRadius));
  if (num(s.padding, null) !== null) put(r, 'padding', px(s.padding));
  if (spec.card && !col) put(r, 'padding', '3px 10px');
  put(r, 'color', ink(W));
  const row = {C, index, col, list: L.id};
  const parts = Array.isArray(L.rows) ? L.rows.filter(P => P && typeof P === 'object') : [];
  if (L.arrangement) {
    const how = lay(r, L.arrangement);
    r.setAttribute('data-ve-arrange', how);
    if (spec.layout === 'grid' && how === 'stacked') put(r, 'flex-wrap', 'nowrap');
    for (const P of parts) {
      const seen = shown(P, W, row);
      if (seen) flowChild(seen.L, W, r, how, row, 1, seen.ghost);
    }
  } else {
    slotRow(L, W, r, C, index, col);
  }
  if (doc.editorPreview && spec.dim && !parts.some(mayShow)) {
    r.classList.add(index === 0 ? 've-empty-your' : 've-empty-copy');
    if (L.arrangement) put(r, 'justify-content', 'center');
    if (!col && !(num(spec.rowHeight, 0) > 0)) put(r, 'min-height', '40px');
    if (index === 0) r.appendChild(addHint(col ? 'Add' : 'Add to your row'));
    else put(r, 'opacity', '0.4');
  }
  return r;
}

// A card's fill from the item's colour: its RGB at alpha 0x2B.
function cardColor(c) {
  if (typeof c !== 'string' || !/^#([0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$/.test(c)) return null;
  const digits = c.length <= 5 ? c.slice(1, 4).split('').map(d => d + d).join('') : c.slice(1, 7);
  return '#' + digits + '2B';
}

// A classic row: start, a middle with a title line and a detail line, and end.
function slotRow(L, W, r, C, index, col) {
  const place = cls => {
    const d = made(document.createElement('div'));
    d.className = cls;
    return d;
  };
  const start = place('ve-start'), middle = place('ve-mid'), end = place('ve-end');
  const title = place('ve-line ve-title'), detail = place('ve-line ve-detail');
  middle.append(title, detail);
  r.append(start, middle, end);
  const slots = {start, title, detail, end};
  const row = {C, index, col, list: L.id};
  for (const P of Array.isArray(L.rows) ? L.rows : []) {
    if (!P || typeof P !== 'object') continue;
    const seen = shown(P, W, row);
    if (!seen) continue;
    const Q = seen.L;
    const e = made(document.createElement('span'));
    e.className = 've-part ve-part-' + Q.kind;
    e.setAttribute('data-ve-part', String(Q.id));
    (owned(slots, Q.slot) ? slots[Q.slot] : title).appendChild(e);
    partSize(e, Q);
    let drawn = false;
    try {
      drawn = content(Q, W, e, row, true) !== false;
    } catch (err) {
      logError('Visual editor part ' + Q.id, err);
    }
    if (!drawn) {
      if (col) keepPlace(e, Q);
      else e.remove();
      continue;
    }
    const s = Q.style || {};
    if (Q.kind === 'text') {
      box(e, s, W);
    } else {
      if (num(s.opacity, null) !== null) put(e, 'opacity', clamp(s.opacity, 0, 1));
      nudge(e, null, s.rotation);
    }
    nudge(e, Q.offset, null);
    if (typeof veItemAction === 'function') itemAction(e, veItemAction(itemIDs(Q), C, index, W));
    if (seen.ghost) ghostly(e);
  }
  for (const line of [title, detail]) if (!line.childNodes.length) line.remove();
  for (const spot of [start, middle, end]) if (!spot.childNodes.length) spot.remove();
}

// The size of a part in a classic row.
function partSize(e, P) {
  const d = P.kind === 'shape' ? shapeSize(P) : VE_ROW_SIZES[P.kind];
  const ownWidth = num(P.width, null), ownHeight = num(P.height, null);
  if (!d) {
    if (ownWidth !== null) {
      put(e, 'width', px(ownWidth));
      put(e, 'flex', 'none');
    }
    return;
  }
  const w = ownWidth !== null ? ownWidth : d[0];
  put(e, 'width', px(w));
  put(e, 'flex', 'none');
  let h = ownHeight !== null ? ownHeight : d[1];
  if (ownHeight === null && (P.kind === 'ring' || P.kind === 'gauge')) h = w;
  if (h === null && P.kind === 'line') h = num(P.thickness, 2);
  if (h === null && P.kind === 'progressBar') h = num(P.thickness, 6);
  if (h !== null) {
    put(e, 'height', px(h));
  } else if (P.kind === 'shape') {
    put(e, 'align-self', 'stretch');
    put(e, 'margin', '5px 0');
  }
}

// The item fields a part reads.
function itemIDs(P) {
  const b = P.binding;
  return [b && b.scope === 'item' ? b.field : null, P.symbolFrom, P.colorFrom].filter(id => typeof id === 'string' && id);
}

// Rows of a list with a row height of its own: padding gives way first, then the gaps, then
// the rows are scaled; compact lists draw every row smaller.
function rowHeights(L, el, rows, col) {
  const spec = L.list && typeof L.list === 'object' ? L.list : {};
  const own = num(spec.rowHeight, 0) > 0 ? spec.rowHeight : null;
  const compact = spec.compact ? 0.86 : 1;
  let scale = 1;
  if (own !== null && rows.length) {
    if (col) for (const r of rows) put(r, 'align-self', 'flex-start');
    const tallest = () => Math.max(...rows.map(r => r.getBoundingClientRect().height));
    let need = tallest();
    el.setAttribute('data-ve-natural', String(Math.round(need * 100) / 100));
    if (need > own + 0.5) {
      const pads = rows.map(r => {
        const cs = getComputedStyle(r);
        return [parseFloat(cs.paddingTop) || 0, parseFloat(cs.paddingBottom) || 0];
      });
      const cut = Math.min(Math.max(...pads.map(p => p[0] + p[1])), need - own);
      rows.forEach((r, i) => {
        const [top, bottom] = pads[i], sum = top + bottom;
        const keep = Math.max(0, sum - cut);
        put(r, 'padding-top', px(sum > 0 ? keep * top / sum : 0));
        put(r, 'padding-bottom', px(sum > 0 ? keep * bottom / sum : 0));
      });
      need = tallest();
    }
    if (need > own + 0.5) {
      for (const r of rows) {
        put(r, 'row-gap', '0px');
        const stacks = r.querySelectorAll(col ? '.ve-stack, .ve-mid, .ve-start, .ve-end, .ve-line' : '.ve-stack, .ve-mid');
        for (const inside of stacks) put(inside, 'gap', '0px');
        if (r.classList.contains('ve-stack') || col) put(r, 'gap', '0px');
      }
      need = tallest();
    }
    if (need > own + 0.5) scale = own / need;
    el.setAttribute('data-ve-scale', String(Math.round(scale * 1000) / 1000));
    // Rows keep the height they are given: the list cuts whole rows rather than squeezing them.
    for (const r of rows) {
      put(r, 'height', px(scale < 1 ? need : own));
      put(r, 'min-height', '0');
      put(r, 'flex-shrink', '0');
    }
  }
  const zoom = scale * compact;
  if (zoom !== 1) for (const r of rows) put(r, 'zoom', String(zoom));
}

// The empty state: the list's sentence, else the empty layer's own words, with its icon while
// there is room (what takes the icon away once laid out is given back).
function listEmpty(L, W, el, fail) {
  const spec = L.list && typeof L.list === 'object' ? L.list : {};
  const E = spec.empty && typeof spec.empty === 'object' ? spec.empty : {id: 'empty', kind: 'text', text: ''};
  const wrap = made(document.createElement('div'));
  wrap.className = 've-list-empty';
  el.appendChild(wrap);
  const seen = shown(E, W, null);
  if (!seen) return null;
  const Q = seen.L;
  const s = Q.style || {};
  put(wrap, 'color', ink(W));
  let mark = null;
  if (Q.symbol && typeof Q.symbol === 'object') {
    mark = icon(Q.symbol, s, W, false);
    mark.classList.add('ve-empty-icon');
    wrap.appendChild(mark);
  }
  const e = made(document.createElement('span'));
  e.className = 've-part ve-part-text';
  e.setAttribute('data-ve-part', String(Q.id));
  e.setAttribute('data-ve-empty', '');
  wrap.appendChild(e);
  const words = fail || (typeof Q.text === 'string' ? Q.text : '');
  const empty = {C: {items: []}, index: 0, col: false, list: L.id};
  content(Object.assign({}, Q, {kind: 'text', text: words, binding: null, symbol: null}), W, e, empty, true);
  box(e, s, W);
  if (seen.ghost) ghostly(wrap);
  if (!mark) return null;
  return () => {
    if (wrap.scrollHeight > wrap.clientHeight + 0.5) mark.remove();
  };
}
