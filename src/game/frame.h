#pragma once

// One frame of the game: a round frame while a round is played, otherwise an intermission
// frame. Called once per loop between poll_input and SDL_Flip.
void run_frame();
