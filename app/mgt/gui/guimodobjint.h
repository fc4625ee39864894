// The builders of the GUI module's page objects, one object type each,
// called by the module's dispatcher (guimodobj.cpp).
#pragma once

#include <cstdint>

// Every object's index field.
inline constexpr uint32_t GUI_OBJECT_FIELD_INDEX = 0x53;

// Adds a text field, or a data message field of the engine's own copy,
// with "&", "<", ">", '"' and "'" written as HTML entities: for texts that
// carry outside input back into a page. A text is escaped up to what
// GUI_OBJECT_HTML_TEXT_SIZE holds (a whole error text always). guiAddField's
// result.
struct utlDtmsgT;
inline constexpr uint32_t GUI_OBJECT_HTML_TEXT_SIZE = 256 * 6;
uint32_t guiModObjHtmlText(uint32_t field, const char *text);
uint32_t guiModObjHtmlMessage(uint32_t field, utlDtmsgT *message);

void guiModObjSettingsBuild();
void guiModObjErrorsBuild();
void guiModObjCallStepsBuild();
void guiModObjCommandOutputBuild();
void guiModObjResultsBuild();
void guiModObjWaitBuild();
void guiModObjLocalDataBuild();
void guiModObjCapabilitiesBuild();
