// Port operations of the switch layer that the commands, the MIBs, spanning
// tree and the chip layer call: mirroring, learning, ageing and port
// security, port reset, and the port's speed, mode and physical settings.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlmsg.h"

// A numbered message of module 87 to an output handle.
void switchMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
// A register of the port's PHY: 1 when slot 56 read it; written under a
// mask, 1 when slot 55 wrote it (tried only where slot 56 exists).
uint32_t switchPortPhyRead(absPortNumT port, uint32_t reg, uint32_t *value);
uint32_t switchPortPhyWrite(absPortNumT port, uint32_t reg, uint32_t value, uint32_t mask);
// Slot 52's answer to a cable test of the kind; no port: message 288 and 0.
int32_t switchPortCableTestStart(absPortNumT port, uint32_t kind, uint32_t handle);

// ---------------------------------------------------------------- mirroring

inline constexpr absPortNumT SWITCH_MIRROR_NONE = 255;
inline constexpr uint32_t SWITCH_INST_ALL = 65535;
inline constexpr uint32_t SWITCH_MIRROR_RX = 1;
inline constexpr uint32_t SWITCH_MIRROR_TX = 2;
inline constexpr uint32_t SWITCH_MIRROR_BOTH = 3;
// Makes the port its instance's mirror port (255 clears the instance's, or
// every instance's with 65535); 1 done, 0 refused after a message.
uint32_t switchMirrorPortSet(absPortNumT port, uint32_t instance, uint32_t handle);
// The port's mirroring direction (0 none, SWITCH_MIRROR_*).
void switchPortSetMirroring(absPortNumT port, uint32_t direction);
// Every instance's mirroring state to its chip.
void switchMirrorEnableAll();
void switchMirrorShow(uint32_t handle);
// Warns of mirrored ports on instances without a mirror port.
void switchMirrorMissingWarn(uint32_t handle);

// ---------------------------------------------------------------- learning and port security

void switchMacLearningSet(uint32_t enable, uint32_t handle);
// 0 none, else 1..256.
void switchPortSetLearnLimit(absPortNumT port, uint32_t limit);
void switchPortSetRelearn(absPortNumT port, uint32_t relearn);
// 1 discard, 2 trap, 3 disable.
void switchPortSetIntrusionAction(absPortNumT port, uint32_t action);
// No more sources learnt on the port; new ones are intrusions.
void switchPortLearnLock(absPortNumT port);
// Drops the port's learnt (counted) static entries from the record and the chips.
void switchPortLearnedEntriesRemove(switchPortT *record);
void switchPortIntrusionShow(uint32_t handle, absPortNumT port);
// Kind 3 resets the port, 2 its counters; odd kinds also drop what it learnt.
void switchPortReset(absPortNumT port, uint32_t kind);

// ---------------------------------------------------------------- speed, mode and physical settings

inline constexpr uint32_t SWITCH_SPEED_10 = 1;
inline constexpr uint32_t SWITCH_SPEED_100 = 2;
inline constexpr uint32_t SWITCH_SPEED_1000 = 3;
inline constexpr uint32_t SWITCH_SPEED_10000 = 4;
uint32_t switchPortCheckSpeedModeRequest(absPortNumT port, uint32_t handle, uint32_t autoneg, uint32_t speed,
                                         uint32_t duplex, uint32_t masterSlave, uint32_t autoAtSpeed, uint32_t mdi);
uint32_t switchPortIsCapableOfConfigSpeedDuplex(const switchPortT *record);
// 1 when the port's speed may be set: no cage, an empty cage, or a module
// that runs more than one speed on a board that has such modules; 0 for no port.
uint32_t switchPortIsSpeedSettable(absPortNumT port);
void switchPortSetSpeedMode(absPortNumT port, uint32_t autoneg, uint32_t speed, uint32_t duplex, uint32_t autoAtSpeed);
uint32_t switchPortSetAutoMdi(absPortNumT port, uint32_t enable, uint32_t check);
uint32_t switchPortIsAutoMdiOff(absPortNumT port);
uint32_t switchPortSetMdiPolarity(absPortNumT port, uint32_t polarity);
// Kind 1 jamming, 2 pause.
void switchPortSetFlowControl(absPortNumT port, uint32_t on, uint32_t kind);
uint32_t switchPortSetMasterSlave(absPortNumT port, uint32_t mode);
void switchPortAutonegRestart(absPortNumT port);
void switchPortSetFlowControlValue(absPortNumT port, uint32_t value);
int32_t switchPortSetMaxFrameSize(absPortNumT port, uint32_t size);
void switchJumboSetAll(uint32_t value);
int32_t switchPortSetLoopback(absPortNumT port, uint32_t mode);
uint32_t switchPortEnableEgressQueue(absPortNumT port, uint32_t queue, uint32_t enable);
void switchPortLinkForce(absPortNumT port, uint32_t value);
// Slot 37 (empty in this driver) with the value; 1, 0 for no port.
uint32_t switchPortSlot37(absPortNumT port, uint32_t value);
// The driver's result, -195 no port, -200 a trunk member, -197 no bandwidth limiting.
int32_t switchPortSetMaxBandwidth(absPortNumT port, uint32_t handle, uint32_t value, uint32_t extra);
uint32_t switchPortSpeedBelowMax(absPortNumT port);
void switchPrintUnitValue(uint32_t handle, uint32_t value, uint32_t rate);
void switchPortSetStpState(absPortNumT port, uint32_t stpIndex, uint32_t state);
void switchPortSetMauDefaultType(switchPortT *record);
// The chip layer's clamp of a rate to the port's line rate: 0 or -200.
int32_t switchPortRateConvert(absPortNumT port, uint32_t rate, uint32_t *result);
// The rate the port's hardware can really do for a requested egress rate
// (kbit/s), as the QoS module asks it: the same driver question.
inline int32_t switchPortRateRound(absPortNumT port, uint32_t kbps, uint32_t *rate)
{
    return switchPortRateConvert(port, kbps, rate);
}
