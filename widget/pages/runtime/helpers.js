// Page runtime helpers: the values a widget shows, read from the draw's data W. None of them
// throws for missing data and none returns markup: failures become texts or null.

// Core

function veLocale(W) {
  const l = W && W.locale;
  if (typeof l !== 'string' || !l) return undefined;
  try {
    new Intl.NumberFormat(l);
    return l;
  } catch (e) {
    return undefined;
  }
}

function veFin(v) {
  return typeof v === 'number' && isFinite(v);
}

function veOff(src, name) {
  const s = src && src.status;
  return s === 'notDetermined' || s === 'denied' || s === 'restricted'
    ? 'Allow ' + name + ' access'
    : name + ' unavailable';
}

function veOk(W, key) {
  const d = W && W.data && W.data[key];
  return d && d.status === 'ok' ? d : null;
}

// The draw's data with the weather and location of a place of its own; the suffix is the one
// the manifest loads the place's data under.
function veAt(W, place) {
  if (!place || !veFin(place.latitude) || !veFin(place.longitude)) return W;
  const s = 'At' + (Math.floor(place.latitude * 1000 + 0.5) + 90000) +
    'x' + (Math.floor(place.longitude * 1000 + 0.5) + 180000);
  const data = Object.assign({}, W && W.data);
  data.weather = data['weather' + s];
  data.location = data['location' + s];
  return Object.assign({}, W, { data: data });
}

function veNum(v, W, o, d) {
  const set = !!o && Number.isInteger(o.decimals);
  const n = Math.min(20, Math.max(0, set ? o.decimals : Number.isInteger(d) ? d : 0));
  return new Intl.NumberFormat(veLocale(W), {
    minimumFractionDigits: set ? n : 0,
    maximumFractionDigits: n,
  }).format(v);
}

function veUnit(text, unit, o) {
  if (!(o && o.unit) || !unit) return text;
  return /^[%°]/.test(unit) ? text + unit : text + ' ' + unit;
}

function veCount(n, one, many, o) {
  if (!(o && o.unit)) return String(n);
  return new Intl.NumberFormat().format(n) + ' ' + (n === 1 ? one : many);
}

function veDuration(minutes) {
  const m = Math.round(minutes);
  if (m < 60) return m + ' min';
  return Math.floor(m / 60) + 'h ' + (m % 60) + 'm';
}

function veClock(t, W) {
  return new Date(t).toLocaleTimeString(veLocale(W), { hour: 'numeric', minute: '2-digit' });
}

function veDate(W, options) {
  const t = W && veFin(W.renderedAt) ? W.renderedAt : Date.now();
  return new Date(t).toLocaleDateString(veLocale(W), options);
}

function veWhen(t, o, W) {
  if (!(o && o.time) || !veFin(t)) return '';
  const now = W && veFin(W.renderedAt) ? W.renderedAt : Date.now();
  const a = new Date(t), b = new Date(now);
  if (a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate())
    return ' · ' + veClock(t, W);
  if (now - t < 6 * 86400000)
    return ' · ' + a.toLocaleDateString(veLocale(W), { weekday: 'short' });
  return ' · ' + a.toLocaleDateString(veLocale(W), { month: 'short', day: 'numeric' });
}

function veMidnight(W, days) {
  const d = new Date(W && veFin(W.renderedAt) ? W.renderedAt : Date.now());
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + (days || 0)).getTime();
}

// Binding

function veOpts(b, f) {
  return {
    range: (b && b.range) || (f && f.range) || null,
    unit: !b || b.showUnit !== false,
    time: !!b && b.showTime === true,
    decimals: b && Number.isInteger(b.decimals) ? b.decimals : null,
    web: (b && b.web) || null,
    photo: (b && b.photo) || null,
  };
}

function veText(b, W, fallback) {
  let f;
  try {
    f = b && Object.prototype.hasOwnProperty.call(veFields, b.field) ? veFields[b.field] : null;
  } catch (e) {
    f = null;
  }
  if (!f) return fallback;
  try {
    const t = f.text(veAt(W, b.place), veOpts(b, f));
    if (typeof t === 'string' && t.length) return t;
    if (veFin(t)) return String(t);
  } catch (e) {}
  return '—';
}

function veProgress(b, W) {
  let f;
  try {
    f = b && Object.prototype.hasOwnProperty.call(veFields, b.field) ? veFields[b.field] : null;
  } catch (e) {
    f = null;
  }
  if (!f || typeof f.value !== 'function') return null;
  const at = veAt(W, b.place), o = veOpts(b, f);
  let v;
  try {
    v = f.value(at, o);
  } catch (e) {
    return null;
  }
  if (!veFin(v)) return null;
  if (!f.percent) {
    let goal = veFin(b.goal) ? b.goal : undefined;
    if (goal === undefined && typeof f.goal === 'function') {
      try {
        goal = f.goal(at);
      } catch (e) {}
    }
    if (!veFin(goal) || goal <= 0) return null;
    v = v / goal * 100;
  }
  return Math.min(100, Math.max(0, v));
}

// Health

// The readings the health payload carries itself, by metric key and range; undefined for any
// other pair.
function veHealthBuiltIn(h, key, range) {
  switch (key + '/' + range) {
    case 'stepCount/today': return { value: h.steps, unit: 'steps' };
    case 'distanceWalkingRunning/today': return { value: h.distance, unit: h.distanceUnit };
    case 'activeEnergyBurned/today': return { value: h.activeEnergy, unit: 'kcal' };
    case 'restingHeartRate/latest': return { value: h.restingHeartRate, at: h.restingHeartRateAt, unit: 'bpm' };
    case 'sleepAnalysis/lastNight':
      return h.sleep ? { value: h.sleep.minutes, at: h.sleep.end, unit: 'min' } : { value: null, unit: 'min' };
    default: return undefined;
  }
}

function veHealthRead(W, o, S) {
  const h = W && W.data && W.data.health;
  if (!h || h.status !== 'ok') return { fail: veOff(h, 'Health') };
  const name = S.name, none = { fail: 'No ' + name + ' yet' };
  const range = o && o.range;
  if (!range) return none;
  const now = W && veFin(W.renderedAt) ? W.renderedAt : Date.now();
  const stale = (at) => range === 'latest' && veFin(S.stale) && veFin(at) && now - at > S.stale * 3600000;
  const built = veHealthBuiltIn(h, S.key, range);
  if (built !== undefined) {
    if (!veFin(built.value)) return none;
    if (stale(built.at)) return { fail: 'No recent ' + name };
    return built;
  }
  const s = h.series && h.series['ve_' + S.key + '_' + range];
  if (!s) return none;
  const unit = s.unit && s.unit !== 'count' ? s.unit : S.unit;
  if (range === 'latest') {
    const l = s.latest;
    if (!l || !veFin(l.value)) return none;
    if (stale(l.start)) return { fail: 'No recent ' + name };
    return { value: l.value, at: l.start, unit: unit };
  }
  const points = (Array.isArray(s.points) ? s.points : []).filter((p) => p && veFin(p.value));
  if (!points.length) return range === 'today' ? { fail: 'No ' + name + ' today' } : none;
  const last = points[points.length - 1];
  const total = veFin(s.total) ? s.total : points.reduce((a, p) => a + p.value, 0);
  const value = S.kind === 'average' || S.kind === 'sleep' ? (veFin(s.average) ? s.average : last.value) : total;
  return { value: value, at: last.start, unit: unit };
}

function veHealthValue(W, o, S) {
  const r = veHealthRead(W, o, S);
  return veFin(r.value) ? r.value : null;
}

function veHealthText(W, o, S) {
  const r = veHealthRead(W, o, S);
  if (r.fail) return r.fail;
  let t;
  if (S.kind === 'sleep' || (S.kind === 'category' && S.minutes)) t = veDuration(r.value);
  else if (S.kind === 'category') t = veCount(Math.round(r.value), 'time', 'times', o);
  else t = veUnit(veNum(r.value, W, o, S.decimals), r.unit, o);
  const range = o && o.range;
  return range === 'latest' || range === 'lastNight' ? t + veWhen(r.at, o, W) : t;
}

// Conditions

function veNumber(t, W) {
  if (veFin(t)) return t;
  if (typeof t !== 'string') return null;
  const m = /[-+\u2212]?\d[\d.,\u00a0\u202f']*/.exec(t);
  if (!m) return null;
  let s = m[0].replace(/[\u00a0\u202f']/g, '').replace(/\u2212/g, '-');
  const parts = new Intl.NumberFormat(veLocale(W)).formatToParts(11111.5);
  const group = (parts.find((p) => p.type === 'group') || {}).value || '';
  const decimal = (parts.find((p) => p.type === 'decimal') || {}).value || '.';
  if (group && !/^[\s']$/.test(group)) s = s.split(group).join('');
  if (decimal !== '.') s = s.split(decimal).join('.');
  s = s.replace(/[.,]+$/, '');
  const n = parseFloat(s);
  return veFin(n) ? n : null;
}

const veNoData = /^(Allow .+ access|.+ unavailable|No (upcoming|recent) .+|No .+ (yet|today)|[–—-]?)$/;

// A condition's reading. `row` is a list row, {C: the list context, index}.
function veRead(c, W, row) {
  const r = { number: null, text: '', none: true };
  try {
    const b = c && c.binding;
    if (!b) return r;
    if (b.scope === 'item') {
      if (!row || !row.C || typeof veItemFields !== 'object') return r;
      if (!Object.prototype.hasOwnProperty.call(veItemFields, b.field)) return r;
      const f = veItemFields[b.field], C = row.C;
      const it = (C.items || [])[row.index];
      const ctx = typeof veItemCtx === 'function'
        ? veItemCtx(C, row.index, b)
        : Object.assign({}, C, { index: row.index, b: b });
      const t = typeof f.t === 'function' ? f.t(it, ctx, W) : '';
      r.text = t == null ? '' : String(t).trim();
      const v = typeof f.v === 'function' ? f.v(it, ctx, W) : null;
      r.number = veFin(v) ? v : veNumber(r.text, W);
      r.none = !r.text && r.number === null;
      return r;
    }
    if (!Object.prototype.hasOwnProperty.call(veFields, b.field)) return r;
    const f = veFields[b.field];
    const at = veAt(W, b.place), o = veOpts(b, f);
    if (b.web) {
      const s = veWebPick(at, b.web, o);
      if (s.none) return r;
      r.text = String(s.text == null ? '' : s.text).trim();
      r.number = veFin(s.number) ? s.number : veNumber(r.text, at);
      r.none = false;
      return r;
    }
    const t = f.text(at, o);
    r.text = veFin(t) ? String(t) : typeof t === 'string' ? t.trim() : '';
    if (typeof f.value === 'function') {
      const v = f.value(at, o);
      r.number = veFin(v) ? v : null;
      r.none = r.number === null;
    } else if (!r.text || veNoData.test(r.text)) {
      r.none = true;
    } else {
      r.number = veNumber(r.text, at);
      r.none = false;
    }
    if (r.none) r.text = '';
  } catch (e) {}
  return r;
}

function veTest(c, r) {
  const n = r ? r.number : null, x = c ? c.number : null;
  const has = veFin(n) && veFin(x);
  const data = !!r && !r.none;
  const fold = (t) => String(t == null ? '' : t).trim().toLocaleLowerCase();
  const text = fold(r && r.text), want = fold(c && c.text);
  switch (c && c.test) {
    case 'above': return has && n > x;
    case 'below': return has && n < x;
    case 'atLeast': return has && n >= x;
    case 'atMost': return has && n <= x;
    case 'is': return data && text === want;
    case 'isNot': return !data || text !== want;
    case 'contains': return data && want.length > 0 && text.includes(want);
    case 'hasValue': return data;
    case 'noValue': return !data;
    case 'before': return has && n < x;
    case 'after': return has && n >= x;
    case 'onDays': return veFin(n) && Array.isArray(c.days) && c.days.includes(n);
    default: return false;
  }
}

function veMatches(c, W, row) {
  return veTest(c, veRead(c, W, row));
}

function veAll(k, W, row) {
  return !!k && Array.isArray(k.when) && k.when.length > 0 && k.when.every((c) => veMatches(c, W, row));
}

// Photos

// The document and the draw's tap state, which the editor runtime hands over with each draw;
// none on pages without it.
let vePhotoState = { doc: null, tap: null };

function vePhotoDoc(doc, tap) {
  if (arguments.length) vePhotoState = { doc: doc || null, tap: tap || null };
  return vePhotoState.doc;
}

function vePhotoSet(id) {
  const d = vePhotoDoc();
  const sets = d && Array.isArray(d.photoSets) ? d.photoSets : [];
  return sets.find((s) => s && s.id === id) || null;
}

function vePhotoOk(W) {
  return veOk(W, 'photos');
}

let vePhotoIndexed = { doc: undefined, layers: {}, slots: {} };

// Layers by id, and per photo set and way of picking the photo layers in widget order: a
// layer's place in its slot list is which photo it shows.
function vePhotoIndex() {
  const d = vePhotoDoc();
  if (vePhotoIndexed.doc === d) return vePhotoIndexed;
  const layers = {}, slots = {};
  const walk = (list, depth) => {
    if (!Array.isArray(list) || depth > 64) return;
    for (const L of list) {
      if (!L || typeof L !== 'object') continue;
      if (typeof L.id === 'string') layers[L.id] = L;
      const b = L.binding, p = b && b.photo;
      if (L.kind === 'image' && b && b.field === 'photos' && b.scope !== 'item' && p && p.set) {
        const key = p.set + '|' + (p.which || 'random');
        (slots[key] = slots[key] || []).push(L.id);
      }
      walk(L.children, depth + 1);
      walk(L.rows, depth + 1);
    }
  };
  walk(d && d.layers, 0);
  vePhotoIndexed = { doc: d, layers: layers, slots: slots };
  return vePhotoIndexed;
}

function vePhotoTurn(p, W) {
  const t = W && veFin(W.renderedAt) ? W.renderedAt : Date.now();
  switch (p.every || 'day') {
    case 'never': return 0;
    case 'tap': {
      const tap = vePhotoState.tap || (W && W.state && W.state.ve) || null;
      const n = tap && tap.photos && tap.photos[p.set];
      return veFin(n) ? n : 0;
    }
    case 'update': return Math.floor(t / 60000);
    case 'hour': return Math.floor(t / 3600000);
    default: {
      const day = Math.floor((t - new Date(t).getTimezoneOffset() * 60000) / 86400000);
      return p.every === 'week' ? Math.floor((day + 3) / 7) : day;
    }
  }
}

function vePhotoPick(p, W, id) {
  const r = { photo: null, set: null, list: null, fail: null };
  if (!p) return r;
  const d = vePhotoOk(W);
  if (!d) {
    r.fail = veOff(W && W.data && W.data.photos, 'Photos');
    return r;
  }
  const lists = d.lists || {};
  if (p.which === 'chosen') {
    r.set = p.set ? vePhotoSet(p.set) : null;
    r.list = lists.vechosen || null;
    const photos = r.list && Array.isArray(r.list.photos) ? r.list.photos : [];
    r.photo = photos.find((x) => x && x.id === p.asset) || null;
    if (!r.photo) r.fail = 'That photo isn’t in your library any more';
    return r;
  }
  const set = p.set ? vePhotoSet(p.set) : null;
  if (!set) {
    r.fail = 'No photo set';
    return r;
  }
  r.set = set;
  const which = p.which || 'random';
  const suffix = which === 'random' ? 'r' : which === 'oneByOne' ? 'o' : 'n';
  const list = lists['ve' + set.id + suffix] || lists['ve' + set.id + 'n'] || null;
  r.list = list;
  const photos = list && Array.isArray(list.photos) ? list.photos : [];
  if (!photos.length) {
    r.fail = (list && list.problem) || 'No photos match';
    return r;
  }
  const slots = vePhotoIndex().slots[set.id + '|' + which] || [];
  const slot = Math.max(0, slots.indexOf(id));
  const n = Math.max(1, slots.length);
  if (slot >= photos.length) {
    r.fail = 'Not enough photos in the set';
    return r;
  }
  const turn = which === 'newest' ? 0 : vePhotoTurn(p, W);
  const k = turn * n + slot;
  const mod = (a, m) => ((a % m) + m) % m;
  if (veFin(list.start) && veFin(list.matched) && list.matched > 0) {
    const at = mod(mod(k, list.matched) - list.start, list.matched);
    r.photo = at < photos.length ? photos[at] : photos[mod(at, photos.length)];
  } else {
    r.photo = photos[mod(k, photos.length)];
  }
  return r;
}

function vePhotoLayer(id) {
  const L = vePhotoIndex().layers;
  return Object.prototype.hasOwnProperty.call(L, id) ? L[id] : null;
}

const vePhotoSouth = ['AR', 'AU', 'BO', 'BR', 'BW', 'CL', 'FJ', 'LS', 'MG', 'MU', 'MW', 'MZ', 'NA', 'NC', 'NZ',
  'PE', 'PY', 'SZ', 'UY', 'ZA', 'ZM', 'ZW', 'AO', 'PG', 'TO', 'WS', 'VU', 'RE', 'FK'];

function vePhotoCountry(code, W) {
  try {
    const name = new Intl.DisplayNames([veLocale(W) || 'en'], { type: 'region' }).of(code);
    if (!name) return code;
    return String(code).toUpperCase() === 'CN' ? name.replace(' mainland', '') : name;
  } catch (e) {
    return code;
  }
}

function vePhotoWhen(t, format, W, country) {
  if (!veFin(t)) return '';
  const loc = veLocale(W), d = new Date(t);
  switch (format) {
    case 'ago': {
      const now = new Date(W && veFin(W.renderedAt) ? W.renderedAt : Date.now());
      let months = (now.getFullYear() - d.getFullYear()) * 12 + now.getMonth() - d.getMonth();
      if (now.getDate() < d.getDate()) months -= 1;
      let rtf;
      try {
        rtf = new Intl.RelativeTimeFormat(loc || 'en', { numeric: 'auto' });
      } catch (e) {
        rtf = new Intl.RelativeTimeFormat('en', { numeric: 'auto' });
      }
      let s;
      if (months >= 12) s = rtf.format(-Math.floor(months / 12), 'year');
      else if (months >= 1) s = rtf.format(-months, 'month');
      else {
        const day = (x) => new Date(x.getFullYear(), x.getMonth(), x.getDate()).getTime();
        const days = Math.max(0, Math.round((day(now) - day(d)) / 86400000));
        s = days >= 7 ? rtf.format(-Math.floor(days / 7), 'week') : rtf.format(-days, 'day');
      }
      return s.charAt(0).toUpperCase() + s.slice(1);
    }
    case 'season': {
      const m = d.getMonth() + 1;
      let i = m >= 3 && m <= 5 ? 0 : m >= 6 && m <= 8 ? 1 : m >= 9 && m <= 11 ? 2 : 3;
      if (vePhotoSouth.includes(String(country || '').toUpperCase())) i = (i + 2) % 4;
      return ['Spring', 'Summer', 'Autumn', 'Winter'][i] + ' ' + d.getFullYear();
    }
    case 'monthYear': return d.toLocaleDateString(loc, { month: 'long', year: 'numeric' });
    case 'year': return d.toLocaleDateString(loc, { year: 'numeric' });
    case 'dayMonth': return d.toLocaleDateString(loc, { day: 'numeric', month: 'long' });
    case 'weekday': return d.toLocaleDateString(loc, { weekday: 'long' });
    case 'time': return veClock(t, W);
    default: return d.toLocaleDateString(loc, { day: 'numeric', month: 'short', year: 'numeric' });
  }
}

function vePhotoText(W, o, what) {
  const ref = (o && o.photo) || null;
  const L = ref && ref.layer ? vePhotoLayer(ref.layer) : null;
  const p = (L && L.binding && L.binding.photo) || ref;
  const r = vePhotoPick(p, W, L ? L.id : undefined);
  if (what === 'set') return (r.set && r.set.name) || '—';
  if (what === 'count')
    return r.list && veFin(r.list.matched) ? veCount(r.list.matched, 'photo', 'photos', o) : r.fail || '—';
  const photo = r.photo;
  if (!photo) return r.fail || '—';
  const formats = {
    taken: 'date', ago: 'ago', season: 'season', month: 'monthYear', year: 'year', day: 'dayMonth',
    weekday: 'weekday', time: 'time',
  };
  if (Object.prototype.hasOwnProperty.call(formats, what))
    return veFin(photo.takenAt) ? vePhotoWhen(photo.takenAt, formats[what], W, photo.country) : 'Date unknown';
  const country = photo.country ? vePhotoCountry(photo.country, W) : '';
  if (what === 'place') return photo.place || country || 'No place';
  if (what === 'country') return country || 'No place';
  if (what === 'caption') return photo.caption || '';
  return '—';
}
