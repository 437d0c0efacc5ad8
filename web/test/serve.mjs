// The project's server (web/server.mjs) on the loopback address, for the browser tests, with
// a record of what it sent.
import { createServer } from 'node:http';
import { siteHandler } from '../server.mjs';

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close, requests, responses,
// wireBytes, reset }. `requests` lists the paths asked for, `responses` what each answer was
// ({ path, status, encoding, bytes }: the body's bytes as sent), `wireBytes()` every byte
// written to the connections, headers included. `types` overrides the content type of some
// extensions (to try a misconfigured server); `compressed: false` sends files as they are.
export async function serve(root, { types = {}, compressed = true } = {}) {
  const requests = [];
  const responses = [];
  const sockets = new Set();
  let closedBytes = 0;
  const handle = siteHandler(root, { types, compressed });
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    requests.push(path);
    response.on('finish', () => {
      const length = Number(response.getHeader('content-length') || 0);
      responses.push({
        path,
        status: response.statusCode,
        encoding: response.getHeader('content-encoding') || '',
        bytes: response.statusCode === 200 || response.statusCode === 206 ? length : 0,
      });
    });
    handle(request, response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  const wireBytes = () => closedBytes + [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    responses,
    wireBytes,
    // Forgets what was sent so far, to measure one visit.
    reset: () => {
      requests.length = 0;
      responses.length = 0;
      closedBytes = -[...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
    },
    // Open connections end too: a closed server must look like no network at all.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
