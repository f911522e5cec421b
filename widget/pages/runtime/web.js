
// Web values: what a widget shows of the answers of its named web requests. Every answer
// carries its shape, so values are named and formatted from the answer alone.

function veWebGet(W, id) {
  const w = W && W.data && W.data.web;
  const requests = w && w.status === 'ok' && w.requests;
  const a = id && requests && Object.prototype.hasOwnProperty.call(requests, id) ? requests[id] : null;
  if (!a || typeof a !== 'object') return { fail: 'Web data unavailable', rows: [] };
  const shape = a.shape || { fields: [] };
  if (a.value == null) {
    if (a.ok) return { a: a, shape: shape, rows: [], empty: shape.empty || '' };
    const error = typeof a.error === 'string' ? a.error : '';
    if (/version/i.test(error)) return { a: a, shape: shape, fail: error, rows: [] };
    const many = String(shape.many || 'data');
    return { a: a, shape: shape, fail: many.charAt(0).toUpperCase() + many.slice(1) + ' unavailable', rows: [] };
  }
  const rows = Array.isArray(a.value) ? a.value : typeof a.value === 'object' ? [a.value] : [];
  return { a: a, shape: shape, rows: rows, empty: rows.length ? '' : shape.empty || '' };
}

function veWebImageSrc(a, link) {
  if (typeof link !== 'string' || !link.startsWith('https://')) return null;
  const images = a && a.images;
  const local = images && Object.prototype.hasOwnProperty.call(images, link) ? images[link] : null;
  if (typeof local === 'string' && local) return local;
  return window.WIDGET_HOST ? null : link;
}

function veWebImage(W, p) {
  if (!p) return null;
  const g = veWebGet(W, p.request);
  if (g.fail || !g.a) return null;
  const rows = veWebRows(g.rows, p.rows, g.shape, W);
  const row = rows[Math.max(0, Number.isInteger(p.row) ? p.row : 0)];
  const key = p.field || g.shape.image;
  if (row == null || !key) return null;
  return veWebImageSrc(g.a, veWebRaw(row, key));
}

function veWebImageCell(it, C, W, key) {
  return veWebImageSrc(C && C.web && C.web.a, veWebRaw(it, key)) || '';
}

function veWebField(shape, key) {
  const fields = shape && Array.isArray(shape.fields) ? shape.fields : [];
  return fields.find((f) => f && f.key === key) || { key: key, name: key, kind: 'text' };
}

function veWebRaw(row, key) {
  if (row == null || typeof row !== 'object' || typeof key !== 'string') return undefined;
  if (Object.prototype.hasOwnProperty.call(row, key)) return row[key];
  let v = row;
  for (const k of key.replace(/\[(\d+)\]/g, '.$1').split('.')) {
    if (!k) continue;
    if (v == null || typeof v !== 'object' || !Object.prototype.hasOwnProperty.call(v, k)) return undefined;
    v = v[k];
  }
  return v;
}

function veWebNum(v) {
  if (typeof v === 'number') return isFinite(v) ? v : null;
  if (typeof v === 'string' && v.trim()) {
    const n = Number(v);
    return isFinite(n) ? n : null;
  }
  if (v === true) return 1;
  if (v === false) return 0;
  return null;
}

function veWebNumeric(f) {
  return !!f && ['number', 'rate', 'money', 'percent', 'year'].includes(f.kind);
}

function veWebDay(v) {
  const m = typeof v === 'string' ? /^(\d{4})-(\d{2})-(\d{2})/.exec(v) : null;
  return m ? new Date(+m[1], +m[2] - 1, +m[3]).getTime() : NaN;
}

function veWebWhen(v, f) {
  if (f && f.kind === 'date') return veWebDay(v);
  if (typeof v === 'number') return isFinite(v) ? (f && f.seconds ? v * 1000 : v) : NaN;
  if (typeof v !== 'string') return NaN;
  const t = Date.parse(v);
  return isFinite(t) ? t : veWebDay(v);
}

function veWebDecimals(f, v) {
  if (f && Number.isInteger(f.decimals)) return f.decimals;
  const a = Math.abs(v);
  switch (f && f.kind) {
    case 'rate': return a === 0 ? 2 : a < 10 ? 4 : a < 100 ? 3 : 2;
    case 'money': return 2;
    case 'percent': return 1;
    default: return Number.isInteger(v) ? 0 : a < 10 ? 2 : 1;
  }
}

// The draw time, and a moment's short month and day with the year when it is not the draw's.
function veWebNow(W) {
  return W && veFin(W.renderedAt) ? W.renderedAt : Date.now();
}

function veWebMonthDay(t, W) {
  const sameYear = new Date(t).getFullYear() === new Date(veWebNow(W)).getFullYear();
  return new Date(t).toLocaleDateString(veLocale(W),
    sameYear ? { month: 'short', day: 'numeric' } : { month: 'short', day: 'numeric', year: 'numeric' });
}

function veWebNumText(n, f, so, W, row) {
  const flipped = !!(so && so.flip);
  let text;
  if (f.kind === 'year') {
    text = String(Math.round(n));
  } else {
    const d = Math.min(20, Math.max(0, so && Number.isInteger(so.decimals) ? so.decimals : veWebDecimals(f, n)));
    const options = so && so.short && Math.abs(n) >= 1000
      ? { notation: 'compact', maximumFractionDigits: 1 }
      : { minimumFractionDigits: d, maximumFractionDigits: d };
    text = new Intl.NumberFormat(veLocale(W), options).format(n);
    if (f.kind === 'percent') text += ' %';
  }
  const prefix = f.prefix ? String(f.prefix) : '';
  const textual = (v) => (typeof v === 'string' && v ? v : '');
  const unit = textual(f.unit) || textual(veWebRaw(row, flipped ? f.flippedUnitFrom : f.unitFrom));
  const symbol = textual(veWebRaw(row, flipped ? f.flippedSymbolFrom : f.symbolFrom));
  if (so && so.symbol && symbol) {
    if (n < 0) return '-' + symbol + prefix + text.replace(/^[-\u2212]/, '');
    return symbol + (/[\p{L}.]$/u.test(symbol) ? ' ' : '') + prefix + text;
  }
  text = prefix + text;
  return so && so.unit && unit ? text + ' ' + unit : text;
}

function veWebWorked(row, key, shape, so) {
  const f = veWebField(shape, key), raw = veWebRaw(row, key);
  if (f.kind === 'date' || f.kind === 'time') {
    const t = veWebWhen(raw, f);
    return isFinite(t) ? t : null;
  }
  let n = veWebNum(raw);
  if (!veWebNumeric(f) || n === null) return n;
  if (so && so.flip && n !== 0) n = 1 / n;
  const m = so && so.math;
  if (m && veFin(m.by)) {
    switch (m.op) {
      case 'times': n *= m.by; break;
      case 'divide': if (m.by !== 0) n /= m.by; break;
      case 'plus': n += m.by; break;
      case 'minus': n -= m.by; break;
    }
  }
  return n;
}

function veWebShow(row, key, shape, so, W) {
  const f = veWebField(shape, key), raw = veWebRaw(row, key);
  const none = { text: '', number: null, none: true };
  if (raw === undefined || raw === null || raw === '') return none;
  if (f.kind === 'list')
    return Array.isArray(raw) ? { text: String(raw.length), number: raw.length, none: false } : none;
  if (f.kind === 'date' || f.kind === 'time') {
    const t = veWebWhen(raw, f);
    if (!isFinite(t)) return { text: String(raw), number: null, none: false };
    let text;
    if (f.kind === 'time') {
      const style = (so && so.moment) || f.moment || (f.ago ? 'relative' : 'time');
      text = veWebMoment(t, style, W, veWebEnd(row, key, shape));
    } else {
      text = veWebMonthDay(t, W);
    }
    const d = new Date(t);
    const days = Math.round((new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime() - veMidnight(W, 0)) / 86400000);
    return { text: text, number: days, none: false };
  }
  if (f.kind === 'bool') {
    const yes = raw === true || raw === 'true' || raw === 1;
    return { text: yes ? 'Yes' : 'No', number: yes ? 1 : 0, none: false };
  }
  if (veWebNumeric(f)) {
    const n = veWebWorked(row, key, shape, so);
    if (n === null) return { text: String(raw), number: null, none: false };
    return { text: veWebNumText(n, f, so, W, row), number: n, none: false };
  }
  return { text: String(raw), number: veWebNum(raw), none: false };
}

function veWebRows(rows, R, shape, W) {
  let out = Array.isArray(rows) ? rows.slice() : [];
  if (!R) return out;
  const fold = (v) => String(v == null ? '' : v).trim().toLocaleLowerCase(veLocale(W));
  for (const filter of Array.isArray(R.filters) ? R.filters : []) {
    if (!filter || !filter.field) continue;
    const want = fold(filter.text);
    out = out.filter((row) => {
      const words = fold(veWebRaw(row, filter.field));
      const s = veWebShow(row, filter.field, shape, {}, W);
      const shown = fold(s.text);
      switch (filter.test) {
        case 'is': return words === want || shown === want;
        case 'isNot': return words !== want && shown !== want;
        case 'contains': return !want || words.includes(want) || shown.includes(want);
        case 'above': return veFin(s.number) && veFin(filter.number) && s.number > filter.number;
        case 'below': return veFin(s.number) && veFin(filter.number) && s.number < filter.number;
        default: return true;
      }
    });
  }
  if (R.sort) {
    const f = veWebField(shape, R.sort);
    const kind = veWebNumeric(f) ? 'number' : f.kind === 'date' || f.kind === 'time' ? 'time' : 'text';
    const keyed = out.map((row, i) => {
      const raw = veWebRaw(row, R.sort);
      const v = kind === 'number' ? veWebNum(raw) : kind === 'time' ? veWebWhen(raw, f) : raw == null ? '' : String(raw);
      return { row: row, i: i, v: v };
    });
    const collator = new Intl.Collator(veLocale(W));
    const sign = R.descending ? -1 : 1;
    keyed.sort((a, b) => {
      if (kind === 'text') return sign * collator.compare(a.v, b.v) || a.i - b.i;
      const fa = veFin(a.v), fb = veFin(b.v);
      if (!fa || !fb) return fa === fb ? a.i - b.i : fa ? -1 : 1;
      return sign * (a.v - b.v) || a.i - b.i;
    });
    out = keyed.map((k) => k.row);
  }
  if (Number.isInteger(R.limit) && R.limit > 0) out = out.slice(0, R.limit);
  return out;
}

function veWebMoment(t, style, W, end) {
  const now = veWebNow(W), loc = veLocale(W);
  const midnight = (x) => { const d = new Date(x); return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime(); };
  const days = Math.round((midnight(t) - midnight(now)) / 86400000);
  const md = veWebMonthDay(t, W);
  const clock = veClock(t, W);
  const weekday = (form) => new Date(t).toLocaleDateString(loc, { weekday: form });
  const near = (long) => days === 0 ? 'Today' : days === 1 ? 'Tomorrow' :
    Math.abs(days) <= 6 ? weekday(long ? 'long' : 'short') : md;
  switch (style) {
    case 'day': return weekday('short') + ', ' + md;
    case 'dayTime': return near(false) + ' ' + clock;
    case 'weekday': return near(true);
    case 'relative': {
      if (t < now) return veWebAgo(t, W);
      const m = Math.round((t - now) / 60000);
      if (m < 1) return 'Now';
      if (m < 60) return 'in ' + m + ' min';
      const h = Math.round(m / 60);
      if (h < 36) return 'in ' + h + ' h';
      return 'in ' + Math.max(2, days) + ' days';
    }
    case 'countdown': {
      const left = t - now;
      if (left <= 0) return now < (veFin(end) ? end : t + 3600000) ? 'Now' : 'Done';
      const m = Math.floor(left / 60000);
      const d = Math.floor(m / 1440), h = Math.floor((m % 1440) / 60), rest = m % 60;
      if (d > 0) return d + 'd ' + h + 'h';
      if (h > 0) return h + 'h ' + String(rest).padStart(2, '0') + 'm';
      return Math.max(1, rest) + 'm';
    }
    default: return days === 0 ? clock : md + ', ' + clock;
  }
}

// The end that belongs to a start: "…Start" → "…End", "start" → "end".
function veWebEnd(row, key, shape) {
  if (typeof key !== 'string') return NaN;
  let k = null;
  if (key.endsWith('Start')) k = key.slice(0, -5) + 'End';
  else if (/(^|[.\]])start$/.test(key)) k = key.slice(0, -5) + 'end';
  if (!k) return NaN;
  return veWebWhen(veWebRaw(row, k), veWebField(shape, k));
}

function veWebAgo(t, W) {
  const m = Math.max(0, Math.round((veWebNow(W) - t) / 60000));
  if (m < 1) return 'Just now';
  if (m < 60) return m + ' min ago';
  const h = Math.round(m / 60);
  if (h < 48) return h + ' h ago';
  return Math.round(h / 24) + ' days ago';
}

function veWebSummary(g, rows, key, s, so, W) {
  const none = { text: '', number: null, none: true };
  const shown = (text, number) => ({ text: text, number: number, none: false });
  if (s === 'updated') {
    const a = g && g.a;
    if (!a || !veFin(a.updated)) return none;
    const ago = veWebAgo(a.updated, W);
    return shown('Updated ' + (ago === 'Just now' ? 'just now' : ago),
      Math.max(0, Math.round((veWebNow(W) - a.updated) / 60000)));
  }
  if (s === 'count') return shown(String(rows.length), rows.length);
  if (!rows.length) return none;
  const sh = g && g.shape;
  const nums = rows.map((row) => veWebWorked(row, key, sh, so));
  const has = nums.map((n, i) => i).filter((i) => veFin(nums[i]));
  if (s === 'first') return veWebShow(rows[0], key, sh, so, W);
  if (s === 'last') return veWebShow(rows[rows.length - 1], key, sh, so, W);
  if (s === 'highest' || s === 'lowest') {
    if (!has.length) return none;
    let best = has[0];
    for (const i of has) if (s === 'highest' ? nums[i] > nums[best] : nums[i] < nums[best]) best = i;
    return veWebShow(rows[best], key, sh, so, W);
  }
  const f = veWebField(sh, key);
  if (!veWebNumeric(f) || !has.length) return none;
  const first = rows[has[0]], values = has.map((i) => nums[i]);
  const text = (n) => veWebNumText(n, f, so, W, first);
  const sum = values.reduce((a, n) => a + n, 0);
  const from = values[0], to = values[values.length - 1];
  const sign = (d) => (d > 0 ? '+' : d < 0 ? '\u2212' : '');
  switch (s) {
    case 'average': return shown(text(sum / values.length), sum / values.length);
    case 'total': return shown(text(sum), sum);
    case 'change': return shown(sign(to - from) + text(Math.abs(to - from)), to - from);
    case 'changePercent': {
      if (from === 0) return none;
      const p = (to - from) / Math.abs(from) * 100;
      const d = Math.min(20, Math.max(0, so && Number.isInteger(so.decimals) ? so.decimals : 1));
      const digits = new Intl.NumberFormat(veLocale(W), { minimumFractionDigits: d, maximumFractionDigits: d });
      return shown(sign(p) + digits.format(Math.abs(p)) + ' %', p);
    }
    default: return none;
  }
}

function veWebPick(W, p, o) {
  const result = (v, flags) => Object.assign({ fail: false, empty: false }, v, flags);
  const g = veWebGet(W, p && p.request);
  if (p && p.summary === 'status') {
    const a = g.a;
    if (!a || a.value == null) return result({ text: 'Not loaded', number: 2, none: false });
    if (a.stale) return result({ text: 'Old', number: 1, none: false });
    return result({ text: 'Up to date', number: 0, none: false });
  }
  if (g.fail) return result({ text: g.fail, number: null, none: true }, { fail: true });
  if (!g.rows.length && p.summary !== 'count' && p.summary !== 'updated')
    return result({ text: g.empty || '', number: null, none: true }, { empty: true });
  const rows = veWebRows(g.rows, p.rows, g.shape, W);
  const key = p.field || g.shape.number || g.shape.title;
  const so = {
    decimals: o && Number.isInteger(o.decimals) ? o.decimals : null,
    unit: !o || o.unit !== false,
    short: !!p.short,
    math: p.math || null,
    flip: !!p.flip,
    symbol: !!p.symbol,
    moment: p.moment || null,
  };
  let v;
  if (p.summary) {
    v = veWebSummary(g, rows, key, p.summary, so, W);
  } else {
    const row = rows[Math.max(0, Number.isInteger(p.row) ? p.row : 0)];
    v = row == null ? { text: '', number: null, none: true } : veWebShow(row, key, g.shape, so, W);
  }
  if (!v.none) v = Object.assign({}, v, { text: (p.before || '') + v.text + (p.after || '') });
  return result(v);
}

function veWebText(W, o) {
  const v = veWebPick(W, o && o.web, o);
  if (!v.none || v.fail) return v.text;
  return v.empty && v.text ? v.text : '—';
}

function veWebValue(W, o) {
  const v = veWebPick(W, o && o.web, o);
  return veFin(v.number) ? v.number : null;
}

function veWebCell(it, C, W, key) {
  const b = (C && C.b) || {}, p = b.web || {};
  const so = {
    decimals: Number.isInteger(b.decimals) ? b.decimals : null,
    unit: b.showUnit !== false,
    short: !!p.short,
    math: p.math || null,
    flip: !!p.flip,
    symbol: !!p.symbol,
    moment: p.moment || null,
  };
  const v = veWebShow(it, key, C && C.web && C.web.shape, so, W);
  return v.none ? '' : (p.before || '') + v.text + (p.after || '');
}

function veWebBar(it, C) {
  const shape = C && C.web && C.web.shape, key = shape && shape.number;
  if (!key) return null;
  const n = veWebNum(veWebRaw(it, key));
  if (n === null) return null;
  let max = -Infinity;
  for (const x of Array.isArray(C.items) ? C.items : []) {
    const v = veWebNum(veWebRaw(x, key));
    if (v !== null && v > max) max = v;
  }
  if (!(max > 0)) return null;
  return Math.min(100, Math.max(0, n / max * 100));
}
