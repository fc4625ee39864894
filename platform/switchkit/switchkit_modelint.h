// What the model's files share among themselves.
#pragma once

// Closes every port's wire (the model is made anew).
void skModelPortsCloseAll();

#include <string>
#include <utility>
#include <vector>

#include "switchkit_control.h"

// The control socket's look-ups and VLAN write (switchkit_model_state.cpp).
GT_STATUS skModelCalls(void *context, const std::string &name, std::vector<switchKitControlCallT> *calls,
                       std::string *reason);
GT_STATUS skModelFdb(void *context, std::vector<switchKitControlFdbT> *entries, std::string *reason);
GT_STATUS skModelVlan(void *context, uint16_t vid, const std::vector<std::pair<uint8_t, uint8_t>> &ports,
                      std::string *reason);
// The valid VLANs of the devices' tables and the ports' PVIDs, read without
// a kit call, so the call log stays as the chip layer left it.
GT_STATUS skModelVlans(void *context, std::vector<switchKitControlVlanT> *vlans,
                       std::vector<switchKitControlPvidT> *pvids, std::string *reason);
GT_STATUS skModelStp(void *context, std::vector<switchKitControlStpGroupT> *groups, std::string *reason);
// Every port's indicators as the chip layer last set them.
GT_STATUS skModelLeds(void *context, std::vector<switchKitControlLedT> *leds, std::string *reason);
// Every device's data-path counters, every attached port's wire counters
// and the counters of each egress queue of a port that took a frame.
GT_STATUS skModelCounters(void *context, std::vector<switchKitControlCountersT> *counters,
                          std::string *reason);
