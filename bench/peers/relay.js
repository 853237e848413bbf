// The same fan-out as the game server on the official Socket.IO server, for the comparison in
// bench/server/run: sign-up, friends' tables by code, start, moves checked against the turn and
// echoed to the room (the roll's number drawn here), chat, leaving. No referee and no database:
// it does less work per event than the game server, never more.
//
//   node relay.js CONFIG_JSON
//   CONFIG_JSON: {"modules": dir, "key": 16 bytes, "accessKey": text, "port": 0}
// stdout: READY <port>
"use strict";

const config = JSON.parse(process.argv[2]);
const path = require("path");
const crypto = require("crypto");
const modules = (name) => require(path.join(config.modules, name));
const { Server } = modules("socket.io");
const xxtea = modules("xxtea-node");

const key = Buffer.from(config.key, "utf8");
const seal = (text) => Buffer.from(xxtea.encrypt(Buffer.from(text, "utf8"), key)).toString("base64");
const open = (argument) => {
  if (typeof argument !== "string") return null;
  const plain = xxtea.decrypt(Buffer.from(argument, "base64"), key);
  return plain === null ? null : Buffer.from(plain).toString("utf8");
};
const newId = () => crypto.randomBytes(12).toString("hex");

const web = require("http").createServer();
const io = new Server(web, { serveClient: false });

const rooms = new Map();  // id -> {id, code, maxUser, seats: [socket|null], gs, turn}
const codes = new Map();  // code -> room

const answer = (socket, en, data, extra = {}) =>
  socket.emit("res", seal(JSON.stringify({ en, err: false, data, ...extra })));
const refuse = (socket, en) => socket.emit("res", seal(JSON.stringify({ en, err: true, data: {} })));
// One sealed text for the whole room, as the game server shares one buffer.
const toRoom = (room, en, data) => io.to(room.id).emit("res", seal(JSON.stringify({ en, err: false, data })));

function seatRecord(room, s) {
  const who = room.seats[s];
  return who ? { lock: 1, un: who.data.name, id: who.data.id, isScrb: true, isJoin: true } : { lock: 0 };
}

function snapshot(room) {
  const data = { _id: room.id, gs: room.gs, usercount: room.seats.filter(Boolean).length,
                 property: { maxUser: String(room.maxUser), turnTimer: "60000" }, join: [] };
  room.seats.forEach((_, s) => (data["u" + (s + 1)] = seatRecord(room, s)));
  return data;
}

function leave(socket) {
  const room = socket.data.room;
  if (!room) return;
  const s = room.seats.indexOf(socket);
  toRoom(room, "RU", { sno: s + 1, id: socket.data.id });
  room.seats[s] = null;
  socket.leave(room.id);
  socket.data.room = null;
  if (room.seats.every((seat) => seat === null)) {
    rooms.delete(room.id);
    codes.delete(room.code);
  } else if (room.gs === 1 && room.turn === s) {
    room.turn = nextSeat(room, s);
  }
}

function nextSeat(room, s) {
  for (let i = 1; i <= room.maxUser; ++i) {
    const n = (s + i) % room.maxUser;
    if (room.seats[n]) return n;
  }
  return s;
}

const handlers = {
  SIGNUP(socket, data) {
    if (data.ak !== config.accessKey) return refuse(socket, "SIGNUP");
    socket.data.id = newId();
    socket.data.name = String(data.uname || "");
    answer(socket, "SIGNUP", { _id: socket.data.id });
  },
  CR(socket, data) {
    const maxUser = Number(data.property && data.property.maxUser);
    if (socket.data.room || !(maxUser >= 2 && maxUser <= 4)) return refuse(socket, "CR");
    let code;
    do code = String(data.pre_room_code || "").toUpperCase() + crypto.randomBytes(3).toString("hex").toUpperCase().slice(0, 4);
    while (codes.has(code));
    const room = { id: newId(), code, maxUser, seats: new Array(maxUser).fill(null), gs: 0, turn: -1 };
    rooms.set(room.id, room);
    codes.set(code, room);
    room.seats[0] = socket;
    socket.data.room = room;
    socket.join(room.id);
    answer(socket, "CR", { ...snapshot(room), room_code: code });
  },
  JRB(socket, data) {
    const room = codes.get(String(data.room_code || "").toUpperCase());
    const free = room ? room.seats.indexOf(null) : -1;
    if (!room || socket.data.room || free < 0 || room.gs === 1) return refuse(socket, "JRB");
    toRoom(room, "NU", { sno: free + 1, un: socket.data.name, id: socket.data.id, lock: 1 });
    room.seats[free] = socket;
    socket.data.room = room;
    socket.join(room.id);
    answer(socket, "JRB", snapshot(room));
  },
  STARTGAME(socket, data) {
    const room = socket.data.room;
    if (!room || room.id !== data.roomId || room.gs === 1 || room.seats.filter(Boolean).length < 2)
      return refuse(socket, "STARTGAME");
    room.gs = 1;
    room.turn = room.seats.findIndex(Boolean);
    answer(socket, "STARTGAME", {}, { msg: "game started" });
    toRoom(room, "GS", { timeToStart: 0 });
    toRoom(room, "PT", { cturn: room.turn + 1, nturn: room.turn + 1, rt: 0, ms: "", cd: "" });
  },
  SM(socket, data) {
    const room = socket.data.room;
    const s = room ? room.seats.indexOf(socket) : -1;
    // The turn check: only the seat to move, under its own id and seat number.
    if (!room || room.id !== data.roomId || room.gs !== 1 || s !== room.turn ||
        data.uid !== socket.data.id || Number(data.sno) !== s + 1)
      return;
    let move;
    try {
      move = JSON.parse(String(data.ms));
    } catch (e) {
      return;
    }
    if (move === null || typeof move !== "object") return;
    let next = s;
    if ("x" in move) {
      move.rnd = String(crypto.randomInt(1, 7));
      move.uno = String(s);
    } else if (data.isNextTurn === "true") {
      next = nextSeat(room, s);
    }
    room.turn = next;
    toRoom(room, "PT", { cturn: s + 1, nturn: next + 1, rt: 0, ms: JSON.stringify(move), cd: "" });
  },
  SENDMSG(socket, data) {
    const room = socket.data.room;
    if (!room || room.id !== data.roomId || typeof data.msg !== "string" || data.msg.length > 64)
      return refuse(socket, "SENDMSGD");
    toRoom(room, "SENDMSG", { type: "NORMAL", msg: data.msg, senderId: socket.data.id });
    answer(socket, "SENDMSGD", { type: "NORMAL", msg: data.msg });
  },
  RU(socket, data) {
    const room = socket.data.room;
    if (!room || room.id !== data.roomId) return;
    leave(socket);  // the leaver hears its own "RU" with the room
  },
};

io.on("connection", (socket) => {
  socket.on("req", (argument) => {
    const text = open(argument);
    if (text === null) return;
    let envelope;
    try {
      envelope = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (envelope === null || typeof envelope !== "object" || typeof envelope.en !== "string") return;
    const handler = handlers[envelope.en];
    if (!handler || (envelope.en !== "SIGNUP" && !socket.data.id)) return;
    handler(socket, envelope.data && typeof envelope.data === "object" ? envelope.data : {});
  });
  socket.on("disconnect", () => leave(socket));
});

web.listen(config.port || 0, "127.0.0.1", () => {
  process.stdout.write("READY " + web.address().port + "\n");
});
process.on("SIGTERM", () => process.exit(0));
