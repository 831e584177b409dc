// Compiled with the include roots of one library only: includes the header named by
// PROBE_HEADER, which that library may or may not see.
#include PROBE_HEADER
