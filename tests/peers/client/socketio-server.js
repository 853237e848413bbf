// The official Socket.IO server as the game server's stand-in for our client's tests. It opens
// every "req" with xxtea-node, writes what it read to stdout and answers "res" as the game server
// would; the test steers it through stdin. Photos are served on the same port, as the game
// server does.
//
//   node socketio-server.js CONFIG_JSON
//   CONFIG_JSON: {"modules": dir, "key": 16 bytes, "pingInterval": ms, "pingTimeout": ms,
//                 "tls": {"cert": file, "key": file}}   (tls optional)
//
// stdout: READY <port>, CONNECTED, REQ <envelope>, BAD <argument>, PONG, UPLOAD <body>,
//         PHOTO <path>, DISCONNECTED <reason>
// stdin:  push <envelope>, disconnect, close-transport, exit
"use strict";

const config = JSON.parse(process.argv[2]);
const path = require("path");
const readline = require("readline");
const modules = (name) => require(path.join(config.modules, name));
const { Server } = modules("socket.io");
const xxtea = modules("xxtea-node");

const key = Buffer.from(config.key, "utf8");
const seal = (text) => Buffer.from(xxtea.encrypt(Buffer.from(text, "utf8"), key)).toString("base64");
const open = (argument) => {
  const plain = xxtea.decrypt(Buffer.from(argument, "base64"), key);
  return plain === null ? null : Buffer.from(plain).toString("utf8");
};
const say = (line) => process.stdout.write(line + "\n");

function photos(request, response) {
  if (request.url.startsWith("/socket.io/")) return;  // Socket.IO's own
  if (request.method === "GET" && request.url.startsWith("/images/")) {
    say("PHOTO " + request.url);
    response.writeHead(404, { "Content-Type": "text/plain" });
    response.end("image not found");
    return;
  }
  if (request.method === "POST" && request.url === "/uploads/") {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      say("UPLOAD " + body);
      response.writeHead(200, { "Content-Type": "text/plain" });
      response.end("ok");
    });
    return;
  }
  response.writeHead(404);
  response.end();
}

const web = config.tls
  ? require("https").createServer({
      cert: require("fs").readFileSync(config.tls.cert),
      key: require("fs").readFileSync(config.tls.key),
    })
  : require("http").createServer();
web.on("request", photos);

const io = new Server(web, {
  pingInterval: config.pingInterval || 25000,
  pingTimeout: config.pingTimeout || 20000,
});

let current = null;
const answer = (socket, envelope) => socket.emit("res", seal(JSON.stringify(envelope)));

io.on("connection", (socket) => {
  current = socket;
  say("CONNECTED");
  socket.conn.on("heartbeat", () => say("PONG"));
  socket.on("disconnect", (reason) => say("DISCONNECTED " + reason));
  socket.on("req", (argument) => {
    const text = typeof argument === "string" ? open(argument) : null;
    let envelope = null;
    try {
      envelope = text === null ? null : JSON.parse(text);
    } catch (e) {
      envelope = null;
    }
    if (envelope === null) {
      say("BAD " + String(argument));
      return;
    }
    say("REQ " + text);
    const data = envelope.data;
    switch (envelope.en) {
      case "SIGNUP":
        answer(socket, { en: "SIGNUP", data: { _id: "peer-user", XP_WIN: 12 } });
        break;
      case "GN":
        answer(socket, {
          en: "GN",
          data: [{ property: { msg: "from node" }, senderId: "s1", nid: "n1", receiverId: "peer-user" }],
        });
        break;
      case "SENDMSG":
        answer(socket, { en: "SENDMSGD", data: { type: data.type, msg: data.msg } });
        answer(socket, { en: "SENDMSG", data: { type: data.type, msg: data.msg, senderId: "peer-user" } });
        break;
      default:
        break;
    }
  });
});

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  const space = line.indexOf(" ");
  const command = space < 0 ? line : line.slice(0, space);
  const rest = space < 0 ? "" : line.slice(space + 1);
  if (command === "exit") process.exit(0);
  if (!current) return;
  if (command === "push") current.emit("res", seal(rest));
  if (command === "disconnect") current.disconnect(true);
  if (command === "close-transport") current.conn.close();
});
process.stdin.on("end", () => process.exit(0));

web.listen(0, "127.0.0.1", () => say("READY " + web.address().port));
