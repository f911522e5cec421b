#!/usr/bin/env node
// Build step: turns symbol_table.json and the pinned icon package into symbols.qrc, holding only
// the icons the table names, in the styles its names use, plus the split-off back layers.
//
//   node build_resources.mjs <symbol_table.json> <@phosphor-icons/core folder> <output folder>
//
// A name ending in ".fill" needs the fill style and the regular outline (its first layer); any
// other name needs the four outline weights. Every icon gets its back layer: the translucent
// shapes of its duotone form, made opaque.
import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';

const [tablePath, coreDir, outDir] = process.argv.slice(2).map((path) => resolve(path));
const table = JSON.parse(readFileSync(tablePath, 'utf8'));
const needs = new Map();
for (const [name, entry] of Object.entries(table)) {
  const styles = needs.get(entry.icon) ?? new Set();
  const fill = name === 'fill' || name.endsWith('.fill');
  for (const style of fill ? ['fill', 'regular'] : ['thin', 'light', 'regular', 'bold']) styles.add(style);
  needs.set(entry.icon, styles);
}

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
const files = [
  ['table.json', tablePath],
  ['LICENSE', join(coreDir, 'LICENSE')],
];
mkdirSync(join(outDir, 'back'), { recursive: true });
for (const [icon, styles] of [...needs].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
  for (const style of [...styles].sort()) {
    const file = join(coreDir, 'assets', style, style === 'regular' ? `${icon}.svg` : `${icon}-${style}.svg`);
    if (!existsSync(file)) throw new Error(`the icon set has no ${style} form of "${icon}"`);
    files.push([`${style}/${icon}.svg`, file]);
  }
  const duotone = join(coreDir, 'assets', 'duotone', `${icon}-duotone.svg`);
  if (!existsSync(duotone)) continue;
  const svg = readFileSync(duotone, 'utf8');
  const open = svg.match(/^<svg[^>]*>/)?.[0];
  const back = [...svg.matchAll(/<(path|circle|rect|ellipse|polygon|polyline|line)\b[^>]*\bopacity="0\.2"[^>]*\/>/g)]
    .map(([element]) => element.replace(/\s*\bopacity="0\.2"/, ''));
  if (!open || back.length === 0) continue;
  const backFile = join(outDir, 'back', `${icon}.svg`);
  const text = `${open}${back.join('')}</svg>\n`;
  if (!existsSync(backFile) || readFileSync(backFile, 'utf8') !== text) writeFileSync(backFile, text);
  files.push([`back/${icon}.svg`, backFile]);
}

const qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/symbols">',
  ...files.map(([alias, file]) => `  <file alias="${escape(alias)}">${escape(file)}</file>`),
  '</qresource>', '</RCC>', ''].join('\n');
writeFileSync(join(outDir, 'symbols.qrc'), qrc);
