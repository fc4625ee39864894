// Internals of the time client shared by its files.
#pragma once

#include "time_interface.h"

// Interface state, written once by TimeInitialise.
extern svrHandleT timeSvrIfaceHandle_f;
extern const svrClientApiV1T *timeSvrIfaceApiPt_f;

// A new empty request message; a creation failure is an assertion.
svrHandleT TimeRequestCreate();
