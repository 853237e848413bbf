"""Engine.IO v4 over HTTP long-polling with the upgrade to WebSocket, and the Socket.IO v5
packets of namespace "/" on top."""

import http.client
import json
import queue
import threading

from websocket import WebSocket, WebSocketError

_PATH = "/socket.io/?EIO=4&transport="
_SEPARATOR = "\x1e"


class TransportError(Exception):
    pass


class SocketIoClient:
    """Hands each Socket.IO event of namespace "/" to `events` as (name, args); None when the
    connection is over."""

    def __init__(self, host: str, port: int, timeout: float = 10.0):
        self.host, self.port, self.timeout = host, port, timeout
        self.events = queue.Queue()
        self.sid = None
        self.upgraded = False
        self._ws = None
        self._closed = threading.Event()
        self._paused = threading.Event()
        self._send_lock = threading.Lock()
        self._ws_write_lock = threading.Lock()
        self._reader = None
        self._connected = threading.Event()

    # -- opening ------------------------------------------------------------------------------

    def connect(self, upgrade: bool):
        status, body = self._get(_PATH + "polling", self.timeout)
        if status != 200 or not body.startswith("0"):
            raise TransportError("handshake answered %d %r" % (status, body[:80]))
        opened = json.loads(body.split(_SEPARATOR)[0][1:])
        self.sid = opened["sid"]
        self.ping_interval = opened["pingInterval"] / 1000.0
        self.ping_timeout = opened["pingTimeout"] / 1000.0
        self.upgrades = opened.get("upgrades", [])
        self._reader = threading.Thread(target=self._poll_loop, daemon=True)
        self._reader.start()
        self._send_engine("40")
        if not self._connected.wait(self.timeout):
            raise TransportError("no Socket.IO CONNECT answer")
        if upgrade:
            self._upgrade()

    def _upgrade(self):
        if "websocket" not in self.upgrades:
            raise TransportError("the server offers no WebSocket upgrade")
        ws = WebSocket(self.host, self.port, _PATH + "websocket&sid=" + self.sid, self.timeout)
        with self._send_lock:
            ws.send_text("2probe")
            answer = ws.receive_text()
            if answer != "3probe":
                raise TransportError("probe answered %r" % answer)
            # Polling stops; the GET still waiting must come back before the switch.
            self._paused.set()
            self._reader.join(self.timeout)
            if self._reader.is_alive():
                raise TransportError("the waiting polling GET was not answered during the upgrade")
            ws.send_text("5")
            self._ws = ws
            self.upgraded = True
        self._reader = threading.Thread(target=self._ws_loop, daemon=True)
        self._reader.start()

    # -- HTTP ---------------------------------------------------------------------------------

    def _get(self, target: str, timeout: float):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            connection.request("GET", target)
            response = connection.getresponse()
            return response.status, response.read().decode("utf-8")
        finally:
            connection.close()

    def _post(self, body: str):
        # A connection of its own each time, so that a pong from the reader never meets a send.
        connection = http.client.HTTPConnection(self.host, self.port, timeout=self.timeout)
        try:
            connection.request(
                "POST", _PATH + "polling&sid=" + self.sid, body=body.encode("utf-8"),
                headers={"Content-Type": "text/plain;charset=UTF-8"})
            response = connection.getresponse()
            answer = response.read()
        except (OSError, http.client.HTTPException) as error:
            raise TransportError("POST failed: %s" % error)
        finally:
            connection.close()
        if response.status != 200:
            raise TransportError("POST answered %d %r" % (response.status, answer[:80]))

    # -- reading ------------------------------------------------------------------------------

    def _poll_loop(self):
        limit = self.ping_interval + self.ping_timeout + self.timeout
        try:
            while not self._closed.is_set() and not self._paused.is_set():
                status, body = self._get(_PATH + "polling&sid=" + self.sid, limit)
                if status != 200:
                    raise TransportError("GET answered %d" % status)
                for packet in body.split(_SEPARATOR):
                    self._handle(packet)
        except (OSError, http.client.HTTPException, TransportError):
            self._finish()

    def _ws_loop(self):
        try:
            while not self._closed.is_set():
                self._handle(self._ws.receive_text())
        except (OSError, WebSocketError, TransportError):
            self._finish()

    def _handle(self, packet: str):
        if not packet:
            return
        kind = packet[0]
        if kind == "2":
            self._send_engine("3" + packet[1:])
        elif kind == "1":
            self._finish()
        elif kind == "4":
            self._handle_socketio(packet[1:])

    def _handle_socketio(self, packet: str):
        if packet.startswith("0"):
            self._connected.set()
        elif packet.startswith("1"):
            self._finish()
        elif packet.startswith("2"):
            body = packet[1:]
            if body.startswith("/"):
                return  # another namespace: not ours
            start = body.find("[")
            if start < 0:
                return
            payload = json.loads(body[start:])
            if isinstance(payload, list) and payload:
                self.events.put((payload[0], payload[1:]))

    def _finish(self):
        if not self._closed.is_set():
            self._closed.set()
            self.events.put(None)

    # -- writing ------------------------------------------------------------------------------

    def _send_engine(self, packet: str):
        if self._closed.is_set():
            raise TransportError("connection closed")
        if self._ws is not None:
            try:
                with self._ws_write_lock:
                    self._ws.send_text(packet)
            except OSError as error:
                raise TransportError("WebSocket send failed: %s" % error)
        else:
            self._post(packet)

    def emit(self, event: str, argument: str):
        with self._send_lock:
            self._send_engine("42" + json.dumps([event, argument], separators=(",", ":")))

    @property
    def closed(self):
        return self._closed.is_set()

    def close(self):
        """A clean close: the Engine.IO close packet."""
        try:
            with self._send_lock:
                self._send_engine("1")
        except TransportError:
            pass
        if self._ws is not None:
            self._ws.close()
        self._finish()

    def drop(self):
        """The network goes away: the WebSocket's TCP connection is cut without a word."""
        if self._ws is None:
            raise TransportError("only an upgraded connection can be dropped at once")
        self._ws.drop()
        self._finish()
