#pragma once
#include <cstdint>
#include <string>

#include "game/options.h"
#include "tank/pad.h"

// Online play from the game's side: hosting beside the usual loop, and joining as a window onto
// a host's game (the network itself is in net/).

// "HOST" or "HOST:PORT" with PORT 1..65535 (default_port when absent); false when malformed.
bool parse_host_address(const std::string& text, std::uint16_t default_port, std::string& host,
                        std::uint16_t& port);

// The role slot (0-7: power up, down, aim left, right, fire shell, dirt, shell, dirt) of a key
// in any of the four keyboard sets, or -1: a remote player may use whichever set it likes.
int remote_role_of_key(int code);

// The player's controls as one pad: keys held per role slot over joystick 0's reading.
PadState pad_from_controls(const int roles_held[8], const PadState& joystick);

// Hosting: opens the port (false, with the reason on the console, when it cannot); then before
// each frame the players' news, after it the picture and sounds; stop says goodbye.
bool start_hosting(std::uint16_t port);
void host_before_frame();
void host_after_frame();
void stop_hosting();

// The whole program of a remote player (options.join_host is set): a window onto the host
// until Escape, the window's close, or the host's loss or refusal. Returns the exit status.
int run_remote_player(const Options& options);
