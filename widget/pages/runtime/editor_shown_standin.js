// Stand-ins for how layers show (looks, taps, pages and containers) until that part of the
// runtime lands: only function declarations, so the real ones can replace this file whole.
function mayShow(L) {
  const sets = [].concat(L.looks || [], L.sizeLooks || [], L.tapLooks || []);
  return !L.hidden || sets.some(k => k && k.change && k.change.hidden === false);
}
function shown(L, W, row, id) {
  if (!L || typeof L !== 'object') return null;
  const z = (Array.isArray(L.sizeLooks) ? L.sizeLooks : []).find(k => k && Array.isArray(k.sizes) && k.sizes.includes(W && W.family));
  if (z && z.change && z.change.hidden === true) return null;
  const S = z && z.change ? Object.assign({}, L, z.change) : L;
  if (!S.hidden) return {L: S, ghost: false};
  if (doc.editorPreview && mayShow(L)) return {L: Object.assign({}, S, {hidden: false}), ghost: true};
  return null;
}
function ghostly(el) {
  const own = parseFloat(el.style.getPropertyValue('opacity'));
  el.style.setProperty('opacity', String((Number.isFinite(own) ? own : 1) * 0.3), 'important');
  el.classList.add('ve-ghost');
}
function tappable(el, L) {}
function veFocus() {
  const tap = doc.editorPreview && doc.editorTap && typeof doc.editorTap === 'object' ? doc.editorTap : {};
  return Array.isArray(tap.focus) ? tap.focus : null;
}
function pagesOf(C) {
  return (C && Array.isArray(C.children) ? C.children : []).filter(P => P && P.kind === 'page');
}
function pageOf(C) {
  const pages = pagesOf(C);
  return pages.find(P => P.id === C.start) || pages[0] || null;
}
function container(C, W, el, depth, on) {
  el.classList.add('ve-container');
  el.setAttribute('data-ve-container', String(C.id));
  box(el, C.style, W);
  const P = depth < VE_DEPTH ? pageOf(C) : null;
  if (!P) return;
  const page = made(document.createElement('div'));
  page.className = 've-page';
  page.setAttribute('data-ve-layer', String(P.id));
  page.setAttribute('data-ve-page', String(P.id));
  el.appendChild(page);
  for (const child of Array.isArray(P.children) ? P.children : []) {
    const seen = shown(child, W, null);
    if (seen) layer(seen.L, W, page, seen.ghost, depth + 1, P.id);
  }
}
