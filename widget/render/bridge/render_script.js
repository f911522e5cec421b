// The draw of a loaded widget page, run as the body of an async function in the page's own
// world. Arguments: w (page context JSON), state (JSON), data (JSON), track (boolean), parts
// (JSON object of arrays of field names), renderTimeLimit (milliseconds). The host puts the font
// wait limit in front as `fontWaitLimit`. Answers one JSON text for the host to decode.

const W = JSON.parse(w);
W.state = JSON.parse(state);

const tracking = track === true && !!window.__vePrepareFonts;
const read = tracking ? [] : null;
const recorded = new Set();
const record = (key) => {
  if (recorded.has(key)) return;
  recorded.add(key);
  read.push(key);
};

W.data = JSON.parse(data);

const isObject = (value) => typeof value === 'object' && value !== null;

if (tracking && isObject(W.data)) {
  const partsMap = JSON.parse(parts);
  const partFields = (key) =>
    isObject(partsMap) && Object.prototype.hasOwnProperty.call(partsMap, key) && Array.isArray(partsMap[key])
      ? partsMap[key]
      : null;

  // A source read by parts, or one of its named fields: every question records below `path`;
  // the named fields give proxies of their own, made once.
  const watchPart = (target, path, fields) => {
    const fieldProxies = new Map();
    return new Proxy(target, {
      get(object, key, receiver) {
        if (typeof key !== 'string') return Reflect.get(object, key, receiver);
        if (fields.includes(key)) {
          if (!fieldProxies.has(key)) {
            const value = object[key];
            fieldProxies.set(key, watchPart(isObject(value) ? value : {}, path + '.' + key, []));
          }
          return fieldProxies.get(key);
        }
        record(path + '.' + key);
        return Reflect.get(object, key, receiver);
      },
      has(object, key) {
        if (typeof key === 'string') record(path + '.' + key);
        return Reflect.has(object, key);
      },
      getOwnPropertyDescriptor(object, key) {
        if (typeof key === 'string') record(path + '.' + key);
        return Reflect.getOwnPropertyDescriptor(object, key);
      },
      ownKeys(object) {
        record(path);
        return Reflect.ownKeys(object);
      },
    });
  };

  const sourceProxies = new Map();
  const sourceProxy = (source, key, fields) => {
    if (!sourceProxies.has(key)) {
      const value = source[key];
      sourceProxies.set(key, watchPart(isObject(value) ? value : { status: 'ok' }, key, fields));
    }
    return sourceProxies.get(key);
  };

  W.data = new Proxy(W.data, {
    get(object, key, receiver) {
      if (typeof key !== 'string') return Reflect.get(object, key, receiver);
      const fields = partFields(key);
      if (fields) return sourceProxy(object, key, fields);
      record(key);
      return Reflect.get(object, key, receiver);
    },
    has(object, key) {
      if (typeof key !== 'string') return Reflect.has(object, key);
      if (partFields(key)) {
        record(key + '.status');
        return true;
      }
      record(key);
      return Reflect.has(object, key);
    },
    getOwnPropertyDescriptor(object, key) {
      if (typeof key === 'string') record(key);
      return Reflect.getOwnPropertyDescriptor(object, key);
    },
    ownKeys(object) {
      record('*');
      return Reflect.ownKeys(object);
    },
  });
}

if (window.__vePrepareFonts) await window.__vePrepareFonts(W);

let timedOut = false;
let renderTimer;
await Promise.race([
  Promise.resolve(window.renderWidget(W)),
  new Promise((resolve) => {
    renderTimer = setTimeout(() => {
      timedOut = true;
      resolve();
    }, renderTimeLimit);
  }),
]);
clearTimeout(renderTimer);

let fontTimer;
await Promise.race([
  document.fonts.ready,
  new Promise((resolve, reject) => {
    fontTimer = setTimeout(() => reject('Fonts took too long to load.'), fontWaitLimit);
  }),
]);
clearTimeout(fontTimer);

await Promise.all(Array.from(document.images, (image) => image.decode().catch(() => {})));

const hotspots = [];
for (const element of document.querySelectorAll('[data-action], a[href], [data-href]')) {
  const box = element.getBoundingClientRect();
  if (!(box.width > 0) || !(box.height > 0)) continue;
  const radiusText = getComputedStyle(element).borderTopLeftRadius.trim().split(/\s+/)[0] || '';
  let cornerRadius = radiusText.endsWith('%')
    ? (parseFloat(radiusText) / 100) * Math.min(box.width, box.height)
    : parseFloat(radiusText);
  if (!Number.isFinite(cornerRadius)) cornerRadius = 0;
  cornerRadius = Math.min(cornerRadius, box.width / 2, box.height / 2);
  hotspots.push({
    action: element.getAttribute('data-action'),
    url: element.getAttribute('href') ?? element.getAttribute('data-href'),
    small: element.hasAttribute('data-small-link') ? true : null,
    x: box.x,
    y: box.y,
    width: box.width,
    height: box.height,
    cornerRadius: cornerRadius,
  });
}

const pageState = window.WIDGET_STATE === undefined ? null : JSON.stringify(window.WIDGET_STATE);

let unchanged = null;
let sameAsOther = null;
if (track === true && document.getElementById('ve-layers') && !document.querySelector('canvas, video, iframe')) {
  const html = document.documentElement.outerHTML;
  if (!isObject(window.__hostDrawn)) window.__hostDrawn = Object.create(null);
  const other = W.appearance === 'light' ? 'dark' : 'light';
  unchanged = window.__hostDrawn[W.appearance] === html;
  sameAsOther = window.__hostDrawn[other] === html;
  window.__hostDrawn[W.appearance] = html;
}

const seeThrough = window.__veSeeThrough;
return JSON.stringify({
  state: pageState,
  hotspots: hotspots,
  timedOut: timedOut,
  unchanged: unchanged,
  sameAsOther: sameAsOther,
  read: read,
  seeThrough: seeThrough === undefined || seeThrough === false ? null : seeThrough,
});
