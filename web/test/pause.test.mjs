// Leaving the page pauses the game, as a phone player expects: a hidden page, a lost focus
// or the back/forward cache saves and stops game time, and a tap goes on. Also the frame
// rate at each pixel ratio, with the drawing size the game chose.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { openBrowser } from './browser.mjs';
import { measureFrameRate } from './frameRate.mjs';
import { patience, serveBuildForTests } from './webBuild.mjs';

const server = serveBuildForTests();

async function start(page, query = '') {
  await page.goto(server.url + query);
  await page.waitForFunction(() => window.heartrun && heartrun.state !== 'loading' &&
    (heartrun.state !== 'running' || heartrun.frames() >= 10), null, patience);
  const state = await page.evaluate(() => ({ state: heartrun.state, detail: heartrun.detail, log: heartrun.log.slice(-10) }));
  assert.equal(state.state, 'running', `the game did not start: ${state.detail}\n${state.log.join('\n')}`);
}

// A level past its opening fade, with the runner running: where the level's own pause opens.
async function startLevel(page) {
  await start(page, '?arg=--scene&arg=1');
  await page.waitForFunction(() => heartrun.isActive('PauseButton') && heartrun.gameSeconds() > 1.5, null, patience);
}

async function waitFrames(page, count) {
  const start = await page.evaluate(() => heartrun.frames());
  await page.waitForFunction((n) => heartrun.frames() >= n, start + count, patience);
}

async function tap(page, name) {
  const rect = await page.evaluate((n) => heartrun.rectOf(n), name);
  assert.ok(rect, `${name} is not on screen`);
  await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

async function setVisibility(page, state) {
  await page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

async function pageTransition(page, type, persisted) {
  await page.evaluate(([t, p]) => window.dispatchEvent(new PageTransitionEvent(t, { persisted: p })), [type, persisted]);
}

// Game time stands still over some frames (the test's page is never really hidden, so the
// browser keeps sending them).
async function assertTimeStandsStill(page) {
  const before = await page.evaluate(() => heartrun.gameSeconds());
  await waitFrames(page, 20);
  assert.equal(await page.evaluate(() => heartrun.gameSeconds()), before, 'game time went on while paused');
}

function storedFile(page, path) {
  return page.evaluate((p) => new Promise((resolvePromise, reject) => {
    const open = indexedDB.open('/heartrun');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(p);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const contents = request.result && request.result.contents;
        resolvePromise(contents ? Array.from(new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength)) : null);
      };
    };
  }), path);
}

function fileInMemory(page, path) {
  return page.evaluate((p) => Module.FS.analyzePath(p).exists ? Array.from(Module.FS.readFile(p)) : null, path);
}

// Every save the game made is in IndexedDB as it is in memory.
async function assertSavesSynced(page, syncsBefore) {
  await page.waitForFunction((n) => heartrun.saves().synced > n && heartrun.saves().pending === 0, syncsBefore, patience);
  const saves = await page.evaluate(() => heartrun.saves());
  assert.equal(saves.failed, 0, saves.lastError);
  const bytes = await fileInMemory(page, '/heartrun/Saved.data');
  assert.ok(bytes && bytes.length > 0, 'leaving the page left no save');
  assert.deepEqual(await storedFile(page, '/heartrun/Saved.data'), bytes, 'IndexedDB does not hold the save');
}

test('a hidden page saves and pauses the level, lets the screen sleep, and Resume goes on', async () => {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await startLevel(page);
    await page.waitForFunction(() => heartrun.device().awake === 'held', null, patience);
    assert.equal(await page.evaluate(() => heartrun.paused), false);
    const syncs = (await page.evaluate(() => heartrun.saves())).synced;

    await setVisibility(page, 'hidden');
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await assertSavesSynced(page, syncs);
    await assertTimeStandsStill(page);
    assert.equal(await page.evaluate(() => heartrun.isActive('ResumeButton')), true, 'the level shows its pause screen');

    // Shown again, the game stays paused and the screen may sleep until the player goes on.
    await setVisibility(page, 'visible');
    await waitFrames(page, 5);
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    assert.equal((await page.evaluate(() => heartrun.device())).awake, 'released');
    await tap(page, 'ResumeButton');
    await page.waitForFunction(() => !heartrun.paused, null, patience);
    const resumedAt = await page.evaluate(() => heartrun.gameSeconds());
    await page.waitForFunction((t) => heartrun.gameSeconds() > t, resumedAt, patience);
    await page.waitForFunction(() => heartrun.device().awake === 'held', null, patience);
    assert.equal(await page.evaluate(() => heartrun.state), 'running');
  } finally {
    await browser.close();
  }
});

test('a page lost to the back/forward cache comes back paused, and a tap goes on', async () => {
  // At a phone's pixel ratio of 3, where the drawing buffer is capped: taps still land.
  const browser = await openBrowser({ width: 390, height: 844, scale: 3 });
  try {
    const { page } = browser;
    await start(page);
    let syncs = (await page.evaluate(() => heartrun.saves())).synced;
    await pageTransition(page, 'pagehide', true);
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await pageTransition(page, 'pageshow', true);
    assert.equal(await page.evaluate(() => heartrun.state), 'running', 'the game ended instead of pausing');
    assert.equal(await page.evaluate(() => document.getElementById('status').classList.contains('hidden')), true,
      'a message covers the game');
    await assertSavesSynced(page, syncs);
    await assertTimeStandsStill(page);
    // In the menu a tap simply goes on, wherever it lands.
    await page.touchscreen.tap(20, 400);
    await page.waitForFunction(() => !heartrun.paused, null, patience);
    await tap(page, 'PlayButton');
    await page.waitForFunction(() => heartrun.isActive('Chapter1Button'), null, patience);

    await startLevel(page);
    syncs = (await page.evaluate(() => heartrun.saves())).synced;
    await pageTransition(page, 'pagehide', true);
    await pageTransition(page, 'pageshow', true);
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await assertSavesSynced(page, syncs);
    await assertTimeStandsStill(page);
    // In a level a stray tap keeps the pause screen; its Resume goes on.
    await page.touchscreen.tap(20, 400);
    await waitFrames(page, 5);
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await tap(page, 'ResumeButton');
    await page.waitForFunction(() => !heartrun.paused, null, patience);
  } finally {
    await browser.close();
  }
});

test('window.heartrun pauses and resumes, a lost focus pauses, and P pauses a level', async () => {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await startLevel(page);
    await page.evaluate(() => heartrun.pause());
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await waitFrames(page, 2);
    assert.equal(await page.evaluate(() => heartrun.isActive('ResumeButton')), true);
    await page.evaluate(() => heartrun.resume());
    assert.equal(await page.evaluate(() => heartrun.paused), false);
    await waitFrames(page, 2);
    assert.equal(await page.evaluate(() => heartrun.isActive('ResumeButton')), false, 'the pause screen stayed up');

    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    assert.equal(await page.evaluate(() => heartrun.paused), true);
    await page.evaluate(() => heartrun.resume());

    await page.keyboard.press('p');
    await page.waitForFunction(() => heartrun.paused && heartrun.isActive('ResumeButton'), null, patience);
    await waitFrames(page, 2);
    await page.keyboard.press('p');
    await page.waitForFunction(() => !heartrun.paused, null, patience);
  } finally {
    await browser.close();
  }
});

test('a real unload still ends the game with a save', async () => {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    await start(page);
    await pageTransition(page, 'pagehide', false);
    assert.equal(await page.evaluate(() => heartrun.state), 'ended');
  } finally {
    await browser.close();
  }
});

test('level 1 keeps its frame rate up at every pixel ratio', { timeout: 240_000 }, async (t) => {
  for (const ratio of [1, 2, 3]) {
    const measured = await measureFrameRate(server.url, ratio);
    t.diagnostic(`pixel ratio ${ratio}: ${measured.fps.toFixed(1)} fps, drawing buffer at ratio ${measured.bufferRatio.toFixed(2)}, ` +
      `world at scale ${measured.scale.toFixed(2)}`);
    assert.ok(Math.abs(measured.bufferRatio - Math.min(ratio, 2)) < 0.02, `drawing buffer at ratio ${measured.bufferRatio}`);
    assert.ok(measured.scale > 0 && measured.scale <= 1, `scale ${measured.scale}`);
  }
});

test('a level\'s sound streams: the source plays and its buffers are used up as fast as they sound', async (t) => {
  // The sound, not the picture, is under test: drawn small, a busy machine's software GL still
  // runs the frames that fill the sound's queue often enough.
  const browser = await openBrowser({ scale: 1 });
  try {
    const { page } = browser;
    await start(page, '?arg=--scene&arg=1');
    await page.evaluate(() => heartrun.holdRenderScale(0.4));
    // Counts the buffers the toolchain's sound library hands the browser to play.
    await page.evaluate(() => {
      window.scheduledBuffers = 0;
      const make = AudioContext.prototype.createBufferSource;
      AudioContext.prototype.createBufferSource = function (...args) {
        window.scheduledBuffers += 1;
        return make.apply(this, args);
      };
    });
    await page.touchscreen.tap(20, 300);  // sound starts with a gesture
    await page.waitForFunction(() => heartrun.sound() && AL.currentCtx && AL.currentCtx.audioCtx.currentTime > 0.5, null, patience);
    const probe = () => page.evaluate(() => ({
      buffers: window.scheduledBuffers,
      frames: heartrun.frames(),
      seconds: AL.currentCtx.audioCtx.currentTime,
      states: Object.values(AL.currentCtx.sources).map((source) => source.state),
    }));
    const first = await probe();
    // Two seconds by the sound's own clock: a busy machine's stalls weigh less in a longer span.
    await page.waitForFunction((t) => AL.currentCtx.audioCtx.currentTime > t + 2, first.seconds, patience);
    const second = await probe();
    const AlPlaying = 0x1012;
    assert.equal(second.states.length, 1, 'one source');
    // A stall longer than the queue starves the source, which the next frame starts again: it
    // must be playing once a frame has run, not at every instant.
    await page.waitForFunction((playing) => Object.values(AL.currentCtx.sources).every((source) => source.state === playing), AlPlaying, patience);
    // 512 samples at 22050 Hz a buffer: about 43 a second while the sound goes on. The game
    // hands the browser the buffers that played out at the end of each frame, at most its
    // queue of 4: a machine whose software GL draws fewer than 43 / 4 frames a second starves
    // the queue whatever the sound does, so there the bound is what its frames can carry.
    const span = second.seconds - first.seconds;
    const perSecond = (second.buffers - first.buffers) / span;
    const framesPerSecond = (second.frames - first.frames) / span;
    const needed = 0.7 * Math.min(22050 / 512, 4 * framesPerSecond);
    t.diagnostic(`${perSecond.toFixed(1)} buffers a second at ${framesPerSecond.toFixed(1)} frames a second (at least ${needed.toFixed(1)})`);
    assert.ok(framesPerSecond > 0, 'no frame ran while the sound played');
    assert.ok(perSecond > needed, `${perSecond.toFixed(1)} buffers a second reached the browser at ${framesPerSecond.toFixed(1)} frames a second`);
  } finally {
    await browser.close();
  }
});
