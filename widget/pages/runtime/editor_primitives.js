
// The runtime's state: the document, its symbol images, what a draw changed on the page, the
// font configuration and its loads, the photo pool and the frost mask.
let doc = {};
let symbols = {};
const touched = new Map();
let fontConfig = [];
const fontPromises = new Map();
const photoPool = new Map();
let photoUses = new Map();
let masked = [];
let innerRender = null;

function logError(stage, error) {
  console.error(stage + ':', error && error.message ? error.message : String(error));
}

// Page blocks and values.
function read(id) {
  const el = document.getElementById(id);
  return el ? el.textContent : null;
}
function decode(b64) {
  const binary = atob(String(b64 || '').trim());
  // A plain loop: a mapping function per character costs several times as much.
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return JSON.parse(new TextDecoder().decode(bytes));
}
function parsedObject(text) {
  if (!text) return {};
  try {
    const value = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
  } catch (e) {
    return {};
  }
}
function hex(c) {
  return typeof c === 'string' && /^#[0-9A-Fa-f]{3,8}$/.test(c) ? c : null;
}
function num(v, d) {
  return typeof v === 'number' && Number.isFinite(v) ? v : d;
}
function px(v) {
  return Math.round(v * 100) / 100 + 'px';
}
function pick(p, light, W) {
  return W && W.appearance === 'light' && light ? light : p;
}
function paint(p) {
  if (!p || !hex(p.color)) return null;
  const to = hex(p.gradientTo);
  if (to) return 'linear-gradient(' + num(p.angle, 180) + 'deg, ' + p.color + ', ' + to + ')';
  return p.color;
}
function ink(W) {
  return light(W) ? '#171A24' : '#FFFFFF';
}
function light(W) {
  return !!W && W.appearance === 'light';
}

// Every change a draw makes to an element goes through here, so the next draw can undo it.
function remember(el) {
  // The runtime's own elements are drawn anew or kept as drawn: only the page's are put back.
  if (el.hasAttribute('data-ve')) return {style: null, cls: undefined, children: null};
  if (!touched.has(el)) touched.set(el, {style: el.getAttribute('style'), cls: undefined, children: null});
  return touched.get(el);
}
function rememberChildren(el) {
  const saved = remember(el);
  if (!saved.children) saved.children = Array.from(el.childNodes);
  return saved;
}
function set(el, prop, value) {
  if (value === null || value === undefined || value === '') return;
  remember(el);
  el.style.setProperty(prop, String(value), 'important');
}
// The engine writes style changes back to the attribute lazily: reading it first makes the
// removal final (otherwise a later read finds style="").
function restoreStyle(el, style) {
  el.getAttribute('style');
  if (style === null) el.removeAttribute('style');
  else el.setAttribute('style', style);
}
function revert() {
  for (const [el, saved] of touched) {
    if (saved.children) el.replaceChildren(...saved.children);
    restoreStyle(el, saved.style);
    if (saved.cls === null) el.removeAttribute('class');
    else if (saved.cls !== undefined) el.setAttribute('class', saved.cls);
  }
  touched.clear();
}
function made(el) {
  el.setAttribute('data-ve', '');
  return el;
}

function darker(css) {
  const text = String(css || '').trim();
  let channels = null;
  const rgb = /rgba?\(([^)]*)\)/.exec(text);
  if (rgb) {
    const parts = rgb[1].split(/[\s,\/]+/).filter(Boolean).slice(0, 3).map(Number);
    if (parts.length === 3 && parts.every(Number.isFinite)) channels = parts;
  } else if (hex(text)) {
    let digits = text.slice(1);
    digits = digits.length === 3 ? digits.split('').map(d => d + d).join('') : digits.slice(0, 6);
    if (digits.length === 6) channels = [0, 2, 4].map(i => parseInt(digits.slice(i, i + 2), 16));
  }
  if (!channels) return 'rgba(0, 0, 0, .5)';
  return 'rgb(' + channels.map(c => Math.round(c * 0.55)).join(', ') + ')';
}

function shadows(e, base) {
  const list = [];
  const s = e && e.shadow;
  if (s && s.preset !== 'none') {
    const d = VE.shadows[s.preset] || VE.shadows.soft;
    const distance = num(s.distance, d.distance);
    const angle = num(s.direction, d.direction) * Math.PI / 180;
    const cos = Math.cos(angle), sin = Math.sin(angle);
    const color = hex(s.color) || hex(d.color);
    if (s.preset === 'long') {
      const blur = num(s.blur, 0);
      const tint = color || darker(base);
      const n = Math.max(1, Math.round(distance));
      for (let i = 1; i <= n; i++) list.push({x: cos * i, y: sin * i, blur, color: tint});
    } else if (s.preset === 'lifted') {
      list.push({x: cos * 0.5, y: sin * 1, blur: 1.5, color: 'rgba(0, 0, 0, .22)'});
      list.push({x: cos * distance, y: sin * distance, blur: num(s.blur, d.blur), color: color || '#00000059'});
    } else {
      list.push({x: cos * distance, y: sin * distance, blur: num(s.blur, d.blur), color: color || '#00000066'});
    }
  }
  const g = e && e.glow;
  if (g) {
    const r = 3 + Math.min(1, Math.max(0, num(g.strength, 0.5))) * 14;
    const color = hex(g.color) || '#FFFFFF';
    list.push({x: 0, y: 0, blur: r, color}, {x: 0, y: 0, blur: 2 * r, color});
  }
  return list;
}
function textShadow(parts) {
  return parts.map(p => px(p.x) + ' ' + px(p.y) + ' ' + px(p.blur) + ' ' + p.color).join(', ');
}
function dropShadow(parts) {
  return parts.map(p => 'drop-shadow(' + px(p.x) + ' ' + px(p.y) + ' ' + px(p.blur / 2) + ' ' + p.color + ')').join(' ');
}

// Text styling.
function font(el, s) {
  if (!s) return;
  if (s.font || s.googleFont) {
    set(el, 'font-family', fontFamily(s));
    if (s.font === 'condensed') set(el, 'font-stretch', 'condensed');
    if (s.googleFont) {
      const chosen = fontChoice(s);
      set(el, 'font-style', chosen && chosen.italic ? 'italic' : 'normal');
    }
  }
  if (s.weight && VE.weights[s.weight] !== undefined) set(el, 'font-weight', VE.weights[s.weight]);
  if (typeof s.size === 'number' && Number.isFinite(s.size)) set(el, 'font-size', px(s.size));
  const align = {leading: 'left', center: 'center', trailing: 'right'}[s.alignment];
  if (align) set(el, 'text-align', align);
}
function color(el, s, W) {
  if (!s) return;
  const p = pick(s.color, s.lightColor, W);
  const value = paint(p);
  if (!value) return;
  if (hex(p.gradientTo)) {
    set(el, 'background-image', value);
    set(el, '-webkit-background-clip', 'text');
    set(el, 'background-clip', 'text');
    set(el, '-webkit-text-fill-color', 'transparent');
    set(el, 'color', p.color);
  } else {
    set(el, 'color', value);
    set(el, '-webkit-text-fill-color', value);
  }
}
function textEffects(el, icons, s) {
  const e = s && s.effects;
  if (!e) return;
  const parts = shadows(e, getComputedStyle(el).color);
  if (parts.length) {
    set(el, 'text-shadow', textShadow(parts));
    for (const icon of icons || []) set(icon, 'filter', dropShadow(parts));
  }
  if (e.outline) {
    const width = Math.max(0, num(e.outline.thickness, 1));
    set(el, '-webkit-text-stroke', px(width) + ' ' + (hex(e.outline.color) || '#000000'));
    set(el, 'paint-order', 'stroke fill');
  }
}
function box(el, s, W) {
  if (!s) return;
  const bg = s.background;
  if (bg) {
    const fill = paint(pick(bg.fill, bg.lightFill, W));
    if (fill) set(el, 'background', fill);
    if (bg.frosted) {
      set(el, 'backdrop-filter', 'blur(16px) saturate(1.6)');
      set(el, '-webkit-backdrop-filter', 'blur(16px) saturate(1.6)');
      if (!fill) set(el, 'background', 'rgba(127,127,127,.22)');
      el.setAttribute('data-ve-frost', '');
    }
  }
  if (typeof s.cornerRadius === 'number' && Number.isFinite(s.cornerRadius)) set(el, 'border-radius', px(s.cornerRadius));
  if (typeof s.padding === 'number' && Number.isFinite(s.padding)) set(el, 'padding', px(s.padding));
  if (typeof s.opacity === 'number' && Number.isFinite(s.opacity)) set(el, 'opacity', Math.min(1, Math.max(0, s.opacity)));
  if (typeof s.rotation === 'number' && Number.isFinite(s.rotation)) {
    // The engine has no individual rotate property: the turn goes before the element's own transform.
    const own = getComputedStyle(el).transform;
    set(el, 'transform', 'rotate(' + s.rotation + 'deg)' + (own && own !== 'none' ? ' ' + own : ''));
  }
}
function icon(sym, s, W, inline) {
  const outer = made(document.createElement('span'));
  outer.className = inline ? 've-icon ve-inline' : 've-icon';
  const mask = document.createElement('span');
  mask.className = 've-mask';
  outer.appendChild(mask);
  const name = sym && typeof sym.name === 'string' ? sym.name : '';
  const url = symbols[name + '|' + (sym && sym.weight ? sym.weight : 'regular')];
  if (typeof url === 'string' && /^data:image\/png;base64,[A-Za-z0-9+/=]+$/.test(url)) {
    mask.style.setProperty('-webkit-mask-image', 'url("' + url + '")');
    mask.style.setProperty('mask-image', 'url("' + url + '")');
    mask.style.setProperty('background', (s && paint(pick(s.color, s.lightColor, W))) || 'currentColor');
    mask.style.setProperty('width', '100%');
    mask.style.setProperty('height', '100%');
    mask.style.setProperty('display', 'block');
  } else {
    outer.style.setProperty('visibility', 'hidden');
  }
  return outer;
}
function arrange(el, a) {
  if (!a || !a.arrange) return;
  const justify = {spreadOut: 'space-between', evenly: 'space-evenly', start: 'flex-start', center: 'center',
                   end: 'flex-end', stretch: 'stretch'};
  const items = {start: 'flex-start', center: 'center', end: 'flex-end', stretch: 'stretch'};
  if (a.arrange === 'overlap') {
    set(el, 'display', 'grid');
    for (const child of el.children) set(child, 'grid-area', '1 / 1');
    set(el, 'justify-items', {start: 'start', center: 'center', end: 'end', stretch: 'stretch'}[a.fill] || 'center');
  } else {
    set(el, 'display', 'flex');
    set(el, 'flex-direction', a.arrange === 'sideBySide' ? 'row' : 'column');
    if (justify[a.fill]) set(el, 'justify-content', justify[a.fill]);
  }
  if (typeof a.spacing === 'number' && Number.isFinite(a.spacing)) set(el, 'gap', px(a.spacing));
  if (items[a.lineUp]) set(el, 'align-items', items[a.lineUp]);
}
function photoImage(id) {
  const photos = doc.photos && typeof doc.photos === 'object' ? doc.photos : {};
  const src = Object.prototype.hasOwnProperty.call(photos, id) && typeof photos[id] === 'string' ? photos[id] : null;
  if (!src || !/^data:image\/(jpeg|png|svg[+]xml);base64,[A-Za-z0-9+/=]+$/.test(src)) return null;
  let pooled = photoPool.get(id);
  if (!pooled || pooled.src !== src) {
    pooled = {src, images: []};
    photoPool.set(id, pooled);
  }
  // The first pooled image neither shown by a layer kept from the last draw nor given out in this one.
  let img = pooled.images.find(i => !i.isConnected && !photoUses.has(i));
  if (!img) {
    img = made(document.createElement('img'));
    img.src = src;
    img.alt = '';
    pooled.images.push(img);
  }
  photoUses.set(img, true);
  img.removeAttribute('style');
  return img;
}

// Google Fonts.
function sameAxes(a, b) {
  const ka = Object.keys(a || {}), kb = Object.keys(b || {});
  return ka.length === kb.length && ka.every(k => Object.prototype.hasOwnProperty.call(b, k) && b[k] === a[k]);
}
function fontChoice(s) {
  const g = s && s.googleFont;
  if (!g) return null;
  return fontConfig.find(f => f.family === g.family && !!f.selectedItalic === !!g.italic && sameAxes(f.axes, g.axes)) || null;
}
function fontFamily(s) {
  const chosen = fontChoice(s);
  if (chosen) return '"' + chosen.alias + '", sans-serif';
  return VE.fonts[s && s.font] || VE.fonts.default;
}
function fontBlock() {
  const text = read('visual-editor-fonts');
  return text === null ? null : parsedObject(text);
}
async function loadGoogleFont(entry) {
  const saved = fontBlock();
  let css;
  if (saved && typeof saved[entry.request] === 'string') {
    css = saved[entry.request];
  } else {
    const failed = 'Could not load ' + entry.family + '. Check your connection and retry.';
    let answer;
    try {
      answer = await fetch(entry.request, {cache: 'no-store'});
    } catch (e) {
      throw new Error(failed);
    }
    if (!answer.ok) throw new Error(failed);
    css = await answer.text();
  }
  css = css.replace(/font-family\s*:[^;}]*/g, 'font-family: "' + entry.alias + '"');
  const style = document.createElement('style');
  style.setAttribute('data-ve-font', entry.alias);
  style.textContent = css;
  document.head.appendChild(style);
}
function startFontLoad(entry) {
  let loading = fontPromises.get(entry.request);
  if (!loading) {
    loading = loadGoogleFont(entry);
    fontPromises.set(entry.request, loading);
    loading.catch(() => fontPromises.delete(entry.request));
  }
  return loading;
}
async function readyFont(entry, W) {
  await startFontLoad(entry);
  if (fontBlock()) {
    const faces = Array.from(document.fonts).filter(f => f.family.replace(/^["']|["']$/g, '') === entry.alias);
    const missing = () => new Error('Offline font files are missing for ' + entry.family + '.');
    if (!faces.length) throw missing();
    await Promise.all(faces.map(f => f.load())).catch(() => { throw missing(); });
    return;
  }
  const sample = 'Aa 0123456789 ' + JSON.stringify(doc) + JSON.stringify((W && W.data) || {});
  const weights = Array.isArray(entry.weights) && entry.weights.length ? entry.weights : [400];
  const loaded = await Promise.all(weights.map(w =>
    document.fonts.load((entry.italic ? 'italic ' : '') + w + ' 16px "' + entry.alias + '"', sample)));
  if (!loaded.some(list => list.length))
    throw new Error('Could not load ' + entry.family + '. Check your connection and retry.');
}
function prepareGoogleFonts(W) {
  const entries = Array.isArray(fontConfig) ? fontConfig : [];
  return Promise.all(entries.map(entry => {
    let timer = null;
    const late = new Promise((_, fail) => {
      timer = setTimeout(() => fail(new Error('Loading ' + entry.family + ' took too long. Check your connection and retry.')),
                         10000);
    });
    return Promise.race([readyFont(entry, W), late]).finally(() => clearTimeout(timer));
  })).then(() => undefined);
}

// The draw's data: only the calendars and lists the widget picked.
function folded(name) {
  return String(name === undefined || name === null ? '' : name).trim().normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '').toLowerCase();
}
function scoped(W) {
  const calendars = Array.isArray(doc.calendars) ? doc.calendars : [];
  const lists = Array.isArray(doc.reminderLists) ? doc.reminderLists : [];
  if ((!calendars.length && !lists.length) || !W || !W.data) return W;
  const data = Object.assign({}, W.data);
  if (calendars.length && data.calendar && Array.isArray(data.calendar.events)) {
    const picked = new Set(calendars.map(folded));
    data.calendar = Object.assign({}, data.calendar, {events: data.calendar.events.filter(e => e && picked.has(folded(e.calendar)))});
  }
  if (lists.length && data.reminders && Array.isArray(data.reminders.reminders)) {
    const picked = new Set(lists.map(folded));
    data.reminders = Object.assign({}, data.reminders,
                                   {reminders: data.reminders.reminders.filter(r => r && picked.has(folded(r.list)))});
  }
  return Object.assign({}, W, {data});
}

// Background tone.
function luminance(c) {
  if (typeof c !== 'string' || !/^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$/.test(c)) return null;
  if (c.length === 9 && parseInt(c.slice(7, 9), 16) < 128) return null;
  const lin = i => {
    const v = parseInt(c.slice(i, i + 2), 16) / 255;
    return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(1) + 0.7152 * lin(3) + 0.0722 * lin(5);
}
function toned(W) {
  const bg = doc.background;
  if (doc.base || !bg || bg.seeThrough || !W || (W.appearance !== 'light' && W.appearance !== 'dark')) return W;
  const fill = pick(bg.dark, bg.light, W);
  if (!fill) return W;
  const a = luminance(fill.color);
  const b = fill.gradientTo === undefined || fill.gradientTo === null ? a : luminance(fill.gradientTo);
  if (a === null || b === null) return W;
  const tone = (a + b) / 2 > 0.2 ? 'light' : 'dark';
  if (tone === W.appearance) return W;
  return Object.assign({}, W, {appearance: tone, veShown: W.appearance});
}

function seeThroughPaint(p) {
  if (!p || !hex(p.color)) return null;
  return {color: p.color, gradientTo: hex(p.gradientTo), angle: num(p.angle, 180)};
}
function background(W) {
  const shown = W && W.veShown ? Object.assign({}, W, {appearance: W.veShown}) : W;
  const bg = doc.background;
  if (!bg) {
    window.__veSeeThrough = null;
    return;
  }
  const fill = pick(bg.dark, bg.light, shown);
  const seeThrough = !!bg.seeThrough && !!paint(bg.dark);
  window.__veSeeThrough = seeThrough ? {dark: seeThroughPaint(bg.dark), light: seeThroughPaint(bg.light)} : null;
  const value = seeThrough ? 'transparent' : paint(fill);
  if (!value) return;
  if (seeThrough) set(document.documentElement, 'background', value);
  if (document.body) set(document.body, 'background', value);
  if (doc.base) {
    const host = document.getElementById('ve-layers');
    const vw = window.innerWidth, vh = window.innerHeight;
    let first = true;
    for (const el of document.body ? document.body.querySelectorAll('*') : []) {
      if (el.tagName === 'SCRIPT' || el.tagName === 'STYLE' || (host && (el === host || host.contains(el)))) continue;
      const r = el.getBoundingClientRect();
      if (Math.abs(r.left) <= 1 && Math.abs(r.top) <= 1 && Math.abs(r.right - vw) <= 1 && Math.abs(r.bottom - vh) <= 1) {
        set(el, 'background', first ? value : 'transparent');
        first = false;
      }
    }
  }
}

function frostMask(on) {
  for (const saved of masked) restoreStyle(saved.el, saved.style);
  masked = [];
  document.documentElement.classList.remove('ve-frost-mask');
  if (!on || !window.__veSeeThrough) return 0;
  const frosted = Array.from(document.querySelectorAll('[data-ve-frost]'));
  if (!frosted.length) return 0;
  const rules = [['visibility', 'visible'], ['background', '#000'], ['color', 'transparent'],
                 ['-webkit-text-fill-color', 'transparent'], ['background-clip', 'border-box'],
                 ['-webkit-background-clip', 'border-box'], ['backdrop-filter', 'none'],
                 ['-webkit-backdrop-filter', 'none'], ['box-shadow', 'none'], ['text-shadow', 'none'],
                 ['border-color', 'transparent'], ['-webkit-text-stroke', '0'], ['filter', 'none']];
  for (const el of frosted) {
    masked.push({el, style: el.getAttribute('style')});
    for (const [prop, value] of rules) el.style.setProperty(prop, value, 'important');
  }
  document.documentElement.classList.add('ve-frost-mask');
  return frosted.length;
}

// One draw's work over the page the page's renderer drew.
function apply(W) {
  timed('page', () => {
    const readings = {};
    window.__veReadings = readings;
    photoUses = new Map();
    frostMask(false);
    for (const el of document.querySelectorAll('[data-ve-frost]:not([data-ve])')) el.removeAttribute('data-ve-frost');
    veTaps(W);
    try {
      background(W);
    } catch (e) {
      logError('Visual editor background', e);
    }
    applyEdits(W);
  });
  timed('build', () => layers(W));
}

async function renderWidget(given, ...rest) {
  const clock = stepClock();
  const W = toned(scoped(given));
  await prepareGoogleFonts(W);
  document.documentElement.classList.remove('ve-whole');
  timed('page', () => {
    try {
      revert();
    } catch (e) {
      logError('Visual editor revert', e);
    }
  });
  const inner = innerRender;
  const result = typeof inner === 'function' ? inner.call(window, W, ...rest) : undefined;
  if (result && typeof result.then === 'function') {
    const value = await result;
    apply(W);
    clock.stop();
    return value;
  }
  apply(W);
  clock.stop();
  return result;
}

