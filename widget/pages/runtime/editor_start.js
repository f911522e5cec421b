// Start-up.
try {
  doc = decode(read('visual-editor-data'));
} catch (e) {
  logError('Visual editor data', e);
  doc = {};
}
if (!doc || typeof doc !== 'object') doc = {};
symbols = parsedObject(read('visual-editor-symbols'));
fontConfig = Array.isArray(__veFontConfiguration) ? __veFontConfiguration : [];

window.__veUpdate = (b64, images) => {
  const next = decode(b64);
  if (next.photos === null || next.photos === undefined) next.photos = doc.photos;
  doc = next;
  symbols = parsedObject(images);
};
window.__vePrepareFonts = W => prepareGoogleFonts(W);
window.__veSetFontConfiguration = value => {
  fontConfig = Array.isArray(value) ? value : [];
};
window.__veFrostMask = on => frostMask(!!on);
window.__veSeeThrough = null;
window.__veReadings = {};

innerRender = window.renderWidget;
try {
  Object.defineProperty(window, 'renderWidget', {
    configurable: true,
    enumerable: true,
    get: () => renderWidget,
    set: value => {
      if (typeof value === 'function' && value !== renderWidget) innerRender = value;
    },
  });
} catch (e) {
  window.renderWidget = renderWidget;
}
})();
