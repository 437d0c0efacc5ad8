// The web build as a phone player and a games portal meet it: installable (manifest, icons,
// an offline worker), quick to a first frame, gentle with the device (wake lock, vibration,
// fullscreen) and plain about what went wrong.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { openBrowser } from './browser.mjs';
import { decodePng, distinctColours } from './png.mjs';
import { build, patience, repo, serveBuildForTests } from './webBuild.mjs';

const MaxGzippedBytes = 1.5 * 1024 * 1024;

const server = serveBuildForTests(['sw.js', 'manifest.webmanifest']);

// The files of heartrun.data as its loader in heartrun.js lists them: [{filename, start, end}].
function packageFiles() {
  const loader = readFileSync(join(build, 'heartrun.js'), 'utf8');
  const found = [...loader.matchAll(/\{"filename":"([^"]*)","start":(\d+),"end":(\d+)/g)];
  assert.ok(found.length > 0, 'heartrun.js lists no packaged files');
  return found.map((m) => ({ filename: m[1], start: Number(m[2]), end: Number(m[3]) }));
}

// The files the offline worker keeps, and its version, as written into sw.js.
function workerManifest(folder = build) {
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  const version = /const version = '([0-9a-f]+)'/.exec(worker)?.[1];
  const files = [...worker.matchAll(/^ {2}'\.\/([^']+)',$/gm)].map((m) => m[1]);
  return { version, files };
}

// The version a build of these files must carry: a change to any of them makes a new one.
function expectedVersion(folder, files) {
  const lines = files.map((file) => `${file}:${createHash('sha256').update(readFileSync(join(folder, file))).digest('hex')}\n`);
  return createHash('sha256').update(lines.join('')).digest('hex').slice(0, 16);
}

async function waitRunning(page, frames = 10) {
  await page.waitForFunction((n) => window.heartrun && heartrun.state !== 'loading' &&
    (heartrun.state !== 'running' || heartrun.frames() >= n), frames, patience);
  const state = await page.evaluate(() => ({ state: heartrun.state, detail: heartrun.detail, log: heartrun.log.slice(-10) }));
  assert.equal(state.state, 'running', `the game did not start: ${state.detail}\n${state.log.join('\n')}`);
}

async function waitForError(page) {
  await page.waitForFunction(() => window.heartrun && heartrun.state === 'error', null, patience);
  return page.evaluate(() => ({
    detail: heartrun.detail,
    shown: document.getElementById('status').classList.contains('hidden') ? '' : document.getElementById('status').innerText,
    notice: document.getElementById('notice').classList.contains('hidden') ? '' : document.getElementById('notice').innerText,
  }));
}

// The worker controls the page and has every file of the build in its cache.
async function waitOffline(page) {
  await page.waitForFunction(() => heartrun.version !== '' && navigator.serviceWorker.controller !== null, null, patience);
  return page.evaluate(async () => {
    const names = await caches.keys();
    const entries = {};
    for (const name of names) {
      const cache = await caches.open(name);
      entries[name] = (await cache.keys()).map((request) => new URL(request.url).pathname);
    }
    return { version: heartrun.version, entries };
  });
}

function savedInMemory(page) {
  return page.evaluate(() => Module.FS.analyzePath('/heartrun/Saved.data').exists ? Array.from(Module.FS.readFile('/heartrun/Saved.data')) : null);
}

test('the package keeps its files under /assets and names nothing of the machine it was built on', async () => {
  const files = packageFiles();
  for (const { filename } of files) assert.match(filename, /^\/assets\//, `${filename} is outside /assets`);
  assert.ok(files.some((f) => f.filename === '/assets/scenes/index.json'), 'the scene list is not packaged');
  for (const file of ['heartrun.js', 'heartrun.wasm', 'heartrun.data', 'index.html', 'sw.js']) {
    assert.equal(readFileSync(join(build, file)).includes(repo), false, `${file} holds the checkout's path ${repo}`);
  }

  // The font is cut down, yet draws every text the game has.
  const font = files.find((f) => f.filename === '/assets/fonts/DejaVuSans.ttf');
  assert.ok(font, 'the font is not packaged under /assets/fonts');
  const fullFont = statSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').size;
  const fontBytes = readFileSync(join(build, 'heartrun.data')).subarray(font.start, font.end);
  assert.ok(fontBytes.length < fullFont / 10, `the packaged font is ${fontBytes.length} bytes of the full ${fullFont}`);
  const folder = mkdtempSync(join(tmpdir(), 'heartrun-font-'));
  try {
    writeFileSync(join(folder, 'font.ttf'), fontBytes);
    execFileSync('/usr/bin/python3', [join(repo, 'tools', 'make_web_font.py'), '--check', join(folder, 'font.ttf')], { stdio: 'pipe' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }

  // The program finds them there: the menu is built from /assets.
  const browser = await openBrowser();
  try {
    await browser.page.goto(server.url);
    await waitRunning(browser.page);
    const listing = await browser.page.evaluate(() => ({ root: Module.FS.readdir('/'), assets: Module.FS.readdir('/assets') }));
    assert.ok(listing.assets.includes('scenes') && listing.assets.includes('fonts'), listing.assets.join(' '));
    assert.equal(listing.root.filter((name) => ['work', 'root', 'build'].includes(name)).length, 0, listing.root.join(' '));
  } finally {
    await browser.close();
  }
});

test('the whole download is at most 1.5 MB gzipped', (t) => {
  const files = ['index.html', 'heartrun.js', 'heartrun.wasm', 'heartrun.data', 'sw.js', ...workerManifest().files.filter((f) => f !== 'index.html' && !f.startsWith('heartrun.'))];
  let total = 0;
  for (const file of files) {
    const gzipped = gzipSync(readFileSync(join(build, file)), { level: 9 }).length;
    total += gzipped;
    t.diagnostic(`${file}: ${statSync(join(build, file)).size} bytes, ${gzipped} gzipped`);
  }
  t.diagnostic(`in all: ${total} bytes gzipped`);
  assert.ok(total <= MaxGzippedBytes, `${total} bytes gzipped`);
});

test('the manifest makes the game installable, with icons of the usual sizes', async () => {
  const response = await fetch(server.url + 'manifest.webmanifest');
  assert.equal(response.headers.get('content-type'), 'application/manifest+json');
  const manifest = await response.json();
  assert.equal(manifest.name, 'heartrun');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12);
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  const sizes = new Set();
  for (const icon of manifest.icons) {
    const image = decodePng(readFileSync(join(build, icon.src)));
    assert.equal(`${image.width}x${image.height}`, icon.sizes, icon.src);
    assert.ok(distinctColours(image, 2) > 8, `${icon.src} looks blank`);
    sizes.add(icon.sizes);
  }
  for (const size of ['192x192', '512x512']) assert.ok(sizes.has(size), `no ${size} icon`);
  assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'));
  const page = readFileSync(join(build, 'index.html'), 'utf8');
  assert.match(page, /<link rel="manifest" href="manifest.webmanifest">/);
});

test('the worker keeps this build, named by its contents, and a save never goes into its cache', () => {
  const { version, files } = workerManifest();
  for (const file of ['index.html', 'heartrun.js', 'heartrun.wasm', 'heartrun.data', 'manifest.webmanifest']) {
    assert.ok(files.includes(file), `the worker does not keep ${file}`);
  }
  for (const file of files) assert.ok(existsSync(join(build, file)), `the worker lists a missing ${file}`);
  assert.equal(files.some((file) => /save|\.data$/i.test(file) && file !== 'heartrun.data'), false, files.join(' '));
  assert.equal(version, expectedVersion(build, files), 'the worker is not versioned by this build\'s files');
});

test('after one visit the game plays with no network at all, saves included', async () => {
  const own = await serve(build);
  const browser = await openBrowser();
  try {
    const { page, context } = browser;
    await page.goto(own.url);
    await waitRunning(page);
    const cached = await waitOffline(page);
    const { files } = workerManifest();
    assert.deepEqual(Object.keys(cached.entries), [`heartrun-${cached.version}`]);
    assert.deepEqual(cached.entries[`heartrun-${cached.version}`].sort(), files.map((f) => '/' + f).sort());
    // Leaving the page saves, as a closed tab does.
    await page.reload();
    await waitRunning(page, 5);
    const saved = await savedInMemory(page);
    assert.ok(saved, 'leaving the page left no save');

    // No network: the server is gone and the browser's every request fails.
    await own.close();
    await context.route('**/*', (route) => route.abort('internetdisconnected'));
    const before = own.requests.length;
    await page.reload();
    await waitRunning(page);
    assert.equal(own.requests.length, before);
    const shown = await page.evaluate(() => ({ scene: heartrun.scene(), loaded: heartrun.saves().loaded, title: heartrun.isActive('TitleScreen') }));
    assert.equal(shown.scene, 0);
    assert.ok(shown.title, 'the title screen is not shown offline');
    assert.ok(shown.loaded, 'the saves were not read offline');
    assert.deepEqual(await savedInMemory(page), saved, 'the save is not there offline');
    assert.ok(distinctColours(decodePng(await page.screenshot())) > 20, 'the offline page looks blank');
    // Still no save among the cached files after a visit that saved.
    const after = await page.evaluate(async () => (await Promise.all((await caches.keys()).map(async (name) =>
      (await (await caches.open(name)).keys()).map((request) => request.url)))).flat());
    assert.equal(after.some((url) => /saved/i.test(url)), false, after.join('\n'));

    // A link with options opens the kept page too.
    await page.goto(own.url + 'index.html?arg=--scene&arg=1');
    await waitRunning(page);
    assert.equal(await page.evaluate(() => heartrun.scene()), 1);
  } finally {
    await browser.close();
    await own.close();
  }
});

test('a new build replaces the cached one on the next visit, without mixing their files', { timeout: 300_000 }, async () => {
  const folder = mkdtempSync(join(tmpdir(), 'heartrun-build-'));
  const copy = join(folder, 'site');
  cpSync(build, copy, { recursive: true, filter: (path) => !/(_deps|CMakeFiles|\.a|\.ninja|CMakeCache\.txt|\.cmake)$/.test(path) });
  const own = await serve(copy);
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await page.goto(own.url);
    await waitRunning(page);
    const first = await waitOffline(page);

    // The next build: its page differs, so its worker is a new one with a new cache.
    const page2 = readFileSync(join(copy, 'index.html'), 'utf8').replace('<title>heartrun</title>', '<title>heartrun</title><meta name="heartrun-build" content="next">');
    writeFileSync(join(copy, 'index.html'), page2);
    const { files } = workerManifest(copy);
    execFileSync('cmake', [`-DFOLDER=${copy}`, `-DFILES=${files.join(',')}`, `-DTEMPLATE=${join(repo, 'web', 'sw.js')}`,
      '-P', join(repo, 'cmake', 'WriteServiceWorker.cmake')], { stdio: 'pipe' });
    const next = workerManifest(copy).version;
    assert.notEqual(next, first.version);

    // The browser looks for a newer worker on a visit, in its own time (here about a minute).
    await page.reload();
    await page.waitForFunction((v) => heartrun.version === v, next, { timeout: 180_000 });
    await page.reload();
    await waitRunning(page);
    const cached = await waitOffline(page);
    assert.equal(cached.version, next);
    assert.deepEqual(Object.keys(cached.entries), [`heartrun-${next}`], 'the old build\'s cache is still there');
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="heartrun-build"]')?.content), 'next');
  } finally {
    await browser.close();
    await own.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

// From the navigation to the first frame of the menu, as the page measures it.
async function firstFrame(page, url) {
  await page.goto(url);
  await waitRunning(page, 1);
  return page.evaluate(() => ({ ms: heartrun.firstFrameMs, steps: heartrun.steps, log: heartrun.log.join('\n') }));
}

test('the menu draws its first frame quickly, with the program compiled while it downloads', async (t) => {
  const browser = await openBrowser();
  try {
    const cold = await firstFrame(browser.page, server.url);
    const again = await firstFrame(browser.page, server.url);
    t.diagnostic(`first frame of the menu ${cold.ms.toFixed(0)} ms after the navigation; ${again.ms.toFixed(0)} ms on the next visit`);
    assert.equal(/falling back to ArrayBuffer/.test(cold.log), false, 'the program was not compiled while it downloaded');
    // A generous bound, only to catch a start gone badly wrong.
    assert.ok(cold.ms < 15_000, `${cold.ms} ms to the first frame`);

    // The loading bar walks through the steps in order and never goes back.
    const order = ['downloading', 'preparing', 'saves', 'starting'];
    const seen = cold.steps.map((s) => s.step);
    assert.deepEqual([...new Set(seen)], order.filter((step) => seen.includes(step)));
    for (const step of ['downloading', 'saves', 'starting']) assert.ok(seen.includes(step), `no ${step} step: ${seen.join(' ')}`);
    for (let i = 1; i < cold.steps.length; ++i) assert.ok(cold.steps[i].percent >= cold.steps[i - 1].percent, JSON.stringify(cold.steps));
    assert.equal(cold.steps.at(-1).percent, 100);
  } finally {
    await browser.close();
  }
});

test('a server that sends the program with a wrong type still starts the game', async () => {
  const wrong = await serve(build, { types: { '.wasm': 'application/octet-stream' } });
  const browser = await openBrowser();
  try {
    const result = await firstFrame(browser.page, wrong.url);
    assert.match(result.log, /falling back to ArrayBuffer/);
  } finally {
    await browser.close();
    await wrong.close();
  }
});

// Records vibrations instead of asking a motor for them.
async function recordVibrations(context) {
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => {
      window.vibrations.push(pattern);
      return true;
    };
  });
}

async function setVisibility(page, state) {
  await page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

test('a level keeps the screen on, a crash vibrates, and the menu or a hidden page lets it sleep', async () => {
  const browser = await openBrowser();
  try {
    const { page, context } = browser;
    await recordVibrations(context);
    await page.goto(server.url);
    await waitRunning(page);
    assert.deepEqual(await page.evaluate(() => heartrun.device()), { awake: 'released', wanted: false, wakeLocks: 0, vibrations: 0 });

    await page.goto(server.url + '?arg=--scene&arg=1');
    await waitRunning(page);
    await page.waitForFunction(() => heartrun.device().awake === 'held', null, patience);
    assert.equal(await page.evaluate(async () => (await navigator.permissions.query({ name: 'screen-wake-lock' })).state), 'granted');

    // Hidden, the lock goes and the level pauses; shown again, the lock comes back only once
    // the player resumes.
    await page.waitForFunction(() => heartrun.isActive('PauseButton') && heartrun.gameSeconds() > 1.5, null, patience);
    await setVisibility(page, 'hidden');
    assert.equal((await page.evaluate(() => heartrun.device())).awake, 'released');
    await setVisibility(page, 'visible');
    await page.waitForFunction(() => heartrun.isActive('ResumeButton'), null, patience);
    assert.equal((await page.evaluate(() => heartrun.device())).awake, 'released');
    assert.ok(await page.evaluate(() => heartrun.press('ResumeButton')));
    await page.waitForFunction(() => heartrun.device().awake === 'held' && heartrun.device().wakeLocks === 2, null, patience);

    // Running on without steering ends in the first wall.
    await page.waitForFunction(() => heartrun.isActive('MenuButton'), null, patience);
    const vibrations = await page.evaluate(() => window.vibrations);
    assert.equal(vibrations.length, 1, `vibrations: ${JSON.stringify(vibrations)}`);
    assert.ok(vibrations[0] > 0 && vibrations[0] <= 400);

    assert.ok(await page.evaluate(() => heartrun.press('MenuButton')));
    await page.waitForFunction(() => heartrun.scene() === 0, null, patience);
    await page.waitForFunction(() => heartrun.device().awake === 'released', null, patience);
    assert.equal((await page.evaluate(() => heartrun.device())).wanted, false);
  } finally {
    await browser.close();
  }
});

test('"vibration": false in settings.json keeps the phone still', async () => {
  const browser = await openBrowser();
  try {
    const { page, context } = browser;
    await recordVibrations(context);
    await page.goto(server.url);
    await waitRunning(page);
    // The settings file sits beside the save, in the folder kept in IndexedDB.
    await page.evaluate(() => new Promise((resolvePromise, reject) => {
      Module.FS.writeFile('/heartrun/settings.json', '{"vibration": false}');
      Module.FS.syncfs(false, (error) => (error ? reject(error) : resolvePromise()));
    }));
    await page.goto(server.url + '?arg=--scene&arg=1');
    await waitRunning(page);
    await page.waitForFunction(() => heartrun.isActive('MenuButton'), null, patience);
    assert.deepEqual(await page.evaluate(() => window.vibrations), []);
    assert.equal(await page.evaluate(() => heartrun.log.some((line) => line.includes('settings.json'))), false);
  } finally {
    await browser.close();
  }
});

test('the first tap in a phone\'s browser tab asks for the whole screen', async () => {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await page.goto(server.url);
    await waitRunning(page);
    assert.equal(await page.evaluate(() => heartrun.fullscreen), 'not asked');
    const rect = await page.evaluate(() => heartrun.rectOf('PlayButton'));
    await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
    await page.waitForFunction(() => heartrun.fullscreen !== 'not asked', null, patience);
    assert.equal(await page.evaluate(() => heartrun.fullscreen), 'entered');
    assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true);
    // The tap still reached the game.
    await page.waitForFunction(() => heartrun.isActive('ChapterSelect'), null, patience);
  } finally {
    await browser.close();
  }
});

// Each failure a player may meet: the page says what happened and what to do, and
// heartrun.state is "error" with the reason.
const failures = [
  {
    name: 'a browser without WebGL2',
    kind: 'webgl',
    advice: /needs WebGL2.*up-to-date/s,
    prepare: (context) => context.addInitScript(() => { delete window.WebGL2RenderingContext; }),
  },
  {
    name: 'a browser that refuses a WebGL2 context',
    kind: 'webgl',
    advice: /needs WebGL2/,
    prepare: (context) => context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
      };
    }),
  },
  {
    name: 'a package download that fails',
    kind: 'download',
    advice: /could not be downloaded.*connection.*reload/is,
    prepare: (context) => context.route('**/heartrun.data', (route) => route.abort('internetdisconnected')),
  },
  {
    name: 'a program that is not found',
    kind: 'download',
    advice: /could not be downloaded/,
    prepare: (context) => context.route('**/heartrun.wasm', (route) => route.fulfill({ status: 404, body: '' })),
  },
];

for (const failure of failures) {
  test(`${failure.name} gets a message that says what to do`, async () => {
    const browser = await openBrowser();
    try {
      await failure.prepare(browser.context);
      await browser.page.goto(server.url);
      const shown = await waitForError(browser.page);
      assert.match(shown.detail, new RegExp(`^${failure.kind}: .+`));
      assert.match(shown.shown, failure.advice);
    } finally {
      await browser.close();
    }
  });
}

test('a save that cannot be stored says so, and the game plays on', async () => {
  const browser = await openBrowser();
  try {
    const { page, context } = browser;
    await context.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (String(key).includes('Saved.data')) throw new DOMException('the quota is used up', 'QuotaExceededError');
        return put.call(this, value, key);
      };
    });
    await page.goto(server.url + '?arg=--scene&arg=1');
    await waitRunning(page);
    await page.waitForFunction(() => heartrun.isActive('MenuButton'), null, patience);
    assert.ok(await page.evaluate(() => heartrun.press('MenuButton')));
    const shown = await waitForError(page);
    assert.match(shown.detail, /^saves: .*quota/);
    assert.match(shown.notice, /progress cannot be kept.*storage.*private browsing/s);
    // Only a note: the menu still runs and answers taps.
    const frames = await page.evaluate(() => heartrun.frames());
    await page.waitForFunction((n) => heartrun.frames() > n + 10, frames, patience);
    await page.waitForFunction(() => heartrun.scene() === 0, null, patience);
  } finally {
    await browser.close();
  }
});
