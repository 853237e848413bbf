// One player on the official socket.io-client with its default options (polling first, then
// the upgrade to WebSocket) and the xxtea-node cipher. It signs up as a guest, waits at a quick
// match table until the table is full, starts the match and plays until the other player has
// left, then reports the server's figures and the transport it ended on, one line each:
//   JOINED <room id>      STARTED      RESULT <json>      FAILED <why>
// usage: node npm-player.js PORT CIPHER_KEY ACCESS_KEY DEVICE_ID SEATS FEE
'use strict';
const [port, cipherKey, accessKey, deviceId, seats, fee] = process.argv.slice(2);
const peers = process.env.QUADRAZO_PEERS_DIR;
const { io } = require(`${peers}/node_modules/socket.io-client`);
const xxtea = require(`${peers}/node_modules/xxtea-node`);

const say = (line) => process.stdout.write(`${line}\n`);
const fail = (why) => {
  say(`FAILED ${why}`);
  process.exit(1);
};
setTimeout(() => fail('no result in time'), 120000).unref();

const socket = io(`http://127.0.0.1:${port}`);
const send = (code, data) =>
  socket.emit('req', xxtea.encryptToString(JSON.stringify({ en: code, data }), cipherKey));

let userId = '';
let roomId = '';
let seated = 0;
let started = false;

socket.on('connect', () => {
  send('SIGNUP', {
    ak: accessKey, det: 'ANDROID', dids: xxtea.encryptToString(deviceId, cipherKey),
    email: 'guest@quadrazo.invalid', fbid: '-', oft: 'NONE', pushid: '', uname: 'Npm',
    ut: 'GUEST', vno: '1.0',
  });
});
socket.on('connect_error', (error) => fail(`connect_error ${error.message}`));

function maybeStart() {
  if (!started && seated === Number(seats)) {
    started = true;
    send('STARTGAME', { isUser: 'true', roomId, sf: '0' });
  }
}

socket.on('res', (sealed) => {
  const event = JSON.parse(xxtea.decryptToString(sealed, cipherKey));
  const data = event.data || {};
  switch (event.en) {
    case 'SIGNUP':
      if (event.err) fail(`sign-up refused: ${event.msg}`);
      userId = data._id;
      send('JR', {
        isJoinPlay: 'true', isSubscribe: 'true',
        property: { m: '0', maxUser: String(seats), t: String(fee), turnTimer: '300' },
      });
      break;
    case 'JR':
      if (event.err) fail('quick match refused');
      roomId = data._id;
      seated = Object.keys(data).filter((k) => /^u\d+$/.test(k) && data[k].lock === 1).length;
      say(`JOINED ${roomId}`);
      maybeStart();
      break;
    case 'NU':
      seated += 1;
      maybeStart();
      break;
    case 'GS':
      say('STARTED');
      break;
    case 'RU':
      if (data.id !== userId) send('GUI', { uid: userId });
      break;
    case 'GUI':
      say(`RESULT ${JSON.stringify({
        coins: data.coins, total_win: data.total_win, total_match: data.total_match,
        transport: socket.io.engine.transport.name,
      })}`);
      socket.disconnect();
      process.exit(0);
      break;
    default:
      break;
  }
});
