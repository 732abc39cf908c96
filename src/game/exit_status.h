#pragma once

// The game's exit statuses besides 0 (a normal quit, also on Ctrl-C, SIGTERM or SIGHUP). The
// shell sees the negative ones modulo 256: 255, 254, 253, 252, 251.

constexpr int EXIT_BAD_OPTION = 2;        // an unknown option or a bad value: before any window
constexpr int EXIT_SDL_FAILED = -1;       // SDL could not be initialised
constexpr int EXIT_NO_VIDEO_MODE = -2;    // no 320x240 video mode, at start-up or after a resize
constexpr int EXIT_MISSING_PICTURE = -3;  // a picture is missing or unreadable
constexpr int EXIT_NO_DISPLAY = -4;       // no display: SDL fell back to text art or to nothing
constexpr int EXIT_ONLINE_FAILED = -5;    // no hosting, or a join refused, unanswered or lost
