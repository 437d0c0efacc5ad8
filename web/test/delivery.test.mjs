// The web build over a network as a phone meets it: the server sends compressed files with
// their types and fit caching, a first visit moves each file once, a new build moves only
// what changed and is played at the next start (never swapped under a running game), and a
// tab closed right after a save keeps it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, appendFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { prepareSite } from '../prepare-site.mjs';
import { serve } from './serve.mjs';
import { openBrowser } from './browser.mjs';
import { build, patience, repo, serveBuildForTests } from './webBuild.mjs';

const server = serveBuildForTests(['sw.js', 'manifest.webmanifest', 'index.html.br', 'index.html.gz']);

function pageBuild(folder = build) {
  return JSON.parse(/id="heartrun-build">([^<]*)</.exec(readFileSync(join(folder, 'index.html'), 'utf8'))[1]);
}

function workerFiles(folder = build) {
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  return JSON.parse(/const files = (\[[^\]]*\]);/.exec(worker)[1]).map((file) => file.replace(/^\.\//, ''));
}

// The fewest bytes each file can take: its brotli or gzip copy, or itself.
function smallest(folder, file) {
  return Math.min(...['', '.br', '.gz'].filter((suffix) => existsSync(join(folder, file + suffix))).map((suffix) => statSync(join(folder, file + suffix)).size));
}

// One request as a browser would make it; resolves to { status, headers, body } with the
// body as sent (still compressed).
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = httpRequest(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

async function waitRunning(page, frames = 5) {
  await page.waitForFunction((n) => window.heartrun && heartrun.state !== 'loading' &&
    (heartrun.state !== 'running' || heartrun.frames() >= n), frames, patience);
  const state = await page.evaluate(() => ({ state: heartrun.state, detail: heartrun.detail, log: heartrun.log.slice(-10) }));
  assert.equal(state.state, 'running', `the game did not start: ${state.detail}\n${state.log.join('\n')}`);
}

// The worker controls the page and keeps the build named `version`.
async function waitKept(page, version) {
  await page.waitForFunction((v) => heartrun.version === v && navigator.serviceWorker.controller !== null, version, patience);
}

function cachedPaths(page) {
  return page.evaluate(async () => (await (await caches.open('heartrun-files')).keys()).map((request) => new URL(request.url).pathname).sort());
}

// The paths the server sent whole (200), and those it sent more than once.
function sentWhole(responses) {
  const paths = responses.filter((r) => r.status === 200).map((r) => (r.path === '/' ? '/index.html' : r.path));
  return { paths: [...new Set(paths)].sort(), twice: paths.filter((path, i) => paths.indexOf(path) !== i) };
}

test('the server sends each file compressed when the browser takes it, with its type and caching', async () => {
  const { files } = pageBuild();
  const cases = [
    // path, Accept-Encoding, encoding sent, type, caching
    ['/', 'gzip, deflate, br', 'br', 'text/html; charset=utf-8', 'no-cache', 'index.html'],
    ['/index.html', 'gzip', 'gzip', 'text/html; charset=utf-8', 'no-cache', 'index.html'],
    ['/index.html', '', undefined, 'text/html; charset=utf-8', 'no-cache', 'index.html'],
    [`/${files.wasm.name}`, 'gzip, deflate, br', 'br', 'application/wasm', 'public, max-age=31536000, immutable', files.wasm.name],
    [`/${files.wasm.name}`, 'gzip', 'gzip', 'application/wasm', 'public, max-age=31536000, immutable', files.wasm.name],
    [`/${files.data.name}`, 'br', 'br', 'application/octet-stream', 'public, max-age=31536000, immutable', files.data.name],
    [`/${files.js.name}`, 'gzip, br', 'br', 'text/javascript; charset=utf-8', 'public, max-age=31536000, immutable', files.js.name],
    ['/sw.js', 'gzip, br', 'br', 'text/javascript; charset=utf-8', 'no-cache', 'sw.js'],
    ['/manifest.webmanifest', 'gzip', 'gzip', 'application/manifest+json', 'no-cache', 'manifest.webmanifest'],
    // An image hardly shrinks: it goes as it is.
    ['/icons/icon-192.png', 'gzip, br', undefined, 'image/png', 'no-cache', 'icons/icon-192.png'],
  ];
  for (const [path, accept, encoding, type, caching, file] of cases) {
    const what = `${path} with "${accept}"`;
    const response = await get(server.url.replace(/\/$/, '') + path, accept ? { 'Accept-Encoding': accept } : {});
    assert.equal(response.status, 200, what);
    assert.equal(response.headers['content-encoding'], encoding, what);
    assert.equal(response.headers['content-type'], type, what);
    assert.equal(response.headers['cache-control'], caching, what);
    if (encoding) assert.equal(response.headers.vary, 'Accept-Encoding', what);
    const decoded = encoding === 'br' ? brotliDecompressSync(response.body) : encoding === 'gzip' ? gunzipSync(response.body) : response.body;
    assert.deepEqual(decoded, readFileSync(join(build, file)), `${what} is not the file`);
    assert.equal(Number(response.headers['content-length']), response.body.length, what);
    // Asked again with what the browser kept: nothing moves.
    const again = await get(server.url.replace(/\/$/, '') + path, { 'Accept-Encoding': accept, 'If-None-Match': response.headers.etag });
    assert.equal(again.status, 304, `${what} again`);
    assert.equal(again.body.length, 0);
  }
  // Only the site: never the build's other files, nor anything outside the folder.
  for (const path of ['/CMakeCache.txt', '/build.ninja', '/_deps/include/glm', '/..%2fCMakeLists.txt', '/%2e%2e/README.md', '/heartrun.js.br']) {
    assert.equal((await get(server.url.replace(/\/$/, '') + path)).status, 404, path);
  }
  assert.ok(existsSync(join(build, 'CMakeCache.txt')), 'the build folder has no CMakeCache.txt to refuse');
});

test('a cold visit moves each file once, compressed, and then plays offline', async (t) => {
  const own = await serve(build);
  const browser = await openBrowser({ width: 390, height: 844 });
  try {
    const { page } = browser;
    await page.goto(own.url);
    await waitRunning(page);
    const { version } = pageBuild();
    await waitKept(page, version);
    // The worker's install has finished once it controls the page; the icons the browser
    // itself asks for may come a moment later, and count too.
    const kept = workerFiles();
    assert.deepEqual(await cachedPaths(page), kept.map((file) => '/' + file).sort());
    const sent = sentWhole(own.responses);
    assert.deepEqual(sent.twice, [], `sent twice: ${sent.twice.join(' ')}`);
    for (const file of ['sw.js', ...kept]) assert.ok(sent.paths.includes('/' + file), `/${file} was not downloaded`);
    for (const response of own.responses.filter((r) => r.status === 200 && /\.(html|js|wasm|data|webmanifest)$|^\/$/.test(r.path))) {
      assert.equal(response.encoding, 'br', `${response.path} was not sent compressed`);
    }
    const compressedTotal = ['sw.js', ...kept].reduce((sum, file) => sum + smallest(build, file), 0);
    const moved = own.wireBytes();
    t.diagnostic(`cold visit: ${moved} bytes on the wire (headers included) for ${compressedTotal} bytes of compressed files; ${own.responses.length} responses`);
    assert.ok(moved <= 1.1 * compressedTotal, `${moved} bytes moved, more than 1.1 × ${compressedTotal}`);

    // The next start asks only whether the page changed.
    own.reset();
    await page.reload();
    await waitRunning(page);
    assert.deepEqual(sentWhole(own.responses).paths, [], JSON.stringify(own.responses));
  } finally {
    await browser.close();
    await own.close();
  }
});

// Play, the first chapter, its first level: what a player taps to enter level 1.
async function enterLevelOne(page) {
  for (const [button, next] of [['PlayButton', 'Chapter1Button'], ['Chapter1Button', 'Level1Button'], ['Level1Button', null]]) {
    await page.waitForFunction((name) => heartrun.isActive(name), button, patience);
    assert.ok(await page.evaluate((name) => heartrun.press(name), button), button);
    if (next) await page.waitForFunction((name) => heartrun.isActive(name), next, patience);
  }
}

// What the loading screen shows, and whether the failure screen is up.
function screens(page) {
  return page.evaluate(() => ({
    scene: heartrun.scene(),
    state: heartrun.state,
    waitingFor: heartrun.waitingFor,
    loading: !document.getElementById('status').classList.contains('hidden'),
    text: document.getElementById('status-text').textContent,
    failure: !document.getElementById('failure').classList.contains('hidden'),
    title: document.getElementById('failure-title').textContent,
    words: document.getElementById('failure-what').textContent,
    buttons: [...document.querySelectorAll('#failure button')].filter((b) => !b.classList.contains('hidden')).map((b) => b.textContent),
  }));
}

test('the menu starts before the levels are in; a level entered before them waits on a loading screen, standing still, and starts once they are', async () => {
  const { files } = pageBuild();
  const browser = await openBrowser({ width: 390, height: 844 });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  try {
    const { page, context } = browser;
    await context.route(`**/${files.levels.name}`, async (route) => {
      await held;
      await route.continue().catch(() => {});
    });
    await page.goto(server.url);
    await waitRunning(page);
    const start = await page.evaluate(() => ({ total: heartrun.bytes.total, levels: heartrun.levels.state }));
    assert.equal(start.total, files.js.wire + files.wasm.wire + files.data.wire, 'the first download counts the levels');
    assert.equal(start.levels, 'downloading');

    await enterLevelOne(page);
    await page.waitForFunction(() => heartrun.waitingFor === 1, null, patience);
    const frames = await page.evaluate(() => heartrun.frames());
    const seconds = await page.evaluate(() => heartrun.gameSeconds());
    await page.waitForFunction((n) => heartrun.frames() > n + 10, frames, patience);
    const waiting = await screens(page);
    assert.deepEqual([waiting.scene, waiting.state, waiting.loading, waiting.failure], [0, 'running', true, false]);
    assert.match(waiting.text, /^Loading the levels \d+ %$/);
    assert.equal(await page.evaluate(() => heartrun.gameSeconds()), seconds, 'the menu went on while the level waited');

    release();
    await page.waitForFunction(() => heartrun.scene() === 1 && heartrun.waitingFor === -1, null, patience);
    const playing = await screens(page);
    assert.deepEqual([playing.loading, playing.failure, playing.state], [false, false, 'running']);
    assert.equal(await page.evaluate(() => heartrun.levels.state), 'in');
    await page.waitForFunction(() => heartrun.isActive('PauseButton'), null, patience);
  } finally {
    release();
    await browser.close();
  }
});

test('levels that fail to download are tried again when a level is entered, then offered with Try again', async () => {
  const { files } = pageBuild();
  const browser = await openBrowser({ width: 390, height: 844 });
  try {
    const { page, context } = browser;
    let refused = 0;
    await context.route(`**/${files.levels.name}`, (route) => {
      // The download after the menu is up and the one when the level is entered.
      if (refused < 2) {
        refused += 1;
        return route.abort('internetdisconnected');
      }
      return route.continue();
    });
    await page.goto(server.url);
    await waitRunning(page);
    await page.waitForFunction(() => heartrun.levels.state === 'failed', null, patience);
    // In the menu nothing is in the way yet.
    const menu = await screens(page);
    assert.deepEqual([menu.state, menu.loading, menu.failure], ['running', false, false]);

    await enterLevelOne(page);
    await page.waitForFunction(() => heartrun.state === 'error', null, patience);
    const failed = await screens(page);
    assert.equal(refused, 2);
    assert.deepEqual([failed.scene, failed.waitingFor, failed.failure], [0, 1, true]);
    assert.equal(failed.title, 'Download failed');
    assert.match(failed.words, /levels could not be downloaded.*connection.*try again/is);
    assert.deepEqual(failed.buttons, ['Try again', 'Reload']);
    assert.match(await page.evaluate(() => heartrun.detail), /^levels: heartrun\.[0-9a-f]{12}\.data: /);

    await page.click('#failure-retry');
    await page.waitForFunction(() => heartrun.scene() === 1, null, patience);
    const playing = await screens(page);
    assert.deepEqual([playing.state, playing.loading, playing.failure], ['running', false, false]);
  } finally {
    await browser.close();
  }
});

// A site folder of its own, made from the build's compiled files, so a test can publish a
// next build into it.
function siteCopy() {
  const folder = mkdtempSync(join(tmpdir(), 'heartrun-site-'));
  mkdirSync(join(folder, 'icons'));
  for (const file of ['heartrun.js', 'heartrun.wasm', 'manifest.webmanifest', ...workerFiles().filter((f) => f.startsWith('icons/'))]) {
    copyFileSync(join(build, file), join(folder, file));
  }
  const publish = () => prepareSite(folder, join(repo, 'web', 'index.html'), join(repo, 'web', 'sw.js'), join(repo, 'assets'), join(build, 'fonts', 'DejaVuSans.ttf'));
  return { folder, publish, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

test('a new build moves only its changed file, is announced to a running game without swapping it, and plays at the next start', { timeout: 240_000 }, async () => {
  const site = siteCopy();
  const first = site.publish();
  const own = await serve(site.folder);
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await page.goto(own.url);
    await waitRunning(page);
    await waitKept(page, first.version);

    // The next build changes only the loader.
    appendFileSync(join(site.folder, 'heartrun.js'), '\n// the next build\n');
    const next = site.publish();
    assert.notEqual(next.version, first.version);
    assert.notEqual(next.files.js.name, first.files.js.name);
    assert.equal(next.files.wasm.name, first.files.wasm.name);
    assert.equal(next.files.data.name, first.files.data.name);
    assert.equal(next.files.levels.name, first.files.levels.name);
    assert.equal(existsSync(join(site.folder, first.files.js.name)), false, 'the old loader is still in the folder');

    // Back on the game after a while: the page looks for a newer build, which the worker
    // fetches; the running game goes on with its own build and says an update is ready.
    own.reset();
    const frames = await page.evaluate(() => heartrun.frames());
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await page.waitForFunction(() => heartrun.updateReady, null, patience);
    const running = await page.evaluate(() => ({
      build: heartrun.build,
      kept: heartrun.version,
      note: document.getElementById('update').classList.contains('hidden') ? '' : document.getElementById('update').innerText,
      scene: heartrun.scene(),
    }));
    assert.deepEqual([running.build, running.kept, running.scene], [first.version, next.version, 0]);
    assert.match(running.note, /new version is ready.*next time/is);
    assert.match(running.note, /Restart now/);
    await page.waitForFunction((n) => heartrun.frames() > n + 10 && heartrun.state === 'running', frames, patience);
    const fetched = sentWhole(own.responses);
    assert.deepEqual(fetched.paths.filter((path) => path.startsWith('/heartrun.')), ['/' + next.files.js.name], JSON.stringify(own.responses));
    assert.deepEqual(fetched.twice, []);

    // The next start plays the new build with nothing more to download.
    own.reset();
    await page.click('#update-restart');
    await page.waitForFunction((v) => window.heartrun && heartrun.build === v, next.version, patience);
    await waitRunning(page);
    assert.deepEqual(sentWhole(own.responses).paths.filter((path) => path !== '/index.html'), [], JSON.stringify(own.responses));
    assert.deepEqual(await cachedPaths(page), next.kept.map((file) => '/' + file).sort(), 'the old build\'s files are still kept');
    assert.equal(await page.evaluate(() => heartrun.updateReady), false);

    // A build published while no game runs is played at once on the next start, moving
    // only the changed file and the page.
    await page.goto('about:blank');
    appendFileSync(join(site.folder, 'heartrun.js'), '// and one more\n');
    const third = site.publish();
    own.reset();
    await page.goto(own.url);
    await waitRunning(page);
    assert.equal(await page.evaluate(() => heartrun.build), third.version);
    const moved = sentWhole(own.responses);
    assert.deepEqual(moved.paths.filter((path) => path.startsWith('/heartrun.')), ['/' + third.files.js.name], JSON.stringify(own.responses));
    assert.deepEqual(moved.twice, []);
    // The worker found keeping the older build fetches this one, and no update is announced:
    // the page already plays the newest.
    await waitKept(page, third.version);
    assert.equal(await page.evaluate(() => heartrun.updateReady), false, 'the newest build announced itself as an update');
  } finally {
    await browser.close();
    await own.close();
    site.remove();
  }
});

// The stored music volume, as the game reads it on the next visit.
function storedMusicVolume(page) {
  return page.evaluate(() => {
    if (!Module.FS.analyzePath('/heartrun/settings.json').exists) return null;
    return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/heartrun/settings.json'))).musicVolume;
  });
}

test('twenty tabs closed right after a save, on a slow phone, keep every save', { timeout: 600_000 }, async () => {
  const browser = await openBrowser();
  try {
    let expected = null;
    const asked = [];
    for (let visit = 0; visit < 20; ++visit) {
      const page = await browser.context.newPage();
      const cdp = await browser.context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.goto(server.url);
      await waitRunning(page, 2);
      assert.equal(await storedMusicVolume(page), expected, `visit ${visit}: the save made just before the last tab closed is lost`);
      if (visit === 0) assert.equal((await page.evaluate(() => heartrun.saves())).persistent, 'not asked');
      assert.ok(await page.evaluate(() => heartrun.press('SettingsButton')));
      await page.waitForFunction(() => heartrun.isActive('MusicDownButton'), null, patience);
      // Down, up, down…: each visit's save differs from the one before.
      const button = visit % 2 === 0 ? 'MusicDownButton' : 'MusicUpButton';
      // The press takes effect on the next frame; the tab closes as soon as its save is made.
      const before = await page.evaluate((name) => {
        const saves = heartrun.saves();
        heartrun.press(name);
        return saves.pending + saves.synced + saves.failed;
      }, button);
      await page.waitForFunction((n) => { const s = heartrun.saves(); return s.pending + s.synced + s.failed > n; }, before, patience);
      asked.push(await page.evaluate(() => heartrun.saves().persistent));
      await page.close();
      expected = visit % 2 === 0 ? 0.9 : 1;
    }
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await waitRunning(page, 2);
    assert.equal(await storedMusicVolume(page), expected, 'the last save is lost');
    // The first save asked the browser to keep the site's storage.
    assert.notEqual(asked[0], 'not asked');
    const persistent = await page.evaluate(async () => ({ persisted: await navigator.storage.persisted(), status: heartrun.saves().persistent }));
    assert.equal(persistent.status, 'not asked', 'a visit without a save asked');
    assert.equal(typeof persistent.persisted, 'boolean');
  } finally {
    await browser.close();
  }
});
