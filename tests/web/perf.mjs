// The browser half of scripts/webperf.sh: measures the web build in the system Chromium
// (headless) and writes the figures as JSON. Not a test: nothing here passes or fails on a figure.
// Usage: node tests/web/perf.mjs SITE_DIR FRAMEBENCH_DIR OUT_JSON DESKTOP_FRAMEBENCH
//   SITE_DIR            build-web/site (the page, the game, content.js + giftfall.data.gz)
//   FRAMEBENCH_DIR      where giftfall_framebench.js and .wasm are (build-web/game)
//   DESKTOP_FRAMEBENCH  the desktop build's giftfall_framebench (reads $GIFTFALL_DATA)
//   env: LOADS (3), FRAMES (300), ROUNDS (3), REST_S (10), SETTLE_S (5)
// 1. Loads: transferred bytes (sum of CDP encodedDataLength) and the time from navigation to
//    the first start screen (the game says "splash" or "logo" and the canvas is not flat), each
//    load in a fresh browser context with the cache off.
// 2. giftfall_framebench on a page of its own (content from the same package as the game's),
//    ROUNDS times, each run between two runs of the desktop's.
// 3. CPU at rest: the renderer main thread's busy share (CDP Performance TaskDuration over wall
//    time) on the main menu and in the first quest level between moves.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { startServer } from './site_server.mjs';

const execFileAsync = promisify(execFile);

const [siteArg, benchArg, outArg, desktopBench] = process.argv.slice(2);
if (!siteArg || !benchArg || !outArg || !desktopBench) {
  console.error('usage: node tests/web/perf.mjs SITE_DIR FRAMEBENCH_DIR OUT_JSON DESKTOP_FRAMEBENCH');
  process.exit(2);
}
const site = path.resolve(siteArg);
const benchDir = path.resolve(benchArg);
const chromium = process.env.GIFTFALL_CHROMIUM || '/usr/bin/chromium';
const positive = (name, fallback) => {
  const value = Number(process.env[name] || fallback);
  if (!Number.isFinite(value) || value <= 0) throw new Error(`${name} must be a positive number`);
  return value;
};
const LOADS = Math.round(positive('LOADS', 3));
const FRAMES = Math.round(positive('FRAMES', 300));
const ROUNDS = Math.round(positive('ROUNDS', 3));
const REST_MS = positive('REST_S', 10) * 1000;
const SETTLE_MS = positive('SETTLE_S', 5) * 1000;
const STARTUP_MS = 240000;
const STEP_MS = 30000;
const BENCH_MS = 600000;

const log = (text) => console.log(`webperf: ${text}`);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(what, condition, timeoutMs, everyMs = 200) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > until) {
      const said = typeof what === 'function' ? what() : what;
      throw new Error(`${said}: not reached within ${timeoutMs / 1000} s`);
    }
    await pause(everyMs);
  }
}

// ---------------------------------------------------------------------------------------------
// The bench page: giftfall_framebench with the game's content package, mounted as the game's
// page mounts it (the gzipped package fetched and unpacked here, handed to the packager's loader).

const BENCH_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>giftfall_framebench</title>
<link rel="icon" href="data:,">
<script>
'use strict';
var contentBytes = null;
var Module = {
  arguments: [new URLSearchParams(location.search).get('frames') || '300'],
  preRun: [() => { Module.ENV.GIFTFALL_DATA = '/giftfall'; }],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  getPreloadedPackage(name, size) {
    if (!name.endsWith('giftfall.data') || !contentBytes) return null;
    const bytes = contentBytes;
    contentBytes = null;
    return bytes;
  },
  onAbort: (what) => console.error('framebench aborted: ' + what),
};
function load(src) {
  return new Promise((resolve, reject) => {
    const element = document.createElement('script');
    element.src = src;
    element.async = false;
    element.onload = resolve;
    element.onerror = () => reject(new Error(src + ' could not be loaded'));
    document.body.appendChild(element);
  });
}
(async () => {
  const response = await fetch('giftfall.data.gz');
  if (!response.ok) throw new Error('giftfall.data.gz: ' + response.status);
  const plain = response.body.pipeThrough(new DecompressionStream('gzip'));
  contentBytes = await new Response(plain).arrayBuffer();
  await Promise.all([load('content.js'), load('giftfall_framebench.js')]);
})().catch((error) => console.error('framebench page: ' + error.message));
</script>
<body></body>
`;

// The yardstick for the busy share at rest: a page that only keeps an animation-frame loop
// running, as the game's main loop does, drawing nothing.
const FRAME_LOOP_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>animation frames only</title>
<link rel="icon" href="data:,">
<canvas width="800" height="600"></canvas>
<script>
const tick = () => requestAnimationFrame(tick);
requestAnimationFrame(tick);
</script>
`;

// ---------------------------------------------------------------------------------------------
// A static server on 127.0.0.1: the site at /, the bench page at /bench/. The bench's answers
// carry the cross-origin isolation headers, which give the page's clock 5 us steps instead of 100.

function benchFile(name, pageDir) {
  const table = {
    'index.html': path.join(pageDir, 'index.html'),
    'frames.html': path.join(pageDir, 'frames.html'),
    'content.js': path.join(site, 'content.js'),
    'giftfall.data.gz': path.join(site, 'giftfall.data.gz'),
    'giftfall_framebench.js': path.join(benchDir, 'giftfall_framebench.js'),
    'giftfall_framebench.wasm': path.join(benchDir, 'giftfall_framebench.wasm'),
  };
  return table[name] || null;
}

function startBenchServer(pageDir) {
  return startServer(site, (pathname) => {
    if (!pathname.startsWith('/bench/')) return null;
    return {
      file: benchFile(pathname.slice('/bench/'.length) || 'index.html', pageDir),
      headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
    };
  });
}

// ---------------------------------------------------------------------------------------------
// One tab in a fresh browser context (no cache, no saves), with its console and network counted.

async function openTab(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const tab = { context, page, cdp, transferred: 0, errors: [], lines: [] };
  cdp.on('Network.loadingFinished', (event) => {
    tab.transferred += event.encodedDataLength;
  });
  page.on('console', (message) => {
    tab.lines.push(message.text());
    if (message.type() === 'error') tab.errors.push(message.text());
  });
  page.on('pageerror', (error) => tab.errors.push(error.message));
  return tab;
}

function checkErrors(tab, when) {
  if (tab.errors.length) throw new Error(`${when}: the page reported: ${tab.errors.join(' | ')}`);
}

// In the page from its first script on: every animation frame, once the game runs, asks it for
// its screen; on the first start screen whose canvas is not one flat colour, notes the time since
// navigation began (performance.now counts from there).
function watchForStartScreen() {
  window.giftfallStartScreenMs = undefined;
  const flat = (canvas) => {
    const small = new OffscreenCanvas(200, 150);
    const context = small.getContext('2d');
    context.drawImage(canvas, 0, 0, 200, 150);
    const pixels = context.getImageData(0, 0, 200, 150).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const largest = Math.max(...counts.values());
    return counts.size < 32 || largest / (pixels.length / 4) > 0.9;
  };
  const check = () => {
    const game = window.Module;
    if (game && game.calledRun && typeof game._giftfall_current_screen === 'function') {
      const screen = game.ccall('giftfall_current_screen', 'string', [], []);
      const canvas = document.getElementById('canvas');
      if ((screen === 'splash' || screen === 'logo') && canvas && !flat(canvas)) {
        window.giftfallStartScreenMs = performance.now();
        return;
      }
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

async function loadOnce(browser, origin) {
  const tab = await openTab(browser);
  await tab.page.evaluateOnNewDocument(watchForStartScreen);
  await tab.page.goto(`${origin}/index.html`, { waitUntil: 'domcontentloaded' });
  const ms = await waitFor(
    'the first start screen',
    async () => {
      checkErrors(tab, 'loading');
      return tab.page.evaluate(() => window.giftfallStartScreenMs);
    },
    STARTUP_MS,
  );
  // What arrived until then (the page's own requests are all done by the start screen).
  return { tab, ms, bytes: tab.transferred };
}

// ---------------------------------------------------------------------------------------------
// Driving the game through its page queries, on the 800 x 600 picture.

const screenOf = (tab) => tab.page.evaluate(() => Module.ccall('giftfall_current_screen', 'string', [], []));

async function widget(tab, name) {
  return tab.page.evaluate((widgetName) => {
    if (!Module.ccall('giftfall_widget_centre', 'number', ['string'], [widgetName])) return null;
    return [Module._giftfall_computer_click(0), Module._giftfall_computer_click(1)];
  }, name);
}

async function click(tab, [x, y]) {
  const box = await tab.page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await tab.page.mouse.click(box.x + (x * box.width) / 800, box.y + (y * box.height) / 600);
}

// Presses widget `name` (again while a screen still slides in) until the game shows `screen`.
async function pressFor(tab, name, screen) {
  let seen = '';
  await waitFor(
    () => `"${name}" leading to ${screen} (the game showed ${seen})`,
    async () => {
      seen = await screenOf(tab);
      if (seen === screen) return true;
      const centre = await widget(tab, name);
      if (process.env.WEBPERF_DEBUG) log(`${seen}: ${name} at ${centre}`);
      if (centre) await click(tab, centre);
      await pause(400);
      return (await screenOf(tab)) === screen;
    },
    STEP_MS,
    100,
  );
}

async function toMainMenu(tab) {
  await waitFor('the start button', () => widget(tab, 'start'), STEP_MS);
  await waitFor(
    'the name entry or the main menu',
    async () => {
      const screen = await screenOf(tab);
      if (screen === 'editname' || screen === 'mainmenu') return true;
      const centre = await widget(tab, 'start');
      if (centre) await click(tab, centre);
      await pause(400);
      return false;
    },
    STEP_MS,
    100,
  );
  if ((await screenOf(tab)) === 'editname') {
    await tab.page.keyboard.type('Perf', { delay: 50 });
    await tab.page.keyboard.press('Enter');
  }
  await waitFor('the main menu', async () => (await screenOf(tab)) === 'mainmenu', STEP_MS);
}

// The computer player's next swap, clicked as a player would (two clicks 120 ms apart).
async function computerSwap(tab) {
  const points = await waitFor(
    "the computer player's next swap",
    async () => {
      const screen = await screenOf(tab);
      const asked = await tab.page.evaluate(() => {
        const n = Module._giftfall_computer_clicks();
        return [n, ...[0, 1, 2, 3].map((i) => Module._giftfall_computer_click(i))];
      });
      if (process.env.WEBPERF_DEBUG) log(`${screen}: computer clicks ${asked}`);
      if (asked[0] === 2) return asked.slice(1);
      // One point: a tip or bubble to close first; a dialog: its "ok".
      const centre = screen.endsWith('_dlg') ? await widget(tab, 'ok') : asked[0] === 1 ? asked.slice(1, 3) : null;
      if (centre) {
        await click(tab, centre);
        await pause(400);
      }
      return null;
    },
    STEP_MS,
    200,
  );
  await click(tab, [points[0], points[1]]);
  await pause(120);
  await click(tab, [points[2], points[3]]);
}

// From the main menu into the first quest level, its intro and tip closed, a move made.
async function toLevelBetweenMoves(tab) {
  await pressFor(tab, 'quest', 'questmap');
  await pause(1000);
  await waitFor(
    'the first quest level playing',
    async () => {
      const screen = await screenOf(tab);
      if (screen === 'game') return true;
      const name = screen === 'questmap' ? 'episode1' : 'ok';
      const centre = await widget(tab, name);
      if (centre) await click(tab, centre);
      else if (screen === 'readyintro') {
        const first = await tab.page.evaluate(() =>
          Module._giftfall_computer_clicks() > 0 ? [Module._giftfall_computer_click(0), Module._giftfall_computer_click(1)] : null,
        );
        if (first) await click(tab, first);
      }
      await pause(500);
      return false;
    },
    STEP_MS * 2,
    100,
  );
  // One move: the first level is short, two may win it.
  for (let move = 0; move < 1; ++move) {
    await computerSwap(tab);
    await pause(1500);
    // A tip may open after a move: close it.
    for (let n = 0; n < 10 && (await screenOf(tab)) !== 'game'; ++n) {
      const centre = await widget(tab, 'ok');
      if (centre) await click(tab, centre);
      await pause(500);
    }
  }
}

// The renderer main thread's busy share over `ms`: TaskDuration's growth over wall time.
async function busyShare(tab, ms) {
  const read = async () => {
    const { metrics } = await tab.cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name)?.value ?? NaN;
    return { task: value('TaskDuration'), at: value('Timestamp') };
  };
  const before = await read();
  await pause(ms);
  const after = await read();
  return (after.task - before.task) / (after.at - before.at);
}

// ---------------------------------------------------------------------------------------------

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

async function main() {
  const pageDir = fs.mkdtempSync(path.join(os.tmpdir(), 'giftfall-webperf-'));
  fs.writeFileSync(path.join(pageDir, 'index.html'), BENCH_PAGE);
  fs.writeFileSync(path.join(pageDir, 'frames.html'), FRAME_LOOP_PAGE);
  const server = await startBenchServer(pageDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--mute-audio'],
  });
  const result = { chromium: await browser.version(), loads: [] };
  try {
    let lastTab = null;
    for (let n = 1; n <= LOADS; ++n) {
      if (lastTab) await lastTab.context.close();
      const load = await loadOnce(browser, origin);
      log(`load ${n}: ${(load.bytes / 1e6).toFixed(2)} MB transferred, start screen after ${(load.ms / 1000).toFixed(2)} s`);
      result.loads.push({ bytes: load.bytes, ms: load.ms });
      lastTab = load.tab;
    }
    result.bytes = median(result.loads.map((l) => l.bytes));
    result.startMs = median(result.loads.map((l) => l.ms));

    // At rest, in the last load's tab.
    const tab = lastTab;
    await toMainMenu(tab);
    await pause(SETTLE_MS);
    result.mainMenuBusy = await busyShare(tab, REST_MS);
    log(`main menu at rest: ${(result.mainMenuBusy * 100).toFixed(1)} % busy`);
    await toLevelBetweenMoves(tab);
    await pause(3000);
    const screen = await screenOf(tab);
    result.levelBusy = await busyShare(tab, REST_MS);
    result.levelScreen = screen;
    log(`quest level between moves (${screen}): ${(result.levelBusy * 100).toFixed(1)} % busy`);
    checkErrors(tab, 'at rest');
    await tab.context.close();

    const idle = await openTab(browser);
    await idle.page.goto(`${origin}/bench/frames.html`, { waitUntil: 'load' });
    await pause(SETTLE_MS);
    result.frameLoopBusy = await busyShare(idle, REST_MS);
    log(`a page with an empty animation-frame loop: ${(result.frameLoopBusy * 100).toFixed(1)} % busy`);
    await idle.context.close();

    // The cascade frame: rounds of the desktop's and the page's run taken in turn (desktop
    // first and last), so that both meet the machine's load of the same minutes.
    result.framebench = [];
    result.desktop = [];
    const desktopRun = async () => {
      const { stdout } = await execFileAsync(desktopBench, [String(FRAMES)], { timeout: BENCH_MS });
      const line = stdout.trim();
      log(`framebench on the desktop: ${line}`);
      result.desktop.push(line);
    };
    for (let round = 0; round < ROUNDS; ++round) {
      await desktopRun();
      const bench = await openTab(browser);
      await bench.page.goto(`${origin}/bench/index.html?frames=${FRAMES}`, { waitUntil: 'domcontentloaded' });
      result.isolated = await bench.page.evaluate(() => window.crossOriginIsolated);
      const line = await waitFor(
        'giftfall_framebench in the page',
        () => {
          checkErrors(bench, 'framebench');
          return bench.lines.find((text) => text.startsWith('clock='));
        },
        BENCH_MS,
        500,
      );
      result.framebench.push(line);
      log(`framebench in the page: ${line}`);
      await bench.context.close();
    }
    await desktopRun();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(pageDir, { recursive: true, force: true });
  }
  fs.writeFileSync(outArg, JSON.stringify(result, null, 2) + '\n');
}

main().catch((error) => {
  console.error(`webperf: ${error.message}`);
  process.exit(1);
});
