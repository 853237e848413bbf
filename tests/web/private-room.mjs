// A browser player and a desktop game meet in a private room by its code: the browser makes the
// room and reads its code, the desktop game enters it, the browser starts the match, and a chat
// line from each side shows on both. Frames of the room and of the chat are saved.
//   node private-room.mjs SERVER GAME WEB_BUILD SHOT_PREFIX
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { cleanUp, facebookConf, fail, openPage, quickTables, signIn, startDesktop, startServer,
         until, work } from './harness.mjs';

const [server, game, webBuild, shots] = process.argv.slice(2).map((p) => resolve(p));
// Private rooms are for players signed in with Facebook; the server's development verifier
// stands in for it.
const port = await startServer(server, webBuild, quickTables,
                               { pageConf: facebookConf('4100000001', 'Web Ann'), facebook: true });
const page = await openPage(`http://127.0.0.1:${port}/play/`);
await signIn(page, 'PlayAsFB', 'create');
await page.tapWhenReachable('create');
await page.tapWhenReachable('room0');
const code = await until('the room code', async () => {
  if ((await page.scene()) !== 5) return null;
  const text = (await page.label('roomCode')).trim();
  return /^\S{6,}$/.test(text) ? text : null;
});
console.log(`web test: the browser made private room ${code}`);

// The code reaches the friend outside the game, as a shared text would.
const seated = join(work, 'desktop', 'seated.txt');
const leave = join(work, 'desktop', 'leave.txt');
const { child: desktopGame } = startDesktop(game, port,
  `tap-node enter\ntap-node roomCode\ntype ${code}\ntap-node codePlay\nawait-scene 5 120\n` +
  'await-visible waitingName0 120\nawait-hidden waitingName0 240\n' +
  'await-label chatText0 HI DESKTOP 120\n' +
  'tap-node hudMessage\ntap-node publicChat\ntype hi browser\nkey enter\n' +
  'await-label chatText1 HI BROWSER 120\n' +
  `record-match ${seated}\nawait-script ${leave} 300\n`,
  { button: 'PlayAsFB', conf: facebookConf('4100000002', 'Desk Bob') });

// Only a full room may start: the button is the creator's once the friend is in.
await until('the friend in the room', () => page.reachable('waitingPlay'), 180000);
await page.screenshot(`${shots}-room-390x844.png`);
await page.tapWhenReachable('waitingPlay');
await until('the match to start in the browser', async () =>
  (await page.scene()) === 5 && !(await page.visible('waitingName0')), 120000);

await page.tapWhenReachable('hudMessage');
await page.tapWhenReachable('publicChat');
await page.typeLine('hi desktop');
await until('the browser\'s own line', async () =>
  (await page.label('chatText0')) === 'HI DESKTOP');
await until('the desktop\'s line in the browser', async () =>
  (await page.label('chatText1')) === 'HI BROWSER', 180000);
await page.screenshot(`${shots}-chat-390x844.png`);

await until('the desktop game\'s record', () => existsSync(seated) || desktopGame.exitCode !== null,
            180000);
const record = existsSync(seated) ? readFileSync(seated, 'utf8') : '';
for (const line of ['local 1', 'seat 0 in', 'seat 1 in', 'computers 0'])
  if (!record.includes(line)) fail(`the desktop's record lacks "${line}":\n${record}`);
console.log('web test: both devices showed both chat lines in the private room\'s match');
writeFileSync(leave, '');
await until('the desktop game to end', () => desktopGame.exitCode !== null);
if (desktopGame.exitCode !== 0) fail(`the desktop game ended with ${desktopGame.exitCode}`);
page.close();
cleanUp();
process.exit(0);
