#pragma once

// Whether the program runs on Windows XP (NT 5.1); it picks one of two sets of pictures.
// False on every other system, and when the version cannot be read.
bool IsWindowsXP();
