// A browser player picks a profile photo through the browser's file input: the picture becomes
// the avatar in the page's storage and reaches the server's photo folder over fetch.
//   node --experimental-websocket profile-photo.mjs SERVER WEB_BUILD PICTURE.png SHOT.png
import { existsSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { cleanUp, openPage, quickTables, signInAsGuest, startServer, until, work }
  from './harness.mjs';

const [server, webBuild, picture, shotFile] = process.argv.slice(2).map((p) => resolve(p));
const port = await startServer(server, webBuild, quickTables);
const page = await openPage(`http://127.0.0.1:${port}/play/`);
await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
let chooser = null;
page.on('Page.fileChooserOpened', (params) => { chooser = params; });
await signInAsGuest(page);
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
page.close();
cleanUp();
process.exit(0);
