// The inspection of a drawn page, run as the body of an async function in the page's own world
// with no arguments: the editable elements of a foreign page (at most 250), where each layer and
// list of a visual-editor page drew, and what the looks' conditions read. Answers one JSON text.

const viewWidth = document.documentElement.clientWidth;
const viewHeight = document.documentElement.clientHeight;

const SKIPPED = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'LINK', 'META', 'BR', 'WBR']);
const INLINE = new Set(['SPAN', 'SMALL', 'B', 'STRONG', 'I', 'EM', 'SUP', 'SUB', 'U', 'MARK', 'ABBR', 'TIME', 'CODE',
  'BR', 'WBR']);
const LIMIT = 250;

const tagOf = (element) => element.tagName.toUpperCase();
const boxOf = (rect) => ({ x: rect.x, y: rect.y, width: rect.width, height: rect.height });

const isUnique = (selector) => {
  try {
    return document.querySelectorAll(selector).length === 1;
  } catch (error) {
    return false;
  }
};
const quoted = (value) => '"' + value.replace(/["\\]/g, (c) => '\\' + c) + '"';

const stableSelector = (element) => {
  if (element.id) {
    const byId = '#' + CSS.escape(element.id);
    if (isUnique(byId)) return byId;
  }
  const tag = element.tagName.toLowerCase();
  for (const attribute of Array.from(element.attributes)) {
    if (!attribute.name.startsWith('data-') || attribute.name.startsWith('data-ve')) continue;
    const selector = tag + '[' + attribute.name + '=' + quoted(attribute.value) + ']';
    if (isUnique(selector)) return selector;
  }
  return null;
};

const selectorOf = (element) => {
  const stable = stableSelector(element);
  if (stable) return stable;
  const parts = [];
  for (let node = element; node && node !== document.body && node !== document.documentElement;
    node = node.parentElement) {
    if (node !== element) {
      const nodeStable = stableSelector(node);
      if (nodeStable) return [nodeStable].concat(parts).join(' > ');
    }
    let n = 1;
    for (let sibling = node.previousElementSibling; sibling; sibling = sibling.previousElementSibling) {
      if (sibling.tagName === node.tagName) n += 1;
    }
    parts.unshift(node.tagName.toLowerCase() + ':nth-of-type(' + n + ')');
  }
  return ['body'].concat(parts).join(' > ');
};

const textOf = (element) => {
  const rendered = typeof element.innerText === 'string' && element.innerText !== '' ? element.innerText
    : (element.textContent || '');
  return rendered.replace(/\s+/g, ' ').trim();
};

const isMade = (element) => element.hasAttribute('data-ve');
const isMadeText = (element) => isMade(element) && element.classList.contains('ve-text');
const hasOwnText = (element) => Array.from(element.childNodes).some((node) =>
  (node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== '') ||
  (node.nodeType === Node.ELEMENT_NODE && isMadeText(node)));

const paints = (style) =>
  (style.backgroundColor !== 'transparent' && style.backgroundColor !== 'rgba(0, 0, 0, 0)') ||
  (style.backgroundImage && style.backgroundImage !== 'none') ||
  parseFloat(style.borderTopWidth) > 0 ||
  (style.boxShadow && style.boxShadow !== 'none');

const kindOf = (element, style) => {
  const tag = tagOf(element);
  if (tag === 'SVG') return 'icon';
  if (tag === 'IMG' || tag === 'PICTURE' || tag === 'CANVAS' || tag === 'VIDEO') return 'image';
  const children = Array.from(element.children);
  if (hasOwnText(element) && children.every((child) => isMade(child) || tagOf(child) === 'SVG' ||
      (INLINE.has(tagOf(child)) && !child.querySelector('svg, img')))) {
    return 'text';
  }
  if (children.some((child) => !isMade(child) || (!isMadeText(child) && !child.classList.contains('ve-icon')))) {
    return 'group';
  }
  if (textOf(element) !== '') return 'text';
  if (paints(style)) return 'shape';
  return null;
};

const arrangementOf = (style) => {
  const display = style.display;
  if (display.endsWith('flex')) return style.flexDirection.startsWith('row') ? 'sideBySide' : 'stacked';
  if (display.endsWith('grid')) return 'grid';
  return 'flow';
};

const labelOf = (element, kind) => {
  switch (kind) {
    case 'text': {
      const text = textOf(element);
      return text === '' ? 'Text' : Array.from(text).slice(0, 48).join('');
    }
    case 'icon': return element.getAttribute('aria-label') || 'Icon';
    case 'image': return element.getAttribute('alt') || 'Image';
    case 'shape': return 'Shape';
    default: return 'Group';
  }
};

const elements = [];
let full = false;
const walk = (parent, parentSelector, depth) => {
  for (const element of Array.from(parent.children)) {
    if (elements.length >= LIMIT) {
      full = true;
    }
    if (full) return;
    if (SKIPPED.has(tagOf(element)) || element.id === 've-layers') continue;
    if (isMade(element)) {
      if (!isMadeText(element) && !element.classList.contains('ve-icon')) walk(element, parentSelector, depth);
      continue;
    }
    const style = getComputedStyle(element);
    if (style.display === 'contents') {
      walk(element, parentSelector, depth);
      continue;
    }
    const hiddenByEditor = element.style.getPropertyValue('visibility') === 'hidden' &&
      element.style.getPropertyPriority('visibility') === 'important';
    if (style.display === 'none' || (style.visibility === 'hidden' && !hiddenByEditor)) continue;
    const rect = element.getBoundingClientRect();
    if (rect.width < 1 || rect.height < 1) continue;
    if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= viewWidth || rect.top >= viewHeight) continue;
    const kind = kindOf(element, style);
    if (!kind) continue;
    const selector = selectorOf(element);
    const group = kind === 'group';
    elements.push(Object.assign({
      selector,
      parentSelector,
      depth,
      kind,
      label: labelOf(element, kind),
      isContainer: group,
      arrangement: group ? arrangementOf(style) : null,
      action: element.getAttribute('data-action'),
      hidden: hiddenByEditor,
    }, boxOf(rect)));
    if (group) walk(element, selector, depth + 1);
  }
};
if (document.body) walk(document.body, null, 0);

const masks = window.__veMasks || (window.__veMasks = new WeakMap());
const SEE_THROUGH_SOURCE = /^data:image\/(png|svg\+xml|webp|gif)[;,]/i;

const positionFraction = (value) => {
  if (value === undefined) return 0.5;
  const match = /^(-?[\d.]+(?:e[-+]?\d+)?)%$/i.exec(value);
  if (!match) return 0;
  const number = parseFloat(match[1]);
  return Number.isFinite(number) ? number / 100 : 0;
};

const toBase64 = (bytes) => {
  let text = '';
  for (let start = 0; start < bytes.length; start += 4096) {
    text += String.fromCharCode.apply(null, bytes.subarray(start, start + 4096));
  }
  return btoa(text);
};

const maskOf = (layer, r) => {
  const photo = Array.from(layer.children).find((child) => child.classList.contains('ve-photo'));
  const image = photo ? photo.querySelector('img') : null;
  if (!image || !image.complete || !image.naturalWidth || !image.naturalHeight) return null;
  if (r.width < 1 || r.height < 1) return null;
  const imageStyle = getComputedStyle(image);
  const fit = imageStyle.objectFit;
  const source = image.currentSrc || image.src || '';
  if (!SEE_THROUGH_SOURCE.test(source) && fit !== 'contain') return null;
  const layerStyle = getComputedStyle(layer);
  if ((layerStyle.rotate && layerStyle.rotate !== 'none') || (layerStyle.transform && layerStyle.transform !== 'none')) {
    return null;
  }

  const b = image.getBoundingClientRect();
  const nw = image.naturalWidth;
  const nh = image.naturalHeight;
  let factor = null;
  if (fit === 'contain') factor = Math.min(b.width / nw, b.height / nh);
  else if (fit === 'cover') factor = Math.max(b.width / nw, b.height / nh);
  const paintedWidth = factor === null ? b.width : nw * factor;
  const paintedHeight = factor === null ? b.height : nh * factor;
  const position = (imageStyle.objectPosition || '50% 50%').trim().split(/\s+/);
  const fx = positionFraction(position[0]);
  const fy = positionFraction(position[1]);
  const px = b.x + (b.width - paintedWidth) * fx - r.x;
  const py = b.y + (b.height - paintedHeight) * fy - r.y;

  const columns = Math.max(1, Math.ceil(r.width / 2));
  const rows = Math.max(1, Math.ceil(r.height / 2));
  const key = [source.length, source.slice(-32), columns, rows, px, py, paintedWidth, paintedHeight].join('|');
  const cached = masks.get(image);
  if (cached && cached.key === key) return cached.mask;

  let mask = null;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = columns;
    canvas.height = rows;
    const context = canvas.getContext('2d');
    context.scale(columns / r.width, rows / r.height);
    context.drawImage(image, px, py, paintedWidth, paintedHeight);
    const pixels = context.getImageData(0, 0, columns, rows).data;
    const bytes = new Uint8Array(Math.ceil(columns * rows / 8));
    for (let i = 0; i < columns * rows; i += 1) {
      if (pixels[i * 4 + 3] > 24) bytes[i >> 3] |= 1 << (i & 7);
    }
    mask = { columns, rows, bits: toBase64(bytes) };
  } catch (error) {
    mask = null;
  }
  masks.set(image, { key, mask });
  return mask;
};

const container = document.getElementById('ve-layers');
const layers = [];
const lists = [];
if (container) {
  for (const layer of Array.from(container.querySelectorAll('[data-ve-layer]'))) {
    const r = layer.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(layer);
    const covered = range.getBoundingClientRect();
    let font = null;
    if (layer.classList.contains('ve-text-layer')) {
      const size = parseFloat(getComputedStyle(layer).fontSize);
      font = Number.isFinite(size) ? size : null;
    }
    layers.push(Object.assign({ id: layer.getAttribute('data-ve-layer') }, boxOf(r), {
      content: covered.width > 0 && covered.height > 0 ? boxOf(covered) : null,
      font,
      mask: maskOf(layer, r),
    }));
  }

  const whole = (element, name) => {
    const number = parseInt(element.getAttribute(name), 10);
    return Number.isFinite(number) ? number : 0;
  };
  const present = (element, name) => {
    const number = parseFloat(element.getAttribute(name));
    return Number.isFinite(number) && number !== 0 ? number : null;
  };
  for (const list of Array.from(container.querySelectorAll('[data-ve-list]'))) {
    const rowElements = Array.from(list.querySelectorAll('.ve-row')).filter((row) => !row.classList.contains('ve-cut'));
    const parts = [];
    rowElements.forEach((row, index) => {
      for (const part of Array.from(row.querySelectorAll('[data-ve-part]'))) {
        parts.push(Object.assign({ id: part.getAttribute('data-ve-part'), row: index },
          boxOf(part.getBoundingClientRect())));
      }
    });
    const emptyElement = list.querySelector('[data-ve-empty]');
    lists.push({
      id: list.getAttribute('data-ve-list'),
      count: whole(list, 'data-ve-count'),
      wanted: whole(list, 'data-ve-wanted'),
      shown: whole(list, 'data-ve-shown'),
      rows: rowElements.map((row) => boxOf(row.getBoundingClientRect())),
      parts,
      empty: emptyElement ? Object.assign({ id: emptyElement.getAttribute('data-ve-part') || '', row: 0 },
        boxOf(emptyElement.getBoundingClientRect())) : null,
      natural: present(list, 'data-ve-natural'),
      scale: present(list, 'data-ve-scale'),
    });
  }
}

return JSON.stringify({
  elements,
  layers,
  lists,
  readings: window.__veReadings === undefined ? null : window.__veReadings,
});
