// Headless Chromium through playwright-core, with touch, a new empty profile each time and
// nothing that reaches the network on its own.
import { mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

// $CHROMIUM_PATH, else the first chromium on PATH, else /usr/bin/chromium.
export function findChromium() {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  return '/usr/bin/chromium';
}

// Resolves to { context, page, close }: a phone-sized touch page in a fresh profile.
export async function openBrowser({ width = 390, height = 780, scale = 2 } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'heartrun-chromium-'));
  const asRoot = process.getuid?.() === 0;
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // Without a GPU, WebGL2 runs on the software rasteriser, which must be asked for.
    '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader',
    // Sound is started by a touch in the page; here there is no one to hear it.
    '--autoplay-policy=user-gesture-required',
  ];
  if (asRoot) args.push('--no-sandbox');
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(),
      headless: true,
      args,
      chromiumSandbox: !asRoot,
      viewport: { width, height },
      deviceScaleFactor: scale,
      hasTouch: true,
      isMobile: true,
      timeout: 60_000,
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  const page = context.pages()[0] || (await context.newPage());
  return {
    context,
    page,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
