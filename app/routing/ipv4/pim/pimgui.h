// PIM's web GUI objects (module 97): the dispatcher of its GUI slot and the
// six object builders it hands the object types 1 to 6 to.
#pragma once

#include <cstdint>

// Module 97's GUI page, the one routine in its GUI slot: hands the types 1
// to 6 to their builders and answers 1 once the builder has run; any other
// type calls no builder and answers 0.
uint32_t pim4GuiDispatch(uint8_t type);

// The builders, each given the object type; their results are not used.
// One object: PIM's global settings.
uint32_t pim4GuiSettingsBuild(uint32_t type);
// One object per PIM interface, in list order, with its mode, DR election
// and hello interval.
uint32_t pim4GuiInterfacesBuild(uint32_t type);
// One object: the bootstrap router candidacy, the bootstrap interval and
// the BSR state by number and name.
uint32_t pim4GuiBsrBuild(uint32_t type);
// One object per group range of this router's rendezvous-point candidacy.
uint32_t pim4GuiRpCandidateGroupsBuild(uint32_t type);
// One object: the rendezvous-point candidacy's priority and the C-RP-Adv
// interval.
uint32_t pim4GuiRpCandidatePriorityBuild(uint32_t type);
// One object per group of each configured rendezvous-point candidate.
uint32_t pim4GuiRpCandidateListBuild(uint32_t type);
