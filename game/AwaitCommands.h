#pragma once

namespace engine {
class Automation;
class ScriptRunner;
}  // namespace engine

// Script commands for runs against a real server, on the real clock (an e2e bot's script):
//   await-scene N SECONDS | await-state N SECONDS | await-visible NAME SECONDS
//   await-hidden NAME SECONDS
//   await-label NAME TEXT SECONDS | autoplay SECONDS | record-match FILE | run SECONDS
// Each runs frames until its expectation holds; past the wall-clock limit it fails, saying
// what it waited for and what it found. autoplay plays the local seat of the running match as
// a person would, through the touch path (its die when its turn comes, then the first dot
// that wears a hint ring), until the match shows its result. record-match writes the board,
// the winner and the result title to a file, so that the devices of one match can be compared;
// run stays on the real clock for a while (a player waiting for the others).
//   drop-moves SECONDS | await-script FILE SECONDS
// drop-moves loses this device's move requests for a while (a test of the server's turn
// clock); await-script waits for a file of further lines, which a test writes once it knows
// them, and runs it.
void addAwaitCommands(engine::ScriptRunner& runner, engine::Automation& automation);
