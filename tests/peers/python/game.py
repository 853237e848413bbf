"""A Quadrazo player over the protocol: sign-up, a public table, a whole match, rejoining."""

import collections
import hashlib
import hmac
import json
import os
import queue
import time

import xxtea
from board import Board
from engineio import SocketIoClient

EVENT_LIMIT = 45.0  # seconds: longer than a turn time, so a silent server is a failure


class ProtocolError(Exception):
    pass


class Closed(ProtocolError):
    pass


def derive_roll(seed: bytes, match_id: str, device_seeds, index: int) -> int:
    j = 0
    while True:
        text = "quadrazo-dice-1|%s|%s|%d|%d" % (match_id, "|".join(device_seeds), index, j)
        for b in hmac.new(seed, text.encode("ascii"), hashlib.sha256).digest():
            if b < 252:
                return b % 6 + 1
        j += 1


class GameConnection:
    """One signed-up connection: requests out, decoded events in."""

    def __init__(self, host, port, cipher_key: bytes, access_key: str, request_gap: float):
        self.host, self.port = host, port
        self.key, self.access_key = cipher_key, access_key
        self.request_gap = request_gap
        self.sio = None
        self.backlog = collections.deque()
        self._last_request = 0.0

    def open(self, upgrade: bool):
        self.sio = SocketIoClient(self.host, self.port)
        self.sio.connect(upgrade)
        self.backlog.clear()

    def request(self, code: str, data: dict):
        # Keeps under the per-connection request rate the server allows.
        wait = self._last_request + self.request_gap - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self._last_request = time.monotonic()
        self.sio.emit("req", xxtea.envelope(code, data, self.key))

    def next_event(self, limit: float = EVENT_LIMIT) -> dict:
        if self.backlog:
            return self.backlog.popleft()
        deadline = time.monotonic() + limit
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProtocolError("no event within %.0f s" % limit)
            try:
                item = self.sio.events.get(timeout=left)
            except queue.Empty:
                continue
            if item is None:
                raise Closed("the connection closed")
            name, args = item
            if name != "res" or len(args) != 1 or not isinstance(args[0], str):
                continue
            try:
                event = json.loads(xxtea.open_sealed(args[0], self.key))
            except (ValueError, UnicodeDecodeError):
                continue  # undecodable events are dropped, as the game does
            if isinstance(event, dict) and isinstance(event.get("en"), str):
                return event

    def wait_for(self, code: str, limit: float = EVENT_LIMIT, accept=lambda e: True) -> dict:
        """The next `code` event; the others stay queued in their order."""
        kept = []
        deadline = time.monotonic() + limit
        try:
            while True:
                event = self.next_event(max(0.01, deadline - time.monotonic()))
                if event["en"] == code and accept(event):
                    return event
                kept.append(event)
        finally:
            self.backlog.extendleft(reversed(kept))


class Player:
    def __init__(self, name, host, port, cipher_key, access_key, upgrade=True, request_gap=0.06):
        self.name = name
        self.upgrade = upgrade
        self.conn = GameConnection(host, port, cipher_key, access_key, request_gap)
        self.device_id = "py-" + os.urandom(8).hex()
        self.guest_secret = None
        self.user_id = None
        self.config = None
        self.room_id = None
        self.seat = None  # board seat, from 0
        self.board = None
        self.last_number = {}
        self.rolls = {}
        self.next_roll = 0
        self.own_seed = os.urandom(32).hex()
        self.seed_taken = False
        self.commit = None
        self.match_end = None
        self.away_seen = []
        self.rejoin = None
        self.own_turns = 0
        self.drop_after_turns = None
        self.drop_pending = False

    def close(self):
        if self.conn.sio is not None and not self.conn.sio.closed:
            self.conn.sio.close()

    # -- account ------------------------------------------------------------------------------

    def sign_up(self):
        self.conn.open(self.upgrade)
        data = {"ak": self.conn.access_key, "det": "ANDROID",
                "dids": xxtea.seal(self.device_id, self.conn.key), "email": "", "fbid": "-",
                "oft": "NONE", "pushid": "", "uname": self.name, "ut": "GUEST", "vno": "1.0"}
        if self.guest_secret:
            data["gsec"] = self.guest_secret
        self.conn.request("SIGNUP", data)
        answer = self.conn.wait_for("SIGNUP")
        if answer.get("err"):
            raise ProtocolError("sign-up refused: %r" % answer.get("msg"))
        self.config = answer["data"]
        self.user_id = self.config["_id"]
        if "gsec" in self.config:
            self.guest_secret = self.config["gsec"]
        self.conn.wait_for("CC")

    def coins(self) -> int:
        self.conn.request("GUI", {"uid": self.user_id})
        answer = self.conn.wait_for("GUI", accept=lambda e: "data" in e)
        return int(answer["data"]["coins"])

    def fee_and_prize(self):
        room = self.config["MATCH_ROOMS"][0]
        return int(room["feeCoin"]), int(room["winCoin"])

    # -- table --------------------------------------------------------------------------------

    def join_public_table(self, players: int):
        fee, _ = self.fee_and_prize()
        self.conn.request("JR", {"isJoinPlay": "true", "isSubscribe": "true",
                                 "property": {"m": "0", "maxUser": str(players), "t": str(fee)}})
        snapshot = self.conn.wait_for("JR")
        if snapshot.get("err"):
            raise ProtocolError("join refused: %r" % snapshot)
        room = snapshot["data"]
        self.room_id = room["_id"]
        for n in range(1, players + 1):
            record = room.get("u%d" % n, {})
            if record.get("lock") == 1 and record.get("id") == self.user_id:
                self.seat = int(record["sno"]) - 1
        if self.seat is None:
            raise ProtocolError("not seated: %r" % room)

    def wait_for_opponent(self):
        self.conn.wait_for("NU", accept=lambda e: e["data"].get("isScrb") is True)

    def start_match(self):
        self.conn.request("STARTGAME", {"isUser": "false", "roomId": self.room_id, "sf": "1"})
        answer = self.conn.wait_for("STARTGAME")
        if answer.get("err"):
            raise ProtocolError("start refused: %r" % answer.get("msg"))

    # -- the match ----------------------------------------------------------------------------

    def _send_move(self, message: dict, passes: bool):
        self.conn.request("SM", {"isNextTurn": "true" if passes else "false", "isTimerReset": "true",
                                 "ms": json.dumps(message, sort_keys=True, separators=(",", ":")),
                                 "pack": "false", "roomId": self.room_id,
                                 "sno": str(self.seat + 1), "uid": self.user_id})

    def _roll(self):
        self._send_move({"rnd": "1", "uno": str(self.seat), "x": "160.000000", "y": "240.000000"}, False)

    def _evaluate(self, number: int):
        passes = self.board.passes_after_evaluation(self.seat, number)
        self._send_move({"rnd": str(number), "rx": "2.012"}, passes)

    def _pick(self, number: int):
        movable = self.board.movable(self.seat, number)
        # A capture first, else the dot furthest on, so that matches end soon.
        captures = [d for d in movable if self.board.keeps_turn_after_move(self.seat, d, number)]
        dot = captures[0] if captures else max(movable, key=lambda d: self._progress(d))
        self._send_move({"TP": str(dot)}, self.board.passes_after_pick(self.seat, dot, number))

    def _progress(self, dot):
        pos = self.board.dots[self.seat][dot]
        return pos if pos >= 52 else (pos - 13 * self.seat) % 52

    def _turn_passes(self, mover, next_seat):
        if next_seat != mover:
            self.board.turn_begins(next_seat)

    def on_turn(self, data):
        mover, next_seat = int(data["cturn"]) - 1, int(data["nturn"]) - 1
        text = data.get("ms") or ""
        if not text:
            self.board.turn_begins(next_seat)
            if next_seat == self.seat:
                self._roll()
            return
        message = json.loads(text)
        number = int(message.get("rnd", "0"))
        if "x" in message:
            self.rolls[self.next_roll] = number
            self.next_roll += 1
            self.last_number[mover] = number
            if mover == self.seat and self._drop_due():
                self.drop_pending = True  # gone before the evaluation: the server keeps the roll
                return
            self.board.count_roll(mover, number)
            if mover == self.seat:
                self._evaluate(number)
            return
        if "rx" in message:
            movable = self.board.movable(mover, number)
            if len(movable) == 1:
                self.board.move(mover, movable[0], number)
            elif len(movable) >= 2 and next_seat != mover:
                raise ProtocolError("the turn passed before a pick: %r" % data)
        elif "TP" in message:
            self.board.move(mover, int(message["TP"]), self.last_number[mover])
            movable = []
        else:
            raise ProtocolError("unknown move text %r" % text)
        if mover == self.seat and next_seat != self.seat:
            self.own_turns += 1
        self._turn_passes(mover, next_seat)
        if self.board.winner() is not None:
            return  # the match's last echo: MATCHEND follows
        if next_seat == self.seat:
            if "rx" in message and len(movable) >= 2:
                self._pick(number)
            else:
                self._roll()

    def handle(self, event):
        code, data = event["en"], event.get("data")
        if event.get("err"):
            if code == "DSEED":
                return  # the match goes on without our seed
            raise ProtocolError("refused: %r" % event)
        if code == "COMMIT":
            self.commit = data
            self.board = Board()
            self.conn.request("DSEED", {"roomId": self.room_id, "seed": self.own_seed})
        elif code == "DSEED":
            self.seed_taken = True
        elif code == "PT":
            self.on_turn(data)
        elif code == "AWAY":
            self.away_seen.append((int(data["sno"]), int(data["away"])))
        elif code == "MATCHEND":
            self.match_end = data

    def _drop_due(self):
        return self.drop_after_turns is not None and self.own_turns >= self.drop_after_turns \
            and self.rejoin is None

    def play(self, drop_after_turns=None):
        """Plays until the match's end. With `drop_after_turns`, the connection is cut once, at
        the roll echo of the next own turn after so many, and the player signs up again."""
        self.drop_after_turns = drop_after_turns
        while self.match_end is None:
            if self.drop_pending:
                self.drop_pending = False
                self.drop_and_rejoin()
                continue
            self.handle(self.conn.next_event())

    # -- rejoining ----------------------------------------------------------------------------

    def drop_and_rejoin(self):
        self.conn.sio.drop()
        self.sign_up()
        self.rejoin = self.conn.wait_for("REJOIN")["data"]
        state = self.rejoin
        if state["roomId"] != self.room_id or int(state["sno"]) - 1 != self.seat:
            raise ProtocolError("rejoined another seat: %r" % state)
        if int(state["gs"]) != 1:
            return
        for record in state["seats"]:
            self.board.dots[int(record["sno"]) - 1] = [int(p) for p in record["dots"]]
        turn = int(state["turn"]) - 1
        self.board.six_count[turn] = int(state["sixCount"])
        # The server counts the rolls after this one; the board counts this one too.
        self.board.tries_left[turn] = int(state["triesLeft"]) + 1
        self.next_roll = int(state["rolls"])
        number = int(state["dice"])
        if number:
            self.last_number[turn] = number
        if state["phase"] == "evaluate":
            self.board.count_roll(turn, number)
        if turn != self.seat or not int(state["begun"]):
            return
        phase = state["phase"]
        if phase == "roll":
            self._roll()
        elif phase == "evaluate":
            self._evaluate(number)
        elif phase == "pick":
            self._pick(number)

    # -- dice ---------------------------------------------------------------------------------

    def dice_problems(self):
        end = self.match_end
        problems = []
        seed = bytes.fromhex(end["seed"])
        if hashlib.sha256(seed).hexdigest() != end["commit"] or end["commit"] != self.commit["commit"]:
            problems.append("the seed does not open the commitment")
        if self.seed_taken and self.own_seed not in end["seeds"]:
            problems.append("our seed is not among the revealed ones")
        for index, number in sorted(self.rolls.items()):
            if derive_roll(seed, end["matchId"], end["seeds"], index) != number:
                problems.append("roll %d was %d" % (index, number))
        return problems
