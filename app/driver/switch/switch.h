// The switch instance layer and the chip layer as the main loop and application start reach them.
#pragma once

#include <cstdint>

extern volatile uint32_t switchWork_g;
void switchIdleEntry();

extern volatile uint32_t swmxWork_g;
void swmxService();

// The switch configuration step and the port shutdown of a restart.
void swiConfig();
void swmxPortsDisableAll();

// TRUE when `ifIndex` is a switch port's interface; no port exists yet.
bool switchPortFindByIfIndex(uint32_t ifIndex);

// The packet processor's PCI set-up for the device in PCI slot `slot`.
void swmx6xxPciInitialise(uint32_t slot);
