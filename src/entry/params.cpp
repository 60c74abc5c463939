/*
 * Reads the current call's parameters by number, picking the host request from the call's
 * catalogue position: value functions use the function-parameter request, commands read host
 * fields. The text readers clear their buffer first and cut the host's answer to the caller's
 * limit, and SaveCall and RestoreCall copy the routing state that a nested call writes over.
 */
#include "entry/params.h"

#include <cstring>

#include "entry/globals.h"
#include "entry/routing.h"

namespace {
// Parameter 1 maps to kRefParam1, parameter 3 to kRefParam1 + 2.
int16_t Ref(int32_t n) { return static_cast<int16_t>(kRefParam1 + n - 1); }
}  // namespace

int16_t ParamInt(const Globals* g, int32_t n) {
    return static_cast<int16_t>(ParamLong(g, n));
}

int32_t ParamLong(const Globals* g, int32_t n) {
    // Value functions hand numbers over as 8-byte doubles, which DoubleToLong turns into an
    // integer; commands read the field as a long directly.
    if (IsValueFunction(g->funcId)) {
        double d = 0;
        GetFuncParm(Ref(n), kTypeNumber, 8, &d, g->callback);
        return DoubleToLong(d);
    }
    return GetFldLong(Ref(n), g->callback);
}

int32_t ParamText(const Globals* g, int32_t n, int32_t maxLen, uint8_t* buf) {
    if (maxLen > 255) maxLen = 255;
    // Whatever the host writes, at most 256 bytes: the length byte and 255
    // characters. The buffer is cleared first so a silent host yields "".
    uint8_t tmp[258];
    std::memset(tmp, 0, sizeof tmp);
    if (IsValueFunction(g->funcId))
        GetFuncParm(Ref(n), kTypePascalText, maxLen, tmp, g->callback);
    else
        GetFldVal(Ref(n), kTypePascalText, maxLen, tmp, g->callback);
    // The host's length byte counts only up to maxLen: a length of 40 with maxLen 20 copies 20
    // characters and puts the NUL at buf[21].
    int32_t len = tmp[0];
    if (len > maxLen) len = maxLen;
    buf[0] = static_cast<uint8_t>(len);
    std::memcpy(buf + 1, tmp + 1, static_cast<size_t>(len));
    buf[len + 1] = '\0';
    return len;
}

int32_t ParamCText(const Globals* g, int32_t n, char* buf, int32_t cap) {
    if (cap <= 0) return 0;
    // Cleared first, and ended whatever the host writes.
    std::memset(buf, 0, static_cast<size_t>(cap));
    if (IsValueFunction(g->funcId))
        GetFuncParm(Ref(n), kTypeCText, cap, buf, g->callback);
    else
        GetFldVal(Ref(n), kTypeCText, cap, buf, g->callback);
    // The last byte is forced to NUL so strlen stops inside buf even when the host filled all cap
    // bytes.
    buf[cap - 1] = '\0';
    return static_cast<int32_t>(std::strlen(buf));
}

CallState SaveCall(const Globals* g) {
    CallState call;
    call.callback = g->callback;
    call.paramCount = g->paramCount;
    call.funcId = g->funcId;
    std::memcpy(call.listName, g->listName, sizeof call.listName);
    return call;
}

void RestoreCall(Globals* g, const CallState& call) {
    g->callback = call.callback;
    g->paramCount = call.paramCount;
    g->funcId = call.funcId;
    std::memcpy(g->listName, call.listName, sizeof call.listName);
    g->errorNum = 0;
    g->errorParam = 0;
    g->errorText = nullptr;
}
