// The "PciServer" component on "PCI_Driver": once the unit information has
// its controllers it sets them up and procures their devices with the
// error callback, then probes the devices of the unit information. It
// serves no primitive; other AddressSpaces reach configuration space
// through the devices' register calls.
#include "pci_server.h"

#include "board_model_pci.h"
#include "board_pci_device.h"
#include "event_interface.h"
#include "pci_controller.h"
#include "pci_device.h"
#include "svr_device.h"

namespace {

constexpr char PCI_COMPONENT_NAME[] = "PciServer";
constexpr uint32_t PCI_COMPONENT_VERSION = 1;
// The unit information's phases: controllers known, then devices.
constexpr uint32_t controllersPhase_f = 2;
constexpr uint32_t devicesPhase_f = 3;
constexpr uint32_t channelPriority_f = 127;
constexpr uint32_t channelSlots_f = 1;
static_assert(PCI_CONTROLLERS_MAX == BOARD_PCI_DEVICE_COUNT, "one device per controller");
// Where the error records say they come from, and their two values.
constexpr char errorFile_f[] = "system_unit_mgmt\\driver_pci\\kernel\\common\\pci_comm";
constexpr uint32_t errorLine_f = 765;
constexpr uint32_t errorFirstValue_f = 3;
constexpr uint32_t errorSecondValue_f = 6;

pciDriverT driver_f{};

// A controller's error line fired: its text goes to the event log, then
// the line is served again.
void errorCallback_f(svrHandleT, uint32_t, uintptr_t userData)
{
    const auto *controller = reinterpret_cast<const pciControllerT *>(userData);
    const pciControllerTypeT *type = PciControllerTypeGet(controller->type);
    char text[PCI_ERROR_TEXT_SIZE];
    if (type != nullptr && type->errorText != nullptr &&
        type->errorText(controller, text, sizeof text) != 0)
        EventIfaceLogSend(EVENT_TYPE_LOG, errorFile_f, errorLine_f, errorFirstValue_f,
                          errorSecondValue_f, "%s", text);
    BoardPciErrorLineEnable(controller->index);
}

// Nobody serves the controller's error line: its errors are switched off,
// as the line's first error would otherwise mask it for good, and the log
// says so.
void errorsUnserved_f(const pciControllerT &controller, svrStatusT status)
{
    BoardBusWrite32(controller.base + BOARD_PCI_ERROR_ENABLE, 0);
    EventIfaceLogSend(EVENT_TYPE_LOG, errorFile_f, errorLine_f, errorFirstValue_f,
                      errorSecondValue_f,
                      "PCI driver: %s not attached (status %u), bus errors of controller %u "
                      "are not reported",
                      BOARD_PCI_DEVICE_NAMES[controller.index], static_cast<unsigned>(status),
                      static_cast<unsigned>(controller.index));
}

// The controller's device, attached to this thread with the error callback.
void deviceProcure_f(pciControllerT *controller)
{
    svrHandleT channel = 0;
    const svrDeviceApiT *api = nullptr;
    svrStatusT status = SvrDeviceChannelOpen(
        BOARD_PCI_DEVICE_NAMES[controller->index], channelPriority_f, channelSlots_f,
        reinterpret_cast<uintptr_t>(controller), &channel, &api);
    if (status == SVR_STATUS_SUCCESS)
        status = api->DeviceChannelCallbackRegister(channel, BOARD_PCI_DEVICE_EVENT,
                                                    errorCallback_f);
    if (status != SVR_STATUS_SUCCESS)
        errorsUnserved_f(*controller, status);
}

void PciOnStartup(const void *)
{
    PciDeviceAccessInstall();
    UisInterfaceInitialise();
    UisReadyWait(controllersPhase_f);
    PciControllersTake(&driver_f, UisInfoRead, deviceProcure_f);
    UisReadyWait(devicesPhase_f);
    PciDevicesTake(&driver_f, UisInfoRead);
}

const svrRequiredInterfaceT requiredInterface_f = {PciOnStartup, nullptr, nullptr, nullptr,
                                                   nullptr};

}  // namespace

const char *PciGetComponentName() { return PCI_COMPONENT_NAME; }
uint32_t PciGetVersion() { return PCI_COMPONENT_VERSION; }
const svrRequiredInterfaceT *PciGetRequiredInterface() { return &requiredInterface_f; }
