// Readies a web build folder to be served:
// - the program, its loader and its package get names made of their contents
//   (heartrun.<hash>.wasm), so a new build renames only what changed and a browser keeps the rest;
// - the page gets their names and sizes, the offline worker the list of every file it keeps
//   and a version made of their contents;
// - every file that compresses gets a brotli (.br) and a gzip (.gz) copy beside it, for the
//   server to send as they are.
// Copies of earlier builds' renamed files are removed.
//
//   node web/prepare-site.mjs FOLDER PAGE_TEMPLATE WORKER_TEMPLATE
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// The program's files as the compiler writes them, by the role the page gives them.
const ProgramFiles = { js: 'heartrun.js', wasm: 'heartrun.wasm', data: 'heartrun.data' };
// Kept by the worker with the renamed program files; each build writes them under the same name.
const PlainFiles = ['index.html', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png',
  'icons/icon-maskable-512.png', 'icons/apple-touch-icon.png'];
export const HashedName = /^heartrun\.[0-9a-f]{12}\.(js|wasm|data)$/;
const BuildMarker = /(<script type="application\/json" id="heartrun-build">)[^<]*(<\/script>)/;

function fail(message) {
  console.error(`prepare-site: ${message}`);
  process.exit(1);
}

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// Brotli at its best (this runs once per build), gzip for browsers and hosts without it.
function compressed(bytes, text) {
  return {
    br: brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_MODE]: text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_LGWIN]: 24,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
    gz: gzipSync(bytes, { level: 9 }),
  };
}

// Writes FILE.br and FILE.gz when they are smaller than FILE (an image hardly shrinks) and
// removes any left from an earlier build otherwise; returns the smallest size a client gets.
function writeCompressed(folder, name) {
  const bytes = readFileSync(join(folder, name));
  const text = /\.(html|js|webmanifest|json)$/.test(name);
  let smallest = bytes.length;
  for (const [suffix, copy] of Object.entries(compressed(bytes, text))) {
    const path = join(folder, `${name}.${suffix}`);
    // Worth a second file only when it saves a tenth or more.
    if (copy.length < bytes.length * 0.9) {
      writeFileSync(path, copy);
      smallest = Math.min(smallest, copy.length);
    } else {
      rmSync(path, { force: true });
    }
  }
  return smallest;
}

export function prepareSite(folder, pageTemplate, workerTemplate) {
  for (const name of [...Object.values(ProgramFiles), ...PlainFiles.filter((f) => f !== 'index.html')]) {
    if (!existsSync(join(folder, name))) fail(`${join(folder, name)} is missing; the build would have a hole`);
  }
  const page = readFileSync(pageTemplate, 'utf8');
  if (!BuildMarker.test(page)) fail(`${pageTemplate} has no <script type="application/json" id="heartrun-build"> to fill`);
  const worker = readFileSync(workerTemplate, 'utf8');

  // The program's files under their content names; the old names stay for the tools that read them.
  const files = {};
  const current = new Set();
  for (const [role, name] of Object.entries(ProgramFiles)) {
    const bytes = readFileSync(join(folder, name));
    const hashed = name.replace(/\.(\w+)$/, `.${sha256(bytes).slice(0, 12)}.$1`);
    writeFileSync(join(folder, hashed), bytes);
    current.add(hashed);
    files[role] = { name: hashed, size: bytes.length, wire: writeCompressed(folder, hashed) };
  }
  for (const name of readdirSync(folder)) {
    const base = name.replace(/\.(br|gz)$/, '');
    if (HashedName.test(base) && !current.has(base)) rmSync(join(folder, name), { force: true });
  }

  // The version covers every file the worker keeps; the page's own part of it is the page
  // with its file list but before the version is written in.
  const fill = (build) => page.replace(BuildMarker, (_, open, close) => open + JSON.stringify(build) + close);
  const kept = [...PlainFiles, ...current];
  const hashes = kept.map((name) => `${name}:${sha256(name === 'index.html' ? fill({ version: '', files }) : readFileSync(join(folder, name)))}\n`);
  const version = sha256(hashes.join('')).slice(0, 16);
  writeFileSync(join(folder, 'index.html'), fill({ version, files }));
  writeFileSync(join(folder, 'sw.js'), worker.replace('@HEARTRUN_BUILD_VERSION@', version)
    .replace('@HEARTRUN_CACHED_FILES@', JSON.stringify(kept.map((name) => './' + name))));

  for (const name of ['index.html', 'sw.js', 'manifest.webmanifest']) writeCompressed(folder, name);
  return { version, files, kept };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, pageTemplate, workerTemplate] = process.argv.slice(2);
  if (!folder || !pageTemplate || !workerTemplate) fail('usage: node prepare-site.mjs FOLDER PAGE_TEMPLATE WORKER_TEMPLATE');
  const { version, files } = prepareSite(folder, pageTemplate, workerTemplate);
  const sizes = Object.values(files).map((f) => `${f.name} ${f.size} bytes, ${f.wire} compressed`).join('; ');
  console.log(`prepare-site: build ${version}: ${sizes}`);
}
