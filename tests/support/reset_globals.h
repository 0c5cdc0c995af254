// The one reset of the game's globals for test fixtures: every test starts from the state
// of a fresh run, whatever the tests before it (in any order) left behind. Fixtures call it
// first in SetUp and then set only what their test needs.
#pragma once

// Settings and screen as at program start, an empty message log printed to standard
// output, no course or catalogue loaded, a fresh game context, no players or characters,
// and the drawing code's once-only messages armed again.
void ResetGameGlobals();

// For fixtures whose members set globals up as they are built (a CourseFixture points the
// folders at its data): listed as the first base, it resets before any member exists.
struct FreshGameGlobals {
  FreshGameGlobals() { ResetGameGlobals(); }
};
