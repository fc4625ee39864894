// The launcher's control socket: the unit's processes ask the launcher to
// restart the unit through it. Internal to the platform layer (the launcher
// serves it, OsUnitRestartRequest uses it).
#pragma once

#include "os_error.h"
#include "os_fd.h"

// The request a process of the unit sends, and the launcher's answers.
inline constexpr char OS_UNIT_RESTART_REQUEST[] = "restart";
inline constexpr unsigned char OS_UNIT_ANSWER_ACCEPTED = 0;
inline constexpr unsigned char OS_UNIT_ANSWER_REFUSED = 1;

// Opens the listening control socket of the unit (abstract name
// "quillon.<unit>.launcher", non-blocking, close-on-exec).
// ResourceAlreadyExists when a launcher of that unit is running already.
osErrorT OsUnitControlListen(const char *unitId, osFdT *listener);

// Takes one waiting connection from the listener (non-blocking,
// close-on-exec) into *peer. A process of another user than the
// launcher's (or root) is refused at once, before anything is read:
// PermissionDenied. WouldBlock when nobody was waiting.
osErrorT OsUnitControlAccept(int listener, osFdT *peer);

// Answers the request an accepted peer sent, without waiting for one:
// WouldBlock while none came (the caller asks again when the peer is
// readable, and drops it after its own deadline). restartRequested tells
// whether an accepted restart request came in; IllegalParameter (and the
// refusal) for anything else, a peer that hung up among them.
osErrorT OsUnitControlAnswer(int peer, bool *restartRequested);

// Connects to the control socket of the unit (blocking, close-on-exec).
// ResourceNotAvailable when no launcher serves the unit.
osErrorT OsUnitControlConnect(const char *unitId, osFdT *connection);
