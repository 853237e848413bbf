// The browser game, served by a real quadrazo-server at /play/, opens to the start menu in
// headless chromium; the frame at a phone's size is saved for a look.
//   node --experimental-websocket start-menu.mjs SERVER WEB_BUILD SHOT.png
import { resolve } from 'node:path';

import { cleanUp, openPage, startServer, until } from './harness.mjs';

const [server, webBuild, shotFile] = process.argv.slice(2).map((p) => resolve(p));
const port = await startServer(server, webBuild);
const started = Date.now();
const page = await openPage(`http://127.0.0.1:${port}/play/`);
// The start menu's Worldwide button, once the menu has loaded and nothing covers it.
await until('the start menu', () => page.reachable('worldwideLbl.png'));
console.log(`web test: start menu shown ${Date.now() - started} ms after opening the page`);
await page.screenshot(shotFile);
page.close();
cleanUp();
process.exit(0);
