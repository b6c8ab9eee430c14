// Search threads: thread 0 runs the driver, threads 1..7 are created at
// start-up and sleep between searches.
#pragma once

void init_threads();
void stop_threads();
