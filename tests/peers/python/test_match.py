"""Two players written from the protocol document alone meet on a real quadrazo-server: one
upgrades to WebSocket, one stays on long-polling; they play a public match to its payout and
the first one rejoins after its connection is cut."""

import json
import os
import signal
import subprocess
import tempfile
import threading
import time
import unittest

from game import Player, derive_roll

CIPHER_KEY = "PyPeerCipher0001"
ACCESS_KEY = "pyPeer#1"
HOST = "127.0.0.1"


class Server:
    """quadrazo-server on a free port of 127.0.0.1 with its own temporary folder."""

    def __init__(self, program):
        self.folder = tempfile.TemporaryDirectory(prefix="quadrazo-py-")
        root = self.folder.name
        config = {
            "keys": {"cipher_key": CIPHER_KEY, "access_key": ACCESS_KEY},
            "listen": {"address": HOST, "port": 0},
            "store": {"data_folder": os.path.join(root, "data")},
            "play": {"computer_fill_seconds": 0},
        }
        self.config_path = os.path.join(root, "server.json")
        with open(self.config_path, "w") as f:
            json.dump(config, f)
        self.ready = os.path.join(root, "ready")
        self.log_path = os.path.join(root, "server.log")
        self.log = open(self.log_path, "w")
        env = dict(os.environ)
        for name in ("QUADRAZO_CIPHER_KEY", "QUADRAZO_ACCESS_KEY"):
            env.pop(name, None)
        self.process = subprocess.Popen(
            [program, "--config", self.config_path, "--ready-file", self.ready],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        deadline = time.monotonic() + 30
        while not os.path.exists(self.ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the server did not start:\n" + self.log_text())
            time.sleep(0.02)
        with open(self.ready) as f:
            self.port = int(f.read().strip())

    def log_text(self):
        with open(self.log_path) as f:
            return f.read()[-4000:]

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        self.folder.cleanup()


class Run(threading.Thread):
    """Runs a player's part in a thread; the error, if any, is kept for the test."""

    def __init__(self, part):
        super().__init__(daemon=True)
        self.part = part
        self.error = None

    def run(self):
        try:
            self.part()
        except Exception as error:  # reported by the test thread
            self.error = error


class WholeMatchTest(unittest.TestCase):
    def setUp(self):
        program = os.environ.get("QUADRAZO_SERVER")
        if not program:
            self.skipTest("QUADRAZO_SERVER names no server program")
        self.server = Server(program)
        self.addCleanup(self.server.stop)  # after the players' cleanups, which come later

    def player(self, name, upgrade):
        p = Player(name, HOST, self.server.port, CIPHER_KEY.encode(), ACCESS_KEY, upgrade=upgrade)
        self.addCleanup(p.close)
        return p

    def test_two_players_play_to_the_payout_and_one_rejoins(self):
        alice, bob = self.player("PyAlice", True), self.player("PyBob", False)
        alice.sign_up()
        bob.sign_up()
        self.assertTrue(alice.conn.sio.upgraded)
        self.assertFalse(bob.conn.sio.upgraded)
        self.assertTrue(alice.guest_secret and bob.guest_secret)
        fee, prize = alice.fee_and_prize()
        before = {alice: alice.coins(), bob: bob.coins()}

        alice.join_public_table(2)
        bob.join_public_table(2)
        self.assertEqual(alice.room_id, bob.room_id)
        self.assertEqual((alice.seat, bob.seat), (0, 1))
        alice.wait_for_opponent()
        alice.start_match()

        runs = [Run(lambda: alice.play(drop_after_turns=5)), Run(bob.play)]
        for run in runs:
            run.start()
        for run in runs:
            run.join(600)
        for run, who in zip(runs, ("PyAlice", "PyBob")):
            self.assertFalse(run.is_alive(), who + " did not finish")
            if run.error:
                raise AssertionError("%s: %s\nserver log:\n%s" % (who, run.error, self.server.log_text()))

        self.assertIsNotNone(alice.rejoin, "the rejoin never happened")
        self.assertEqual(alice.rejoin["phase"], "evaluate")
        self.assertIn((1, 1), bob.away_seen)
        self.assertIn((1, 0), bob.away_seen)
        end = alice.match_end
        self.assertEqual(end, bob.match_end)
        winner = end["winner"] - 1
        self.assertEqual(alice.board.winner(), winner)
        self.assertEqual(bob.board.dots, alice.board.dots)
        self.assertEqual(end["payout"], prize)
        self.assertEqual(end["pot"], 2 * fee)
        for p in (alice, bob):
            self.assertTrue(p.seed_taken)
            self.assertEqual(p.dice_problems(), [])
            expected = before[p] - fee + (prize if p.seat == winner else 0)
            self.assertEqual(p.coins(), expected, p.name)
        # Bob saw every roll of the match.
        self.assertEqual(sorted(bob.rolls), list(range(end["rolls"])))


class DerivationTest(unittest.TestCase):
    def test_the_documented_vector(self):
        seed = bytes(range(32))
        seeds = ["a1b2", "", "c3d4e5", ""]
        rolls = [derive_roll(seed, "0123456789abcdef01234567", seeds, i) for i in range(12)]
        self.assertEqual(rolls, [1, 6, 1, 1, 2, 3, 3, 3, 4, 1, 1, 3])
        self.assertEqual(derive_roll(seed, "0123456789abcdef01234567", seeds, 1000000), 4)


if __name__ == "__main__":
    unittest.main()
