#!/usr/bin/env node
// The include rule over the whole tree: every folder with C++ sources has a level, and an include
// may only point into its own room of its own library, to a lower room of it, or to a library on a
// lower level. Prints every include that breaks the rule and every folder without a level, and
// exits with 1 when there is any.
//
//   node scripts/check-includes.mjs
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// Libraries, lowest level first. Libraries on one level never include each other.
const LEVELS = [
  ['platform/foundation'],
  ['platform/symbols', 'platform/defaults', 'platform/sqlite', 'platform/appearance', 'platform/hoststats', 'platform/location',
   'widget/document'],
  ['platform/weather', 'platform/eventstore', 'platform/healthstore', 'platform/photolibrary', 'platform/updater', 'widget/fonts', 'widget/renderstore',
   'WidgetDataKit'],
  ['platform/widgetcenter', 'platform/intents', 'WidgetDataEventKit', 'WidgetDataDevice', 'WidgetDataWeather',
   'WidgetDataWeb', 'WidgetDataHealth', 'WidgetDataPhotos', 'widget/traykit', 'widget/lists'],
  // The application's composition of the data modules; the data field catalog (it reads the
  // health metric catalog).
  ['widget/data', 'widget/catalog'],
  ['widget/pages'],
  ['widget/render'],
  // Models and seams below the editor and every screen library.
  ['widget/specialdays', 'widget/shell', 'widget/weatherattribution'],
  // The editor model.
  ['widget/editor'],
  // The chat and AI seams; the widget canvas (above the editor model and the tray kit).
  ['widget/ai', 'widget/canvas'],
  // The editor screen.
  ['widget/editorscreen'],
  // Screens.
  ['widget/app'],
  // Programs.
  ['widget/app/service', 'widget/data/tool', 'widgethost'],
];

// Libraries in sub-folders: their rooms, lowest first. A room includes only itself and rooms
// before it; rooms listed together in an array share a step and never include each other.
const ROOMS = {
  'widget/document': ['model', 'tree', 'coding', 'looks', 'queries'],
  'widget/render': ['fonts', 'bridge', 'desktop'],
  'platform/healthstore': ['model', 'database', 'import'],
  'WidgetDataWeb': ['values', 'model', 'answers', 'services', 'requests', 'source'],
  'WidgetDataHealth': ['model', 'requests', 'time', 'series', 'reading', 'source'],
  'WidgetDataPhotos': ['query', 'payload', 'picking', 'reading', 'source'],
  'widget/app': ['model', 'windows', 'main', ['settings', 'library']],
  'platform/photolibrary': ['model', 'metadata', 'index', 'library'],
  // Linear here; docs/ARCHITECTURE.md gives the finer order (tray, ruler and library stand on
  // controls, layouts on style).
  'widget/traykit': ['style', 'layouts', 'scrolling', 'controls', 'chrome', 'tray', 'ruler', 'library'],
  // '.' is the top folder: the class header and its values, which every room implements.
  // The screen sits in frame/, above the chrome and the arrangement it holds; the chrome reads
  // the arrangement's panels and layouts.
  'widget/editorscreen': ['commands', 'arrangement', 'chrome', 'frame'],
  // The canvas view sits in the top folder, above its rooms.
  'widget/canvas': ['geometry', 'marks', 'gestures', '.'],
  'widget/editor': ['.', 'model', 'edits', 'preview', 'pages', 'selection', 'sizes', 'placement', 'tabs', 'layers',
                    'calendars', 'operations'],
};
// A room's step in its library and its name.
const roomStep = (rooms, name) => rooms.findIndex((step) => (Array.isArray(step) ? step.includes(name) : step === name));

// Tests sit above every library: first the shared fixtures, then `tests/<folder>` on the level of
// the folder it tests (with its rooms), then the benchmarks, fuzz targets, install checks and the
// build's own sources.
const TIER_LIBRARY = 0;
const TIER_TEST_SUPPORT = 1;
const TIER_TESTS = 2;
const TIER_TOP = 3;
const TOP_FOLDERS = ['bench', 'tests/fuzz', 'tests/install', 'cmake'];

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const levelOf = new Map(LEVELS.flatMap((names, level) => names.map((name) => [name, level])));

// The library that holds a folder: the longest library name that is the folder or a parent of it.
function libraryOf(folder) {
  for (let f = folder; f !== '.'; f = dirname(f))
    if (levelOf.has(f)) return f;
  return null;
}

// A folder's place: its library (what "same library" means), its rank [tier, level] and its
// room's index; null when the folder has no level.
function placeOf(folder) {
  if (TOP_FOLDERS.some((top) => folder === top || folder.startsWith(top + '/')))
    return { library: folder, rank: [TIER_TOP, 0], room: 0 };
  if (folder === 'tests/support') return { library: folder, rank: [TIER_TEST_SUPPORT, 0], room: 0 };
  const tested = folder.startsWith('tests/') ? folder.slice('tests/'.length) : null;
  const source = tested ?? folder;
  const library = libraryOf(source);
  if (library === null) return null;
  // A library without rooms is one room, sub-folders included. Tests in the top folder of a
  // library with rooms may use every room.
  let room = 0;
  let roomName = null;
  if (ROOMS[library] && source === library) {
    if (tested === null) {
      // Only a library that lists its top folder as a room ('.') keeps sources there.
      room = roomStep(ROOMS[library], '.');
      if (room < 0) return null;
      roomName = '.';
    } else {
      room = ROOMS[library].length;
    }
  } else if (ROOMS[library]) {
    roomName = source.slice(library.length + 1).split('/')[0];
    room = roomStep(ROOMS[library], roomName);
    if (room < 0) return null;
  }
  return {
    library: tested === null ? library : 'tests/' + library,
    rank: [tested === null ? TIER_LIBRARY : TIER_TESTS, levelOf.get(library)],
    room,
    roomName,
  };
}

function below(a, b) {
  return a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);
}

function describe(folder, place) {
  const tier = place.rank[0] === TIER_LIBRARY || place.rank[0] === TIER_TESTS ? `, level ${place.rank[1]}` : '';
  const rooms = ROOMS[place.library.replace(/^tests\//, '')];
  const room = rooms ? `, room ${place.roomName ?? 'above all rooms'}` : '';
  return `${folder} (${place.library}${tier}${room})`;
}

const files = execFileSync('git', ['ls-files', '--cached', '--others', '--exclude-standard', '--', '*.h', '*.cpp'],
                           { cwd: root, encoding: 'utf8' })
                  .split('\n')
                  .filter((path) => path && existsSync(join(root, path)));
const problems = [];
const unplaced = new Set();
const includePattern = /^\s*#\s*include\s*"([^"]+)"/;
for (const file of files) {
  const folder = dirname(file);
  const from = placeOf(folder);
  if (from === null) unplaced.add(folder);
  readFileSync(join(root, file), 'utf8').split('\n').forEach((line, index) => {
    const match = includePattern.exec(line);
    if (!match) return;
    // Quoted includes are found next to the including file first, then from the include root;
    // generated files (moc output, build stamps) are in the build folder and not checked.
    const target = [normalize(join(folder, match[1])), normalize(match[1])].find((path) => existsSync(join(root, path)));
    if (target === undefined) return;
    const targetFolder = dirname(target);
    if (targetFolder === folder || from === null) return;
    const to = placeOf(targetFolder);
    if (to === null) {
      unplaced.add(targetFolder);
      return;
    }
    const allowed = from.library === to.library
      ? to.room < from.room || (to.room === from.room && to.roomName === from.roomName)
      : below(to.rank, from.rank);
    if (!allowed)
      problems.push(`${file}:${index + 1}: ${describe(folder, from)} includes ${match[1]}, ` +
                    `which is not below it: ${describe(targetFolder, to)}`);
  });
}

for (const folder of [...unplaced].sort())
  problems.push(`${folder}: no level; add its library to LEVELS (or its room to ROOMS) in scripts/check-includes.mjs`);
for (const problem of problems) console.log(problem);
console.log(problems.length === 0 ? `Includes of ${files.length} files point only downwards.`
                                  : `${problems.length} problem(s).`);
process.exit(problems.length === 0 ? 0 : 1);
