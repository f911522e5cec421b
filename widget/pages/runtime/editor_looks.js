
// Looks, taps, pages and containers: how a layer (or an edit of a page element) shows now, the
// tap state kept in the page state between draws, tap areas and a container's current page.
const VE_GHOST = 0.3;
const VE_LAYOUT = ['width', 'height', 'fillWidth', 'fillHeight', 'fitWidth', 'fitHeight', 'offset'];
const VE_CAL_KEYS_LAYOUT = ['show', 'offset', 'weekStart', 'weekNumbers'];
const VE_LOOK_CONTENT = ['text', 'binding', 'symbol', 'hidden', 'value', 'track', 'thickness', 'shape', 'colorFrom',
                         'symbolFrom', 'photo', 'photoFit', 'focusX', 'focusY', 'zoom', 'darken', 'blur', 'mono'];
const VE_LOOK_STYLE = ['color', 'lightColor', 'font', 'googleFont', 'weight', 'size', 'alignment', 'background',
                       'cornerRadius', 'padding'];
const VE_LOOK_EFFECTS = ['shadow', 'glow', 'outline'];

// The tap state of this draw, layers by id, and the layers that change looks by being tapped.
let TAP = {pages: {}, on: []};
let veLayersByID = new Map();
let veChangers = new Set();

function veOwn(o, key) {
  return !!o && typeof o === 'object' && Object.prototype.hasOwnProperty.call(o, key);
}
function veSet(v) {
  return v !== null && v !== undefined;
}
function veObject(v) {
  return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
}

// Canonical JSON: arrays in order, object keys in code-point order, no spaces.
function veCodePointLess(a, b) {
  const x = Array.from(a), y = Array.from(b);
  for (let i = 0; i < x.length && i < y.length; i++) {
    const d = x[i].codePointAt(0) - y[i].codePointAt(0);
    if (d) return d;
  }
  return x.length - y.length;
}
function veCanon(v) {
  if (Array.isArray(v)) return '[' + v.map(x => (x === undefined ? 'null' : veCanon(x))).join(',') + ']';
  if (v && typeof v === 'object') {
    return '{' + Object.keys(v).filter(k => v[k] !== undefined).sort(veCodePointLess)
      .map(k => JSON.stringify(k) + ':' + veCanon(v[k])).join(',') + '}';
  }
  const text = JSON.stringify(v);
  return text === undefined ? 'null' : text;
}
function veReadingKey(b) {
  const binding = veObject(b);
  const parts = [
    typeof binding.field === 'string' ? binding.field : '',
    typeof binding.range === 'string' ? binding.range : '',
    typeof binding.scope === 'string' ? binding.scope : '',
    binding.showUnit === false ? '0' : '1',
    binding.showTime === true ? '1' : '0',
    Number.isInteger(binding.decimals) ? String(binding.decimals) : '',
  ];
  if (veSet(binding.web)) parts.push(veCanon(binding.web));
  if (veSet(binding.photo)) parts.push(veCanon(binding.photo));
  return parts.join('|');
}
function vePretendKey(c) {
  const condition = veObject(c);
  return [
    veReadingKey(condition.binding),
    typeof condition.test === 'string' ? condition.test : '',
    typeof condition.number === 'number' && Number.isFinite(condition.number) ? String(condition.number) : '',
    typeof condition.text === 'string' ? condition.text : '',
    Array.isArray(condition.days) ? condition.days.join(',') : '',
  ].join('|');
}

// Looks.
function veRecord(c, r, row) {
  const b = c && c.binding;
  const item = !!b && b.scope === 'item';
  if (item && !row) return;
  const list = row && (veSet(row.list) ? row.list : row.C && row.C.id);
  const scope = item ? String(list) + '#' + row.index : '';
  const readings = window.__veReadings;
  if (!readings || typeof readings !== 'object') return;
  if (!veOwn(readings, scope)) readings[scope] = {};
  readings[scope][veReadingKey(b)] = {number: veSet(r.number) ? r.number : null, text: r.text, none: r.none};
}
function vePretending() {
  return !!doc.editorPreview && Object.keys(veObject(doc.editorPretend)).length > 0;
}
function veLook(L, W, row, id) {
  const looks = Array.isArray(L.looks) ? L.looks.filter(k => k && typeof k === 'object') : [];
  if (!looks.length) return null;
  const preview = !!doc.editorPreview;
  const conditions = looks.map(k => (Array.isArray(k.when) ? k.when : []));
  const readings = conditions.map(when => when.map(c => {
    const r = veRead(c, W, row);
    if (preview) veRecord(c, r, row);
    return r;
  }));
  const forced = preview ? veObject(doc.editorLook) : {};
  if (typeof forced.id === 'string' && forced.id === id) {
    const k = looks.find(x => x.id === forced.look);
    if (k) return k;
  }
  const pretend = preview ? veObject(doc.editorPretend) : {};
  for (let i = 0; i < looks.length; i++) {
    if (!conditions[i].length) continue;
    const holds = conditions[i].every((c, j) => {
      const key = vePretendKey(c);
      if (veOwn(pretend, key) && typeof pretend[key] === 'boolean') return pretend[key];
      return veTest(c, readings[i][j]);
    });
    if (holds) return looks[i];
  }
  return null;
}
function veSizeLook(L, W) {
  const family = W && W.family;
  const looks = Array.isArray(L.sizeLooks) ? L.sizeLooks : [];
  return looks.find(z => z && Array.isArray(z.sizes) && z.sizes.includes(family)) || null;
}
function veChartKeyAllowed(key, layout) {
  return !VE_CHART_SHARED.includes(key) && (layout || !VE_CHART_LAYOUT.includes(key));
}
function veApplyLook(L, k, layout) {
  const c = k && k.change;
  if (!c || typeof c !== 'object') return L;
  const withLayout = !!layout || !!L.drawingObject;
  const out = Object.assign({}, L);
  const style = Object.assign({}, veObject(L.style));
  const cs = c.style && typeof c.style === 'object' ? c.style : null;
  if (cs && veSet(cs.font) && !veSet(cs.googleFont)) delete style.googleFont;
  if (cs && veSet(cs.googleFont)) delete style.font;
  for (const key of VE_LOOK_CONTENT) if (veSet(c[key])) out[key] = c[key];
  if (cs) {
    for (const key of VE_LOOK_STYLE) if (veSet(cs[key])) style[key] = cs[key];
    if (cs.effects && typeof cs.effects === 'object') {
      const effects = Object.assign({}, veObject(style.effects));
      for (const key of VE_LOOK_EFFECTS) if (veSet(cs.effects[key])) effects[key] = cs.effects[key];
      style.effects = effects;
    }
  }
  out.style = style;
  const cleared = (Array.isArray(c.cleared) ? c.cleared : []).filter(n => typeof n === 'string');
  let listCopied = false;
  if (withLayout) {
    for (const key of VE_LAYOUT) if (veSet(c[key])) out[key] = c[key];
    if ((c.arrangement && typeof c.arrangement === 'object') || cleared.some(n => n.startsWith('arrangement.'))) {
      const a = Object.assign({}, veObject(L.arrangement));
      for (const [key, value] of Object.entries(veObject(c.arrangement))) if (veSet(value)) a[key] = value;
      out.arrangement = a;
    }
    if (L.list && typeof L.list === 'object') {
      const list = Object.assign({}, L.list);
      const lc = veObject(c.list);
      if (typeof lc.limit === 'number') list.limit = lc.limit;
      if (typeof lc.layout === 'string') list.layout = lc.layout;
      if (typeof lc.rowHeight === 'number' && lc.rowHeight > 0) list.rowHeight = lc.rowHeight;
      out.list = list;
      listCopied = true;
    }
  }
  const touches = prefix => cleared.some(n => n.startsWith(prefix));
  if (L.calendar && typeof L.calendar === 'object' && (c.calendar || touches('calendar.'))) {
    const cal = Object.assign({}, L.calendar);
    for (const [key, value] of Object.entries(veObject(c.calendar))) {
      if (veSet(value) && (withLayout || !VE_CAL_KEYS_LAYOUT.includes(key))) cal[key] = value;
    }
    out.calendar = cal;
  }
  if (L.chart && typeof L.chart === 'object' && (c.chart || touches('chart.'))) {
    const chart = Object.assign({}, L.chart);
    for (const [key, value] of Object.entries(veObject(c.chart))) {
      if (veSet(value) && veChartKeyAllowed(key, withLayout)) chart[key] = value;
    }
    out.chart = chart;
  }
  for (const name of cleared) {
    const after = prefix => name.slice(prefix.length);
    if (name.startsWith('chart.')) {
      if (out.chart !== L.chart && veChartKeyAllowed(after('chart.'), withLayout)) delete out.chart[after('chart.')];
    } else if (name.startsWith('calendar.')) {
      if (out.calendar !== L.calendar) delete out.calendar[after('calendar.')];
    } else if (name.startsWith('style.effects.')) {
      if (style.effects && typeof style.effects === 'object') {
        style.effects = Object.assign({}, style.effects);
        delete style.effects[after('style.effects.')];
      }
    } else if (name.startsWith('style.')) {
      delete style[after('style.')];
    } else if (name.startsWith('arrangement.')) {
      if (withLayout && out.arrangement !== L.arrangement) delete out.arrangement[after('arrangement.')];
    } else if (name.startsWith('list.')) {
      if (withLayout && listCopied) delete out.list[after('list.')];
    } else if (VE_LAYOUT.includes(name)) {
      if (withLayout) delete out[name];
    } else {
      delete out[name];
    }
  }
  return out;
}
function veSetsShown(changes) {
  return changes.some(x => x && x.change && typeof x.change === 'object' && x.change.hidden === false);
}
function mayShow(L) {
  return !L.hidden || veSetsShown([].concat(L.looks || [], L.sizeLooks || [], L.tapLooks || []));
}
function shown(L, W, row, id) {
  return timed('looks', () => shownNow(L, W, row, id));
}
function shownNow(L, W, row, id) {
  if (!L || typeof L !== 'object') return null;
  const z = veSizeLook(L, W);
  const B = z ? veApplyLook(L, z, true) : L;
  const k = veLook(B, W, row, veSet(id) ? id : L.id);
  let S = k ? veApplyLook(B, k, false) : B;
  const taps = veTapLooksOn(L);
  for (const t of taps) S = veApplyTapLook(S, t);
  if (z && z.change && z.change.hidden === true) return null;
  if (B.hidden && !veSetsShown([].concat(L.looks || [], L.tapLooks || []))) return null;
  if (!S.hidden) return {L: S, ghost: false};
  if (doc.editorPreview && !vePretending() && mayShow(L)) return {L: Object.assign({}, S, {hidden: false}), ghost: true};
  return null;
}
function ghostly(el) {
  const saved = remember(el);
  if (saved.cls === undefined) saved.cls = el.getAttribute('class');
  const own = parseFloat(el.style.getPropertyValue('opacity'));
  set(el, 'opacity', String((Number.isFinite(own) ? own : 1) * VE_GHOST));
  el.classList.add('ve-ghost');
}

// Taps and pages.
function veIndex() {
  const byID = new Map(), changers = new Set();
  const walk = list => {
    if (!Array.isArray(list)) return;
    for (const L of list) {
      if (!L || typeof L !== 'object') continue;
      if (typeof L.id === 'string') byID.set(L.id, L);
      for (const t of Array.isArray(L.tapLooks) ? L.tapLooks : []) {
        if (t && typeof t.by === 'string') changers.add(t.by);
      }
      walk(L.children);
      walk(L.rows);
    }
  };
  walk(doc.layers);
  veLayersByID = byID;
  veChangers = changers;
}
function isChanger(id) {
  return veChangers.has(id);
}
function veContainer(id) {
  const C = typeof id === 'string' ? veLayersByID.get(id) : null;
  return C && C.kind === 'container' ? C : null;
}
function pagesOf(C) {
  return (C && Array.isArray(C.children) ? C.children : []).filter(P => P && P.kind === 'page' && typeof P.id === 'string');
}
function veHasPage(C, id) {
  return pagesOf(C).some(P => P.id === id);
}
function pageOf(C) {
  const pages = pagesOf(C);
  const chosen = C && veOwn(TAP.pages, C.id) ? TAP.pages[C.id] : null;
  return pages.find(P => P.id === chosen) || pages.find(P => P.id === C.start) || pages[0] || null;
}
function veSorted(map) {
  const out = {};
  for (const key of Object.keys(map).sort(veCodePointLess)) out[key] = map[key];
  return out;
}
function veTapAction(state, action) {
  if (typeof action !== 'string') return;
  const after = prefix => (action.startsWith(prefix) ? action.slice(prefix.length) : null);
  let rest;
  if ((rest = after('ve-page:')) !== null) {
    // Ids may hold ":": the split whose container has that page wins.
    for (let i = rest.indexOf(':'); i >= 0; i = rest.indexOf(':', i + 1)) {
      const C = veContainer(rest.slice(0, i)), page = rest.slice(i + 1);
      if (C && veHasPage(C, page)) {
        state.pages[C.id] = page;
        return;
      }
    }
  } else if ((rest = after('ve-next:')) !== null) {
    const C = veContainer(rest), pages = pagesOf(C);
    if (!pages.length) return;
    const current = pages.find(P => P.id === state.pages[C.id]) || pages.find(P => P.id === C.start) || pages[0];
    state.pages[C.id] = pages[(pages.indexOf(current) + 1) % pages.length].id;
  } else if ((rest = after('ve-flip:')) !== null) {
    const at = state.on.indexOf(rest);
    if (at >= 0) state.on.splice(at, 1);
    else if (isChanger(rest)) state.on.push(rest);
  } else if ((rest = after('ve-photo:')) !== null) {
    const sets = Array.isArray(doc.photoSets) ? doc.photoSets : [];
    if (sets.some(s => s && s.id === rest)) state.photos[rest] = (state.photos[rest] || 0) + 1;
  }
}
function veTapState(W) {
  const told = doc.editorTap && typeof doc.editorTap === 'object' ? doc.editorTap : null;
  const given = W && W.state && typeof W.state === 'object' ? W.state.ve : null;
  const saved = told || veObject(given);
  const state = {pages: {}, on: [], photos: {}};
  const photos = veObject(saved.photos);
  for (const id of Object.keys(photos).sort(veCodePointLess)) {
    const n = photos[id];
    if (typeof n === 'number' && Number.isFinite(n) && n > 0 && Math.floor(n) > 0) state.photos[id] = Math.floor(n);
  }
  const pages = veObject(saved.pages);
  for (const id of Object.keys(pages).sort(veCodePointLess)) {
    const C = veContainer(id);
    if (C && typeof pages[id] === 'string' && veHasPage(C, pages[id])) state.pages[id] = pages[id];
  }
  for (const id of Array.isArray(saved.on) ? saved.on : []) {
    if (typeof id === 'string' && isChanger(id) && !state.on.includes(id)) state.on.push(id);
  }
  if (!told) veTapAction(state, W && W.action);
  const tap = {pages: veSorted(state.pages), on: state.on};
  if (Object.keys(state.photos).length) tap.photos = veSorted(state.photos);
  return tap;
}
function veKeepTapState() {
  if (doc.editorTap) return;
  const any = Object.keys(TAP.pages).length > 0 || TAP.on.length > 0 || !!TAP.photos;
  const current = window.WIDGET_STATE && typeof window.WIDGET_STATE === 'object' && !Array.isArray(window.WIDGET_STATE)
    ? window.WIDGET_STATE : null;
  if (!any && !veOwn(current, 've')) return;
  const next = Object.assign({}, current || {});
  if (any) next.ve = JSON.parse(JSON.stringify(TAP));
  else delete next.ve;
  window.WIDGET_STATE = next;
}
// The taps stage of a draw.
function veTaps(W) {
  try {
    veIndex();
    TAP = veTapState(W);
  } catch (e) {
    logError('Visual editor taps', e);
    TAP = {pages: {}, on: []};
  }
  try {
    veKeepTapState();
  } catch (e) {
    logError('Visual editor taps', e);
  }
  if (typeof vePhotoDoc === 'function') vePhotoDoc(doc, TAP);
}
function veShowing(containerID, page) {
  const P = pageOf(veContainer(containerID));
  return !!P && P.id === page;
}
function veTapLooksOn(L) {
  const looks = (Array.isArray(L.tapLooks) ? L.tapLooks : []).filter(t => t && typeof t === 'object');
  const on = looks.filter(t => !veSet(t.by) && typeof t.container === 'string' && veShowing(t.container, t.page));
  for (const id of TAP.on) {
    const t = looks.find(x => x.by === id);
    if (t) on.push(t);
  }
  return on;
}
function veApplyTapLook(L, k) {
  const S = veApplyLook(L, k, true);
  if (k.placement && typeof k.placement === 'object') S.placement = k.placement;
  if (k.placements && typeof k.placements === 'object') S.placements = Object.assign({}, veObject(S.placements), k.placements);
  return S;
}
function tappable(el, L) {
  const t = L && L.tap;
  if (!t || typeof t !== 'object') return;
  const C = veContainer(t.container);
  switch (t.kind) {
    case 'page':
      if (C && typeof t.page === 'string' && veHasPage(C, t.page)) el.setAttribute('data-action', 've-page:' + C.id + ':' + t.page);
      break;
    case 'next':
      if (C && pagesOf(C).length > 1) el.setAttribute('data-action', 've-next:' + C.id);
      break;
    case 'change':
      if (typeof L.id === 'string' && isChanger(L.id)) el.setAttribute('data-action', 've-flip:' + L.id);
      break;
    case 'photo':
      if (typeof t.set === 'string' && (Array.isArray(doc.photoSets) ? doc.photoSets : []).some(s => s && s.id === t.set)) {
        el.setAttribute('data-action', 've-photo:' + t.set);
      }
      break;
    case 'shortcut': {
      const name = typeof t.shortcut === 'string' ? t.shortcut.trim() : '';
      if (name) {
        el.setAttribute('data-href', 'widgetzindle://open?url=' +
                        encodeURIComponent('shortcuts://run-shortcut?name=' + encodeURIComponent(name)));
        el.setAttribute('data-small-link', '1');
      }
      break;
    }
  }
}
function veFocus() {
  const tap = doc.editorPreview ? veObject(doc.editorTap) : {};
  return Array.isArray(tap.focus) ? tap.focus : null;
}

// A container's current page drawn into its box.
function container(C, W, el, depth, on) {
  el.classList.add('ve-container');
  el.setAttribute('data-ve-container', C.id);
  box(el, C.style, W);
  if (!(depth < VE_DEPTH)) return;
  const P = pageOf(C);
  let drawn = 0;
  if (P) {
    const page = document.createElement('div');
    page.className = 've-page';
    page.setAttribute('data-ve-layer', P.id);
    page.setAttribute('data-ve-page', P.id);
    el.appendChild(page);
    for (const child of Array.isArray(P.children) ? P.children : []) {
      try {
        const seen = shown(child, W, null);
        if (!seen) continue;
        layer(seen.L, W, page, seen.ghost, depth + 1, P.id);
        drawn++;
      } catch (e) {
        logError('Visual editor layer ' + (child && child.id), e);
      }
    }
  }
  if (!doc.editorPreview) return;
  const focus = veFocus();
  const hosting = !!P && !!focus && focus[0] === P.id;
  if (C.whole) {
    // The widget's own pages show no frame.
  } else if (hosting) {
    el.classList.add('ve-ctn-host');
  } else if (!focus || focus.includes(on)) {
    el.classList.add('ve-ctn-edit');
    if (light(W)) el.classList.add('ve-light');
    const tag = made(document.createElement('div'));
    tag.className = 've-ctn-tag';
    tag.textContent = 'Container';
    el.appendChild(tag);
  }
  const top = Array.isArray(doc.layers) ? doc.layers : [];
  const adding = hosting && focus.some(id => top.some(L => L && L.id === id));
  if (P && !drawn && !adding) {
    const hint = made(document.createElement('div'));
    hint.className = light(W) ? 've-empty-page ve-light' : 've-empty-page';
    hint.appendChild(document.createTextNode('Empty page'));
    const small = document.createElement('small');
    small.textContent = 'Add layers here';
    hint.appendChild(small);
    if (focus && !focus.includes(P.id)) hint.style.setProperty('opacity', String(VE_GHOST));
    el.querySelector('.ve-page').appendChild(hint);
  }
}
