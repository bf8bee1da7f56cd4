#pragma once

// The program's version as the user and the logs see it: the standalone
// application reports it, the editor's footer shows it and the plug-in log names it.
inline constexpr const char* kApplicationVersion = "2.1.5.4";
