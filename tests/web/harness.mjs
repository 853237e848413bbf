// What the web tests share: a real quadrazo-server serving the browser build at /play/, Debian's
// headless chromium on a fresh profile, and a small client of its DevTools protocol. Every wait
// is bounded and polls for an outcome; every process started here is stopped at the end.
import { spawn } from 'node:child_process';
import { createHmac, randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, symlinkSync,
         writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const kLimitMs = 60000;
export const keys = { cipher: 'webtestcipher016', access: 'webtst08' };
const kDevelopmentSecret = 'web-test-development-secret';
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

// The served folder holds the build's page and parts and the keys this server was given, with
// `pageConf` lines after them; `facebook` lets that Facebook identity sign in (below).
export async function startServer(server, webBuild, members = {}, { pageConf = '', facebook = false } = {}) {
  const play = join(work, 'play');
  mkdirSync(play);
  for (const part of ['index.html', 'quadrazo.js', 'quadrazo.wasm', 'quadrazo.data',
                      'quadrazo.js.gz', 'quadrazo.wasm.gz'])
    if (existsSync(join(webBuild, part))) symlinkSync(join(webBuild, part), join(play, part));
  writeFileSync(join(play, 'client.conf'),
                `cipher_key = ${keys.cipher}\naccess_key = ${keys.access}\n` + pageConf);
  const port = await freePort();
  writeFileSync(join(work, 'server.json'), JSON.stringify({
    listen: { address: '127.0.0.1', port },
    keys: { cipher_key: keys.cipher, access_key: keys.access,
            ...(facebook ? { development_secret: kDevelopmentSecret } : {}) },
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
  const page = new Page(await openDevTools(target.webSocketDebuggerUrl));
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

// The DevTools connection, a WebSocket of our own: Node.js 18 (Debian 12's) has no WebSocket
// client, and the tests need no package for this one connection.
function openDevTools(url) {
  return new Promise((resolve, reject) => {
    const ask = request(url.replace(/^ws:/, 'http:'), {
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
                 'Sec-WebSocket-Key': randomBytes(16).toString('base64') },
    });
    ask.on('upgrade', (answer, socket, head) => resolve(new DevToolsSocket(socket, head)));
    ask.on('response', (answer) => reject(new Error(`DevTools answered ${answer.statusCode}`)));
    ask.on('error', reject);
    ask.end();
  });
}

class DevToolsSocket {
  constructor(socket, head) {
    this.socket = socket;
    this.buffer = head;
    this.parts = [];
    this.onmessage = null;
    socket.on('data', (data) => { this.buffer = Buffer.concat([this.buffer, data]); this.read(); });
  }
  // Whole frames off the buffer; a text message may come in several (continuation frames).
  read() {
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      let length = b[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + length) return;
      const opcode = b[0] & 0x0f;
      const payload = b.subarray(at, at + length);
      this.buffer = b.subarray(at + length);
      if (opcode === 0 || opcode === 1) {
        this.parts.push(payload);
        if (b[0] & 0x80) {
          const data = Buffer.concat(this.parts).toString('utf8');
          this.parts = [];
          if (this.onmessage) this.onmessage({ data });
        }
      } else if (opcode === 9) {
        this.frame(10, payload);
      } else if (opcode === 8) {
        this.socket.end();
      }
    }
  }
  // A client's frames are masked.
  frame(opcode, payload) {
    const n = payload.length;
    const header = Buffer.alloc(n < 126 ? 2 : n < 65536 ? 4 : 10);
    header[0] = 0x80 | opcode;
    if (n < 126) {
      header[1] = 0x80 | n;
    } else if (n < 65536) {
      header[1] = 0x80 | 126;
      header.writeUInt16BE(n, 2);
    } else {
      header[1] = 0x80 | 127;
      header.writeBigUInt64BE(BigInt(n), 2);
    }
    const mask = randomBytes(4);
    const masked = Buffer.from(payload);
    for (let i = 0; i < n; i++) masked[i] ^= mask[i & 3];
    this.socket.write(Buffer.concat([header, mask, masked]));
  }
  send(text) { this.frame(1, Buffer.from(text, 'utf8')); }
  close() {
    this.frame(8, Buffer.alloc(0));
    this.socket.end();
  }
}

// Numbered DevTools commands, answers matched by number; the page's console is echoed.
class Page {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Map();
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
  label(name) {
    return this.evaluate(`UTF8ToString(Module.ccall('quadrazoLabel', 'number', ['string'], [${JSON.stringify(name)}]))`);
  }
  // Keys as a player's keyboard sends them to the page: each letter, digit or space, then Enter.
  // The field tapped just before takes its focus at the page's next frames.
  async typeLine(text) {
    await this.frames(3);
    for (const key of text) {
      const upper = key.toUpperCase();
      const code = key === ' ' ? 'Space' : /[0-9]/.test(key) ? `Digit${key}` : `Key${upper}`;
      const press = { key, code, windowsVirtualKeyCode: upper.charCodeAt(0),
                      nativeVirtualKeyCode: upper.charCodeAt(0) };
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...press, text: key, unmodifiedText: key });
      await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...press });
    }
    const enter = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...enter });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...enter });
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

// A sign-in (a guest's unless told) from the start menu to the lobby, through the daily bonus of a new player; `ready`
// names what the lobby shows once it is the player's.
export async function signIn(page, button = 'PlayAsGuest', ready = 'lobbyPlay') {
  await page.tapWhenReachable(button);
  await until('the lobby', async () => (await page.scene()) === 2 && !(await page.visible('lobbyLoading')));
  const first = await until('the lobby or its daily bonus', async () =>
    (await page.reachable('dailyBonusCollect')) ? 'bonus' : (await page.reachable(ready)) ? 'lobby' : null);
  if (first === 'bonus') await page.tapWhenReachable('dailyBonusCollect');
  await until('the lobby without the bonus', () => page.reachable(ready));
}

// The client.conf lines of the game's Facebook stand-in, signed in as that id through the
// server's development verifier.
export function facebookConf(id, name) {
  const token = createHmac('sha256', kDevelopmentSecret).update(`quadrazo-facebook:${id}`).digest('hex');
  return `facebook_dev_id = ${id}\nfacebook_dev_name = ${name}\nfacebook_dev_token = ${token}\n`;
}

// The desktop player: a headless game of the native build with its own folder and device,
// signed in (as a guest unless told) through its first daily bonus, then playing `script`.
export function startDesktop(game, port, script, { button = 'PlayAsGuest', conf = '' } = {}) {
  const folder = join(work, 'desktop');
  mkdirSync(join(folder, 'data'), { recursive: true });
  writeFileSync(join(folder, 'client.conf'),
                `server_host = 127.0.0.1\nserver_port = ${port}\ncipher_key = ${keys.cipher}\n` +
                `access_key = ${keys.access}\ndefault_device_id = web-desktop00001\n` +
                'promotion_host = http://127.0.0.1:9\n' + conf);
  writeFileSync(join(folder, 'bot.txt'),
                `await-scene 1 60\nadvance 1\ntap-node ${button}\nawait-scene 2 60\n` +
                'await-hidden lobbyLoading 60\nawait-visible dailyBonusCollect 30\n' +
                'tap-node dailyBonusCollect\nawait-hidden dailyBonusLayer 30\n' + script);
  const child = track(spawn(game, ['--headless', '--config', join(folder, 'client.conf'),
                                   '--data', join(folder, 'data'),
                                   '--script', join(folder, 'bot.txt')],
                            { stdio: ['ignore', 'ignore', 'inherit'] }));
  return { folder, child };
}

// The e2e tests' economy: cheap tables, and a match that starts as soon as the table is full.
export const quickTables = {
  economy: { starting_coins: 1000, rooms: [{ name: 'T10', fee: 10, prize: 20 },
                                           { name: 'T20', fee: 20, prize: 40 },
                                           { name: 'T30', fee: 30, prize: 60 }] },
  play: { time_to_start_seconds: 0 },
};
