// The disk room of the board's media: the flash, NVS and card image files
// the kernel's device models write get their disk blocks before the kernel
// runs, so that a full host disk stops a boot (or a card insertion) with
// the reason instead of failing a write of the running unit.
#pragma once

#include <string>

// Before each start of the kernel: "flash.bin" and "nvs.bin" of the board
// directory get the disk blocks of the whole flash and NVS, their lengths
// and bytes unchanged ("nvs.bin" is made empty when missing, as the NVS
// model takes a new one). False with the reason ("DIR/nvs.bin: No space
// left on device") in *error.
bool VornakMediaReserve(const std::string &directory, std::string *error);

// The card image at path gets the disk blocks of all its bytes. False with
// the reason in *error.
bool VornakCardImageReserve(const std::string &path, std::string *error);
