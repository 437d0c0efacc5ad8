// The web build as a phone player and a games portal meet it: installable (manifest, icons,
// an offline worker), quick to a first frame, gentle with the device (wake lock, vibration,
// fullscreen) and plain about what went wrong.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { openBrowser } from './browser.mjs';
import { decodePng, distinctColours } from './png.mjs';
import { build, patience, repo, serveBuildForTests } from './webBuild.mjs';

const MaxGzippedBytes = 1.5 * 1024 * 1024;

const server = serveBuildForTests(['sw.js', 'manifest.webmanifest']);

// The build as the page lists it: each file's name and sizes, and the packages' contents.
function pageBuild() {
  return JSON.parse(/id="heartrun-build">([^<]*)</.exec(readFileSync(join(build, 'index.html'), 'utf8'))[1]);
}

// The files of both packages as the page lists them: [{filename, start, end, package}].
function packageFiles() {
  const { files } = pageBuild();
  const found = ['data', 'levels'].flatMap((role) => (files[role]?.contents || []).map((f) => ({ filename: f.path, start: f.start, end: f.end, package: files[role].name })));
  assert.ok(found.length > 0, 'the page lists no packaged files');
  return found;
}

// The files the offline worker keeps, and its version, as written into sw.js.
function workerManifest(folder = build) {
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  const version = /const version = '([0-9a-f]+)'/.exec(worker)?.[1];
  const files = JSON.parse(/const files = (\[[^\]]*\]);/.exec(worker)[1]).map((file) => file.replace(/^\.\//, ''));
  return { version, files };
}

async function waitRunning(page, frames = 10) {
  await page.waitForFunction((n) => window.heartrun && heartrun.state !== 'loading' &&
    (heartrun.state !== 'running' || heartrun.frames() >= n), frames, patience);
  const state = await page.evaluate(() => ({ state: heartrun.state, detail: heartrun.detail, log: heartrun.log.slice(-10) }));
  assert.equal(state.state, 'running', `the game did not start: ${state.detail}\n${state.log.join('\n')}`);
}

// The error screen as a player sees it: its heading, its words, the buttons shown, and the
// technical detail (folded away until asked for).
async function waitForError(page) {
  await page.waitForFunction(() => window.heartrun && heartrun.state === 'error', null, patience);
  return page.evaluate(() => {
    const shown = (element) => element.offsetParent !== null || getComputedStyle(element).position === 'fixed' && getComputedStyle(element).display !== 'none';
    const screen = document.getElementById('failure');
    return {
      detail: heartrun.detail,
      visible: shown(screen),
      title: document.getElementById('failure-title').textContent,
      words: document.getElementById('failure-what').innerText,
      buttons: [...screen.querySelectorAll('button')].filter((button) => shown(button)).map((button) => button.textContent),
      folded: !screen.querySelector('details').open,
      technical: document.getElementById('failure-detail').textContent,
      loading: shown(document.getElementById('status')),
    };
  });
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
  for (const file of ['heartrun.js', 'heartrun.wasm', 'index.html', 'sw.js', ...workerManifest().files.filter((f) => f.startsWith('heartrun.'))]) {
    assert.equal(readFileSync(join(build, file)).includes(repo), false, `${file} holds the checkout's path ${repo}`);
  }

  // The font is cut down, yet draws every text the game has.
  const font = files.find((f) => f.filename === '/assets/fonts/DejaVuSans.ttf');
  assert.ok(font, 'the font is not packaged under /assets/fonts');
  const fullFont = statSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').size;
  assert.equal(font.package, pageBuild().files.data.name, 'the font is not in the package the menu needs');
  const fontBytes = readFileSync(join(build, font.package)).subarray(font.start, font.end);
  assert.ok(fontBytes.length < fullFont / 10, `the packaged font is ${fontBytes.length} bytes of the full ${fullFont}`);
  const folder = mkdtempSync(join(tmpdir(), 'heartrun-font-'));
  try {
    writeFileSync(join(folder, 'font.ttf'), fontBytes);
    execFileSync('/usr/bin/python3', [join(repo, 'tools', 'make_web_font.py'), '--check', join(folder, 'font.ttf')], { stdio: 'pipe' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }

  // The menu's package has what the menu names, and the levels' the rest, each file once.
  const { data, levels } = pageBuild().files;
  const inMenu = new Set(data.contents.map((f) => f.path));
  const inLevels = new Set(levels.contents.map((f) => f.path));
  for (const path of ['/assets/scenes/index.json', '/assets/scenes/menu.json', '/assets/sounds/click.wav', '/assets/music/menu.json', '/assets/shaders/ui.frag', '/assets/templates/PinkHeart.json']) {
    assert.ok(inMenu.has(path), `${path} is not in the menu's package`);
  }
  for (const path of ['/assets/scenes/level1.json', '/assets/scenes/level9.json', '/assets/meshes/tunnel.mesh', '/assets/sounds/crash.wav', '/assets/music/chapter1.json']) {
    assert.ok(inLevels.has(path), `${path} is not in the levels' package`);
  }
  assert.deepEqual([...inMenu].filter((path) => inLevels.has(path)), []);
  assert.equal(inMenu.size + inLevels.size, files.length);
  assert.deepEqual(levels.scenes, [1, 2, 3, 4, 5, 6, 7, 8, 9]);
  assert.ok(data.wire * 4 < levels.wire, `the menu's package is ${data.wire} bytes on the wire, the levels' ${levels.wire}`);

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
  const files = ['sw.js', ...workerManifest().files];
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
  // The name the game shows on its title screen and loading screen.
  assert.equal(manifest.name, 'HEART RUN');
  assert.match(readFileSync(join(build, 'index.html'), 'utf8'), /<title>HEART RUN<\/title>[^]*class="name">HEART RUN</);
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

test('the worker keeps this build, its program files named by their contents, and a save never goes into its cache', () => {
  const { version, files } = workerManifest();
  const page = JSON.parse(/id="heartrun-build">([^<]*)</.exec(readFileSync(join(build, 'index.html'), 'utf8'))[1]);
  assert.equal(page.version, version, 'the page and the worker name different builds');
  for (const [role, plain] of [['js', 'heartrun.js'], ['wasm', 'heartrun.wasm']]) {
    const bytes = readFileSync(join(build, plain));
    const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
    assert.equal(page.files[role].name, plain.replace('.', `.${hash}.`), `${plain} is not named by its contents`);
    assert.equal(page.files[role].size, bytes.length);
    assert.deepEqual(readFileSync(join(build, page.files[role].name)), bytes);
  }
  for (const role of ['data', 'levels']) {
    const bytes = readFileSync(join(build, page.files[role].name));
    assert.equal(page.files[role].name, `heartrun.${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}.data`, `the ${role} package is not named by its contents`);
    assert.equal(page.files[role].size, bytes.length);
  }
  for (const file of ['index.html', 'manifest.webmanifest', ...Object.values(page.files).map((f) => f.name)]) {
    assert.ok(files.includes(file), `the worker does not keep ${file}`);
  }
  for (const file of files) assert.ok(existsSync(join(build, file)), `the worker lists a missing ${file}`);
  assert.equal(files.some((file) => /save/i.test(file) || (/\.data$/.test(file) && file !== page.files.data.name && file !== page.files.levels.name)), false, files.join(' '));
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
    assert.equal(cached.version, workerManifest().version);
    assert.deepEqual(Object.keys(cached.entries), ['heartrun-files']);
    assert.deepEqual(cached.entries['heartrun-files'].sort(), files.map((f) => '/' + f).sort());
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

    // The loading bar counts the bytes received, never goes back, reaches the whole build,
    // and only then says the game is starting.
    const seen = cold.steps.map((s) => s.step);
    assert.deepEqual([...new Set(seen)], ['downloading', 'starting'], seen.join(' '));
    const downloads = cold.steps.filter((s) => s.step === 'downloading');
    assert.ok(downloads.length >= 3, `the bar moved ${downloads.length} times`);
    for (let i = 1; i < downloads.length; ++i) {
      assert.ok(downloads[i].received > downloads[i - 1].received && downloads[i].percent > downloads[i - 1].percent, JSON.stringify(downloads));
    }
    assert.equal(downloads[0].received, 0);
    assert.deepEqual([downloads.at(-1).percent, downloads.at(-1).received], [100, downloads.at(-1).total]);
    assert.equal(cold.steps.at(-1).percent, 100);
  } finally {
    await browser.close();
  }
});

test('a server that sends the program with a wrong type still starts the game, compiling it as it arrives', async () => {
  const wrong = await serve(build, { types: { '.wasm': 'application/octet-stream' } });
  const browser = await openBrowser();
  try {
    const result = await firstFrame(browser.page, wrong.url);
    assert.equal(/falling back to ArrayBuffer/.test(result.log), false);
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
    title: 'No WebGL2',
    advice: /needs WebGL2.*up-to-date/s,
    prepare: (context) => context.addInitScript(() => { delete window.WebGL2RenderingContext; }),
  },
  {
    name: 'a browser that refuses a WebGL2 context',
    kind: 'webgl',
    title: 'No WebGL2',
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
    title: 'Download failed',
    advice: /could not be downloaded.*connection.*reload/is,
    technical: /heartrun\.[0-9a-f]{12}\.data/,
    prepare: (context) => context.route('**/heartrun.*.data', (route) => route.abort('internetdisconnected')),
  },
  {
    name: 'a program that is not found',
    kind: 'download',
    title: 'Download failed',
    advice: /could not be downloaded/,
    technical: /heartrun\.[0-9a-f]{12}\.wasm: HTTP 404/,
    prepare: (context) => context.route('**/heartrun.*.wasm', (route) => route.fulfill({ status: 404, body: '' })),
  },
  {
    name: 'a package cut short on the way',
    kind: 'download',
    title: 'Download failed',
    advice: /could not be downloaded/,
    technical: /heartrun\.[0-9a-f]{12}\.data: arrived incomplete/,
    prepare: (context) => context.route('**/heartrun.*.data', async (route) => {
      try {
        const response = await route.fetch();
        const body = await response.body();
        // As decoded, and with no length that would tell the browser it is short.
        const headers = Object.fromEntries(Object.entries(response.headers()).filter(([name]) => !['content-encoding', 'content-length'].includes(name)));
        await route.fulfill({ status: 200, headers, body: body.subarray(0, body.length >> 1) });
      } catch {
        // The browser closed while this request was on its way (after the Reload).
      }
    }),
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
      assert.equal(shown.visible, true, 'no error screen');
      assert.equal(shown.loading, false, 'the loading screen is still up');
      assert.equal(shown.title, failure.title);
      assert.match(shown.words, failure.advice);
      assert.deepEqual(shown.buttons, ['Reload']);
      assert.equal(shown.folded, true, 'the technical detail is not folded away');
      if (failure.technical) assert.match(shown.technical, failure.technical);
      // Reload starts the page again.
      const before = await browser.page.evaluate(() => performance.timeOrigin);
      await browser.page.click('#failure-reload');
      await browser.page.waitForFunction((t) => performance.timeOrigin !== t, before, patience);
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
    assert.equal(shown.title, 'Saves unavailable');
    assert.match(shown.words, /progress cannot be kept.*storage.*private browsing/s);
    assert.deepEqual(shown.buttons, ['Reload', 'Keep playing']);
    assert.match(shown.technical, /quota/);
    // The player may play on without saves: the menu still runs and answers taps.
    await page.click('#failure-continue');
    assert.equal((await waitForError(page)).visible, false);
    const frames = await page.evaluate(() => heartrun.frames());
    await page.waitForFunction((n) => heartrun.frames() > n + 10, frames, patience);
    await page.waitForFunction(() => heartrun.scene() === 0, null, patience);
  } finally {
    await browser.close();
  }
});
