// A browser player and a desktop game meet at a public table of a real server: the browser
// signs in as a guest and sits down, the headless desktop game does the same, and the match
// starts with both of them seated and no computer player. Then the browser's socket is dropped
// and its seat comes back, and both play the match to its result: the two boards, the winner
// and the title agree. Frames of the lobby, the running match and the result are saved.
//   node public-table.mjs SERVER GAME WEB_BUILD SHOT_PREFIX
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { cleanUp, fail, openPage, quickTables, serverLog, signIn, startDesktop, startServer,
         until, work } from './harness.mjs';

const [server, game, webBuild, shots] = process.argv.slice(2).map((p) => resolve(p));
const port = await startServer(server, webBuild, quickTables);
const page = await openPage(`http://127.0.0.1:${port}/play/`);
await signIn(page);
await page.screenshot(`${shots}-lobby-390x844.png`);
await page.tapWhenReachable('lobbyPlay');
await page.tapWhenReachable('room0');
await until('the table', async () => (await page.scene()) === 5);

// The desktop player sits down at the same table and plays the match through.
const record = join(work, 'desktop', 'start.txt');
const result = join(work, 'desktop', 'result.txt');
const { child: desktopGame } = startDesktop(game, port,
  'tap-node lobbyPlay\ntap-node room0\nawait-scene 5 60\n' +
  `await-visible waitingName0 120\nawait-hidden waitingName0 120\nrecord-match ${record}\n` +
  `autoplay 1500\nrecord-match ${result}\nrun 10\n`);

await until('the match to start in the browser', async () =>
  (await page.scene()) === 5 && !(await page.visible('waitingName0')), 120000);
await until('the desktop game\'s record', () => existsSync(record) || desktopGame.exitCode !== null,
            120000);
const text = existsSync(record) ? readFileSync(record, 'utf8') : '';
for (const line of ['seat 0 in', 'seat 1 in', 'computers 0'])
  if (!text.includes(line)) fail(`the desktop's record lacks "${line}":\n${text}`);
console.log('web test: the browser and the desktop game sit at one table:\n' + text.trim());
await page.screenshot(`${shots}-match-390x844.png`);

// A lost socket: the browser says it is reconnecting, then plays on in the same seat.
await page.evaluate('Module._quadrazoDropConnection()');
await until('the reconnecting notice', () => page.visible('reconnecting'));
await until('the seat back', async () => !(await page.visible('reconnecting')), 120000);
if ((await page.scene()) !== 5) fail('the browser left the match after its reconnection');
await until('the server to see the player back', () => / is back/.test(serverLog()));
console.log('web test: the browser player rejoined its seat after a dropped socket');

// Both play on to the result, each tapping only for its own seat.
await page.evaluate('window.autoplay = setInterval(() => Module._quadrazoAutoplayStep(), 50), 1');
const started = Date.now();
await until('the browser\'s result', () => page.evaluate('Module._quadrazoAutoplayStep() === 1'),
            1500000);
const browserRecord = await page.evaluate("UTF8ToString(Module._quadrazoMatchRecord())");
await until('the desktop\'s result', () => existsSync(result) || desktopGame.exitCode !== null,
            300000);
const desktopRecord = existsSync(result) ? readFileSync(result, 'utf8') : '';
// What each device paid or lost and which seat it is are its own; the rest is the match's.
const shared = (text) => text.split('\n')
  .filter((l) => l && !l.startsWith('local ') && !l.startsWith('paid ')).join('\n');
if (!browserRecord.includes(' in 58 58 58 58')) fail('no seat won in the browser:\n' + browserRecord);
if (shared(browserRecord) !== shared(desktopRecord))
  fail(`the two devices disagree:\nbrowser:\n${browserRecord}\ndesktop:\n${desktopRecord}`);
console.log(`web test: one result on both devices after ${Math.round((Date.now() - started) / 1000)} s:\n` +
            shared(browserRecord));
await page.screenshot(`${shots}-result-390x844.png`);
page.close();
cleanUp();
process.exit(0);
