#!/usr/bin/env node
// Writes the Formula 1 service's five compiled-in answers: an invented season of 23 races,
// 11 teams and 22 drivers, rounds 1 to 17 run. Not part of the build; run by hand:
//
//   node WidgetDataWeb/tools/make_f1_samples.mjs
//
// Every name, time and result is made up here. Picture and page links point at hosts under
// "invalid". The results come from a seeded generator, so a second run writes the same files.
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const outDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'services', 'samples');
const media = 'https://media.f1-sample.invalid';
const pages = 'https://www.f1-sample.invalid';

let seed = 20260308;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}

const flagOf = (code) => String.fromCodePoint(...[...code].map((c) => 0x1f1e6 + c.charCodeAt(0) - 65));
const slug = (text) => text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

// name, chassis, engine, colour, dark colour
const teams = [
  ['Halcyon Racing', 'HR-26', 'Halcyon', '#1f6fd1', '#0d3a73'],
  ['Vantor Motorsport', 'VM09', 'Korrin', '#d8232a', '#7a1116'],
  ['Ostrava Works', 'OW26', 'Ostrava', '#f28c1b', '#86470a'],
  ['Meridian GP', 'MGP-3', 'Korrin', '#00a19c', '#005a57'],
  ['Bluefern Racing', 'BF26', 'Halcyon', '#2f4ea8', '#17275a'],
  ['Sable Speed', 'SS-12', 'Ostrava', '#4b4b55', '#1e1e24'],
  ['Kestrel Autosport', 'KA26', 'Veloce', '#6bbf3a', '#37661c'],
  ['Northgate Racing', 'NG-4', 'Veloce', '#b23aa8', '#5e1d58'],
  ['Larkspur F1 Team', 'LK26', 'Korrin', '#e6c619', '#7d6a07'],
  ['Tidewater Racing', 'TW-1', 'Halcyon', '#58c1e8', '#1f6784'],
  ['Ironvale Motorsport', 'IV26', 'Ostrava', '#9a5b2e', '#4f2c13'],
];

// first name, last name, code, number, country, country code, born, team index
const drivers = [
  ['Tomas', 'Varga', 'VAR', 7, 'Hungary', 'HU', '1998-04-17', 0],
  ['Elio', 'Marchetti', 'MAR', 16, 'Italy', 'IT', '2001-09-02', 0],
  ['Jonah', 'Pereira', 'PER', 4, 'Portugal', 'PT', '1996-11-23', 1],
  ['Kasper', 'Lindqvist', 'LIN', 21, 'Sweden', 'SE', '2000-02-29', 1],
  ['Rafael', 'Quintero', 'QUI', 11, 'Mexico', 'MX', '1994-06-08', 2],
  ['Oscar', 'Hale', 'HAL', 33, 'United Kingdom', 'GB', '1999-01-30', 2],
  ['Niklas', 'Brandt', 'BRA', 5, 'Germany', 'DE', '1997-08-14', 3],
  ['Mateo', 'Ruiz', 'RUI', 55, 'Spain', 'ES', '2002-03-19', 3],
  ['Lucien', 'Daubert', 'DAU', 10, 'France', 'FR', '1995-12-05', 4],
  ['Kai', 'Tanaka', 'TAN', 22, 'Japan', 'JP', '2003-05-27', 4],
  ['Aarav', 'Mehta', 'MEH', 27, 'India', 'IN', '2000-10-11', 5],
  ['Liam', "O'Rourke", 'ORO', 3, 'Ireland', 'IE', '1993-07-21', 5],
  ['Felipe', 'Costa Lima', 'COS', 12, 'Brazil', 'BR', '2004-01-09', 6],
  ['Jasper', 'De Wit', 'DEW', 18, 'Netherlands', 'NL', '1998-09-29', 6],
  ['Noah', 'Kessler', 'KES', 31, 'Switzerland', 'CH', '2001-04-03', 7],
  ['Ilya', 'Sorin', 'SOR', 24, 'Finland', 'FI', '1996-02-15', 7],
  ['Hugo', 'Lambert', 'LAM', 8, 'Belgium', 'BE', '2002-11-30', 8],
  ['Ethan', 'Brooks', 'BRO', 43, 'Australia', 'AU', '1999-06-12', 8],
  ['Marek', 'Novak', 'NOV', 9, 'Czechia', 'CZ', '1997-03-25', 9],
  ['Diego', 'Ferraz', 'FER', 14, 'Argentina', 'AR', '2005-08-18', 9],
  ['Samuel', 'Okafor', 'OKA', 2, 'Canada', 'CA', '2000-12-01', 10],
  ['Viktor', 'Holm', 'HOL', 77, 'Denmark', 'DK', '1995-10-07', 10],
];

// name, official name's middle, city, country, country code, hours from UTC
const racesTable = [
  ['Southern Cross Grand Prix', 'SOUTHERN CROSS', 'Port Aldine', 'Australia', 'AU', 10],
  ['Desert Sands Grand Prix', 'DESERT SANDS', 'Al Murah', 'Bahrain', 'BH', 3],
  ['Lantern Grand Prix', 'LANTERN', 'Haicheng', 'China', 'CN', 8],
  ['Cherry Blossom Grand Prix', 'CHERRY BLOSSOM', 'Minatoko', 'Japan', 'JP', 9],
  ['Gulf Coast Grand Prix', 'GULF COAST', 'Bayport', 'United States', 'US', -5],
  ['Iberian Grand Prix', 'IBERIAN', 'Valdoria', 'Spain', 'ES', 2],
  ['Riviera Grand Prix', 'RIVIERA', 'Saint-Azur', 'Monaco', 'MC', 2],
  ['Maple Grand Prix', 'MAPLE', 'Lac-Verdun', 'Canada', 'CA', -4],
  ['Alpine Grand Prix', 'ALPINE', 'Steinwald', 'Austria', 'AT', 2],
  ['Heathland Grand Prix', 'HEATHLAND', 'Ashcombe', 'United Kingdom', 'GB', 1],
  ['Ardennes Grand Prix', 'ARDENNES', 'Malbrouck', 'Belgium', 'BE', 2],
  ['Danube Grand Prix', 'DANUBE', 'Szentvar', 'Hungary', 'HU', 2],
  ['Dunes Grand Prix', 'DUNES', 'Zeewijk', 'Netherlands', 'NL', 2],
  ['Lombardy Grand Prix', 'LOMBARDY', 'Borgorosso', 'Italy', 'IT', 2],
  ['Caspian Grand Prix', 'CASPIAN', 'Khazar', 'Azerbaijan', 'AZ', 4],
  ['Straits Grand Prix', 'STRAITS', 'Marina Bay', 'Singapore', 'SG', 8],
  ['Lone Star Grand Prix', 'LONE STAR', 'Red Mesa', 'United States', 'US', -5],
  ['Sierra Madre Grand Prix', 'SIERRA MADRE', 'Tlaloc', 'Mexico', 'MX', -6],
  ['Samba Grand Prix', 'SAMBA', 'Vila Serra', 'Brazil', 'BR', -3],
  ['Neon Strip Grand Prix', 'NEON STRIP', 'Silver Flats', 'United States', 'US', -8],
  ['Pearl Grand Prix', 'PEARL', 'Ad Dawha', 'Qatar', 'QA', 3],
  ['Corniche Grand Prix', 'CORNICHE', 'Jazirat', 'Saudi Arabia', 'SA', 3],
  ['Twilight Grand Prix', 'TWILIGHT', 'Al Qamar', 'United Arab Emirates', 'AE', 4],
];
const weeks = [0, 2, 3, 5, 7, 8, 10, 12, 13, 15, 17, 18, 20, 22, 24, 25, 27, 29, 30, 32, 34, 35, 37];
const sprintRounds = new Set([2, 6, 11, 14, 19, 21]);
const lastDone = 17;
const points = [25, 18, 15, 12, 10, 8, 6, 4, 2, 1];
const sprintPoints = [8, 7, 6, 5, 4, 3, 2, 1];

const nameOf = (d) => `${d[0]} ${d[1]}`;
const driverPage = (d) => `${pages}/drivers/${slug(nameOf(d))}`;
const face = (d) => `${media}/drivers/${d[2].toLowerCase()}/face.png`;
const helmet = (d) => `${media}/helmets/${d[2].toLowerCase()}.png`;

// Local clock time on a day, as a UTC text.
function at(day, hours, minutes, offset) {
  const moment = new Date(day.getTime() + ((hours - offset) * 60 + minutes) * 60000);
  return moment.toISOString();
}
const dayAfter = (day, days) => new Date(day.getTime() + days * 86400000);

// Drivers in finishing order: strength and luck.
const strength = drivers.map((_, i) => 30 - i * 1.1);
function finishOrder() {
  return drivers
    .map((_, i) => ({ i, score: strength[i] + random() * 14 }))
    .sort((a, b) => b.score - a.score)
    .map((entry) => entry.i);
}

const tallies = drivers.map(() => ({ points: 0, wins: 0, podiums: 0, poles: 0, fastestLaps: 0, races: 0 }));
const schedule = [];
let lastOrder = null;
racesTable.forEach((race, index) => {
  const round = index + 1;
  const sprint = sprintRounds.has(round);
  const sunday = new Date(Date.UTC(2026, 2, 8) + weeks[index] * 7 * 86400000);
  const friday = dayAfter(sunday, -2);
  const saturday = dayAfter(sunday, -1);
  const offset = race[5];
  const session = (day, h, m, minutes) => [at(day, h, m, offset), at(day, h, m + minutes, offset)];
  const p1 = session(friday, 12, 30, 60);
  const p2 = sprint ? [null, null] : session(friday, 16, 0, 60);
  const p3 = sprint ? [null, null] : session(saturday, 11, 30, 60);
  const sq = sprint ? session(friday, 16, 30, 44) : [null, null];
  const sp = sprint ? session(saturday, 11, 0, 32) : [null, null];
  const q = session(saturday, 15, 0, 60);
  const r = session(sunday, 15, 0, 95 + Math.floor(random() * 10));

  let winner = null;
  if (round <= lastDone) {
    const order = finishOrder();
    order.forEach((d, place) => {
      tallies[d].races += 1;
      if (place < 10) tallies[d].points += points[place];
      if (place === 0) tallies[d].wins += 1;
      if (place < 3) tallies[d].podiums += 1;
    });
    tallies[order[Math.floor(random() * 3)]].poles += 1;
    tallies[order[Math.floor(random() * 6)]].fastestLaps += 1;
    if (sprint) finishOrder().slice(0, 8).forEach((d, place) => (tallies[d].points += sprintPoints[place]));
    winner = order;
    lastOrder = order;
  }
  const w = winner ? drivers[winner[0]] : null;
  const state = round <= lastDone ? 'done' : round === lastDone + 1 ? 'next' : 'upcoming';
  schedule.push({
    round,
    name: race[0],
    officialName: `FORMULA 1 ${race[1]} GRAND PRIX 2026`,
    place: race[2],
    country: race[3],
    countryCode: race[4],
    flag: flagOf(race[4]),
    state,
    sprint,
    start: p1[0],
    raceStart: r[0],
    practice1Start: p1[0],
    practice1End: p1[1],
    practice2Start: p2[0],
    practice2End: p2[1],
    practice3Start: p3[0],
    practice3End: p3[1],
    sprintQualifyingStart: sq[0],
    sprintQualifyingEnd: sq[1],
    sprintStart: sp[0],
    sprintEnd: sp[1],
    qualifyingStart: q[0],
    qualifyingEnd: q[1],
    raceEnd: r[1],
    winner: w ? nameOf(w) : null,
    winnerCode: w ? w[2] : null,
    winnerTeam: w ? teams[w[7]][0] : null,
    winnerFace: w ? face(w) : null,
    podium: winner ? winner.slice(0, 3).map((d) => drivers[d][2]).join(' · ') : null,
    trackOutlineWhite: `${media}/tracks/${slug(race[2])}-white.svg`,
    trackOutlineBlack: `${media}/tracks/${slug(race[2])}-black.svg`,
    trackMap: `${media}/tracks/${slug(race[2])}-map.png`,
    f1Url: `${pages}/racing/2026/${slug(race[0])}`,
  });
});

const next = schedule[lastDone];
const nextRace = {
  ...next,
  nextSession: 'Practice 1',
  nextSessionStart: next.practice1Start,
  nextSessionEnd: next.practice1End,
  live: false,
};

const ranked = drivers
  .map((d, i) => ({ d, i, t: tallies[i] }))
  .sort((a, b) => b.t.points - a.t.points || b.t.wins - a.t.wins || a.d[2].localeCompare(b.d[2]));
const driverStandings = ranked.map(({ d, t }, index) => {
  const team = teams[d[7]];
  const base = `${media}/drivers/${d[2].toLowerCase()}`;
  return {
    position: index + 1,
    positionText: String(index + 1),
    points: t.points,
    wins: t.wins,
    podiums: t.podiums,
    poles: t.poles,
    fastestLaps: t.fastestLaps,
    races: t.races,
    number: d[3],
    code: d[2],
    name: nameOf(d),
    firstName: d[0],
    lastName: d[1],
    team: team[0],
    teamColor: team[3],
    teamColorDark: team[4],
    country: d[4],
    countryCode: d[5],
    flag: flagOf(d[5]),
    born: d[6],
    face: face(d),
    photoFront: `${base}/front.png`,
    photoRight: `${base}/right.png`,
    photoLeft: `${base}/left.png`,
    helmet: helmet(d),
    numberWhite: `${media}/numbers/${d[3]}-white.svg`,
    numberBlack: `${media}/numbers/${d[3]}-black.svg`,
    f1Url: driverPage(d),
  };
});

const teamRows = teams
  .map((team, i) => {
    const members = drivers.map((d, j) => ({ d, t: tallies[j] })).filter(({ d }) => d[7] === i);
    const sum = (key) => members.reduce((total, m) => total + m.t[key], 0);
    return { team, members, points: sum('points'), wins: sum('wins'), podiums: sum('podiums'),
      poles: sum('poles'), fastestLaps: sum('fastestLaps') };
  })
  .sort((a, b) => b.points - a.points || b.wins - a.wins || a.team[0].localeCompare(b.team[0]));
const teamStandings = teamRows.map(({ team, members, ...t }, index) => {
  const base = `${media}/teams/${slug(team[0])}`;
  const [first, second] = members.map((m) => m.d);
  return {
    position: index + 1,
    positionText: String(index + 1),
    points: t.points,
    wins: t.wins,
    podiums: t.podiums,
    poles: t.poles,
    fastestLaps: t.fastestLaps,
    name: team[0],
    color: team[3],
    colorDark: team[4],
    chassis: team[1],
    engine: team[2],
    logo: `${base}/logo.png`,
    logoWhite: `${base}/logo-white.png`,
    logoBlack: `${base}/logo-black.png`,
    carRight: `${base}/car-right.png`,
    carLeft: `${base}/car-left.png`,
    carFront: `${base}/car-front.png`,
    f1Url: `${pages}/teams/${slug(team[0])}`,
    drivers: `${first[1]} · ${second[1]}`,
    driver1: nameOf(first),
    driver1Code: first[2],
    driver1Face: face(first),
    driver2: nameOf(second),
    driver2Code: second[2],
    driver2Face: face(second),
  };
});

// The last race: its order, two cars out, two lapped.
const lastRace = schedule[lastDone - 1];
const grid = lastOrder.map((d) => d);
for (let i = grid.length - 1; i > 0; i -= 1) {
  const j = Math.max(0, i - Math.floor(random() * 4));
  [grid[i], grid[j]] = [grid[j], grid[i]];
}
const retired = new Map([[lastOrder[6], 'Gearbox'], [lastOrder[13], 'Collision']]);
const classified = lastOrder.filter((d) => !retired.has(d));
const fastest = classified[Math.floor(random() * 5)];
const dayDriver = classified[Math.floor(random() * 8)];
const laps = 57;
let gapMs = 0;
const lastResult = [...classified, ...retired.keys()].map((d, index) => {
  const driver = drivers[d];
  const team = teams[driver[7]];
  const out = retired.has(d);
  const position = out ? null : index + 1;
  const lapped = !out && index >= classified.length - 2;
  const step = index === 0 ? 0 : 800 + Math.floor(random() * 6000);
  gapMs += step;
  const seconds = (ms) => `+${(ms / 1000).toFixed(3)}`;
  let time;
  if (out) time = retired.get(d);
  else if (index === 0) time = '1:32:14.512';
  else if (lapped) time = '+1 lap';
  else time = seconds(gapMs);
  const start = grid.indexOf(d) + 1;
  return {
    round: lastRace.round,
    race: lastRace.name,
    position,
    positionText: out ? 'DNF' : String(position),
    finished: !out,
    code: driver[2],
    driver: nameOf(driver),
    number: driver[3],
    team: team[0],
    teamColor: team[3],
    time,
    gap: out || index === 0 || lapped ? null : seconds(gapMs),
    interval: out || index === 0 || lapped ? null : seconds(step),
    retired: out ? retired.get(d) : null,
    laps: out ? 20 + Math.floor(random() * 30) : lapped ? laps - 1 : laps,
    points: !out && index < 10 ? points[index] : 0,
    grid: start,
    gained: out ? null : start - position,
    pitStops: 1 + Math.floor(random() * 2),
    fastestLap: d === fastest,
    driverOfTheDay: d === dayDriver,
    face: face(driver),
    helmet: helmet(driver),
    flag: flagOf(driver[5]),
  };
});

const write = (name, value) => writeFileSync(join(outDir, name), `${JSON.stringify(value, null, 1)}\n`);
write('f1_next_race.json', nextRace);
write('f1_schedule.json', schedule);
write('f1_driver_standings.json', driverStandings);
write('f1_team_standings.json', teamStandings);
write('f1_last_race.json', lastResult);
