#pragma once
// The program's own version, from the build's project version. The About box,
// `--version` and the AppStream release all show this one number.
namespace text {
inline const char* ProgramVersion() {
    return VARNEL_PROGRAM_VERSION;
}
}  // namespace text
