#!/usr/bin/env node
// Build step: writes countries.bin, the country borders the photos module looks positions up in,
// from the pinned world-atlas package (countries-50m.json: TopoJSON borders with ISO numeric ids)
// and the numeric → alpha-2 table of the pinned i18n-iso-countries package (codes.json). Same
// input, same bytes. No packages of its own.
//
//   node build_countries.mjs <world-atlas folder> <i18n-iso-countries folder> <output file>
//
// The file ("PHC1", little-endian): the record count (u16), then per code, ordered by code: the
// two code bytes, the box (least longitude, least latitude, greatest longitude, greatest latitude,
// i16 each), the ring count (u16) and the rings: point count (u32), the first point (i32 x, i32 y)
// and the steps to the others (i16 dx, i16 dy). Coordinates are hundredths of a degree.
//
// Features that share a code become one record. A ring is closed (its first point repeated at
// the end), keeps no point twice in a row and splits a step beyond 16 bits by points between.
// A ring drawn across the 180th meridian is cut into one ring on each side; a ring that winds
// around a pole stays as the package closes it. The build fails on an id the code table lacks
// and on a feature without an id that the name table below lacks.
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [atlasDir, countriesDir, outPath] = process.argv.slice(2);
if (!outPath) fail('usage: build_countries.mjs <world-atlas folder> <i18n-iso-countries folder> <output>');

function fail(message) {
  console.error(`build_countries: ${message}`);
  process.exit(1);
}

// Features without a numeric id: the code they are filed under, or null to leave them out.
const codesByName = new Map([
  ['Kosovo', 'XK'],             // the user-assigned code in common use
  ['Somaliland', 'SO'],         // within Somalia
  ['N. Cyprus', 'CY'],          // within Cyprus
  ['Indian Ocean Ter.', null],
  ['Siachen Glacier', null],
]);

const readJSON = (path) => JSON.parse(readFileSync(path, 'utf8'));
const topology = readJSON(join(atlasDir, 'countries-50m.json'));
const codeTable = readJSON(join(countriesDir, 'codes.json'));

const alpha2ByNumeric = new Map();
for (const row of codeTable) alpha2ByNumeric.set(String(row[2]), String(row[0]));

// The arcs in degrees: quantised positions, each a step from the one before.
const [scaleX, scaleY] = topology.transform.scale;
const [translateX, translateY] = topology.transform.translate;
const arcs = topology.arcs.map((arc) => {
  let x = 0;
  let y = 0;
  return arc.map(([dx, dy]) => {
    x += dx;
    y += dy;
    return [x * scaleX + translateX, y * scaleY + translateY];
  });
});

// A ring from its arcs (a negative index ~i is arc i reversed); neighbouring arcs share a point.
function ringPoints(arcIndexes) {
  const points = [];
  for (const index of arcIndexes) {
    const arc = index < 0 ? arcs[~index].slice().reverse() : arcs[index];
    if (points.length) points.pop();
    points.push(...arc);
  }
  return points;
}

// The polygon clipped to one side of the vertical line x = edge (Sutherland–Hodgman); the points
// as an open list.
function clipSide(points, edge, keepsGreater) {
  const inside = ([x]) => (keepsGreater ? x >= edge : x <= edge);
  const result = [];
  for (let k = 0; k < points.length; k++) {
    const current = points[k];
    const previous = points[(k + points.length - 1) % points.length];
    if (inside(current) !== inside(previous)) {
      const t = (edge - previous[0]) / (current[0] - previous[0]);
      result.push([edge, previous[1] + t * (current[1] - previous[1])]);
    }
    if (inside(current)) result.push(current);
  }
  return result;
}

// The ring as rings within [−180, 180]: as it comes when no edge jumps across the meridian or
// when it winds around a pole, else unwrapped into one continuous ring and cut into the part on
// the map and the part beyond, shifted back by 360.
function cutAtMeridian(points) {
  const unwrapped = [points[0].slice()];
  let offset = 0;
  let jumps = false;
  for (let k = 1; k < points.length; k++) {
    const step = points[k][0] - points[k - 1][0];
    if (step > 180) offset -= 360;
    else if (step < -180) offset += 360;
    jumps = jumps || Math.abs(step) > 180;
    unwrapped.push([points[k][0] + offset, points[k][1]]);
  }
  if (!jumps || offset !== 0) return [points];
  const open = unwrapped.slice(0, -1);
  const rings = [];
  for (const shift of [-360, 0, 360]) {
    const shifted = open.map(([x, y]) => [x + shift, y]);
    const clipped = clipSide(clipSide(shifted, -180, true), 180, false);
    if (clipped.length >= 3) rings.push([...clipped, clipped[0]]);
  }
  return rings;
}

// Hundredths of a degree, no point twice in a row, closed; null when fewer than two distinct
// points are left.
function quantise(points) {
  const ring = [];
  for (const [lon, lat] of points) {
    const x = Math.round(lon * 100);
    const y = Math.round(lat * 100);
    const last = ring[ring.length - 1];
    if (!last || last[0] !== x || last[1] !== y) ring.push([x, y]);
  }
  while (ring.length > 1 && ring[ring.length - 1][0] === ring[0][0] && ring[ring.length - 1][1] === ring[0][1])
    ring.pop();
  if (ring.length < 2) return null;
  ring.push(ring[0]);
  return ring;
}

// The records by code, rings in the order of the features and their polygons.
const records = new Map();
for (const feature of topology.objects.countries.geometries) {
  const name = feature.properties?.name ?? '(unnamed)';
  let code;
  if (feature.id === undefined) {
    if (!codesByName.has(name)) fail(`the feature "${name}" has no id and no code by name`);
    code = codesByName.get(name);
    if (code === null) continue;
  } else {
    code = alpha2ByNumeric.get(String(feature.id));
    if (!code) fail(`the id ${feature.id} of "${name}" has no two-letter code`);
  }
  if (!/^[A-Z]{2}$/.test(code)) fail(`the code "${code}" of "${name}" is not two capitals`);
  const polygons = feature.type === 'Polygon' ? [feature.arcs] : feature.type === 'MultiPolygon' ? feature.arcs : [];
  const rings = records.get(code) ?? [];
  for (const polygon of polygons)
    for (const arcIndexes of polygon)
      for (const piece of cutAtMeridian(ringPoints(arcIndexes))) {
        const ring = quantise(piece);
        if (ring) rings.push(ring);
      }
  records.set(code, rings);
}

// A step whose dx or dy leaves 16 bits goes through evenly placed points between.
function steps(ring) {
  const result = [];
  for (let k = 1; k < ring.length; k++) {
    const [x0, y0] = ring[k - 1];
    const dx = ring[k][0] - x0;
    const dy = ring[k][1] - y0;
    const parts = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 32767));
    let previous = [0, 0];
    for (let part = 1; part <= parts; part++) {
      const next = [Math.round((part * dx) / parts), Math.round((part * dy) / parts)];
      result.push([next[0] - previous[0], next[1] - previous[1]]);
      previous = next;
    }
  }
  return result;
}

const chunks = [];
const header = Buffer.alloc(6);
header.write('PHC1', 0, 'ascii');
const codes = [...records.keys()].sort();
if (codes.length > 0xffff) fail('more records than the count holds');
header.writeUInt16LE(codes.length, 4);
chunks.push(header);
for (const code of codes) {
  const rings = records.get(code);
  if (rings.length > 0xffff) fail(`"${code}" has more rings than the count holds`);
  const xs = rings.flatMap((ring) => ring.map(([x]) => x));
  const ys = rings.flatMap((ring) => ring.map(([, y]) => y));
  const head = Buffer.alloc(12);
  head.write(code, 0, 'ascii');
  head.writeInt16LE(xs.length ? Math.min(...xs) : 0, 2);
  head.writeInt16LE(ys.length ? Math.min(...ys) : 0, 4);
  head.writeInt16LE(xs.length ? Math.max(...xs) : 0, 6);
  head.writeInt16LE(ys.length ? Math.max(...ys) : 0, 8);
  head.writeUInt16LE(rings.length, 10);
  chunks.push(head);
  for (const ring of rings) {
    const between = steps(ring);
    const body = Buffer.alloc(12 + 4 * between.length);
    body.writeUInt32LE(between.length + 1, 0);
    body.writeInt32LE(ring[0][0], 4);
    body.writeInt32LE(ring[0][1], 8);
    between.forEach(([dx, dy], index) => {
      body.writeInt16LE(dx, 12 + 4 * index);
      body.writeInt16LE(dy, 14 + 4 * index);
    });
    chunks.push(body);
  }
}

mkdirSync(dirname(outPath), { recursive: true });
writeFileSync(outPath, Buffer.concat(chunks));
