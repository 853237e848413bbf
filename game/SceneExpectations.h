#pragma once

namespace engine {
class ScriptRunner;
}

// The game's own expectations for scripts: expect-scene N and expect-state N, N a whole
// number; anything else is a bad script, never scene or state 0.
void addSceneExpectations(engine::ScriptRunner& runner);
