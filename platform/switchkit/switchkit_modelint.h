// What the model's files share among themselves.
#pragma once

// Closes every port's wire (the model is made anew).
void skModelPortsCloseAll();
