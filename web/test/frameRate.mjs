// Level 1's frame rate in headless Chromium at a phone's size, at each device pixel ratio:
// the frames per second the game itself counts, sampled once a second once the drawing
// size has had time to settle.
import { openBrowser } from './browser.mjs';

const patience = { timeout: 60_000 };
const SettleMs = 6000;
const Samples = 4;

export async function measureFrameRate(url, ratio) {
  const browser = await openBrowser({ width: 390, height: 844, scale: ratio });
  try {
    const { page } = browser;
    await page.goto(url + '?arg=--scene&arg=1');
    await page.waitForFunction(() => window.heartrun && heartrun.state === 'running' && heartrun.frames() >= 10, null, patience);
    await page.waitForTimeout(SettleMs);
    const fps = [];
    for (let i = 0; i < Samples; ++i) {
      await page.waitForTimeout(1000);
      fps.push(await page.evaluate(() => heartrun.fps()));
    }
    const shown = await page.evaluate(() => ({
      scale: 'renderScale' in heartrun ? heartrun.renderScale : 1,
      bufferRatio: Module.canvas.width / Module.canvas.getBoundingClientRect().width,
    }));
    return { ratio, fps: fps.reduce((a, b) => a + b, 0) / fps.length, ...shown };
  } finally {
    await browser.close();
  }
}
