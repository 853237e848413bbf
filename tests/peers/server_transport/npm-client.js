// Drives the npm socket.io-client against our server.
// usage: node npm-client.js PEERS_DIR URL SCENARIO
//   upgrade    default options: polling first, then the upgrade to WebSocket
//   websocket  transports: ["websocket"] only
//   shutdown   joins, says "ready", then waits for the server to close everyone
// Each scenario ends with the server closing the connection; prints one JSON line and exits 0,
// or prints what went wrong and exits 1.
'use strict';
const path = require('path');
const [peersDir, url, scenario] = process.argv.slice(2);
const { io } = require(path.join(peersDir, 'node_modules', 'socket.io-client'));

const report = { scenario, transports: [], pings: 0, echoes: [] };
const fail = (why) => {
  console.log(JSON.stringify({ ...report, failed: why }));
  process.exit(1);
};
setTimeout(() => fail('timed out'), 60000).unref();

const options = { reconnection: false, forceNew: true };
if (scenario === 'websocket') options.transports = ['websocket'];
const socket = io(url, options);
const engine = () => socket.io.engine;

let step = 'connecting';
let upgraded = false;
const pingsWanted = 3;

function request(text) {
  socket.emit('req', text);
}

function whenUpgraded(next) {
  if (engine().transport.name === 'websocket') return next();
  engine().once('upgrade', () => next());
}

function afterPings(next) {
  const start = report.pings;
  if (pingsWanted <= 0) return next();
  const check = () => {
    if (report.pings - start >= pingsWanted) {
      socket.io.off('ping', check);
      next();
    }
  };
  socket.io.on('ping', check);
}

socket.io.on('ping', () => { report.pings += 1; });
socket.on('connect_error', (error) => fail('connect_error: ' + error.message));

// The manager's "open" comes with the handshake, before any upgrade can start.
socket.io.on('open', () => {
  report.transports.push(engine().transport.name);
  engine().on('upgrade', (transport) => {
    upgraded = true;
    report.transports.push(transport.name);
  });
});

socket.on('connect', () => {
  step = 'first';
  request(scenario === 'shutdown' ? 'ready' : 'first');
});

socket.on('res', (text) => {
  report.echoes.push(text);
  if (step === 'first') {
    if (scenario === 'shutdown') {
      step = 'waiting for shutdown';
      return;
    }
    step = 'upgrading';
    const go = () => {
      step = 'after upgrade';
      request('after upgrade');
    };
    if (scenario === 'upgrade') whenUpgraded(go); else go();
  } else if (step === 'after upgrade') {
    step = 'heartbeats';
    afterPings(() => {
      step = 'closing';
      request('close-me');
    });
  } else {
    fail('unexpected res "' + text + '" in step ' + step);
  }
});

socket.on('disconnect', (reason) => {
  report.reason = reason;
  report.upgraded = upgraded;
  report.finalTransport = engine() ? engine().transport && engine().transport.name : null;
  const expected = step === 'closing' || step === 'waiting for shutdown';
  if (!expected) fail('disconnected in step ' + step + ': ' + reason);
  if (reason !== 'io server disconnect') fail('disconnect reason ' + reason);
  console.log(JSON.stringify(report));
  process.exit(0);
});
