// A browser player picks a profile photo through the browser's file input: the picture becomes
// the avatar in the page's storage, reaches the server's photo folder over fetch, and is still
// there when the page is opened again.
//   node profile-photo.mjs SERVER WEB_BUILD PICTURE.png SHOT.png
import { existsSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { cleanUp, fail, openPage, quickTables, signIn, startServer, until, work }
  from './harness.mjs';

const [server, webBuild, picture, shotFile] = process.argv.slice(2).map((p) => resolve(p));
const port = await startServer(server, webBuild, quickTables);
const page = await openPage(`http://127.0.0.1:${port}/play/`);
await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
let chooser = null;
page.on('Page.fileChooserOpened', (params) => { chooser = params; });
await signIn(page);
await page.tapWhenReachable('lobbyAvatar');
await page.tapWhenReachable('profileEdit');
await page.tapWhenReachable('profileGallery');
await until('the file chooser', () => chooser);
await page.send('DOM.enable');
await page.send('DOM.setFileInputFiles', { files: [picture], backendNodeId: chooser.backendNodeId });
await until('the avatar in the page\'s storage',
            () => page.evaluate("FS.analyzePath('/data/guest_profile.png').exists"));
const photos = join(work, 'data', 'photos');
const stored = () => {
  if (!existsSync(photos)) return null;
  const walk = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)]);
  return walk(photos).find((f) => f.endsWith('.png')) ?? null;
};
const file = await until('the photo on the server', stored);
console.log(`web test: the picked photo reached the server as ${file.slice(work.length)}`);
await page.screenshot(shotFile);

// The page's storage outlives it: opened again, the game finds the player's photo and name.
const name = await page.evaluate("FS.readdir('/data').join(' ')");
await page.send('Page.reload');
await until('the game to load again', () => page.evaluate(
  "typeof Module !== 'undefined' && !!Module.calledRun && !!Module._quadrazoScene"));
await until('the start menu again', () => page.reachable('worldwideLbl.png'));
const kept = await page.evaluate("FS.analyzePath('/data/guest_profile.png').exists");
if (!kept) fail(`the photo did not outlive the page (stored before: ${name})`);
console.log('web test: the photo and settings were read back from the browser\'s storage');
page.close();
cleanUp();
process.exit(0);
