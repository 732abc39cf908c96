/*
 * run_game calls run_frame once per loop turn; it draws nothing.
 */
#include "shell/frame.h"

void run_frame() {}
