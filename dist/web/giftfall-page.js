// The page around the game: loading bar, the Module object the game's runtime reads, canvas
// sizing, saves kept in IndexedDB, and the export/import of the player's folder as a zip.
// Plain script (not a module): the game's runtime looks for the global `Module`.
// What the page needs of the game's build: FS, ENV and IDBFS, ccall and the run dependencies
// exported (EXPORTED_RUNTIME_METHODS), FORCE_FILESYSTEM and -lidbfs.js, `_giftfall_store_now`
// and `_giftfall_current_screen` exported, and calls of Module.giftfallSaved() after a save and
// Module.giftfallEnded(code) when a run ends.
'use strict';

const GAME_WIDTH = 800;
const GAME_HEIGHT = 600;
const CONTENT_PACKAGE = 'giftfall.data';
const CONTENT_URL = 'giftfall.data.gz';
const WASM_URL = 'giftfall.wasm.gz';
const PLAYER_DIR = '/player';
const SCRIPT_PATH = '/tmp/script.txt';
const IMPORT_LIMIT_BYTES = 64 * 1024 * 1024;

const page = {
  stage: document.getElementById('stage'),
  canvas: document.getElementById('canvas'),
  loading: document.getElementById('loading'),
  fill: document.getElementById('loading-fill'),
  label: document.getElementById('loading-label'),
  toolbar: document.getElementById('toolbar'),
  message: document.getElementById('message'),
  importFile: document.getElementById('import-file'),
};

window.giftfallLog = [];
window.giftfallExit = undefined;

function showMessage(text, kind = 'error') {
  page.message.textContent = text;
  page.message.className = kind;
  page.message.hidden = false;
}

function addMessage(text) {
  if (page.message.hidden) showMessage(text, 'info');
  else page.message.textContent += ' ' + text;
}

// ---------------------------------------------------------------------------------------------
// Canvas size: the largest 4:3 box in the stage; whole multiples of the game's pixels (counted in
// device pixels, so they stay sharp) when at least one fits, else smooth scaling to fill.

function fitCanvas() {
  const width = page.stage.clientWidth;
  const height = page.stage.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  const wholeDevice = Math.floor(Math.min((width * ratio) / GAME_WIDTH, (height * ratio) / GAME_HEIGHT));
  let scale;
  if (wholeDevice >= ratio) {
    scale = wholeDevice / ratio;
    page.stage.classList.add('crisp');
  } else {
    scale = Math.min(width / GAME_WIDTH, height / GAME_HEIGHT);
    page.stage.classList.remove('crisp');
  }
  page.stage.style.setProperty('--game-width', GAME_WIDTH * scale + 'px');
  page.stage.style.setProperty('--game-height', GAME_HEIGHT * scale + 'px');
}

fitCanvas();
window.addEventListener('resize', fitCanvas);
window.addEventListener('orientationchange', fitCanvas);
document.addEventListener('fullscreenchange', fitCanvas);
if (window.visualViewport) window.visualViewport.addEventListener('resize', fitCanvas);

// Nothing of the browser's own gestures over the game: no menu, no pinch, no selection.
page.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
page.stage.addEventListener('contextmenu', (event) => event.preventDefault());
for (const name of ['gesturestart', 'gesturechange', 'gestureend'])
  document.addEventListener(name, (event) => event.preventDefault());
document.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
document.addEventListener('selectstart', (event) => {
  if (!page.message.contains(event.target)) event.preventDefault();
});

// ---------------------------------------------------------------------------------------------
// Loading bar

const progress = { loaded: new Map(), total: new Map() };

function showProgress() {
  let loaded = 0;
  let total = 0;
  let known = true;
  for (const [url, bytes] of progress.loaded) {
    loaded += bytes;
    const size = progress.total.get(url);
    if (size) total += size;
    else known = false;
  }
  const megabytes = (loaded / 1048576).toFixed(1);
  if (known && total > 0) {
    const percent = Math.min(100, Math.floor((loaded * 100) / total));
    page.loading.classList.remove('indeterminate');
    page.fill.style.width = percent + '%';
    page.loading.setAttribute('aria-valuenow', String(percent));
    page.label.textContent = `Loading… ${megabytes} of ${(total / 1048576).toFixed(1)} MB`;
  } else {
    page.loading.classList.add('indeterminate');
    page.label.textContent = `Loading… ${megabytes} MB`;
  }
}

function showStarting() {
  page.loading.classList.remove('indeterminate');
  page.fill.style.width = '100%';
  page.label.textContent = 'Starting…';
}

// A response body that counts its bytes into the loading bar as they arrive.
function countedBody(url, response) {
  const length = Number(response.headers.get('Content-Length'));
  // A server that sent the file compressed on the wire reports the wire size; the bytes read
  // here are then more than that, so the bar only knows its end when nothing was re-encoded.
  const encoded = response.headers.get('Content-Encoding');
  progress.total.set(url, length > 0 && !encoded ? length : 0);
  progress.loaded.set(url, 0);
  showProgress();
  const counter = new TransformStream({
    transform(chunk, controller) {
      progress.loaded.set(url, progress.loaded.get(url) + chunk.byteLength);
      showProgress();
      controller.enqueue(chunk);
    },
  });
  return response.body.pipeThrough(counter);
}

async function fetchChecked(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response;
}

// The content package and the wasm, gzipped on the server (any static server sends them small);
// a server that already undid the gzip on the wire hands over the plain bytes, told apart by
// gzip's first two bytes.
async function fetchGzipped(url) {
  const response = await fetchChecked(url);
  const bytes = new Uint8Array(await new Response(countedBody(url, response)).arrayBuffer());
  if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes.buffer;
  const plain = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(plain).arrayBuffer();
}

function fetchContent() {
  return fetchGzipped(CONTENT_URL);
}

// The wasm loads beside the content (its bytes count in the same bar).
const wasmBytes = fetchGzipped(WASM_URL);
wasmBytes.catch(() => {}); // reported where it is awaited

async function instantiateWasm(imports) {
  return WebAssembly.instantiate(await wasmBytes, imports);
}

// ---------------------------------------------------------------------------------------------
// Saves: IndexedDB behind /player, synchronised after every committed save, one sync at a time.

const saves = {
  persistent: false,
  running: false,
  again: false,
  waiters: [],
  importing: false,
};

function runtimeFs() {
  return Module.FS || (typeof FS !== 'undefined' ? FS : null);
}

function syncSaves() {
  const fs = runtimeFs();
  if (!saves.persistent || !fs) return;
  if (saves.running) {
    saves.again = true;
    return;
  }
  saves.running = true;
  fs.syncfs(false, (error) => {
    saves.running = false;
    if (error) showMessage('Your progress could not be stored in this browser: ' + describe(error));
    if (saves.again) {
      saves.again = false;
      syncSaves();
      return;
    }
    const waiters = saves.waiters.splice(0);
    for (const resolve of waiters) resolve();
  });
}

// Resolves once every save asked for so far is in IndexedDB (the test waits on it).
window.giftfallSavesStored = () =>
  new Promise((resolve) => {
    if (!saves.running && !saves.again) resolve();
    else saves.waiters.push(resolve);
  });

function storeNow() {
  if (saves.importing) return; // the imported files must not be overwritten on the way out
  if (Module.calledRun && typeof Module._giftfall_store_now === 'function') {
    try {
      Module._giftfall_store_now();
    } catch (error) {
      console.warn('giftfall: storing on leave failed:', error);
    }
  }
  syncSaves();
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') storeNow();
  quietWhileHidden();
});
window.addEventListener('pagehide', storeNow);

function indexedDbUsable() {
  try {
    return typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (error) {
    return false; // some browsers throw here when storage is blocked
  }
}

function describe(error) {
  if (!error) return 'unknown error';
  if (error.message) return error.message;
  if (typeof error.errno === 'number') return 'error ' + error.errno;
  return String(error);
}

// ---------------------------------------------------------------------------------------------
// Sound: browsers keep audio suspended until a gesture; resume SDL's context on the first ones.

function resumeAudio() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state === 'suspended') context.resume().catch(() => {});
}

for (const name of ['pointerdown', 'keydown', 'touchend'])
  window.addEventListener(name, resumeAudio, { capture: true });

// A hidden tab does no work: the game gets no animation frames then, and its sound stops too
// (the audio callback would go on mixing), until the tab is shown again.
let suspendedWhileHidden = false;
function quietWhileHidden() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context) return;
  if (document.visibilityState === 'hidden' && context.state === 'running') {
    suspendedWhileHidden = true;
    context.suspend().catch(() => {});
  } else if (document.visibilityState === 'visible' && suspendedWhileHidden) {
    suspendedWhileHidden = false;
    context.resume().catch(() => {});
  }
}

// One running copy per player's folder, as on the desktop: two tabs of this site would each
// write their own copy of the saves over the other's. The lock lasts as long as the page.
function takePlayerLock() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks
      .request('giftfall-player-folder', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      })
      .catch(() => resolve(true));
  });
}

// ---------------------------------------------------------------------------------------------
// Typing on a touch screen: a canvas raises no on-screen keyboard, so a tap while the game asks
// for a name focuses an invisible text field. Keys that arrive as key events reach the game
// as usual (they bubble to the window, where SDL listens); text a virtual keyboard inserts
// without key events is handed to the game as the key presses SDL reads.

const TEXT_SCREENS = new Set(['editname']);
const textEntry = document.getElementById('text-entry');
// The field keeps one character, so that a virtual keyboard's backspace has something to delete.
const TEXT_SENTINEL = ' ';
const typed = { keypress: false, backspace: false };

function shownScreen() {
  try {
    if (!Module.calledRun || typeof Module._giftfall_current_screen !== 'function') return '';
    return Module.ccall('giftfall_current_screen', 'string', [], []);
  } catch (error) {
    return '';
  }
}

function resetTextEntry() {
  textEntry.value = TEXT_SENTINEL;
  textEntry.setSelectionRange(TEXT_SENTINEL.length, TEXT_SENTINEL.length);
}

function sendKey(type, key, code) {
  const init = { key, code: key, keyCode: code, which: code, charCode: type === 'keypress' ? code : 0, bubbles: true };
  window.dispatchEvent(new KeyboardEvent(type, init));
}

// SDL takes typed text from keypress alone (a keydown's key code would name another key).
function sendText(text) {
  for (const character of text) sendKey('keypress', character, character.codePointAt(0));
}

page.canvas.addEventListener('touchend', () => {
  if (TEXT_SCREENS.has(shownScreen())) {
    resetTextEntry();
    textEntry.focus({ preventScroll: true });
  } else if (document.activeElement === textEntry) {
    textEntry.blur();
  }
});

textEntry.addEventListener('keydown', (event) => {
  typed.keypress = false;
  typed.backspace = event.key === 'Backspace';
});
textEntry.addEventListener('keypress', () => {
  typed.keypress = true;
});
textEntry.addEventListener('input', (event) => {
  if (event.inputType === 'insertText' && event.data && !typed.keypress) sendText(event.data);
  else if (event.inputType === 'deleteContentBackward' && !typed.backspace) {
    sendKey('keydown', 'Backspace', 8);
    sendKey('keyup', 'Backspace', 8);
  }
  typed.keypress = false;
  typed.backspace = false;
  resetTextEntry();
});
textEntry.addEventListener('keyup', (event) => {
  // The name given: the keyboard goes once the game no longer asks for text.
  if (event.key === 'Enter') setTimeout(() => TEXT_SCREENS.has(shownScreen()) || textEntry.blur(), 300);
});

// ---------------------------------------------------------------------------------------------
// Script runs: ?script=URL&seed=N plays a script of input and checks, as the desktop does.

function scriptRequest() {
  const params = new URLSearchParams(location.search);
  const script = params.get('script');
  if (script === null) return null;
  const url = new URL(script, location.href);
  // Only a script from this same site: a link must not make the page fetch from elsewhere.
  if (url.origin !== location.origin) throw new Error('the script must come from this site');
  const seed = params.get('seed');
  if (seed !== null && !/^[0-9]{1,10}$/.test(seed)) throw new Error('the seed must be a whole number');
  // headless=1: the game's virtual clock and no picture, as the desktop's headless runs.
  return { url: url.href, seed, headless: params.get('headless') === '1' };
}

// ---------------------------------------------------------------------------------------------
// The Module object the game's runtime reads.

let contentBytes = null;
let scriptText = null;

function prepareFileSystem() {
  const fs = runtimeFs();
  const env = Module.ENV || (typeof ENV !== 'undefined' ? ENV : null);
  if (!env) throw new Error('the game runtime does not export ENV');
  env.GIFTFALL_DATA = '/giftfall';
  env.GIFTFALL_HOME = PLAYER_DIR;
  fs.mkdir(PLAYER_DIR);
  if (scriptText !== null) fs.writeFile(SCRIPT_PATH, scriptText);
  const idbfs = (fs.filesystems && fs.filesystems.IDBFS) || (typeof IDBFS !== 'undefined' ? IDBFS : null);
  if (!indexedDbUsable() || !idbfs) {
    addMessage('This browser cannot store data for this page (no IndexedDB): you can play, but nothing will be saved.');
    return;
  }
  fs.mount(idbfs, {}, PLAYER_DIR);
  Module.addRunDependency('giftfall-saves');
  fs.syncfs(true, (error) => {
    if (error) {
      addMessage('Saved games could not be read from this browser (' + describe(error) + '): you can play, but nothing will be saved.');
    } else {
      saves.persistent = true;
    }
    Module.removeRunDependency('giftfall-saves');
  });
}

function ended(code) {
  if (window.giftfallExit !== undefined) return;
  window.giftfallExit = code;
  if (scriptText !== null) addMessage(`The script run ended with exit code ${code}.`);
  else if (code !== 0) showMessage(`The game stopped (exit code ${code}). Reload the page to play again.`);
  else showMessage('Giftfall has ended. Reload the page to play again.', 'info');
}

var Module = {
  canvas: page.canvas,
  arguments: [],
  preRun: [prepareFileSystem],
  print(text) {
    window.giftfallLog.push(text);
    console.log(text);
  },
  printErr(text) {
    window.giftfallLog.push(text);
    console.warn(text);
  },
  // The packager's loader asks for its package by name: hand over the unzipped bytes once.
  getPreloadedPackage(name, size) {
    if (!name.endsWith(CONTENT_PACKAGE) || !contentBytes) return null;
    const bytes = contentBytes;
    contentBytes = null;
    if (bytes.byteLength !== size)
      console.warn(`giftfall: content package is ${bytes.byteLength} bytes, its loader expected ${size}`);
    return bytes;
  },
  instantiateWasm(imports, receive) {
    instantiateWasm(imports).then(
      (result) => receive(result.instance, result.module),
      (error) => failed('The game could not be loaded', error),
    );
    return {};
  },
  onRuntimeInitialized() {
    requestAnimationFrame(() => {
      page.loading.classList.add('done');
      page.toolbar.hidden = false;
    });
  },
  giftfallSaved() {
    syncSaves();
  },
  giftfallEnded(code) {
    ended(code);
  },
  onExit(code) {
    ended(code);
  },
  onAbort(what) {
    showMessage('The game stopped with an error: ' + what + '. Reload the page to play again.');
  },
};

function failed(what, error) {
  page.loading.classList.add('done');
  showMessage(`${what}: ${describe(error)}`);
  console.error(`giftfall: ${what}:`, error);
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const element = document.createElement('script');
    element.src = src;
    element.async = false; // runs in the order added
    element.onload = resolve;
    element.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.body.appendChild(element);
  });
}

function missingFeatures() {
  const missing = [];
  if (typeof WebAssembly !== 'object') missing.push('WebAssembly');
  if (typeof DecompressionStream !== 'function') missing.push('DecompressionStream');
  if (typeof TransformStream !== 'function') missing.push('streams');
  return missing;
}

async function start() {
  const missing = missingFeatures();
  if (missing.length) {
    page.loading.classList.add('done');
    showMessage(`This browser cannot run Giftfall (it lacks ${missing.join(', ')}). A current Chrome, Firefox, Safari or Edge can.`);
    return;
  }
  if (!indexedDbUsable())
    addMessage('This browser cannot store data for this page: you can play, but nothing will be saved.');
  if (!(await takePlayerLock())) {
    page.loading.classList.add('done');
    showMessage('Giftfall is already open in another tab or window of this browser: play on there.', 'info');
    return;
  }
  try {
    const request = scriptRequest();
    if (request) {
      scriptText = await (await fetchChecked(request.url)).text();
      Module.arguments = ['--script', SCRIPT_PATH];
      if (request.seed !== null) Module.arguments.push('--seed', request.seed);
      if (!request.headless) Module.arguments.push('--window');
    }
    contentBytes = await fetchContent();
    showStarting();
    // The packager's loader asks for its bytes as it runs, so it comes first, then the game.
    const content = loadScript('content.js');
    const game = loadScript('giftfall.js');
    await Promise.all([content, game]);
  } catch (error) {
    failed('The game could not be loaded', error);
  }
}

// ---------------------------------------------------------------------------------------------
// Export and import of the player's folder as a zip.

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// Every regular file under `dir`, as [relative name, bytes], in name order.
function filesUnder(fs, dir, prefix = '') {
  const files = [];
  for (const entry of fs.readdir(dir).sort()) {
    if (entry === '.' || entry === '..') continue;
    const path = `${dir}/${entry}`;
    const mode = fs.stat(path).mode;
    if (fs.isDir(mode)) files.push(...filesUnder(fs, path, `${prefix}${entry}/`));
    else if (fs.isFile(mode)) files.push([prefix + entry, fs.readFile(path)]);
  }
  return files;
}

// A zip with every entry stored as it is (method 0): the saves are small.
function storedZip(files) {
  const encoder = new TextEncoder();
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const [name, data] of files) {
    const nameBytes = encoder.encode(name);
    const crc = crc32(data);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true); // version needed
    local.setUint16(6, 0x0800, true); // names are UTF-8
    local.setUint16(8, 0, true); // stored
    local.setUint16(10, 0, true); // time
    local.setUint16(12, 0x21, true); // date: 1980-01-01
    local.setUint32(14, crc, true);
    local.setUint32(18, data.length, true);
    local.setUint32(22, data.length, true);
    local.setUint16(26, nameBytes.length, true);
    local.setUint16(28, 0, true);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(4, 20, true);
    central.setUint16(6, 20, true);
    central.setUint16(8, 0x0800, true);
    central.setUint16(10, 0, true);
    central.setUint16(12, 0, true);
    central.setUint16(14, 0x21, true);
    central.setUint32(16, crc, true);
    central.setUint32(20, data.length, true);
    central.setUint32(24, data.length, true);
    central.setUint16(28, nameBytes.length, true);
    central.setUint32(42, offset, true);
    parts.push(new Uint8Array(local.buffer), nameBytes, data);
    directory.push(new Uint8Array(central.buffer), nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, directorySize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, new Uint8Array(end.buffer)], { type: 'application/zip' });
}

function exportSaves() {
  const fs = runtimeFs();
  if (!fs || !Module.calledRun) {
    showMessage('The game has not started yet: nothing to export.', 'info');
    return;
  }
  storeNow();
  const blob = storedZip(filesUnder(fs, PLAYER_DIR));
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'giftfall-saves.zip';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A name is taken only as a plain relative path: no leading '/', no '\', no '.' or '..' parts,
// no empty parts, no control characters.
function plainRelativeName(name) {
  if (name.length === 0 || name.length > 255 || name.startsWith('/') || name.includes('\\')) return false;
  if (/[\u0000-\u001f\u007f]/.test(name)) return false;
  const parts = name.replace(/\/$/, '').split('/');
  return parts.every((part) => part !== '' && part !== '.' && part !== '..');
}

async function inflateRaw(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The entries of a zip as [{name, isDir, data}]; throws with a message a player can act on.
async function readZip(buffer) {
  const bytes = new Uint8Array(buffer);
  const view = new DataView(buffer);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 65535); --i) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Error('this is not a zip file');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  if (count === 0xffff || at === 0xffffffff) throw new Error('zip64 files are not supported');
  const decoder = new TextDecoder('utf-8', { fatal: true });
  const entries = [];
  let total = 0;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) throw new Error('the zip is damaged');
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localAt = view.getUint32(at + 42, true);
    let name;
    try {
      name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    } catch (error) {
      throw new Error('a file name in the zip is not readable text');
    }
    at += 46 + nameLength + extraLength + commentLength;
    if (!plainRelativeName(name)) throw new Error(`the zip holds a file name that is not allowed: "${name}"`);
    if (flags & 1) throw new Error(`"${name}" is encrypted`);
    const isDir = name.endsWith('/');
    if (isDir) {
      entries.push({ name: name.slice(0, -1), isDir, data: null });
      continue;
    }
    if (method !== 0 && method !== 8) throw new Error(`"${name}" is packed in a way this page cannot read`);
    total += size;
    if (total > IMPORT_LIMIT_BYTES) throw new Error('the zip unpacks to more than saves can be');
    if (localAt + 30 > bytes.length || view.getUint32(localAt, true) !== 0x04034b50)
      throw new Error('the zip is damaged');
    const dataAt = localAt + 30 + view.getUint16(localAt + 26, true) + view.getUint16(localAt + 28, true);
    if (dataAt + packedSize > bytes.length) throw new Error('the zip is cut short');
    const packed = bytes.subarray(dataAt, dataAt + packedSize);
    const data = method === 0 ? packed.slice() : await inflateRaw(packed);
    if (data.length !== size || crc32(data) !== crc) throw new Error(`"${name}" is damaged in the zip`);
    entries.push({ name, isDir, data });
  }
  return entries;
}

function makeDirs(fs, path) {
  let at = '';
  for (const part of path.split('/').filter(Boolean)) {
    at += '/' + part;
    if (!fs.analyzePath(at).exists) fs.mkdir(at);
  }
}

async function importSaves(file) {
  const fs = runtimeFs();
  if (!fs || !Module.calledRun) {
    showMessage('The game has not started yet: try again once it shows.', 'info');
    return;
  }
  let entries;
  try {
    entries = await readZip(await file.arrayBuffer());
  } catch (error) {
    showMessage(`These saves were not imported: ${describe(error)}.`);
    return;
  }
  // Everything was checked before the first file is written.
  saves.importing = true;
  try {
    for (const entry of entries) {
      const path = `${PLAYER_DIR}/${entry.name}`;
      if (entry.isDir) {
        makeDirs(fs, path);
      } else {
        makeDirs(fs, path.slice(0, path.lastIndexOf('/')));
        fs.writeFile(path, entry.data);
      }
    }
  } catch (error) {
    saves.importing = false;
    showMessage(`These saves could not be written: ${describe(error)}.`);
    return;
  }
  syncSaves();
  await window.giftfallSavesStored();
  location.reload();
}

const fullscreenButton = document.getElementById('btn-fullscreen');
if (!document.fullscreenEnabled && !document.webkitFullscreenEnabled) fullscreenButton.hidden = true;
function toggleFullScreen() {
  const request = page.stage.requestFullscreen || page.stage.webkitRequestFullscreen;
  if (document.fullscreenElement) document.exitFullscreen();
  else if (request) request.call(page.stage).catch?.((error) => showMessage('Full screen was refused: ' + describe(error), 'info'));
}
fullscreenButton.addEventListener('click', toggleFullScreen);
// Alt+Enter, as in the desktop game: a browser grants full screen only inside the key's own
// event, which the game (reading its events on the next frame) never is; the game leaves it here.
window.addEventListener(
  'keydown',
  (event) => {
    if (event.key === 'Enter' && event.altKey && !event.repeat) toggleFullScreen();
  },
  { capture: true },
);
document.getElementById('btn-export').addEventListener('click', exportSaves);
document.getElementById('btn-import').addEventListener('click', () => page.importFile.click());
page.importFile.addEventListener('change', () => {
  const file = page.importFile.files[0];
  page.importFile.value = '';
  if (file) importSaves(file);
});

// Keep keys typed on the page's own buttons from reaching the game, and the game's focus on return.
page.toolbar.addEventListener('keydown', (event) => event.stopPropagation());
page.toolbar.addEventListener('click', () => page.canvas.focus());

start();
