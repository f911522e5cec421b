#!/usr/bin/env node
// Proposes icons for symbol names and merges them into symbol_table.json. Not part of the build.
//
//   node propose_symbols.mjs <@phosphor-icons/core folder> [names file]
//
// Reads symbol names (one a line) from the names file or standard input, adds every name that
// the table lacks and re-proposes every entry that was not corrected by hand. An entry is
// {"icon": <icon>, "match": "exact" | "nearest" | "hand"}: "exact" when the icon's name spells
// the symbol's words (after the word list below), "nearest" for a guess from the icon catalog's
// names and tags, "hand" for a choice a person made. Hand entries are never changed.
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tablePath = join(here, '..', 'symbol_table.json');
const [iconsDir, namesFile] = process.argv.slice(2);
if (!iconsDir) {
  console.error('usage: propose_symbols.mjs <@phosphor-icons/core folder> [names file]');
  process.exit(2);
}
const { icons } = await import(pathToFileURL(join(iconsDir, 'dist', 'index.mjs')).href);
const iconNames = new Set(icons.map((icon) => icon.name));

// Symbol words spelt as the icon set spells them.
const words = {
  bolt: ['lightning'], heavyrain: ['rain'], drizzle: ['rain'], sleet: ['snow'], hail: ['snow'],
  person: ['user'], message: ['chat'], bubble: ['chat', 'circle'], gearshape: ['gear'],
  xmark: ['x'], checkmark: ['check'], magnifyingglass: ['magnifying', 'glass'],
  figure: ['person', 'simple'], walk: ['walk'], run: ['run'], hiking: ['hike'],
  envelope: ['envelope'], paperplane: ['paper', 'plane'], phone: ['phone'],
  creditcard: ['credit', 'card'], banknote: ['money'], cart: ['shopping', 'cart'],
  bag: ['bag'], house: ['house'], building: ['building'], graduationcap: ['graduation', 'cap'],
  paintbrush: ['paint', 'brush'], paintpalette: ['palette'], lightbulb: ['lightbulb'],
  trash: ['trash'], doc: ['file'], pin: ['push', 'pin'], mappin: ['map', 'pin'],
  puzzlepiece: ['puzzle', 'piece'], pawprint: ['paw', 'print'], hare: ['rabbit'],
  tortoise: ['turtle'], ladybug: ['bug'], ant: ['bug'], fuelpump: ['gas', 'pump'],
  gamecontroller: ['game', 'controller'], laptopcomputer: ['laptop'],
  desktopcomputer: ['desktop'], iphone: ['device', 'mobile'], ipad: ['device', 'tablet'],
  applewatch: ['watch'], airpods: ['headphones'], tv: ['television'], speaker: ['speaker'],
  mic: ['microphone'], video: ['video', 'camera'], powerplug: ['plug'], internaldrive: ['hard', 'drive'],
  externaldrive: ['hard', 'drives'], memorychip: ['memory'], key: ['key'], lock: ['lock'],
  cellularbars: ['cell', 'signal', 'full'], personalhotspot: ['broadcast'],
  antenna: ['broadcast'], megaphone: ['megaphone'], quote: ['quotes'], face: ['smiley'],
  smiling: ['smiley'], tray: ['tray'], archivebox: ['archive'], chevron: ['caret'],
  arrowtriangle: ['caret'], counterclockwise: ['counter', 'clockwise'], uturn: ['u'],
  octagon: ['octagon'], rhombus: ['diamond'], capsule: ['pill'], oval: ['circle'],
  suit: [], club: ['club'], spade: ['spade'], staroflife: ['asterisk'], cross: ['first', 'aid'],
  pills: ['pill'], bandage: ['bandaids'], lungs: ['heartbeat'], drop: ['drop'],
  medical: [], thermometer: ['thermometer'], brain: ['brain'], dumbbell: ['barbell'],
  flame: ['flame'], bed: ['bed'], zzz: ['bed'], fork: ['fork', 'knife'], cup: ['coffee'],
  wineglass: ['wine'], scalemass: ['scales'], eye: ['eye'], ear: ['ear'], allergens: ['flower'],
  facemask: ['face', 'mask'], stopwatch: ['timer'], trophy: ['trophy'], medal: ['medal'],
  sportscourt: ['court', 'basketball'], sunrise: ['sun', 'horizon'], sunset: ['sun', 'horizon'],
  smoke: ['cloud', 'fog'], humidity: ['drop', 'half'], aqi: ['wind'], deskclock: ['clock'],
  alarm: ['alarm'], checklist: ['list', 'checks'], note: ['note'], bell: ['bell'],
  birthday: [], cake: ['cake'], gift: ['gift'], battery: ['battery'], hourglass: ['hourglass'],
  watch: ['watch'], keyboard: ['keyboard'], wifi: ['wifi', 'high'], cpu: ['cpu'],
  camera: ['camera'], flashlight: ['flashlight'], link: ['link'], at: ['at'],
  hand: ['hand'], thumbsup: ['thumbs', 'up'], wave: ['waving'], raised: ['palm'],
  film: ['film', 'strip'], photo: ['image'], globe: ['globe'], map: ['map', 'trifold'],
  location: ['navigation', 'arrow'], folder: ['folder'], paperclip: ['paperclip'],
  crown: ['crown'], sofa: ['couch'], lamp: ['lamp'], shower: ['shower'], leaf: ['leaf'],
  tree: ['tree'], mountain: ['mountains'], water: ['waves'], waves: ['waves'], bird: ['bird'],
  fish: ['fish'], cat: ['cat'], dog: ['dog'], car: ['car'], bus: ['bus'], tram: ['tram'],
  train: ['train'], airplane: ['airplane'], departure: ['takeoff'], bicycle: ['bicycle'],
  scooter: ['scooter'], sailboat: ['sailboat'], ferry: ['boat'], ev: ['charging', 'station'],
  charger: [], parkingsign: ['letter', 'circle', 'p'], box: ['truck'], truck: ['truck'],
  signpost: ['signpost'], sparkles: ['sparkle'], rainbow: ['rainbow'], tornado: ['tornado'],
  hurricane: ['hurricane'], snowflake: ['snowflake'], umbrella: ['umbrella'], wind: ['wind'],
  moon: ['moon'], stars: ['stars'], sun: ['sun'], max: [], min: ['dim'], haze: ['horizon'],
  dust: ['wind'], clock: ['clock'], timer: ['timer'], calendar: ['calendar'],
  textformat: ['text', 'aa'], rectangle: ['rectangle'], square: ['square'], circle: ['circle'],
  ellipsis: ['dots', 'three'], questionmark: ['question'], exclamationmark: ['warning'],
  slash: ['slash'], plus: ['plus'], minus: ['minus'], multiply: ['x'], percent: ['percent'],
  eyedropper: ['eyedropper'], ruler: ['ruler'], pencil: ['pencil'], macwindow: ['app', 'window'],
  dollarsign: ['currency', 'dollar'], eurosign: ['currency', 'eur'], chart: ['chart'],
  books: ['books'], book: ['book'], bookmark: ['bookmark'], briefcase: ['briefcase'],
  scissors: ['scissors'], hammer: ['hammer'], wrench: ['wrench'], flag: ['flag'], tag: ['tag'],
  music: ['music'], sparkle: ['sparkle'], seal: ['seal'], shield: ['shield'], star: ['star'],
  diamond: ['diamond'], hexagon: ['hexagon'], pentagon: ['pentagon'], triangle: ['triangle'],
};

// Words that only describe a container or a variant; dropped when nothing matches with them.
const minorWords = new Set(['circle', 'square', 'rectangle', 'fill', 'filled', 'badge', 'on',
  'and', 'left', 'right', 'up', 'down', 'forward', 'backward', 'app', 'inset', 'text',
  '2', '3', 'side', 'front', 'vertical', 'horizontal', 'medium', 'high', 'low', 'open']);

function spelt(word) {
  return Object.hasOwn(words, word) ? words[word] : [word];
}

function propose(name) {
  const parts = name.split('.').filter((part) => part !== 'fill' && part !== 'filled');
  const mapped = parts.flatMap(spelt);
  const joined = mapped.join('-');
  if (iconNames.has(joined)) return { icon: joined, match: 'exact' };
  // Longest run of leading words that names an icon.
  const major = parts.filter((part) => !minorWords.has(part)).flatMap(spelt);
  for (let k = major.length; k > 0; --k) {
    const candidate = major.slice(0, k).join('-');
    if (iconNames.has(candidate)) return { icon: candidate, match: 'nearest' };
  }
  // Score every icon by the words its name and tags share with the symbol's words.
  let best = null;
  let bestScore = 0;
  for (const icon of icons) {
    const nameParts = icon.name.split('-');
    const tags = new Set(icon.tags.flatMap((tag) => tag.toLowerCase().split(/\s+/)));
    let score = 0;
    for (const word of mapped.length ? mapped : parts) {
      if (nameParts.includes(word)) score += 3;
      else if (tags.has(word)) score += 1;
    }
    score -= 0.1 * nameParts.length;
    if (score > bestScore) {
      bestScore = score;
      best = icon.name;
    }
  }
  return { icon: best ?? 'question', match: 'nearest' };
}

const table = existsSync(tablePath) ? JSON.parse(readFileSync(tablePath, 'utf8')) : {};
const input = readFileSync(namesFile ?? 0, 'utf8');
const names = new Set([...Object.keys(table), ...input.split('\n').map((line) => line.trim()).filter(Boolean)]);
const result = {};
for (const name of [...names].sort()) {
  const entry = table[name];
  result[name] = entry?.match === 'hand' ? entry : propose(name);
}
// One entry a line, so that a change to one name is one changed line.
const lines = Object.entries(result).map(([name, entry]) =>
  `  ${JSON.stringify(name)}: {"icon": ${JSON.stringify(entry.icon)}, "match": ${JSON.stringify(entry.match)}}`);
writeFileSync(tablePath, `{\n${lines.join(',\n')}\n}\n`);
const nearest = Object.values(result).filter((entry) => entry.match === 'nearest').length;
console.log(`${Object.keys(result).length} names, ${nearest} nearest matches to review`);
