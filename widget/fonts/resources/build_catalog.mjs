#!/usr/bin/env node
// Build step: writes GoogleFontsCatalog.json from the pinned google-font-metadata package and
// the hand-kept catalog_supplement.json beside this file. Same input, same bytes.
//
//   node build_catalog.mjs <google-font-metadata folder> <catalog_supplement.json>
//                          <licence host address> <output file>
//
// Read from the package: the family list (api-response.json), the variable-font axes
// (variable-response.json), the axis registry (axis-registry.json) and the licence data
// (licenses.json). The supplement gives what the data lacks: the colour families, the filter
// labels and the licence kind of every family the licence data has no entry for.
//
// The build fails when a family has no licence kind, when a family would not decode in the
// application (one bad family would empty the whole catalog there), or when the supplement
// names something the data does not have.
import { existsSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

const [packageDir, supplementPath, licenseHost, outPath] = process.argv.slice(2);
if (!outPath) fail('usage: build_catalog.mjs <package folder> <supplement> <licence host> <output>');

function fail(message) {
  console.error(`build_catalog: ${message}`);
  process.exit(1);
}

const readJSON = (path) => JSON.parse(readFileSync(path, 'utf8'));
const data = (name) => readJSON(join(packageDir, 'data', name));

const metadata = readJSON(join(packageDir, 'package.json'));
const familyList = data('api-response.json');
const variableList = data('variable-response.json');
const axisRegistry = data('axis-registry.json');
const licenseData = data('licenses.json');
const supplement = readJSON(supplementPath);

// Licence kinds: the folder of the licence host that holds the family's licence, and the name
// of the licence file there.
const licenseKinds = {
  ofl: { type: 'SIL Open Font License, 1.1', file: 'OFL.txt' },
  apache: { type: 'Apache License, Version 2.0', file: 'LICENSE.txt' },
  ufl: { type: 'Ubuntu Font License, 1.0', file: 'UFL.txt' },
};
const kindOfType = new Map(Object.entries(licenseKinds).map(([kind, { type }]) => [type, kind]));

// The licence text of a family lives at <host>/google/fonts/main/<kind>/<folder>/<file>, the
// folder being the family name in lower case with everything but letters and digits removed.
function licenseURL(family, kind) {
  const folder = family.toLowerCase().replace(/[^a-z0-9]/g, '');
  return `${licenseHost.replace(/\/+$/, '')}/google/fonts/main/${kind}/${folder}/${licenseKinds[kind].file}`;
}

// The package's family id: lower case, spaces as hyphens.
const packageID = (family) => family.toLowerCase().replace(/ /g, '-');

const isText = (value) => typeof value === 'string';
const isTextList = (value) => Array.isArray(value) && value.every(isText);
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

// --- Inputs -----------------------------------------------------------------------------

const supplementKind = new Map();
for (const [kind, families] of Object.entries(supplement.licenses ?? {})) {
  if (!licenseKinds[kind]) fail(`the supplement names an unknown licence kind "${kind}"`);
  for (const family of families) supplementKind.set(family, kind);
}
const colorFamilies = new Set(supplement.colorFamilies ?? []);

const registry = new Map(axisRegistry.map((entry) => [entry.tag, entry]));
const variableAxes = new Map(variableList.map((entry) => [entry.family, entry.axes ?? {}]));

const seen = new Set();
for (const entry of familyList) {
  if (!entry || !isText(entry.family) || entry.family === '') fail('the family list holds an entry without a name');
  if (seen.has(entry.family)) fail(`the family list names "${entry.family}" twice`);
  seen.add(entry.family);
}
for (const family of colorFamilies)
  if (!seen.has(family)) fail(`the supplement's colour family "${family}" is not in the family list`);
for (const family of supplementKind.keys())
  if (!seen.has(family)) fail(`the supplement's licence entry "${family}" is not in the family list`);

// --- Families ---------------------------------------------------------------------------

// The power of ten of an axis step: "1" is 0, "0.1" is -1, "0.01" is -2.
function precisionOfStep(step, where) {
  const value = Number(step);
  if (!(value > 0) || !Number.isFinite(value)) fail(`${where}: unreadable step "${step}"`);
  return Math.round(Math.log10(value));
}

function axisNumber(text, where) {
  const value = Number(text);
  if (text === '' || !Number.isFinite(value)) fail(`${where}: "${text}" is not a number`);
  return value;
}

function axesOf(family) {
  const axes = [];
  for (const [tag, axis] of Object.entries(variableAxes.get(family) ?? {})) {
    if (tag === 'ital') continue;  // italic comes with the variants
    const where = `${family} axis ${tag}`;
    const known = registry.get(tag);
    const result = {
      tag,
      min: axisNumber(axis.min, where),
      max: axisNumber(axis.max, where),
      defaultValue: axisNumber(axis.default, where),
      name: isText(known?.name) && known.name !== '' ? known.name : tag,
    };
    const precision = Number.isInteger(known?.precision) ? known.precision : precisionOfStep(axis.step, where);
    result.precision = precision;
    if (result.min > result.max) fail(`${where}: min is above max`);
    axes.push(result);
  }
  return axes;
}

function licenseOf(family) {
  const entry = licenseData[packageID(family)];
  if (entry) {
    const kind = kindOfType.get(entry.license?.type);
    if (!kind) fail(`${family}: unknown licence type "${entry.license?.type}"`);
    const notice = entry.authors?.copyright;
    return { kind, notice: isText(notice) && notice.trim() !== '' ? notice : undefined };
  }
  const kind = supplementKind.get(family);
  if (!kind) fail(`${family}: neither the licence data nor the supplement gives its licence`);
  return { kind, notice: undefined };
}

function familyOf(entry) {
  const { family, category, variants, subsets, version } = entry;
  if (!isText(category) || category === '') fail(`${family}: no category`);
  if (!isTextList(variants)) fail(`${family}: variants are not a list of texts`);
  if (!isTextList(subsets)) fail(`${family}: subsets are not a list of texts`);
  if (!isText(version)) fail(`${family}: no version`);
  const tags = { [`/Category/${category}`]: 100 };
  for (const subset of subsets) tags[`/Script/${subset}`] = 100;
  const license = licenseOf(family);
  const result = {
    family,
    category,
    variants,
    subsets,
    axes: axesOf(family),
    tags,
    color: colorFamilies.has(family),
    licenseURL: licenseURL(family, license.kind),
  };
  if (license.notice !== undefined) result.licenseNotice = license.notice;
  result.version = version;
  return result;
}

const families = familyList.map(familyOf);

// --- Groups -----------------------------------------------------------------------------

// The application's filter match, so that a filter's sample is a family the filter shows.
function matches(family, filter) {
  if (filter.id === 'Technology/Variable') return family.axes.length > 0;
  if (filter.id === 'Technology/Color') return family.color;
  if (filter.id === 'Technology/None') return family.axes.length === 0 && !family.color;
  return filter.tags.some((tag) => {
    if (tag.endsWith('*')) {
      const prefix = tag.slice(0, -1);
      return Object.entries(family.tags).some(([name, score]) => name.startsWith(prefix) && score >= 50);
    }
    return (family.tags[tag] ?? 0) >= 50;
  });
}

function filter(id, label, tags) {
  if (!isText(label) || label === '') fail(`filter ${id} has no label`);
  const item = { id, label, tags, sample: '' };
  const sample = families.find((family) => matches(family, item));
  if (!sample) fail(`filter ${id} matches no family`);
  item.sample = sample.family;
  return item;
}

const titleCase = (id) => id.split('-').map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(' ');

const technology = supplement.technology;
const technologyGroup = {
  id: technology.id,
  items: ['Technology/Variable', 'Technology/Color', 'Technology/None']
    .map((id) => filter(id, technology.labels[id], [])),
};

const categoryLabels = supplement.categories.labels;
const categories = new Set(families.map((family) => family.category));
for (const category of categories)
  if (!(category in categoryLabels)) fail(`category "${category}" has no label in the supplement`);
const categoryGroup = {
  id: supplement.categories.id,
  items: Object.keys(categoryLabels).map((category) => {
    if (!categories.has(category)) fail(`the supplement's category "${category}" is not in the data`);
    return filter(`${supplement.categories.id}/${category}`, categoryLabels[category], [`/Category/${category}`]);
  }),
};

// Scripts: most families first, then by id.
const scriptCounts = new Map();
for (const family of families)
  for (const subset of family.subsets) scriptCounts.set(subset, (scriptCounts.get(subset) ?? 0) + 1);
const scriptLabels = supplement.scripts.labels;
for (const script of Object.keys(scriptLabels))
  if (!scriptCounts.has(script)) fail(`the supplement's script "${script}" is not in the data`);
const scriptGroup = {
  id: supplement.scripts.id,
  items: [...scriptCounts]
    .sort(([a, countA], [b, countB]) => countB - countA || (a < b ? -1 : a > b ? 1 : 0))
    .map(([script]) => filter(`${supplement.scripts.id}/${script}`, scriptLabels[script] ?? titleCase(script),
      [`/Script/${script}`])),
};

// --- Check and write ----------------------------------------------------------------------

// The application's decoder refuses the whole catalog over one bad family: check every field
// as it reads them.
function check(family) {
  const where = family.family;
  const ok = isText(family.family) && isText(family.category) && isTextList(family.variants)
    && isTextList(family.subsets) && typeof family.color === 'boolean' && isText(family.licenseURL)
    && isText(family.version) && (family.licenseNotice === undefined || isText(family.licenseNotice))
    && Array.isArray(family.axes) && family.axes.every((axis) => isText(axis.tag) && isNumber(axis.min)
      && isNumber(axis.max) && isNumber(axis.defaultValue) && isText(axis.name)
      && (axis.precision === undefined || Number.isSafeInteger(axis.precision)))
    && Object.values(family.tags).every(isNumber);
  if (!ok) fail(`${where} would not decode`);
  let url;
  try { url = new URL(family.licenseURL); } catch { fail(`${where}: licence address "${family.licenseURL}" does not parse`); }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') fail(`${where}: licence address is not http(s)`);
}
families.forEach(check);

const newest = familyList.map((entry) => entry.lastModified).filter(isText).sort().at(-1);
if (!newest) fail('the family list has no modification dates');

const catalog = {
  generatedAt: newest,
  sources: [`npm google-font-metadata ${metadata.version}`],
  groups: [technologyGroup, categoryGroup, scriptGroup],
  families,
};

// One family per line, so that a change of the data shows as a readable diff.
const head = ['generatedAt', 'sources', 'groups'].map((key) => `"${key}":${JSON.stringify(catalog[key])}`).join(',');
const text = `{${head},"families":[\n${families.map((family) => JSON.stringify(family)).join(',\n')}\n]}\n`;
JSON.parse(text);

const output = resolve(outPath);
mkdirSync(dirname(output), { recursive: true });
if (!existsSync(output) || readFileSync(output, 'utf8') !== text) writeFileSync(output, text);
