// The builders of the GUI module's page objects, one object type each,
// called by the module's dispatcher (guimodobj.cpp).
#pragma once

#include <cstdint>

// Every object's index field.
inline constexpr uint32_t GUI_OBJECT_FIELD_INDEX = 0x53;

void guiModObjSettingsBuild();
void guiModObjErrorsBuild();
void guiModObjCallStepsBuild();
void guiModObjCommandOutputBuild();
void guiModObjResultsBuild();
void guiModObjWaitBuild();
void guiModObjLocalDataBuild();
void guiModObjCapabilitiesBuild();
