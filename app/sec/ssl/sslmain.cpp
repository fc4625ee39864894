// The SSL module's block and its start.
#include "sslmain.h"

sslGlobalT sslGlobal_g{};
