// The project's server for the web build: sends each file's brotli or gzip copy (written by
// prepare-site.mjs) to a browser that takes it, with the file's own type, and caching fit for
// each file: the program's files, named after their contents, are kept for a year as they are;
// everything else is asked again each time (a "not modified" when it did not change).
// Only the site's files are served, never the build's other contents.
//
//   node web/server.mjs [FOLDER] [--port N] [--host ADDRESS]     (build-web, 8000, 127.0.0.1)
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import sirv from 'sirv';

export const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
export const ForAYear = 'public, max-age=31536000, immutable';
export const AskAgain = 'no-cache';
const ContentNamed = /^\/heartrun\.[0-9a-f]{12}\.(js|wasm|data)$/;
const SiteFiles = /^\/(|index\.html|sw\.js|manifest\.webmanifest|icons\/[a-z0-9-]+\.png|heartrun\.([0-9a-f]{12}\.)?(js|wasm|data))$/;

function extension(path) {
  const dot = path.lastIndexOf('.');
  return dot < 0 ? '' : path.slice(dot);
}

// A request handler for FOLDER; `types` overrides the type of some extensions (to try a
// misconfigured server), `compressed: false` sends every file as it is.
export function siteHandler(folder, { types = {}, compressed = true } = {}) {
  const files = sirv(resolve(folder), {
    dev: true, // a rebuild is served at once
    etag: true,
    brotli: compressed,
    gzip: compressed,
    extensions: ['html'], // / is index.html
    setHeaders(response, path) {
      const name = path === '/' ? '/index.html' : path;
      response.setHeader('Content-Type', types[extension(name)] || Types[extension(name)] || 'application/octet-stream');
      response.setHeader('Cache-Control', ContentNamed.test(name) ? ForAYear : AskAgain);
      response.setHeader('X-Content-Type-Options', 'nosniff');
    },
  });
  return (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      path = '';
    }
    if ((request.method !== 'GET' && request.method !== 'HEAD') || !SiteFiles.test(path)) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    files(request, response, () => response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n'));
  };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let folder = 'build-web';
  let port = 8000;
  let host = '127.0.0.1';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (args[i] === '--host' && i + 1 < args.length) host = args[++i];
    else if (!args[i].startsWith('--')) folder = args[i];
    else {
      console.error(`server: unknown option ${args[i]} (accepted: FOLDER, --port N, --host ADDRESS)`);
      process.exit(2);
    }
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`server: --port takes a number from 0 to 65535`);
    process.exit(2);
  }
  const server = createServer(siteHandler(folder));
  server.on('error', (error) => {
    console.error(`server: ${error.message}`);
    process.exit(1);
  });
  server.listen(port, host, () => console.log(`Serving ${resolve(folder)} at http://${host}:${server.address().port}/`));
}
