// The web build the browser tests play, and its server: each test file checks the build is
// there, serves it before its tests and stops the server after them.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repo = resolve(here, '..', '..');
export const build = resolve(process.env.HEARTRUN_WEB_BUILD || join(repo, 'build-web'));
// How long a page may take to reach a state the tests wait for.
export const patience = { timeout: 60_000 };

const BuildFiles = ['index.html', 'heartrun.js', 'heartrun.wasm'];

// Registers the file's before and after hooks; the object returned gains the server's `url`,
// `requests` and `close` once the tests start.
export function serveBuildForTests(moreFiles = []) {
  const server = {};
  before(async () => {
    for (const file of [...BuildFiles, ...moreFiles]) {
      assert.ok(existsSync(join(build, file)), `${join(build, file)} is missing: run make web first`);
    }
    Object.assign(server, await serve(build));
  });
  after(async () => {
    await server.close?.();
  });
  return server;
}
