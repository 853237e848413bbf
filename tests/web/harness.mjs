// What the web tests share: a real quadrazo-server serving the browser build at /play/, Debian's
// headless chromium on a fresh profile, and a small client of its DevTools protocol. Every wait
// is bounded and polls for an outcome; every process started here is stopped at the end.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, symlinkSync,
         writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const kLimitMs = 60000;
export const keys = { cipher: 'webtestcipher016', access: 'webtst08' };
export const work = mkdtempSync(join(tmpdir(), 'quadrazo-web-'));
const children = [];

const serverLogFile = join(work, 'server.log');
export function serverLog() { return existsSync(serverLogFile) ? readFileSync(serverLogFile, 'utf8') : ''; }

export function cleanUp() {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  try { rmSync(work, { recursive: true, force: true }); } catch {}
}
export function fail(message) {
  console.error('web test: ' + message);
  console.error('server log:\n' + serverLog().split('\n').slice(-30).join('\n'));
  cleanUp();
  process.exit(1);
}
process.on('SIGTERM', () => fail('stopped'));

export function track(child) {
  children.push(child);
  return child;
}

export async function until(what, check, limitMs = kLimitMs) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) fail('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The served folder holds the build's page and parts and the keys this server was given.
export async function startServer(server, webBuild, members = {}) {
  const play = join(work, 'play');
  mkdirSync(play);
  for (const part of ['index.html', 'quadrazo.js', 'quadrazo.wasm', 'quadrazo.data'])
    symlinkSync(join(webBuild, part), join(play, part));
  writeFileSync(join(play, 'client.conf'),
                `cipher_key = ${keys.cipher}\naccess_key = ${keys.access}\n`);
  const port = await freePort();
  writeFileSync(join(work, 'server.json'), JSON.stringify({
    listen: { address: '127.0.0.1', port },
    keys: { cipher_key: keys.cipher, access_key: keys.access },
    store: { data_folder: join(work, 'data') },
    play_folder: play,
    ...members,
  }));
  const ready = join(work, 'ready');
  const log = openSync(serverLogFile, 'w');
  track(spawn(server, ['--config', join(work, 'server.json'), '--ready-file', ready],
              { stdio: ['ignore', log, log] }));
  await until('the server', () => existsSync(ready) && readFileSync(ready, 'utf8').length > 0);
  return port;
}

// A page of a fresh headless chromium, at a phone's size, and its DevTools connection.
export async function openPage(url) {
  const profile = join(work, 'profile');
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
                 '--window-size=390,844', 'about:blank'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  track(spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'ignore'] }));
  const activePort = join(profile, 'DevToolsActivePort');
  const devPort = await until('chromium', () => {
    const text = existsSync(activePort) ? readFileSync(activePort, 'utf8') : '';
    return text.includes('\n') ? text.split('\n')[0] : null;
  });
  const target = await until('a page target', async () => {
    try {
      const list = await (await fetch(`http://127.0.0.1:${devPort}/json/list`)).json();
      return list.find((t) => t.type === 'page');
    } catch { return null; }
  });
  const page = new Page(new WebSocket(target.webSocketDebuggerUrl));
  await page.opened;
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
  await page.send('Page.navigate', { url });
  await until('the game to load', async () => {
    const error = await page.evaluate("document.getElementById('status')?.textContent ?? ''");
    if (error.startsWith('quadrazo')) fail('the page says: ' + error);
    return page.evaluate("typeof Module !== 'undefined' && !!Module.calledRun && !!Module._quadrazoScene");
  });
  return page;
}

// Numbered DevTools commands, answers matched by number; the page's console is echoed.
class Page {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Map();
    this.opened = new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.method === 'Runtime.consoleAPICalled')
        console.log('page:', message.params.args.map((a) => a.value ?? a.description).join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        console.log('page exception:', message.params.exceptionDetails.exception?.description ??
                    message.params.exceptionDetails.text);
      if (message.method && this.listeners.has(message.method))
        this.listeners.get(message.method)(message.params);
      if (message.id && this.waiting.has(message.id)) {
        this.waiting.get(message.id)(message);
        this.waiting.delete(message.id);
      }
    };
  }
  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve) => this.waiting.set(id, resolve));
  }
  on(method, listener) { this.listeners.set(method, listener); }
  // userGesture: as if a player's touch ran it, so that the page may open a file chooser.
  async evaluate(expression) {
    const answer = await this.send('Runtime.evaluate', { expression, returnByValue: true,
                                                         awaitPromise: true, userGesture: true });
    return answer.result?.result?.value;
  }
  scene() { return this.evaluate('Module._quadrazoScene()'); }
  reachable(name) {
    return this.evaluate(`Module.ccall('quadrazoReachable', 'number', ['string'], [${JSON.stringify(name)}]) === 1`);
  }
  visible(name) {
    return this.evaluate(`Module.ccall('quadrazoVisible', 'number', ['string'], [${JSON.stringify(name)}]) === 1`);
  }
  tap(name) {
    return this.evaluate(`Module.ccall('quadrazoTap', 'number', ['string'], [${JSON.stringify(name)}]) === 1`);
  }
  // Waits until a player could touch the node, then touches it.
  async tapWhenReachable(name, limitMs = kLimitMs) {
    await until(name, () => this.reachable(name), limitMs);
    if (!(await this.tap(name))) fail('could not tap ' + name);
  }
  // A few painted frames, so that the picture is the page's current one.
  frames(count = 30) {
    return this.evaluate(`new Promise((r) => { let n = 0; const f = () => (++n > ${count} ? r(1) : requestAnimationFrame(f)); f(); })`);
  }
  async screenshot(file) {
    await this.frames();
    const shot = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(shot.result.data, 'base64'));
    const size = await this.evaluate("[canvas.width, canvas.height].join('x')");
    console.log(`web test: canvas ${size}, frame saved to ${file}`);
  }
  close() { this.socket.close(); }
}

// A guest's sign-in from the start menu to the lobby, through the daily bonus of a new player.
export async function signInAsGuest(page) {
  await page.tapWhenReachable('PlayAsGuest');
  await until('the lobby', async () => (await page.scene()) === 2 && !(await page.visible('lobbyLoading')));
  const first = await until('the lobby or its daily bonus', async () =>
    (await page.reachable('dailyBonusCollect')) ? 'bonus' : (await page.reachable('lobbyPlay')) ? 'lobby' : null);
  if (first === 'bonus') await page.tapWhenReachable('dailyBonusCollect');
  await until('the lobby without the bonus', () => page.reachable('lobbyPlay'));
}

// The e2e tests' economy: cheap tables, and a match that starts as soon as the table is full.
export const quickTables = {
  economy: { starting_coins: 1000, rooms: [{ name: 'T10', fee: 10, prize: 20 },
                                           { name: 'T20', fee: 20, prize: 40 },
                                           { name: 'T30', fee: 30, prize: 60 }] },
  play: { time_to_start_seconds: 0 },
};
