#pragma once

// Writes the settings and the store under "data"; does nothing once SkipSave is set.
void SaveAll();
