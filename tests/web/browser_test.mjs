// Plays the web build in the system Chromium (headless) and checks what the page shows.
// Usage: node tests/web/browser_test.mjs SITE_DIR
// Screenshots go to build-web/test-shots/ (or $GIFTFALL_SHOTS); every wait is bounded.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const site = path.resolve(process.argv[2] || path.join(repo, 'build-web/site'));
const shots = path.resolve(process.env.GIFTFALL_SHOTS || path.join(repo, 'build-web/test-shots'));
const chromium = process.env.GIFTFALL_CHROMIUM || '/usr/bin/chromium';
// The game's first start reads 35 MB of content and compiles its wasm on a shared, slow machine.
const STARTUP_MS = Number(process.env.GIFTFALL_STARTUP_MS || 180000);
const STEP_MS = 30000;
const SCRIPT_RUN_MS = Number(process.env.GIFTFALL_SCRIPT_MS || 300000);

// Points on the game's 800 x 600 screen.
const AT = {
  letsPlay: [400, 505],
  quest: [250, 250],
  puzzle: [250, 445],
  questStart: [155, 190],
  tipOk: [400, 432],
};

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.gz': 'application/gzip',
  '.data': 'application/octet-stream',
};

// Files the test hands to the page besides the site: the script runs.
const TEST_FILES = { '/__test__/script_run.txt': path.join(here, 'script_run.txt') };

class Failure extends Error {}

function fail(message) {
  throw new Failure(message);
}

// ---------------------------------------------------------------------------------------------
// A static server on 127.0.0.1 at a port the system picks.

function startServer() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = TEST_FILES[url.pathname];
    if (!file) {
      const name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
      file = path.join(site, path.normalize(name));
      if (!file.startsWith(site + path.sep)) file = null;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    fs.stat(file || '', (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---------------------------------------------------------------------------------------------
// Waiting: poll a condition until it holds or the bound passes.

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(what, condition, timeoutMs, everyMs = 250) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await condition();
    if (last) return last;
    if (Date.now() > until) fail(`${what}: not reached within ${timeoutMs / 1000} s`);
    await pause(everyMs);
  }
}

// ---------------------------------------------------------------------------------------------
// One browser tab and what it saw: console errors, page errors, failed requests, bytes received.

class Tab {
  constructor(name, page, cdp) {
    this.name = name;
    this.page = page;
    this.cdp = cdp;
    this.errors = [];
    this.transferred = 0;
    this.shotCount = 0;
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) =>
      this.errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`),
    );
    page.on('response', (response) => {
      if (response.status() >= 400) this.errors.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    cdp.on('Network.loadingFinished', (event) => {
      this.transferred += event.encodedDataLength;
    });
  }

  static async open(browser, name, device) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(device);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const tab = new Tab(name, page, cdp);
    tab.context = context;
    tab.touch = Boolean(device.hasTouch);
    return tab;
  }

  checkNoErrors(when) {
    if (this.errors.length) fail(`${this.name}: ${when}:\n  ${this.errors.join('\n  ')}`);
  }

  async canvasBox() {
    const box = await this.page.$eval('#canvas', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    if (box.width < 50 || box.height < 50) fail(`${this.name}: the canvas is ${box.width} x ${box.height}`);
    return box;
  }

  // The canvas as the screen shows it, shrunk to 200 x 150 RGBA for comparisons.
  async frame() {
    const box = await this.canvasBox();
    const png = await this.page.screenshot({ clip: box, encoding: 'base64' });
    return this.page.evaluate(async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(200, 150);
      const context = canvas.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.drawImage(image, 0, 0, 200, 150);
      return Array.from(context.getImageData(0, 0, 200, 150).data);
    }, png);
  }

  async shot(label) {
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, `${this.name}-${String(++this.shotCount).padStart(2, '0')}-${label}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }

  // Game coordinates (800 x 600) to a click or a tap on the page.
  async press([x, y]) {
    const box = await this.canvasBox();
    const px = box.x + (x * box.width) / 800;
    const py = box.y + (y * box.height) / 600;
    if (this.touch) await this.page.touchscreen.tap(px, py);
    else await this.page.mouse.click(px, py);
  }

  fsHas(file) {
    return this.page.evaluate(
      (name) => typeof Module === 'object' && Boolean(Module.FS) && Module.FS.analyzePath(name).exists,
      file,
    );
  }

  readText(file) {
    return this.page.evaluate((name) => Module.FS.readFile(name, { encoding: 'utf8' }), file);
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures: a start screen is many colours, not one flat colour.

function colourStats(pixels) {
  const counts = new Map();
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++lit;
  }
  const total = pixels.length / 4;
  const largest = Math.max(...counts.values());
  return { distinct: counts.size, largestShare: largest / total, litShare: lit / total };
}

// The share of pixels that differ clearly between two frames.
function changed(a, b) {
  let differing = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
    if (d > 60) ++differing;
  }
  return differing / (a.length / 4);
}

function looksLikeAScreen(stats) {
  return stats.distinct >= 200 && stats.largestShare < 0.5 && stats.litShare > 0.2;
}

// Screens told by the game's own pictures at fixed places (rectangles on the 800 x 600 screen):
// the share of clearly red pixels (the buttons) and of dark ones (the name box).
const REGIONS = {
  letsPlay: [300, 492, 200, 24],
  nameBox: [262, 248, 276, 24],
  nameOk: [350, 362, 100, 20],
  questButton: [140, 238, 220, 24],
  mapMenu: [150, 534, 220, 22],
  mapContinue: [430, 534, 220, 22],
  tipOk: [350, 422, 100, 20],
};

const SCREENS = {
  'the start screen with its "Let\'s play" button': (p) => p.letsPlay.red >= 0.35,
  'the name entry': (p) => p.nameBox.dark >= 0.9 && p.nameOk.red >= 0.4,
  'the main menu (no name entry over it)': (p) => p.questButton.red >= 0.5 && p.nameBox.dark < 0.5,
  'the quest map': (p) => p.mapMenu.red >= 0.4 && p.mapContinue.red >= 0.4,
  "the level's tip": (p) => p.tipOk.red >= 0.4,
};
const [START, NAME_ENTRY, MAIN_MENU, QUEST_MAP, TIP] = Object.keys(SCREENS);

// The canvas as shown, brought back to 800 x 600, measured in the regions.
async function probe(tab) {
  const box = await tab.canvasBox();
  const png = await tab.page.screenshot({ clip: box, encoding: 'base64' });
  return tab.page.evaluate(
    async (data, regions) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(800, 600);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0, 800, 600);
      const pixels = context.getImageData(0, 0, 800, 600).data;
      const result = {};
      for (const [name, [left, top, width, height]] of Object.entries(regions)) {
        let red = 0;
        let dark = 0;
        for (let y = top; y < top + height; ++y) {
          for (let x = left; x < left + width; ++x) {
            const i = (y * 800 + x) * 4;
            if (pixels[i] > 140 && pixels[i + 1] < 100 && pixels[i + 2] < 100) ++red;
            if (pixels[i] < 60 && pixels[i + 1] < 60 && pixels[i + 2] < 90) ++dark;
          }
        }
        result[name] = { red: red / (width * height), dark: dark / (width * height) };
      }
      return result;
    },
    png,
    REGIONS,
  );
}

const shows = async (tab, screen) => SCREENS[screen](await probe(tab));

async function waitForScreen(tab, screen, timeoutMs = STEP_MS) {
  await waitFor(`${tab.name}: ${screen}`, () => shows(tab, screen), timeoutMs, 300);
}

// Press a point until `condition` holds (a menu still sliding in may miss the first press).
async function pressUntil(tab, point, what, condition) {
  const until = Date.now() + STEP_MS;
  for (;;) {
    await tab.press(point);
    try {
      return await waitFor(`${tab.name}: ${what}`, condition, 3000, 300);
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      if (Date.now() > until) fail(`${tab.name}: ${what}: not shown within ${STEP_MS / 1000} s of pressing ${point}`);
    }
  }
}

const pressFor = (tab, point, screen) => pressUntil(tab, point, screen, () => shows(tab, screen));

// The first picture that is not black (or one flat colour), then the start screen, ready.
async function waitForStartScreen(tab) {
  const frame = await waitFor(
    `${tab.name}: a first picture on the canvas (many colours, not black)`,
    async () => {
      tab.checkNoErrors('while loading');
      const hidden = await tab.page.$eval('#loading', (e) => e.classList.contains('done'));
      if (!hidden) return null;
      const pixels = await tab.frame();
      return looksLikeAScreen(colourStats(pixels)) ? pixels : null;
    },
    STARTUP_MS,
    200,
  );
  const pictureAt = Date.now();
  await waitForScreen(tab, START, STARTUP_MS);
  return { frame, pictureAt, readyAt: Date.now() };
}

// ---------------------------------------------------------------------------------------------
// The walks.

const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function firstVisit(tab, origin, player) {
  const loadStart = Date.now();
  await tab.page.goto(`${origin}/index.html`, { waitUntil: 'domcontentloaded' });
  const title = await tab.page.title();
  if (title !== 'Giftfall') fail(`${tab.name}: the page's title is "${title}"`);
  const bar = await tab.page.$eval('#loading', (e) => getComputedStyle(e).display !== 'none');
  if (!bar) fail(`${tab.name}: no loading bar while the game loads`);
  const start = await waitForStartScreen(tab);
  // Browsers hold sound back until a gesture (headless Chromium does not, so the test holds it
  // back itself); the first press must let it play.
  const audioState = () => tab.page.evaluate(() => Module.SDL2?.audioContext?.state || 'none');
  const held = await tab.page.evaluate(async () => {
    const context = Module.SDL2?.audioContext;
    if (context) await context.suspend();
    return context?.state || 'no audio context';
  });
  if (held !== 'suspended') fail(`${tab.name}: the game's sound could not be held back: ${held}`);
  const stats = colourStats(start.frame);
  await tab.shot('start-screen');
  const measured = {
    transferred: tab.transferred,
    pictureMs: start.pictureAt - loadStart,
    readyMs: start.readyAt - loadStart,
    distinct: stats.distinct,
  };

  // The first start asks for a name over the main menu.
  await pressFor(tab, AT.letsPlay, NAME_ENTRY);
  await waitFor(`${tab.name}: the game's sound running after the first press`, async () => (await audioState()) === 'running', STEP_MS);
  const listed = async () =>
    (await tab.fsHas('/player/profiles.ini')) && (await tab.readText('/player/profiles.ini')).includes(player);
  if (await listed()) fail(`${tab.name}: ${player} was a player before the name was typed`);
  await tab.shot('name-entry');
  await tab.page.keyboard.type(player, { delay: 60 });
  await tab.page.keyboard.press('Enter');
  await waitFor(`${tab.name}: ${player} saved in /player/profiles.ini`, listed, STEP_MS);
  await waitForScreen(tab, MAIN_MENU);
  await tab.page.evaluate(() => window.giftfallSavesStored());
  await tab.shot('main-menu');
  tab.checkNoErrors('on the first visit');
  return measured;
}

// From the start screen to the main menu of a known player: no name entry on the way.
async function toMainMenu(tab) {
  await pressFor(tab, AT.letsPlay, MAIN_MENU);
}

async function revisit(tab, player) {
  await tab.page.reload({ waitUntil: 'domcontentloaded' });
  await waitForStartScreen(tab);
  if (!(await tab.fsHas('/player/profiles.ini'))) fail(`${tab.name}: after a reload the saved player is gone`);
  const list = await tab.readText('/player/profiles.ini');
  if (!list.includes(player)) fail(`${tab.name}: after a reload profiles.ini does not name ${player}`);
  await toMainMenu(tab);
  await tab.shot('main-menu-after-reload');
  tab.checkNoErrors('after the reload');
}

// Python's zipfile reads and writes the zips on the test's side: a second opinion on the page's own.
function python(code, ...args) {
  return execFileSync('python3', ['-c', code, ...args], { encoding: 'utf8' });
}

// Export gives a zip of every file under /player; importing one with a deflated entry writes it
// and reloads; a zip with a name outside the folder is refused and nothing is written.
async function exportAndImport(tab) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'giftfall-web-'));
  try {
    const browserCdp = await tab.page.browser().target().createCDPSession();
    await browserCdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow',
      downloadPath: folder,
      browserContextId: tab.context.id,
    });
    await tab.page.click('#btn-export');
    const exported = path.join(folder, 'giftfall-saves.zip');
    await waitFor(`${tab.name}: giftfall-saves.zip downloaded`, () => fs.existsSync(exported), STEP_MS);
    const listed = python(
      'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n' +
        'print("\\n".join(sorted(z.namelist())))',
      exported,
    ).trim().split('\n');
    const inFolder = await tab.page.evaluate(() => filesUnder(Module.FS, '/player').map(([name]) => name).sort());
    if (JSON.stringify(listed) !== JSON.stringify(inFolder))
      fail(`${tab.name}: the exported zip holds ${listed} but /player holds ${inFolder}`);

    const hostile = path.join(folder, 'hostile.zip');
    python(
      'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], "w")\nz.writestr("fine.txt", "x")\n' +
        'z.writestr("../outside.txt", "x")\nz.close()',
      hostile,
    );
    const [refusedChooser] = await Promise.all([tab.page.waitForFileChooser(), tab.page.click('#btn-import')]);
    let reloaded = false;
    const noteReload = (frame) => {
      if (frame === tab.page.mainFrame()) reloaded = true;
    };
    tab.page.on('framenavigated', noteReload);
    await refusedChooser.accept([hostile]);
    await waitFor(
      `${tab.name}: the zip with "../outside.txt" refused with a message`,
      async () => {
        if (reloaded) fail(`${tab.name}: a zip holding "../outside.txt" was imported (the page reloaded)`);
        return tab.page.$eval('#message', (e) => !e.hidden && e.textContent.includes('not allowed'));
      },
      STEP_MS,
    );
    tab.page.off('framenavigated', noteReload);
    if (await tab.fsHas('/player/fine.txt')) fail(`${tab.name}: a refused zip still wrote fine.txt`);

    const good = path.join(folder, 'good.zip');
    python(
      'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)\n' +
        'z.writestr("imported/note.txt", "kept " * 50)\nz.close()',
      good,
    );
    const [chooser] = await Promise.all([tab.page.waitForFileChooser(), tab.page.click('#btn-import')]);
    await Promise.all([
      tab.page.waitForNavigation({ waitUntil: 'domcontentloaded', timeout: STEP_MS }),
      chooser.accept([good]),
    ]);
    await waitForStartScreen(tab);
    const note = (await tab.fsHas('/player/imported/note.txt')) && (await tab.readText('/player/imported/note.txt'));
    if (note !== 'kept '.repeat(50)) fail(`${tab.name}: the imported file reads back as ${JSON.stringify(note)}`);
    if (!(await tab.fsHas('/player/profiles.ini'))) fail(`${tab.name}: importing lost the player's list`);
    await tab.page.evaluate(() => document.getElementById('message').hidden = true);
    tab.checkNoErrors('exporting and importing saves');
    await toMainMenu(tab);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The first quest level's board: 6 x 6 cells of 48 pixels from (298, 156); its four frosty tiles
// in the middle are cleared by rows made on them, and then the level is won.
const BOARD = { x: 298, y: 156, columns: 6, rows: 6, cell: 48 };
// A point on the level's sky: pressing there closes a tip bubble and touches no gift.
const SKY = [400, 90];

// Each cell as the mean colour of its middle and how much of its rim is white (a frosty tile).
async function readCells(tab) {
  const box = await tab.canvasBox();
  const png = await tab.page.screenshot({ clip: box, encoding: 'base64' });
  return tab.page.evaluate(
    async (data, board) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = new OffscreenCanvas(800, 600);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0, 800, 600);
      const pixels = context.getImageData(0, 0, 800, 600).data;
      const cells = [];
      for (let row = 0; row < board.rows; ++row) {
        for (let column = 0; column < board.columns; ++column) {
          const left = board.x + board.cell * column;
          const top = board.y + board.cell * row;
          const sum = [0, 0, 0];
          let middle = 0;
          let white = 0;
          let rim = 0;
          for (let y = top; y < top + board.cell; ++y) {
            for (let x = left; x < left + board.cell; ++x) {
              const i = (y * 800 + x) * 4;
              const ex = x - left;
              const ey = y - top;
              if (ex >= 12 && ex < 36 && ey >= 12 && ey < 36) {
                for (let k = 0; k < 3; ++k) sum[k] += pixels[i + k];
                ++middle;
              } else if (ex <= 5 || ex >= 42 || ey <= 5 || ey >= 42) {
                if (pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200) ++white;
                ++rim;
              }
            }
          }
          cells.push({ colour: sum.map((v) => v / middle), frosty: white / rim >= 0.05 });
        }
      }
      return cells;
    },
    png,
    BOARD,
  );
}

const colourDistance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);

// The first level's five gifts, as the mean colour of a cell's middle: star, box, striped
// parcel, drum, heart.
const GIFTS = [
  [175, 136, 64],
  [187, 77, 52],
  [101, 134, 197],
  [131, 170, 82],
  [171, 92, 192],
];

// The board as kinds (indexes into the palette, -1 for a cell under the game's pointer), or
// null while anything covers or moves over it.
function readBoard(cells, palette) {
  const kinds = [];
  let unknown = 0;
  for (const { colour } of cells) {
    let best = -1;
    let bestDistance = 45;
    palette.forEach((known, index) => {
      const distance = colourDistance(known, colour);
      if (distance < bestDistance) [best, bestDistance] = [index, distance];
    });
    if (best < 0 && ++unknown > 2) return null;
    kinds.push(best);
  }
  return kinds;
}

// The cells of the rows of three or more that a board holds through cell `at`.
function rowsThrough(kinds, at) {
  const { columns, rows } = BOARD;
  const column = at % columns;
  const row = Math.floor(at / columns);
  const kind = kinds[at];
  const found = [];
  if (kind < 0) return found;
  for (const [dx, dy] of [
    [1, 0],
    [0, 1],
  ]) {
    const line = [at];
    for (const sign of [1, -1]) {
      for (let step = 1; ; ++step) {
        const x = column + sign * dx * step;
        const y = row + sign * dy * step;
        if (x < 0 || y < 0 || x >= columns || y >= rows || kinds[y * columns + x] !== kind) break;
        line.push(y * columns + x);
      }
    }
    if (line.length >= 3) found.push(...line);
  }
  return found;
}

// A swap of neighbours that makes a row, preferring one that makes it over a frosty tile.
function chooseSwap(kinds, frosty) {
  const { columns } = BOARD;
  let fallback = null;
  for (let a = 0; a < kinds.length; ++a) {
    for (const b of [a + 1, a + columns]) {
      if (b >= kinds.length || (b === a + 1 && b % columns === 0) || kinds[a] < 0 || kinds[b] < 0) continue;
      const swapped = kinds.slice();
      [swapped[a], swapped[b]] = [swapped[b], swapped[a]];
      const made = [...rowsThrough(swapped, a), ...rowsThrough(swapped, b)];
      if (made.length === 0) continue;
      if (made.some((cell) => frosty[cell])) return [a, b];
      fallback ||= [a, b];
    }
  }
  return fallback;
}

const cellCentre = (at) => [
  BOARD.x + BOARD.cell * (at % BOARD.columns) + BOARD.cell / 2,
  BOARD.y + BOARD.cell * Math.floor(at / BOARD.columns) + BOARD.cell / 2,
];

async function pagePoint(tab, [x, y]) {
  const box = await tab.canvasBox();
  return [box.x + (x * box.width) / 800, box.y + (y * box.height) / 600];
}

// A swap by the mouse (a click on each gift), or by touch: a tap on each, or a swipe.
async function swap(tab, a, b, moveNumber) {
  if (!tab.touch || moveNumber % 2 === 0) {
    await tab.press(cellCentre(a));
    await tab.press(cellCentre(b));
    // The game draws its pointer where the mouse is: off the board, so that every gift shows.
    if (!tab.touch) await tab.page.mouse.move(...(await pagePoint(tab, SKY)));
    return tab.touch ? 'two taps' : 'two clicks';
  }
  const [x1, y1] = await pagePoint(tab, cellCentre(a));
  const [x2, y2] = await pagePoint(tab, cellCentre(b));
  await tab.page.touchscreen.touchStart(x1, y1);
  for (let step = 1; step <= 5; ++step)
    await tab.page.touchscreen.touchMove(x1 + ((x2 - x1) * step) / 5, y1 + ((y2 - y1) * step) / 5);
  await tab.page.touchscreen.touchEnd();
  return 'a swipe';
}

// The quest level reached in the player's record (its byte 16), or 0 before there is one.
async function savedQuestLevel(tab) {
  return tab.page.evaluate(() => {
    const folder = '/player/data/profiles';
    if (!Module.FS.analyzePath(folder).exists) return 0;
    const record = Module.FS.readdir(folder).find((name) => name.endsWith('.sav'));
    return record ? Module.FS.readFile(`${folder}/${record}`)[16] || 0 : 0;
  });
}

// Waits until the board shows still: read the same twice running.
async function settledBoard(tab, palette, what, timeoutMs = STEP_MS) {
  let previous = null;
  return waitFor(
    `${tab.name}: ${what}`,
    async () => {
      const cells = await readCells(tab);
      const kinds = readBoard(cells, palette);
      const same = kinds && previous && kinds.every((kind, i) => kind === previous.kinds[i]);
      previous = kinds ? { kinds, cells } : null;
      return same ? previous : null;
    },
    timeoutMs,
    300,
  );
}

async function questLevel(tab) {
  const palette = GIFTS;
  const boardShown = async () => readBoard(await readCells(tab), palette) !== null;
  await pressFor(tab, AT.quest, QUEST_MAP);
  await tab.shot('quest-map');
  await pressUntil(tab, AT.questStart, 'the first quest level (its board)', boardShown);
  const levelBefore = await savedQuestLevel(tab);
  // The level's tip (OK), then a bubble that points at a first swap (the play below goes past it).
  await pressFor(tab, SKY, TIP);
  await tab.shot('quest-tip');
  await pressUntil(tab, AT.tipOk, 'the tip closed', async () => !(await shows(tab, TIP)));

  const until = Date.now() + Number(process.env.GIFTFALL_LEVEL_MS || 300000);
  const used = new Set();
  let moves = 0;
  let idle = 0;
  while ((await savedQuestLevel(tab)) <= levelBefore) {
    if (Date.now() > until) fail(`${tab.name}: the first quest level not won in ${moves} moves`);
    let board;
    try {
      board = await settledBoard(tab, palette, 'the board shown still', 4000);
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      await tab.press(SKY); // a bubble or a hint over the board
      continue;
    }
    const choice = chooseSwap(
      board.kinds,
      board.cells.map((cell) => cell.frosty),
    );
    if (!choice) fail(`${tab.name}: no swap found on the board ${board.kinds}`);
    const how = await swap(tab, choice[0], choice[1], moves);
    used.add(how);
    ++moves;
    if (moves === 2) await tab.shot('quest-level');
    // The swap was taken when the board changes; three in a row not taken is a fault.
    const taken = await waitFor(
      `${tab.name}: the board after ${how}`,
      async () => {
        const kinds = readBoard(await readCells(tab), palette);
        return !kinds || kinds.some((kind, i) => kind !== board.kinds[i]) ? true : null;
      },
      3000,
      200,
    ).catch((error) => (error instanceof Failure ? false : Promise.reject(error)));
    idle = taken ? 0 : idle + 1;
    if (idle >= 3) fail(`${tab.name}: three swaps in a row by ${how} changed nothing on the board`);
  }
  await tab.shot('quest-level-won');
  console.log(`  ${tab.name}: the first quest level won in ${moves} moves (${[...used].join(', ')})`);
  tab.checkNoErrors('in the quest');
}

// A puzzle, for the screenshots: back on the main menu through a reload (which keeps the quest).
async function puzzle(tab) {
  await tab.page.reload({ waitUntil: 'domcontentloaded' });
  await waitForStartScreen(tab);
  await toMainMenu(tab);
  await pressUntil(tab, AT.puzzle, 'a puzzle', async () => !(await shows(tab, MAIN_MENU)));
  const opened = await tab.frame();
  await tab.shot('puzzle');
  // Past an intro or a tip, if the puzzle shows one.
  await tab.press(SKY);
  await waitFor(`${tab.name}: the puzzle after a press`, async () => changed(await tab.frame(), opened) > 0.1, 5000)
    .catch((error) => (error instanceof Failure ? null : Promise.reject(error)));
  await tab.shot('puzzle-board');
  tab.checkNoErrors('in a puzzle');
}

// The quest's level and score in a player's record (bytes 16 and 17-19, big-endian).
function questOutcome(record) {
  if (record.length < 46) fail(`script run: the player's record is ${record.length} bytes`);
  return { level: record[16], score: (record[17] << 16) | (record[18] << 8) | record[19] };
}

// The same script and seed in the desktop game, headless (GIFTFALL_NATIVE names the program;
// GIFTFALL_NATIVE_DATA its content root when it is not beside it).
function nativeScriptRun() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'giftfall-native-'));
  try {
    const env = { ...process.env, GIFTFALL_HOME: home };
    if (process.env.GIFTFALL_NATIVE_DATA) env.GIFTFALL_DATA = process.env.GIFTFALL_NATIVE_DATA;
    execFileSync(process.env.GIFTFALL_NATIVE, ['--script', TEST_FILES['/__test__/script_run.txt'], '--seed', '7'], {
      env,
      stdio: ['ignore', 'ignore', 'inherit'],
      timeout: SCRIPT_RUN_MS,
    });
    return Array.from(fs.readFileSync(path.join(home, 'data/profiles/Web.sav')));
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// The script run through the page: in the canvas on the real clock (windowed), or on the
// game's virtual clock without a picture (headless), which must end as the desktop game does.
async function scriptRun(browser, origin, headless) {
  const name = headless ? 'script-headless' : 'script-windowed';
  const tab = await Tab.open(browser, name, DESKTOP);
  try {
    const query = `script=/__test__/script_run.txt&seed=7${headless ? '&headless=1' : ''}`;
    await tab.page.goto(`${origin}/index.html?${query}`, { waitUntil: 'domcontentloaded' });
    const code = await waitFor(
      `${name}: window.giftfallExit set`,
      async () => {
        tab.checkNoErrors('during the script run');
        return tab.page.evaluate(() => (window.giftfallExit === undefined ? null : { code: window.giftfallExit }));
      },
      SCRIPT_RUN_MS,
      500,
    );
    if (code.code !== 0) {
      const log = await tab.page.evaluate(() => window.giftfallLog.join('\n'));
      fail(`${name}: exit code ${code.code}; the game printed:\n${log}`);
    }
    tab.checkNoErrors('after the script run');
    const record = await tab.page.evaluate(() => Array.from(Module.FS.readFile('/player/data/profiles/Web.sav')));
    const quest = questOutcome(record);
    console.log(`  ${name}: exit code 0, the quest at level ${quest.level} with ${quest.score} points`);
    if (headless && process.env.GIFTFALL_NATIVE) {
      const desktop = questOutcome(nativeScriptRun());
      if (desktop.level !== quest.level || desktop.score !== quest.score)
        fail(`script run: the page ended at level ${quest.level} with ${quest.score} points, ` +
          `the desktop game at level ${desktop.level} with ${desktop.score}`);
      console.log(`  ${name}: the same outcome as the desktop game`);
    }
    return quest;
  } finally {
    await tab.context.close();
  }
}

async function walk(browser, origin, name, device) {
  const tab = await Tab.open(browser, name, device);
  try {
    const first = await firstVisit(tab, origin, 'Anna');
    await revisit(tab, 'Anna');
    if (!tab.touch) await exportAndImport(tab);
    await questLevel(tab);
    await puzzle(tab);
    return first;
  } catch (error) {
    try {
      const file = await tab.shot('FAILED');
      error.message += `\n  screenshot: ${file}`;
      const log = await tab.page.evaluate(() => (window.giftfallLog || []).slice(-30).join('\n  '));
      if (log) error.message += `\n  the game's last lines:\n  ${log}`;
    } catch (ignored) {
      // the page may be gone; the first message is what matters
    }
    throw error;
  } finally {
    await tab.context.close();
  }
}

async function main() {
  for (const file of ['index.html', 'giftfall.js', 'giftfall.wasm', 'content.js', 'giftfall.data.gz'])
    if (!fs.existsSync(path.join(site, file))) fail(`${site} lacks ${file}: build the site first`);
  fs.rmSync(shots, { recursive: true, force: true });
  const server = await startServer();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--mute-audio'],
  });
  const results = [];
  try {
    // GIFTFALL_WEB_WALKS=none runs only the script run (while working on it).
    const walks = (process.env.GIFTFALL_WEB_WALKS || 'desktop,phone').split(',');
    for (const [name, device] of [
      ['desktop', DESKTOP],
      ['phone', PHONE],
    ].filter(([name]) => walks.includes(name))) {
      console.log(`browser test: ${name} ${device.width} x ${device.height}...`);
      results.push([name, await walk(browser, origin, name, device)]);
    }
    console.log('browser test: script runs...');
    await scriptRun(browser, origin, false);
    await scriptRun(browser, origin, true);
  } finally {
    await browser.close();
    server.close();
  }
  const row = (...cells) => console.log(cells.map((cell, i) => String(cell).padEnd(i ? 14 : 9)).join('| '));
  console.log('');
  row('viewport', 'transferred', 'first picture', 'start screen', 'colours');
  for (const [name, m] of results)
    row(
      name,
      `${(m.transferred / 1048576).toFixed(2)} MB`,
      `${(m.pictureMs / 1000).toFixed(1)} s`,
      `${(m.readyMs / 1000).toFixed(1)} s`,
      m.distinct,
    );
  console.log(`\nbrowser test passed; screenshots in ${shots}`);
}

main().catch((error) => {
  console.error(`browser test FAILED: ${error.message}`);
  if (!(error instanceof Failure)) console.error(error.stack);
  process.exit(1);
});
