// The browser game, served by a real quadrazo-server at /play/, opens to the start menu in
// headless chromium; the frame at a phone's size is saved for a look. Its like button opens the
// store's page in a new tab. The code goes gzipped to a client that takes it, whole to others.
//   node start-menu.mjs SERVER WEB_BUILD SHOT.png
import { readFileSync } from 'node:fs';
import { get } from 'node:http';
import { join, resolve } from 'node:path';
import { gunzipSync } from 'node:zlib';

import { cleanUp, fail, openPage, startServer, until } from './harness.mjs';

const [server, webBuild, shotFile] = process.argv.slice(2).map((p) => resolve(p));
const port = await startServer(server, webBuild);
const started = Date.now();
const page = await openPage(`http://127.0.0.1:${port}/play/`);
// The start menu's Worldwide button, once the menu has loaded and nothing covers it.
await until('the start menu', () => page.reachable('worldwideLbl.png'));
console.log(`web test: start menu shown ${Date.now() - started} ms after opening the page`);
await page.screenshot(shotFile);

// What the page asks of the browser is recorded; a real tab would leave for the network.
await page.evaluate('window.opened = []; window.open = (url, target) => (window.opened.push([url, target]), {}); 1');
await page.tapWhenReachable('like_button.png');
const opened = await until('the store page to be asked for', async () => {
  const asked = JSON.parse(await page.evaluate('JSON.stringify(window.opened)'));
  return asked.length > 0 ? asked : null;
});
if (opened.length !== 1 || !/^https:\/\/\S+$/.test(opened[0][0]) || opened[0][1] !== '_blank')
  fail('the like button asked for ' + JSON.stringify(opened));
console.log(`web test: the like button opens ${opened[0][0]} in a new tab`);

function fetchRaw(path, headers) {
  return new Promise((done, failed) => {
    get({ host: '127.0.0.1', port, path, headers }, (answer) => {
      const chunks = [];
      answer.on('data', (chunk) => chunks.push(chunk));
      answer.on('end', () => done({ headers: answer.headers, body: Buffer.concat(chunks) }));
    }).on('error', failed);
  });
}
const wasm = readFileSync(join(webBuild, 'quadrazo.wasm'));
const zipped = await fetchRaw('/play/quadrazo.wasm', { 'Accept-Encoding': 'gzip, deflate, br' });
if (zipped.headers['content-encoding'] !== 'gzip' || zipped.headers.vary !== 'Accept-Encoding' ||
    zipped.headers['content-type'] !== 'application/wasm' || !gunzipSync(zipped.body).equals(wasm))
  fail('the gzipped .wasm is not the build\'s: ' + JSON.stringify(zipped.headers));
const whole = await fetchRaw('/play/quadrazo.wasm', { 'Accept-Encoding': 'identity' });
if (whole.headers['content-encoding'] !== undefined || !whole.body.equals(wasm))
  fail('the .wasm sent whole is not the build\'s: ' + JSON.stringify(whole.headers));
console.log(`web test: quadrazo.wasm goes as ${zipped.body.length} bytes gzipped, ${whole.body.length} whole`);
page.close();
cleanUp();
process.exit(0);
