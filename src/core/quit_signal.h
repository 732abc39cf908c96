#pragma once

// Quitting on a signal. SIGINT, SIGTERM and SIGHUP are caught from the moment the game's own
// code runs, before the tanks load their pictures in their constructors, and for the whole
// run (SDL leaves a handler that is already in place alone), so a signal at any moment of
// start-up or play ends the game in order, with status 0. A signal the game was started with
// ignored (nohup, a background job) stays ignored.

// The signal that asked the game to quit, or 0 while none came.
int quit_signal();

// For the tests of early signals: when this variable is set, start-up stops right after the
// handlers are in place, says so on standard error ("Start-up paused: waiting for a
// signal"), and waits for a signal, at most 30 seconds, before it goes on.
constexpr const char* PAUSE_AT_START_VARIABLE = "ZANDRETH_TEST_PAUSE_AT_START";
