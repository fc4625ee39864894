// The callbacks of the components that serve no primitive yet.
#include "shell_component.h"

namespace {

void ShellOnStartup(const void *serverApi) {}

const svrRequiredInterfaceT requiredInterface_f = {
    ShellOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const svrRequiredInterfaceT *ShellGetRequiredInterface() { return &requiredInterface_f; }
