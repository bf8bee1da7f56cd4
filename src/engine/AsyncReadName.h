#pragma once

#include <cstdint>
#include <string>

// What a read of the device fetches, in words for log lines and the console:
// "the kit", "the sound of T3", "the library listing of bank 2"; "data type 77
// index 5" for a read of a type the program does not ask for. Track and bank
// indices count from 0 and are shown from 1, as the device shows them.
std::string describeAsyncRead (std::uint8_t dataType, int index);
