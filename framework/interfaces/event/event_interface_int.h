// Internals of the event client shared by its files.
#pragma once

#include "event_interface.h"

// Interface state, written once by EventApiAuxInitialise.
extern svrHandleT eventSvrIfaceHandle_f;
extern const svrClientApiV1T *eventSvrIfaceApiPt_f;
