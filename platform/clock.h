// The engine's millisecond clock: monotonic, counted from the first call
// (made at start-up), so a change of the wall clock never disturbs time
// control. Only differences of readings are meaningful.
#pragma once

int current_time();
// Wall-clock milliseconds, for seeding things that should differ between
// runs (never for measuring time).
long long wall_clock_ms();
