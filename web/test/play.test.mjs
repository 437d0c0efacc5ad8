// Plays the web build in headless Chromium with touch, as a player on a phone would: the
// page loads and draws the menu, taps move through the menu and into a level, touches steer,
// saves reach IndexedDB and the next visit reads them back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { openBrowser } from './browser.mjs';
import { decodePng, differingFraction, distinctColours } from './png.mjs';
import { build, patience, repo, serveBuildForTests } from './webBuild.mjs';

const server = serveBuildForTests();

// Opens the game and waits for its first frames; fails with the page's own words if it
// reports an error instead.
async function startGame(browser, query = '') {
  const { page } = browser;
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(server.url + query);
  await page.waitForFunction(() => window.heartrun.state !== 'loading' && (window.heartrun.state !== 'running' || window.heartrun.frames() >= 10), null, patience);
  const state = await page.evaluate(() => ({ state: heartrun.state, detail: heartrun.detail, log: heartrun.log.slice(-10) }));
  assert.equal(state.state, 'running', `the game did not start: ${state.detail}\n${state.log.join('\n')}\n${problems.join('\n')}`);
  return page;
}

async function waitFrames(page, count) {
  const start = await page.evaluate(() => heartrun.frames());
  await page.waitForFunction((n) => heartrun.frames() >= n, start + count, patience);
}

async function picture(page) {
  return decodePng(await page.screenshot());
}

// Taps the middle of an interface element, found by its object's name.
async function tap(page, name) {
  const rect = await page.evaluate((n) => heartrun.rectOf(n), name);
  assert.ok(rect, `${name} is not on screen`);
  await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

test('the menu starts in the page and draws the title screen', async (t) => {
  const browser = await openBrowser();
  try {
    const page = await startGame(browser);
    await waitFrames(page, 5);
    const shown = await page.evaluate(() => ({
      scene: heartrun.scene(),
      title: heartrun.isActive('TitleScreen'),
      hearts: heartrun.label('HeartsLabel'),
      width: Module._heartrun_web_display_width(),
      css: innerWidth,
      ratio: devicePixelRatio,
    }));
    assert.equal(shown.scene, 0);
    assert.ok(shown.title, 'the title screen is not shown');
    assert.equal(shown.hearts, '0', 'a new player has no banked hearts');
    // The drawing buffer follows the device's pixel ratio.
    assert.equal(shown.width, Math.round(shown.css * shown.ratio));
    const image = await picture(page);
    assert.ok(distinctColours(image) > 20, 'the canvas looks blank');

    // Turning the phone: the drawing buffer and the game's display size follow the page.
    await page.setViewportSize({ width: 780, height: 390 });
    await page.waitForFunction(() => Module._heartrun_web_display_width() === Math.round(innerWidth * devicePixelRatio) &&
      Module._heartrun_web_display_height() === Math.round(innerHeight * devicePixelRatio), null, patience);
    await waitFrames(page, 3);
    const turned = await picture(page);
    assert.equal(turned.width, 780 * 2);
    assert.ok(distinctColours(turned) > 20, 'the turned canvas looks blank');
    const figures = await page.evaluate(() => ({ loadMs: heartrun.loadMs, frameMs: heartrun.frameMs(), fps: heartrun.fps() }));
    const { files } = JSON.parse(/id="heartrun-build">([^<]*)</.exec(readFileSync(join(build, 'index.html'), 'utf8'))[1]);
    t.diagnostic(`wasm ${statSync(join(build, 'heartrun.wasm')).size} bytes, the menu's package ${files.data.size} bytes, the levels' ${files.levels.size} bytes`);
    t.diagnostic(`first frame ${figures.loadMs.toFixed(0)} ms after the page started; ${figures.frameMs.toFixed(2)} ms CPU per frame at ${figures.fps.toFixed(0)} fps`);
  } finally {
    await browser.close();
  }
});

test('taps move through the menu (play, then chapter one) and the first one starts the sound', async () => {
  const browser = await openBrowser();
  try {
    const page = await startGame(browser);
    await waitFrames(page, 5);
    const title = await picture(page);
    // Browsers allow sound only after a gesture; the first tap turns it on.
    assert.equal(await page.evaluate(() => heartrun.sound()), false);

    await tap(page, 'PlayButton');
    await page.waitForFunction(() => heartrun.isActive('ChapterSelect'), null, patience);
    assert.equal(await page.evaluate(() => heartrun.sound()), true, 'the first tap did not start the sound');
    assert.equal(await page.evaluate(() => heartrun.isActive('TitleScreen')), false);
    await waitFrames(page, 3);
    const chapters = await picture(page);
    assert.ok(differingFraction(title, chapters) > 0.05, 'the screen did not change after the tap');

    await tap(page, 'Chapter1Button');
    await page.waitForFunction(() => heartrun.isActive('Chapter1Panel'), null, patience);
    await waitFrames(page, 3);
    assert.ok(differingFraction(chapters, await picture(page)) > 0.05, 'chapter one did not show');
    // A tap anywhere else on the panel is not a press of a button behind it.
    assert.equal(await page.evaluate(() => heartrun.isActive('ChapterSelect')), false);
  } finally {
    await browser.close();
  }
});

// What IndexedDB itself holds as the save, read the way any page script would.
function storedSave(page) {
  return page.evaluate(() => new Promise((resolvePromise, reject) => {
    const open = indexedDB.open('/heartrun');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const request = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/heartrun/Saved.data');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const contents = request.result && request.result.contents;
        resolvePromise(contents ? Array.from(new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength)) : null);
      };
    };
  }));
}

function savedInMemory(page) {
  return page.evaluate(() => Module.FS.analyzePath('/heartrun/Saved.data').exists ? Array.from(Module.FS.readFile('/heartrun/Saved.data')) : null);
}

test('closing the tab saves into IndexedDB, and the next visit loads that save', async () => {
  const browser = await openBrowser();
  try {
    const first = await startGame(browser);
    assert.equal(await savedInMemory(first), null, 'a new profile already has a save');
    // Leaving the page in the same tab gives the save the least time to land.
    await first.reload();
    await first.waitForFunction(() => window.heartrun.state === 'running' && heartrun.frames() >= 5, null, patience);
    assert.ok(await savedInMemory(first), 'leaving the page left no save for the next visit');
    await first.close({ runBeforeUnload: true });

    // Same browser profile, a new visit: the save is there before the first scene is built.
    browser.page = await browser.context.newPage();
    const again = await startGame(browser);
    const shown = await again.evaluate(() => ({
      loaded: heartrun.saves().loaded,
      missing: heartrun.log.some((line) => line.includes('Save file not found')),
    }));
    assert.ok(shown.loaded);
    assert.equal(shown.missing, false, 'the game did not find its save on the second visit');
    const bytes = await savedInMemory(again);
    assert.ok(bytes && bytes.length > 0, 'the closed tab left no save');
    assert.deepEqual(await storedSave(again), bytes, 'IndexedDB does not hold the save the game read');
  } finally {
    await browser.close();
  }
});

test('the game waits while the WebGL2 context is lost and draws again once it is back', async () => {
  const browser = await openBrowser();
  try {
    const page = await startGame(browser);
    await waitFrames(page, 5);
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => heartrun.contextLost(), null, patience);
    const whileLost = await page.evaluate(() => heartrun.frames());
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => !heartrun.contextLost(), null, patience);
    await page.waitForFunction((n) => heartrun.frames() >= n + 5, whileLost, patience);
    assert.equal(await page.evaluate(() => heartrun.state), 'running');
    assert.ok(distinctColours(await picture(page)) > 20, 'nothing was drawn after the context came back');
    // Still playable: a tap goes through.
    await tap(page, 'PlayButton');
    await page.waitForFunction(() => heartrun.isActive('ChapterSelect'), null, patience);
  } finally {
    await browser.close();
  }
});

test('options in the address choose the scene, and ones that would move saves or block the page are ignored', async () => {
  const browser = await openBrowser();
  try {
    const warnings = [];
    browser.page.on('console', (message) => warnings.push(message.text()));
    const query = '?arg=--headless&arg=--data-dir&arg=/tmp&arg=--scene&arg=1&arg=--assets=/x';
    const page = await startGame(browser, query);
    assert.equal(await page.evaluate(() => heartrun.scene()), 1);
    for (const ignored of ['--headless', '--data-dir', '/tmp', '--assets=/x']) {
      assert.ok(warnings.some((line) => line.includes(`ignores the option ${ignored}`)), `${ignored} was not refused`);
    }
    assert.ok(!warnings.some((line) => line.includes('ignores the option --scene')));
    // The save still goes to the IndexedDB folder.
    assert.ok(warnings.some((line) => line.includes('/heartrun/Saved.data')), warnings.join('\n'));
  } finally {
    await browser.close();
  }
});

const levelScene = join(repo, 'assets', 'scenes', 'level1.json');
test('a level starts from its menu button and runs while a touch steers', { skip: !existsSync(levelScene) && 'no level scene yet' }, async () => {
  const browser = await openBrowser();
  try {
    const page = await startGame(browser);
    await waitFrames(page, 5);
    await tap(page, 'PlayButton');
    await page.waitForFunction(() => heartrun.isActive('Chapter1Button') || heartrun.isActive('ChapterSelect'), null, patience);
    await tap(page, 'Chapter1Button');
    await page.waitForFunction(() => heartrun.isActive('Level1Button'), null, patience);
    await tap(page, 'Level1Button');
    await page.waitForFunction(() => heartrun.scene() === 1, null, patience);
    await waitFrames(page, 2);
    const before = await picture(page);

    // Hold the right half of the screen, as a player steering right does.
    const cdp = await browser.context.newCDPSession(page);
    const size = page.viewportSize();
    const point = { x: size.width * 0.8, y: size.height * 0.6, id: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await waitFrames(page, 40);
    const steering = await picture(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(page, 2);
    assert.ok(differingFraction(before, steering) > 0.02, 'the level did not move on screen');
    assert.equal(await page.evaluate(() => heartrun.state), 'running');
    assert.equal(await page.evaluate(() => heartrun.scene()), 1);

    // Run on without steering into the first wall; the level-lost screen's menu control
    // saves, and that save reaches IndexedDB while the page stays open.
    await page.waitForFunction(() => heartrun.isActive('MenuButton'), null, patience);
    const syncsBefore = (await page.evaluate(() => heartrun.saves())).synced;
    await tap(page, 'MenuButton');
    await page.waitForFunction(() => heartrun.scene() === 0, null, patience);
    await page.waitForFunction((n) => heartrun.saves().synced > n && heartrun.saves().pending === 0, syncsBefore, patience);
    const saves = await page.evaluate(() => heartrun.saves());
    assert.equal(saves.failed, 0, saves.lastError);
    const bytes = await savedInMemory(page);
    assert.ok(bytes && bytes.length > 0);
    assert.deepEqual(await storedSave(page), bytes);
  } finally {
    await browser.close();
  }
});
