// The browser game, served by a real quadrazo-server at /play/, opens to the start menu in
// Debian's headless chromium, driven through its DevTools protocol; the canvas' frame at a
// phone's size is saved for a look.
//   node --experimental-websocket start-menu.mjs SERVER WEB_BUILD SHOT.png
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, symlinkSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [server, webBuild, shotFile] = process.argv.slice(2).map((p) => resolve(p));
// The start menu's Worldwide button, once the menu has loaded and nothing covers it.
const kStartMenuButton = 'worldwideLbl.png';
const kLimitMs = 60000;
const work = mkdtempSync(join(tmpdir(), 'quadrazo-web-'));
const children = [];

function fail(message) {
  console.error('web test: ' + message);
  cleanUp();
  process.exit(1);
}
function cleanUp() {
  for (const child of children) if (child.exitCode === null) child.kill('SIGTERM');
  try { rmSync(work, { recursive: true, force: true }); } catch {}
}
process.on('SIGTERM', () => fail('stopped'));

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}
// Bounded waits on an outcome, never a fixed sleep.
async function until(what, check, limitMs = kLimitMs) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) fail('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The served folder: the build's page and parts, and the keys this server was given.
const play = join(work, 'play');
const keys = { cipher: 'webtestcipher016', access: 'webtst08' };
(await import('node:fs')).mkdirSync(play);
for (const part of ['index.html', 'quadrazo.js', 'quadrazo.wasm', 'quadrazo.data'])
  symlinkSync(join(webBuild, part), join(play, part));
writeFileSync(join(play, 'client.conf'), `cipher_key = ${keys.cipher}\naccess_key = ${keys.access}\n`);

const port = await freePort();
writeFileSync(join(work, 'server.json'), JSON.stringify({
  listen: { address: '127.0.0.1', port },
  keys: { cipher_key: keys.cipher, access_key: keys.access },
  store: { data_folder: join(work, 'data') },
  play_folder: play,
}));
const ready = join(work, 'ready');
const serverProcess = spawn(server, ['--config', join(work, 'server.json'), '--ready-file', ready],
                            { stdio: ['ignore', 'inherit', 'inherit'] });
children.push(serverProcess);
await until('the server', () => existsSync(ready) && readFileSync(ready, 'utf8').length > 0);

const profile = join(work, 'profile');
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=390,844',
               'about:blank'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'ignore'] });
children.push(browser);
const activePort = join(profile, 'DevToolsActivePort');
const [devPort] = (await until('chromium', () =>
  existsSync(activePort) && readFileSync(activePort, 'utf8').includes('\n') &&
  readFileSync(activePort, 'utf8').split('\n'))) ;
const targets = await until('a page target', async () => {
  try {
    const list = await (await fetch(`http://127.0.0.1:${devPort}/json/list`)).json();
    return list.find((t) => t.type === 'page');
  } catch { return null; }
});

// The DevTools client: numbered commands, answers matched by number.
const socket = new WebSocket(targets.webSocketDebuggerUrl);
await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
let nextId = 1;
const waiting = new Map();
socket.onmessage = (event) => {
  const message = JSON.parse(event.data);
  if (message.method === 'Runtime.consoleAPICalled')
    console.log('page:', message.params.args.map((a) => a.value ?? a.description).join(' '));
  if (message.method === 'Runtime.exceptionThrown')
    console.log('page exception:', message.params.exceptionDetails.text,
                message.params.exceptionDetails.exception?.description ?? '');
  if (message.id && waiting.has(message.id)) {
    waiting.get(message.id)(message);
    waiting.delete(message.id);
  }
};
function send(method, params = {}) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve) => waiting.set(id, resolve));
}
async function evaluate(expression) {
  const answer = await send('Runtime.evaluate', { expression, returnByValue: true });
  return answer.result?.result?.value;
}

await send('Runtime.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride',
           { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
const started = Date.now();
await send('Page.navigate', { url: `http://127.0.0.1:${port}/play/` });
await until('the start menu', async () => {
  const shown = await evaluate(
    "typeof Module !== 'undefined' && Module.calledRun && Module._quadrazoScene ? " +
    `Module.ccall('quadrazoReachable', 'number', ['string'], ['${kStartMenuButton}']) : 0`);
  const error = await evaluate("document.getElementById('status').textContent");
  if (error && error.startsWith('quadrazo')) fail('the page says: ' + error);
  return shown === 1;
});
console.log(`web test: start menu shown ${Date.now() - started} ms after opening the page`);
// A few frames of the menu's own animation, counted by the page, before the picture.
await evaluate('new Promise((r) => { let n = 0; const f = () => (++n > 30 ? r(1) : requestAnimationFrame(f)); f(); })');
const canvasSize = await evaluate("[canvas.width, canvas.height].join('x')");
const shot = await send('Page.captureScreenshot', { format: 'png' });
writeFileSync(shotFile, Buffer.from(shot.result.data, 'base64'));
console.log(`web test: canvas ${canvasSize}, frame saved to ${shotFile}`);
socket.close();
cleanUp();
process.exit(0);
