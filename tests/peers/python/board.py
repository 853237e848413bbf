"""The board and the turn as the protocol document gives them: enough to follow a match and
to send the pass flags the server expects."""

YARD, HOME = -1, 58
SAFE = {0, 8, 13, 21, 26, 34, 39, 47}


def start_square(seat: int) -> int:
    return 13 * seat


def entry_square(seat: int) -> int:
    return (13 * seat - 2) % 52


def destination(seat: int, pos: int, number: int):
    """Where a dot of board seat `seat` at `pos` lands with `number`, or None when it may not move."""
    if pos == HOME:
        return None
    if pos == YARD:
        return start_square(seat) if number == 6 else None
    if pos >= 53:
        return pos + number if pos + number <= HOME else None
    to_entry = (entry_square(seat) - pos) % 52
    if number <= to_entry:
        return (pos + number) % 52
    target = 52 + number - to_entry
    return target if target <= HOME else None


class Board:
    def __init__(self):
        self.dots = {s: [YARD] * 4 for s in range(4)}
        self.six_count = {s: 0 for s in range(4)}
        self.tries_left = {s: 3 for s in range(4)}

    def movable(self, seat: int, number: int):
        return [d for d in range(4) if destination(seat, self.dots[seat][d], number) is not None]

    def victim(self, seat: int, target: int):
        """The dot a move to `target` sends back to its yard: (seat, dot), or None."""
        if target > 51 or target in SAFE:
            return None
        for other in range(4):
            if other == seat:
                continue
            for d in range(4):
                if self.dots[other][d] == target:
                    return other, d
        return None

    def keeps_turn_after_move(self, seat: int, dot: int, number: int) -> bool:
        target = destination(seat, self.dots[seat][dot], number)
        return target == HOME or self.victim(seat, target) is not None

    def move(self, seat: int, dot: int, number: int):
        target = destination(seat, self.dots[seat][dot], number)
        if target is None:
            raise ValueError("dot %d of seat %d cannot move %d" % (dot, seat, number))
        hit = self.victim(seat, target)
        if hit:
            self.dots[hit[0]][hit[1]] = YARD
        self.dots[seat][dot] = target

    def count_roll(self, seat: int, number: int):
        self.six_count[seat] = self.six_count[seat] + 1 if number == 6 else 0

    def passes_after_evaluation(self, seat: int, number: int) -> bool:
        """The pass flag of message 2, after `count_roll`; with two or more movable dots it is
        False and the pick decides."""
        movable = self.movable(seat, number)
        if len(movable) >= 2:
            return False
        if number == 6:
            # A third six with no dot to move passes; a single movable dot always rolls again.
            return not movable and self.six_count[seat] >= 3
        if len(movable) == 1 and self.keeps_turn_after_move(seat, movable[0], number):
            return False
        if any(p != YARD for p in self.dots[seat]):
            return True
        self.tries_left[seat] -= 1
        return self.tries_left[seat] <= 0

    def passes_after_pick(self, seat: int, dot: int, number: int) -> bool:
        if self.keeps_turn_after_move(seat, dot, number):
            return False
        return number != 6 or self.six_count[seat] >= 3

    def turn_begins(self, seat: int):
        self.six_count[seat] = 0
        self.tries_left[seat] = 3

    def winner(self):
        for s in range(4):
            if all(p == HOME for p in self.dots[s]):
                return s
        return None
