// Readies a web build folder to be served:
// - the assets are packed in two packages: what the first scene (the menu) needs, which the
//   page downloads before the game starts, and the rest (the levels, their meshes, sounds and
//   music), which it downloads once the menu is up;
// - the program, its loader and the packages get names made of their contents
//   (heartrun.<hash>.wasm), so a new build renames only what changed and a browser keeps the rest;
// - the page gets their names, sizes and the packages' contents, the offline worker the list
//   of every file it keeps and a version made of their contents;
// - every file that compresses gets a brotli (.br) and a gzip (.gz) copy beside it, for the
//   server to send as they are.
// Copies of earlier builds' renamed files are removed.
//
//   node web/prepare-site.mjs FOLDER PAGE_TEMPLATE WORKER_TEMPLATE ASSETS FONT
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// The program's files as the compiler writes them, by the role the page gives them.
const ProgramFiles = { js: 'heartrun.js', wasm: 'heartrun.wasm' };
// Where the program finds its assets, and the font among them.
const AssetsFolder = '/assets';
const FontPath = '/assets/fonts/DejaVuSans.ttf';
// Kept by the worker with the renamed program files; each build writes them under the same name.
const PlainFiles = ['index.html', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png',
  'icons/icon-maskable-512.png', 'icons/apple-touch-icon.png'];
export const HashedName = /^heartrun\.[0-9a-f]{12}\.(js|wasm|data)$/;
const BuildMarker = /(<script type="application\/json" id="heartrun-build">)[^<]*(<\/script>)/;
const PreloadMarker = '<!--heartrun-preload-->';
// What the first frame needs, in the page's head: the browser asks for it as soon as it reads
// the head, not once the page's script has been read and run (a fifth of a second on a phone).
// As fetches of the page's own origin, as the page's script asks for them, so each request
// is met by its preload and nothing moves twice.
export const PreloadRoles = ['wasm', 'js', 'data'];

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

function filesUnder(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}

// Which asset files the first scene needs: the scene list, the first scene itself, what it
// names (a sound or music by its path, a mesh by its name), and everything that is not a scene,
// mesh, sound or music (shaders, templates, the font), which is small. The other scenes, and
// the meshes, sounds and music only they name, come later; so do the indices of those scenes,
// which the game waits for when one is entered before they are in.
export function splitAssets(assets) {
  const sceneList = join(assets, 'scenes', 'index.json');
  let listed;
  try {
    listed = JSON.parse(readFileSync(sceneList, 'utf8')).scenes;
  } catch (error) {
    fail(`${sceneList}: ${error.message}`);
  }
  if (!Array.isArray(listed)) fail(`${sceneList}: expected {"scenes": [...]}`);
  const first = listed.find((entry) => entry.index === 0);
  if (!first) fail(`${sceneList} lists no scene 0, the one the game starts on`);
  const firstText = readFileSync(join(assets, 'scenes', first.file), 'utf8');
  const laterScenes = new Map(listed.filter((entry) => entry !== first).map((entry) => [`scenes/${entry.file}`, entry.index]));
  const firstNeeds = (path) => {
    const [top, name] = path.split('/');
    if (path === 'scenes/index.json' || path === `scenes/${first.file}`) return true;
    if (top === 'scenes') return !laterScenes.has(path);
    if (top === 'meshes') return firstText.includes(`"${name.replace(/\.mesh$/, '')}"`);
    if (top === 'sounds' || top === 'music') return firstText.includes(`"${path}"`);
    return true;
  };
  const now = [];
  const later = [];
  for (const file of filesUnder(assets).sort()) {
    const path = relative(assets, file).split(sep).join('/');
    (firstNeeds(path) ? now : later).push({ path: `${AssetsFolder}/${path}`, file });
  }
  return { now, later, laterScenes: [...laterScenes.values()].sort((a, b) => a - b) };
}

// The files one after the other, and where each one lies: [{path, start, end}].
function pack(entries) {
  const parts = [];
  const contents = [];
  let at = 0;
  for (const { path, file } of entries) {
    const bytes = readFileSync(file);
    parts.push(bytes);
    contents.push({ path, start: at, end: at + bytes.length });
    at += bytes.length;
  }
  return { bytes: Buffer.concat(parts), contents };
}

export function prepareSite(folder, pageTemplate, workerTemplate, assets, font) {
  for (const name of [...Object.values(ProgramFiles), ...PlainFiles.filter((f) => f !== 'index.html')]) {
    if (!existsSync(join(folder, name))) fail(`${join(folder, name)} is missing; the build would have a hole`);
  }
  for (const path of [assets, font]) {
    if (!path || !existsSync(path)) fail(`${path} is missing; the packages would have a hole`);
  }
  if (!statSync(assets).isDirectory()) fail(`${assets} is not a folder of assets`);
  const page = readFileSync(pageTemplate, 'utf8');
  if (!BuildMarker.test(page)) fail(`${pageTemplate} has no <script type="application/json" id="heartrun-build"> to fill`);
  if (!page.includes(PreloadMarker)) fail(`${pageTemplate} has no ${PreloadMarker} to fill`);
  const worker = readFileSync(workerTemplate, 'utf8');

  // The program's files under their content names (the old names stay for the tools that
  // read them), and the two packages, the first with the font.
  const split = splitAssets(assets);
  const packages = {
    data: pack([...split.now, { path: FontPath, file: font }]),
    levels: pack(split.later),
  };
  const files = {};
  const current = new Set();
  const keep = (role, bytes, extension) => {
    const hashed = `heartrun.${sha256(bytes).slice(0, 12)}.${extension}`;
    writeFileSync(join(folder, hashed), bytes);
    current.add(hashed);
    files[role] = { name: hashed, size: bytes.length, wire: writeCompressed(folder, hashed) };
  };
  for (const [role, name] of Object.entries(ProgramFiles)) keep(role, readFileSync(join(folder, name)), role);
  for (const [role, { bytes, contents }] of Object.entries(packages)) {
    keep(role, bytes, 'data');
    files[role].contents = contents;
  }
  files.levels.scenes = split.laterScenes;
  // The compiler's own package of earlier builds, which nothing loads now.
  for (const suffix of ['', '.br', '.gz']) rmSync(join(folder, `heartrun.data${suffix}`), { force: true });
  for (const name of readdirSync(folder)) {
    const base = name.replace(/\.(br|gz)$/, '');
    if (HashedName.test(base) && !current.has(base)) rmSync(join(folder, name), { force: true });
  }

  // The version covers every file the worker keeps; the page's own part of it is the page
  // with its file list but before the version is written in.
  // Only on a page no offline worker serves: there the kept build's files come from the cache,
  // and answers asked for and never read kept a new worker waiting behind the old one.
  const preloads = '<script>if (!(navigator.serviceWorker && navigator.serviceWorker.controller)) ' +
    `${JSON.stringify(PreloadRoles.map((role) => files[role].name))}.forEach(function (name) {\n` +
    '  var link = document.createElement(\'link\'); link.rel = \'preload\'; link.as = \'fetch\'; link.crossOrigin = \'anonymous\';\n' +
    '  link.href = name; document.head.appendChild(link);\n});</script>';
  const fill = (build) => page.replace(PreloadMarker, preloads)
    .replace(BuildMarker, (_, open, close) => open + JSON.stringify(build) + close);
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
  const [folder, pageTemplate, workerTemplate, assets, font] = process.argv.slice(2);
  if (!folder || !pageTemplate || !workerTemplate || !assets || !font) {
    fail('usage: node prepare-site.mjs FOLDER PAGE_TEMPLATE WORKER_TEMPLATE ASSETS FONT');
  }
  const { version, files } = prepareSite(folder, pageTemplate, workerTemplate, assets, font);
  const sizes = Object.values(files).map((f) => `${f.name} ${f.size} bytes, ${f.wire} compressed`).join('; ');
  console.log(`prepare-site: build ${version}: ${sizes}`);
}
