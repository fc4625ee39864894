// Files of a board directory shared by the launcher and the host tools:
// replacing one whole (board_page_file.h), and the control socket a
// running unit's launcher serves there.
#pragma once

#include <cstddef>
#include <string>

#include "board_page_file.h"

// The launcher's control socket in the board directory.
inline constexpr char BOARD_CONTROL_SOCKET_NAME[] = "control.sock";

// True when a launcher answers on the directory's control socket, that is
// when the unit of the board runs.
bool BoardLauncherAnswers(const std::string &directory);
