// The first frame of a cold visit (a new profile, nothing kept) on a slow phone line, as the
// page measures it (heartrun.firstFrameMs, from the navigation): Chromium's emulation of a
// slow 4G line (1.6 Mbit/s down, 750 kbit/s up, 150 ms) and of a phone's CPU (4× slower),
// five runs each, served compressed by the project's server and, for comparison, as is.
// The goal is a median of at most 4 s compressed.
//
//   HEARTRUN_WEB_BUILD=build-web node bench/web/firstFrame.mjs [RUNS]
import { serve } from '../../web/test/serve.mjs';
import { openBrowser } from '../../web/test/browser.mjs';
import { build } from '../../web/test/webBuild.mjs';

const Runs = Number(process.argv[2] || 5);
const GoalMs = 4000;
const SlowLine = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

async function coldVisit(url) {
  const browser = await openBrowser({ width: 390, height: 844 });
  try {
    const { page, context } = browser;
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SlowLine);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(url, { waitUntil: 'commit', timeout: 120_000 });
    await page.waitForFunction(() => window.heartrun && (heartrun.firstFrameMs > 0 || heartrun.state === 'error'), null, { timeout: 180_000, polling: 100 });
    const result = await page.evaluate(() => ({ ms: heartrun.firstFrameMs, state: heartrun.state, detail: heartrun.detail, bytes: heartrun.bytes,
      downloaded: heartrun.steps.filter((s) => s.step === 'starting')[0]?.ms,
      // What moved before the first frame, file by file (bytes on the wire, headers included).
      files: [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')]
        .filter((entry) => entry.responseEnd <= heartrun.firstFrameMs)
        .map((entry) => ({ name: new URL(entry.name).pathname.replace(/^\/$/, '/index.html'), asked: entry.startTime, end: entry.responseEnd, bytes: entry.transferSize })) }));
    if (result.state === 'error') throw new Error(`the game did not start: ${result.detail}`);
    return result;
  } finally {
    await browser.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

let met = true;
for (const compressed of [true, false]) {
  const server = await serve(build, { compressed });
  const times = [];
  try {
    for (let run = 0; run < Runs; ++run) {
      server.reset();
      const result = await coldVisit(server.url);
      times.push(result.ms);
      const page = result.files.find((file) => file.name === '/index.html');
      const program = result.files.find((file) => /\.wasm$/.test(file.name));
      console.log(`  ${compressed ? 'compressed' : 'as is'} run ${run + 1}: first frame ${result.ms.toFixed(0)} ms: page in at ${page?.end.toFixed(0)} ms, ` +
        `program asked at ${program?.asked.toFixed(0)} ms, all bytes in at ${result.downloaded} ms, then ${(result.ms - result.downloaded).toFixed(0)} ms of start-up; ` +
        `${server.wireBytes()} bytes moved in all`);
      if (run === 0) {
        const before = result.files.reduce((sum, file) => sum + file.bytes, 0);
        console.log(`    before the first frame, ${before} bytes: ` + result.files.map((file) => `${file.name} ${file.bytes}`).join(', '));
      }
    }
  } finally {
    await server.close();
  }
  const middle = median(times);
  console.log(`${compressed ? 'compressed' : 'as is'}: median first frame ${middle.toFixed(0)} ms over ${Runs} cold visits` +
    (compressed ? ` (goal ${GoalMs} ms: ${middle <= GoalMs ? 'met' : 'missed'})` : ''));
  if (compressed && middle > GoalMs) met = false;
}
process.exitCode = met ? 0 : 1;
