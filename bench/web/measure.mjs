// The browser game's figures, in Debian's headless chromium against a real quadrazo-server:
// the start menu's time from opening the page, the bytes a first visit downloads (gzip and
// whole), and the frames per second of a busy match (the player and three computer players).
//   node bench/web/measure.mjs SERVER WEB_BUILD [LOADS] [SECONDS]
// (./quadrazo web builds WEB_BUILD; SERVER is build/server/quadrazo-server.)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { cleanUp, fail, openPage, quickTables, signIn, startServer, until } from '../../tests/web/harness.mjs';

const [server, webBuild] = process.argv.slice(2, 4).map((p) => resolve(p ?? ''));
const loads = Number(process.argv[4] ?? 5);
const seconds = Number(process.argv[5] ?? 10);
if (!process.argv[3] || !(loads >= 1) || !(seconds >= 1))
  fail('usage: node bench/web/measure.mjs SERVER WEB_BUILD [LOADS] [SECONDS]');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

// The served parts as they lie in the build, and what gzip makes of each.
console.log('part                 whole      gzip -9');
let whole = 0;
let zipped = 0;
for (const part of ['index.html', 'quadrazo.js', 'quadrazo.wasm', 'quadrazo.data']) {
  const size = statSync(join(webBuild, part)).size;
  const gz = gzipSync(readFileSync(join(webBuild, part)), { level: 9 }).length;
  whole += size;
  zipped += gz;
  console.log(`${part.padEnd(20)} ${kb(size).padStart(10)} ${kb(gz).padStart(10)}`);
}
console.log(`${'all'.padEnd(20)} ${kb(whole).padStart(10)} ${kb(zipped).padStart(10)}`);
const copies = readdirSync(webBuild).filter((n) => n.endsWith('.gz'));
console.log(`compressed copies served: ${copies.join(', ') || 'none'}`);

const play = { ...quickTables.play, computer_fill_seconds: 1, computer_think_ms: 300 };
const port = await startServer(server, webBuild, { ...quickTables, play });
const url = `http://127.0.0.1:${port}/play/`;
const page = await openPage(url);

// Bytes on the wire per load, as chromium counts them (headers included), with no cache.
const transferred = new Map();
page.on('Network.loadingFinished', (p) => transferred.set(p.requestId, p.encodedDataLength));
await page.send('Network.enable');
await page.send('Network.setCacheDisabled', { cacheDisabled: true });

// Each load: from the navigation's start (the page's own clock) to a start menu a player can
// touch, polled every 50 ms.
const menuTimes = [];
const wire = [];
for (let i = 0; i < loads; i++) {
  transferred.clear();
  await page.send('Page.navigate', { url });
  await until('the start menu', async () => {
    try { return await page.reachable('worldwideLbl.png'); } catch { return false; }
  });
  menuTimes.push(Math.round(await page.evaluate('performance.now()')));
  wire.push([...transferred.values()].reduce((a, b) => a + b, 0));
}
console.log(`start menu after opening the page: median ${median(menuTimes)} ms of ${loads} loads ` +
            `(${menuTimes.join(', ')} ms)`);
console.log(`downloaded per load (gzip where the server has a copy): median ${kb(median(wire))}`);

// A busy match: four seats, the browser's played by its automation, three by the server.
await signIn(page);
await page.tapWhenReachable('playerCount4');
await page.tapWhenReachable('lobbyPlay');
await page.tapWhenReachable('room0');
await until('the match', async () => (await page.scene()) === 5 && !(await page.visible('waitingName0')),
            120000);
await page.evaluate('window.autoplay = setInterval(() => Module._quadrazoAutoplayStep(), 50), 1');
const [frames, ms] = await page.evaluate(`new Promise((done) => {
  let n = 0;
  const start = performance.now();
  const frame = (now) => (now - start < ${seconds * 1000} ? (n++, requestAnimationFrame(frame)) : done([n, now - start]));
  requestAnimationFrame(frame);
})`);
const record = await page.evaluate('UTF8ToString(Module._quadrazoMatchRecord())');
if (!record.includes('seat 3 in')) fail('the match had no fourth seat:\n' + record);
console.log(`busy match: ${(frames / (ms / 1000)).toFixed(1)} frames per second over ${(ms / 1000).toFixed(1)} s`);
page.close();
cleanUp();
process.exit(0);
