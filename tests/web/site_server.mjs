// A static server on 127.0.0.1 at a port the system picks, for the browser test and the
// measurements: the files under SITE_DIR, and what `extra(pathname)` names besides them
// ({ file, headers } for files the page under test must not hold itself, or null).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.gz': 'application/gzip',
  '.data': 'application/octet-stream',
};

// A path inside the site, or null for one that would leave it.
function siteFile(site, pathname) {
  const name = decodeURIComponent(pathname === '/' ? '/index.html' : pathname);
  const file = path.join(site, path.normalize(name));
  return file.startsWith(site + path.sep) ? file : null;
}

export function startServer(site, extra = () => null) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const own = extra(url.pathname);
    const file = own ? own.file : siteFile(site, url.pathname);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    fs.stat(file || '', (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, {
        'Cache-Control': 'no-cache',
        ...(own?.headers || {}),
        'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
