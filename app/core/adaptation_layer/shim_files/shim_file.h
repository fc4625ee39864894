// The file shim: the application's file layer over the client of the
// kernel's file server. So far it prints the login text.
#pragma once

#include <cstdint>

// The login text on the default device, printed above a session's login
// prompt.
inline constexpr char FILE_LOGIN_TEXT_NAME[] = "/login.txt";
// The longest line the login text prints whole; a longer line continues as
// the next one.
inline constexpr uint32_t FILE_LINE_SIZE = 2067;

// Prints the login text to the session, when the file exists: CR LF, each
// of its lines (CR dropped) followed by CR LF, then CR LF. Nothing at all
// when the file is missing or cannot be opened.
void fileLoginTextPrint(uint32_t session);
