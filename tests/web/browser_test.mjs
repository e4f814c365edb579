// Plays the web build in the system Chromium (headless) and checks what the page shows.
// Usage: node tests/web/browser_test.mjs SITE_DIR
// Screenshots go to build-web/test-shots/ (or $GIFTFALL_SHOTS); every wait is bounded.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import puppeteer from 'puppeteer-core';
import { startServer } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const site = path.resolve(process.argv[2] || path.join(repo, 'build-web/site'));
const shots = path.resolve(process.env.GIFTFALL_SHOTS || path.join(repo, 'build-web/test-shots'));
const chromium = process.env.GIFTFALL_CHROMIUM || '/usr/bin/chromium';
// The game's first start reads 35 MB of content and compiles its wasm on a shared, slow machine.
const STARTUP_MS = Number(process.env.GIFTFALL_STARTUP_MS || 180000);
const STEP_MS = 30000;
const SCRIPT_RUN_MS = Number(process.env.GIFTFALL_SCRIPT_MS || 300000);

// Files the test hands to the page besides the site: the script runs.
const TEST_FILES = { '/__test__/script_run.txt': path.join(here, 'script_run.txt') };

class Failure extends Error {}

function fail(message) {
  throw new Failure(message);
}

// ---------------------------------------------------------------------------------------------
// The site, and the files the test hands to the page besides it.

function startSiteServer() {
  return startServer(site, (pathname) => (TEST_FILES[pathname] ? { file: TEST_FILES[pathname] } : null));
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

function looksLikeAScreen(stats) {
  return stats.distinct >= 200 && stats.largestShare < 0.5 && stats.litShare > 0.2;
}

// What the game answers a page, as its scripted runs ask it: the screen shown, where a shown
// widget's centre is, and the points the computer player would click next (800 x 600 picture).
function gameScreen(tab) {
  return tab.page.evaluate(() =>
    typeof Module === 'object' && Module.calledRun ? Module.ccall('giftfall_current_screen', 'string', [], []) : '',
  );
}

function widgetCentre(tab, name) {
  return tab.page.evaluate(
    (widget) =>
      Module.ccall('giftfall_widget_centre', 'number', ['string'], [widget])
        ? [Module._giftfall_computer_click(0), Module._giftfall_computer_click(1)]
        : null,
    name,
  );
}

function computerClicks(tab) {
  return tab.page.evaluate(() => {
    const points = [];
    const count = Module._giftfall_computer_clicks();
    for (let i = 0; i < count; ++i)
      points.push([Module._giftfall_computer_click(2 * i), Module._giftfall_computer_click(2 * i + 1)]);
    return points;
  });
}

async function waitForScreen(tab, screen, timeoutMs = STEP_MS) {
  let shown = '';
  await waitFor(
    `${tab.name}: the screen "${screen}"`,
    async () => {
      shown = await gameScreen(tab);
      return shown === screen;
    },
    timeoutMs,
    200,
  ).catch((error) => {
    if (error instanceof Failure) error.message += ` (the game shows "${shown}")`;
    throw error;
  });
}

// Presses a widget once it is shown, again if need be (a screen still sliding in may let the
// first press pass), until the game shows `screen`.
async function pressWidget(tab, widget, screen) {
  const until = Date.now() + STEP_MS;
  for (;;) {
    const centre = await widgetCentre(tab, widget);
    if (centre) await tab.press(centre);
    if (await waitFor('', async () => (await gameScreen(tab)) === screen, 2000, 200).catch(() => false)) return;
    if (Date.now() > until)
      fail(`${tab.name}: "${widget}" pressed for ${STEP_MS / 1000} s, the game shows "${await gameScreen(tab)}", not "${screen}"`);
  }
}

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
  // The start screen is ready when its "Let's play" shows.
  await waitFor(`${tab.name}: the start screen's "start"`, async () => Boolean(await widgetCentre(tab, 'start')), STARTUP_MS, 200);
  return { frame, pictureAt, readyAt: Date.now() };
}

// ---------------------------------------------------------------------------------------------
// The walks.

const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The canvas fills the page keeping 4:3: whole multiples of 800 x 600 (sharp pixels) when one
// fits in device pixels, else scaled smoothly to the largest 4:3 box; nothing scrolls.
async function checkLayout(tab, device) {
  const seen = await tab.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {
      width: box.width,
      height: box.height,
      rendering: getComputedStyle(canvas).imageRendering,
      touchAction: getComputedStyle(canvas).touchAction,
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    };
  });
  const ratio = device.deviceScaleFactor || 1;
  const whole = Math.floor(Math.min((device.width * ratio) / 800, (device.height * ratio) / 600));
  const scale = whole >= ratio ? whole / ratio : Math.min(device.width / 800, device.height / 600);
  const expected = { width: 800 * scale, height: 600 * scale, rendering: whole >= ratio ? 'pixelated' : 'auto' };
  const near = (a, b) => Math.abs(a - b) < 1;
  if (!near(seen.width, expected.width) || !near(seen.height, expected.height) || seen.rendering !== expected.rendering)
    fail(
      `${tab.name}: in ${device.width} x ${device.height} the canvas is ${seen.width} x ${seen.height} (${seen.rendering}), ` +
        `not ${expected.width} x ${expected.height} (${expected.rendering})`,
    );
  if (seen.touchAction !== 'none') fail(`${tab.name}: touches on the canvas may scroll or zoom (${seen.touchAction})`);
  if (seen.scrolls) fail(`${tab.name}: the page scrolls`);
}

// The page's full-screen button, and Alt+Enter as in the desktop game, put the game's container
// on the whole screen and back.
async function checkFullScreen(tab) {
  const altEnter = async () => {
    await tab.page.keyboard.down('Alt');
    await tab.page.keyboard.press('Enter');
    await tab.page.keyboard.up('Alt');
  };
  for (const [how, press] of [
    ['its button', () => tab.page.click('#btn-fullscreen')],
    ['Alt+Enter', altEnter],
  ]) {
    await press();
    await waitFor(`${tab.name}: full screen after ${how}`, () => tab.page.evaluate(() => document.fullscreenElement?.id === 'stage'), 5000);
    await press();
    await waitFor(`${tab.name}: out of full screen after ${how} again`, () => tab.page.evaluate(() => !document.fullscreenElement), 5000);
  }
}

async function checkResizes(tab, device) {
  for (const size of [
    { width: 1700, height: 1250 },
    { width: 700, height: 500 },
    { width: device.width, height: device.height },
  ]) {
    const resized = { ...device, ...size };
    await tab.page.setViewport(resized);
    await waitFor(`${tab.name}: the canvas refitted to ${size.width} x ${size.height}`, () =>
      checkLayout(tab, resized).then(() => true, (error) => (error instanceof Failure ? false : Promise.reject(error))), 5000);
  }
}

// The player list ("profiles.ini") holds the player as one of its numbered entries.
const namesPlayer = (list, player) => list.split(/\r?\n/).some((line) => line.replace(/^\d+=/, '') === player && /^\d+=/.test(line));

async function firstVisit(tab, origin, player, device) {
  const loadStart = Date.now();
  await tab.page.goto(`${origin}/index.html`, { waitUntil: 'domcontentloaded' });
  const title = await tab.page.title();
  if (title !== 'Giftfall') fail(`${tab.name}: the page's title is "${title}"`);
  const bar = await tab.page.$eval('#loading', (e) => getComputedStyle(e).display !== 'none');
  if (!bar) fail(`${tab.name}: no loading bar while the game loads`);
  const start = await waitForStartScreen(tab);
  await checkLayout(tab, device);
  if (!tab.touch) {
    await checkResizes(tab, device);
    await checkFullScreen(tab);
  }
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
  await pressWidget(tab, 'start', 'editname');
  await waitFor(`${tab.name}: the game's sound running after the first press`, async () => (await audioState()) === 'running', STEP_MS);
  const listed = async () =>
    (await tab.fsHas('/player/profiles.ini')) && namesPlayer(await tab.readText('/player/profiles.ini'), player);
  if (await listed()) fail(`${tab.name}: ${player} was a player before the name was typed`);
  await tab.shot('name-entry');
  if (tab.touch) {
    // A phone: a tap on the name box raises the on-screen keyboard (the page's text field), whose
    // text arrives without key events, as a virtual keyboard's does.
    await tab.press([400, 262]);
    const focused = await tab.page.evaluate(() => document.activeElement?.id);
    if (focused !== 'text-entry') fail(`${tab.name}: a tap on the name box raised no keyboard (focus on "${focused}")`);
    await tab.page.keyboard.sendCharacter(player + 'x');
    await tab.page.evaluate(() => {
      const field = document.getElementById('text-entry');
      field.value = '';
      field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
    });
  } else {
    await tab.page.keyboard.type(player, { delay: 60 });
  }
  await tab.page.keyboard.press('Enter');
  await waitFor(`${tab.name}: ${player} saved in /player/profiles.ini`, listed, STEP_MS);
  await waitForScreen(tab, 'mainmenu');
  await tab.page.evaluate(() => window.giftfallSavesStored());
  await tab.shot('main-menu');
  tab.checkNoErrors('on the first visit');
  return measured;
}

// From the start screen to the main menu of a known player: no name entry on the way.
async function toMainMenu(tab) {
  await pressWidget(tab, 'start', 'mainmenu');
}

// A tab that goes out of sight stores the settings and high scores at once (the game may never
// get another frame: a phone's browser drops hidden tabs), and syncs them.
async function hiddenTabStores(tab) {
  await tab.page.evaluate(() => {
    window.storedOnLeave = 0;
    const store = Module._giftfall_store_now;
    Module._giftfall_store_now = () => {
      ++window.storedOnLeave;
      store();
    };
  });
  const audioState = () => tab.page.evaluate(() => Module.SDL2.audioContext.state);
  const soundBefore = await audioState();
  const other = await tab.context.newPage();
  await other.bringToFront();
  await waitFor(
    `${tab.name}: the game's settings stored when its tab was hidden`,
    () => tab.page.evaluate(() => document.visibilityState === 'hidden' && window.storedOnLeave > 0),
    STEP_MS,
  );
  // A hidden tab does no work: no frames (the browser's doing) and no sound being mixed.
  await waitFor(`${tab.name}: the sound stopped while the tab is hidden`, async () => (await audioState()) === 'suspended', STEP_MS);
  await other.close();
  await tab.page.bringToFront();
  await waitFor(`${tab.name}: the sound back as it was when the tab shows again`, async () => (await audioState()) === soundBefore, STEP_MS);
  await tab.page.evaluate(() => window.giftfallSavesStored());
}

// A second tab of the same site in the same browser would overwrite the first one's saves with
// its own: it says the game is open elsewhere and starts nothing.
async function secondTabRefused(tab, origin) {
  const second = await tab.context.newPage();
  try {
    await second.goto(`${origin}/index.html`, { waitUntil: 'domcontentloaded' });
    await waitFor(
      `${tab.name}: a second tab says the game is open already`,
      () => second.$eval('#message', (m) => !m.hidden && /already open/.test(m.textContent)),
      STEP_MS,
    );
    if (await second.evaluate(() => Boolean(Module.calledRun))) fail(`${tab.name}: a second tab started the game as well`);
  } finally {
    await second.close();
  }
  await tab.page.bringToFront();
}

async function revisit(tab, origin, player) {
  await hiddenTabStores(tab);
  await tab.page.reload({ waitUntil: 'domcontentloaded' });
  await waitForStartScreen(tab);
  if (!(await tab.fsHas('/player/profiles.ini'))) fail(`${tab.name}: after a reload the saved player is gone`);
  const list = await tab.readText('/player/profiles.ini');
  if (!namesPlayer(list, player)) fail(`${tab.name}: after a reload profiles.ini does not name ${player}:\n${list}`);
  await toMainMenu(tab);
  await tab.shot('main-menu-after-reload');
  await secondTabRefused(tab, origin);
  tab.checkNoErrors('after the reload');
}

// A German browser with a game controller: the first start speaks German, as the desktop follows
// the locale, and the controller (a standard pad through the browser's Gamepad API; headless
// Chromium has none, so the page is handed one) presses the start screen's button.
async function germanBrowserWithAPad(browser, origin) {
  const tab = await Tab.open(browser, 'german-pad', DESKTOP);
  try {
    await tab.page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
      Object.defineProperty(navigator, 'language', { get: () => 'de-DE' });
      const released = () => ({ pressed: false, touched: false, value: 0 });
      const pad = {
        id: 'Test pad (STANDARD GAMEPAD)',
        index: 0,
        connected: true,
        mapping: 'standard',
        timestamp: 0,
        axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, released),
      };
      navigator.getGamepads = () => [pad, null, null, null];
      window.testPad = {
        connect() {
          const event = new Event('gamepadconnected');
          event.gamepad = pad;
          window.dispatchEvent(event);
        },
        set(button, down) {
          pad.buttons[button] = down ? { pressed: true, touched: true, value: 1 } : released();
          pad.timestamp = performance.now();
        },
      };
    });
    await tab.page.goto(`${origin}/index.html`, { waitUntil: 'domcontentloaded' });
    await waitForStartScreen(tab);
    await tab.page.evaluate(() => Module._giftfall_store_now());
    const settings = await tab.readText('/player/game.ini');
    if (!/^Language=de$/m.test(settings)) fail(`german: a German browser's first start did not choose German:\n${settings}`);
    await tab.shot('start-screen-german');
    console.log('  german: the first start speaks German');

    // The first A shows the focus, the next presses the focused button.
    await tab.page.evaluate(() => window.testPad.connect());
    const padA = async () => {
      await tab.page.evaluate(() => window.testPad.set(0, true));
      await pause(150);
      await tab.page.evaluate(() => window.testPad.set(0, false));
      await pause(350);
    };
    await waitFor(
      'pad: the start screen\'s button pressed with A',
      async () => {
        if ((await gameScreen(tab)) === 'editname') return true;
        await padA();
        return false;
      },
      STEP_MS,
      0,
    );
    tab.checkNoErrors('with a game controller');
    console.log('  pad: a game controller plays through the Gamepad API');
  } finally {
    await tab.context.close();
  }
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

async function pagePoint(tab, [x, y]) {
  const box = await tab.canvasBox();
  return [box.x + (x * box.width) / 800, box.y + (y * box.height) / 600];
}

// A move as the computer player would make it: by the mouse (a click on each point), or by
// touch (a tap on each, or a swipe from the first to the second).
async function makeMove(tab, points, moveNumber) {
  if (points.length === 2 && tab.touch && moveNumber % 2 === 1) {
    const [x1, y1] = await pagePoint(tab, points[0]);
    const [x2, y2] = await pagePoint(tab, points[1]);
    await tab.page.touchscreen.touchStart(x1, y1);
    for (let step = 1; step <= 5; ++step)
      await tab.page.touchscreen.touchMove(x1 + ((x2 - x1) * step) / 5, y1 + ((y2 - y1) * step) / 5);
    await tab.page.touchscreen.touchEnd();
    return 'a swipe';
  }
  for (const point of points) await tab.press(point);
  return tab.touch ? 'taps' : 'clicks';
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

// The first quest level, played through the points the computer player names, until won.
async function questLevel(tab) {
  await pressWidget(tab, 'quest', 'questmap');
  await tab.shot('quest-map');
  const levelBefore = await savedQuestLevel(tab);
  const until = Date.now() + Number(process.env.GIFTFALL_LEVEL_MS || 300000);
  const used = new Set();
  let moves = 0;
  let tipShown = false;
  for (;;) {
    const screen = await gameScreen(tab);
    if (screen === 'levelcomplete') break;
    if (Date.now() > until) fail(`${tab.name}: the first quest level not won in ${moves} moves (the game shows "${screen}")`);
    if (screen === 'questmap') {
      const centre = await widgetCentre(tab, 'episode1');
      if (centre) await tab.press(centre);
      await pause(300);
      continue;
    }
    if (screen.startsWith('tip')) {
      if (!tipShown) await tab.shot('quest-tip');
      tipShown = true;
      const ok = await widgetCentre(tab, 'ok');
      if (ok) await tab.press(ok);
      await pause(300);
      continue;
    }
    const points = await computerClicks(tab);
    if (points.length === 0) {
      await pause(200); // gifts still falling
      continue;
    }
    const how = await makeMove(tab, points, moves);
    if (points.length === 2) {
      used.add(how);
      ++moves;
      if (moves === 1) await tab.shot('quest-level');
    }
    // The game's pointer off the board, and the move's effects under way before the next look.
    if (!tab.touch) await tab.page.mouse.move(...(await pagePoint(tab, [400, 90])));
    await pause(300);
  }
  await tab.shot('quest-level-won');
  await waitFor(`${tab.name}: the won level saved in the player's record`, async () => (await savedQuestLevel(tab)) > levelBefore, STEP_MS);
  console.log(`  ${tab.name}: the first quest level won in ${moves} moves (${[...used].join(', ')})`);
  tab.checkNoErrors('in the quest');
}

// A puzzle, for the screenshots: back on the main menu through a reload (which keeps the quest).
async function puzzle(tab) {
  await tab.page.reload({ waitUntil: 'domcontentloaded' });
  await waitForStartScreen(tab);
  await toMainMenu(tab);
  await pressWidget(tab, 'puzzle', 'game');
  await tab.shot('puzzle');
  // The computer player's first move of the puzzle, for a picture of one under way.
  const points = await waitFor(`${tab.name}: a move in the puzzle`, async () => {
    const next = await computerClicks(tab);
    return next.length === 2 ? next : null;
  }, STEP_MS);
  await makeMove(tab, points, 0);
  await pause(400);
  await tab.shot('puzzle-move');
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
    const first = await firstVisit(tab, origin, 'Anna', device);
    await revisit(tab, origin, 'Anna');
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
  for (const file of ['index.html', 'giftfall.js', 'giftfall.wasm.gz', 'content.js', 'giftfall.data.gz'])
    if (!fs.existsSync(path.join(site, file))) fail(`${site} lacks ${file}: build the site first`);
  fs.rmSync(shots, { recursive: true, force: true });
  const server = await startSiteServer();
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
    console.log('browser test: language and game controller...');
    await germanBrowserWithAPad(browser, origin);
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
