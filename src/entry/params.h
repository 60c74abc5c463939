// Reading the parameters of the current call. Commands read them as host
// fields, value functions with the function-parameter request.
#pragma once
#include <cstdint>

#include "host/callbacks.h"

struct Globals;

// What routing records of the current call. A host request may run a command
// of the external (a host procedure that calls it), which records its own
// call over it: a command that goes on after such a request puts its own
// back, and finds its list again by name.
struct CallState {
    HostCallback callback;
    int16_t paramCount;
    int16_t funcId;
    uint8_t listName[18];
};
CallState SaveCall(const Globals* g);
// Puts the call's state back and clears the error state that a nested call
// left (the current call has reported none while it still runs).
void RestoreCall(Globals* g, const CallState& call);

// Parameter n (1-based) as a 16-bit integer, truncated toward zero.
int16_t ParamInt(const Globals* g, int32_t n);
// Parameter n as a 32-bit integer, truncated toward zero.
int32_t ParamLong(const Globals* g, int32_t n);
// Parameter n as a length-prefixed text of at most maxLen (<= 255) characters
// into buf (at least maxLen + 2 bytes); a NUL follows the last character.
// Returns the length.
int32_t ParamText(const Globals* g, int32_t n, int32_t maxLen, uint8_t* buf);
// Parameter n as a NUL-terminated text into buf of cap bytes (any size, so a
// text longer than 255 characters is seen whole up to cap - 1). Returns its
// length.
int32_t ParamCText(const Globals* g, int32_t n, char* buf, int32_t cap);
