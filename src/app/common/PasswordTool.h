#pragma once
// `varnel --hash-password`: reads a password (without echo on a terminal) and prints
// the salted hash to put into the settings file as "SPECIAL" "PASSWORD".
#include <cstdio>

// Returns the process exit code.
int RunHashPasswordTool(std::FILE* in, std::FILE* out, std::FILE* err);
