// The entry point: load, unload, function calls, describe, and the dispatch
// of object messages.
#include "entry/entry.h"

#include <cstdio>
#include <cstring>

#include "area/area.h"
#include "entry/globals.h"
#include "entry/objects.h"
#include "entry/report.h"
#include "entry/routing.h"
#include "host/atoms.h"
#include "host/hostobj.h"
#include "lists/commands.h"
#include "lists/registry.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/window.h"

// The single live instance. NewInstance sets it before any setup, so the helpers it calls can
// reach the instance, and ReleaseInstance clears it.
Globals* gGlobsPtr = nullptr;

namespace {

// Releases what a load created; used by a failed load and by unload.
void ReleaseInstance(Globals* g) {
    if (g->listTableHandle) {
        // While the table is still locked, its pointer is used directly; otherwise the handle is
        // locked just long enough to reach the records.
        void* table = g->listTable ? g->listTable : LockXPHandle(g->listTableHandle);
        if (table) {
            const int16_t count = ListTableCount(table);
            // Records are numbered from 1 through count. Each list's line buffer is disposed of
            // and its pointer nulled before the table itself goes.
            for (int16_t i = 1; i <= count; ++i) {
                ListRec* l = ListTableRecord(table, i);
                if (l->lines) {
                    DisposeXPHandle(l->lines);
                    l->lines = nullptr;
                }
            }
        }
        // The table is unlocked before it is disposed of. listTable is nulled because it pointed
        // into the freed handle.
        UnlockXPHandle(g->listTableHandle);
        DisposeXPHandle(g->listTableHandle);
        g->listTableHandle = nullptr;
        g->listTable = nullptr;
    }
    if (g->clipRegion) {
        win::DeleteRegion(g->clipRegion);
        g->clipRegion = nullptr;
    }
    // The pointer is cleared only when it names this instance.
    if (gGlobsPtr == g) gGlobsPtr = nullptr;
    DisposeXPPointer(g);
}

// What a load takes from the host: its application window, its callback and
// the host variables the commands write.
void TakeHost(Globals* g, uint32_t p1, uint32_t p2, HostCallback cb) {
    // p1 is used when it is nonzero, otherwise p2.
    g->appWindow = p1 ? p1 : p2;
    g->callback = cb;
    g->paramCount = 0;
    g->lineNumRef = GetFldRef("#LN", cb);
    g->errorFieldRef = GetFldRef("EX_EXT_ERROR", cb);
}

// A new instance: 0, or kOutOfMemory with everything released again.
int16_t NewInstance(uint32_t p1, uint32_t p2, HostCallback cb) {
    Globals* g = static_cast<Globals*>(NewXPPointer(sizeof(Globals)));
    if (!g) {
        plat::MessageBeepAsterisk();
        return kOutOfMemory;
    }
    int16_t status = 0;
    gGlobsPtr = g;
    // The instance stays in the loading state until every allocation has succeeded. Only then does
    // it become ready.
    g->stateTag = kStateLoading;
    TakeHost(g, p1, p2, cb);
    InitGlobalTables(g);
    g->listTableHandle = NewXPHandle(2);
    if (!g->listTableHandle) {
        status = kOutOfMemory;
    } else {
        g->listTable = LockXPHandle(g->listTableHandle);
        g->clipRegion = win::NewRegion();
        // Either allocation failing counts as out of memory. ReleaseInstance checks each resource
        // separately, so a partial load is undone.
        if (!g->listTable || !g->clipRegion) status = kOutOfMemory;
    }
    if (status == 0) {
        // The atom is published only after a full success, so Unload and FunctionCall never find a
        // half-built instance.
        SetOmAtom(kAtomName, g, cb);
        g->stateTag = kStateReady;
    } else if (g->stateTag != kStateReady) {
        ReleaseInstance(g);
    }
    return status;
}

void Load(uint32_t p1, uint32_t p2, HostCallback cb) {
    int16_t status = 0;
    Globals* live = gGlobsPtr;
    // An instance that exists but is not ready is not reused; a fresh one is built in its place.
    if (live && live->stateTag == kStateReady) {
        // Loaded again without an unload: the instance, its lists and the
        // areas that show them stay; only what the host hands over is new.
        TakeHost(live, p1, p2, cb);
        SetOmAtom(kAtomName, live, cb);
    } else {
        status = NewInstance(p1, p2, cb);
    }
    // The status is written back only when the host passed parameters. A reused instance reports
    // 0.
    if (GetFldInt(kRefParamCount, cb) > 0) SetFldInt(kRefParam1, status, cb);
}

void Unload(HostCallback cb) {
    void* atom = GetOmAtom(kAtomName, cb);
    if (!atom) return;
    Globals* g = OwnInstance(atom);
    // The atom names no instance of this library, so only the atom is removed.
    if (!g) {
        DeleteOmAtom(kAtomName, cb);
        return;
    }
    // Windows still carrying areas would call into a library that is gone;
    // the areas themselves stay with their objects.
    DetachAreas(g);
    ReleaseInstance(g);
    DeleteOmAtom(kAtomName, cb);
}

void FunctionCall(uint32_t p1, HostCallback cb) {
    const int32_t id = GetPackageId(cb);
    const bool valueFunction = IsValueFunction(id);
    Globals* g = OwnInstance(GetOmAtom(kAtomName, cb));
    // Without a ready instance, a value function answers -1 in its value, and any other function
    // gets kNoInstance as its status.
    if (!g || g->stateTag != kStateReady || !g->listTableHandle || !g->listTable) {
        if (valueFunction)
            SetFldInt(kRefValue, -1, cb);
        else
            SetFldInt(kRefStatus, kNoInstance, cb);
        return;
    }
    // If the load left no application window, the call's p1 fills it in.
    if (g->appWindow == 0) g->appWindow = p1;

    const int16_t r = HandleTheCommand(g, cb);
    if (valueFunction) {
        // A nonzero result is written as its negative, so 3 becomes -3. A zero result writes
        // nothing here.
        if (r != 0) SetFldLong(kRefValue, -static_cast<int32_t>(r), cb);
        return;
    }

    // The status is passed as a double because the field is written as kTypeNumber.
    const int16_t status = StatusOfResult(g, r);
    const double statusValue = status;
    SetFldVal(kRefStatus, kTypeNumber, &statusValue, cb);
    // The error text is assembled only when the error field's reference is nonzero.
    if (g->errorFieldRef != 0) {
        AssembleErrorText(g);
        SetFldVal(g->errorFieldRef, kTypeCText, g->textBuf, cb);
    }
}

void Describe(HostCallback cb) {
    const int32_t id = GetPackageId(cb);
    uint8_t* rec = static_cast<uint8_t*>(GetDesignPtr(cb));
    if (!rec) return;
    const int16_t what = ReadAt<int16_t>(rec, designrec::kWhat);
    char answer[300];
    if (what == designrec::kParameters) {
        char entry[256];
        // The catalogue entry is cut at its first colon and shown from its first parenthesis. For
        // example, "Find(list, text): ..." becomes "Parms: (list, text)". An entry with no
        // parenthesis gives "Parms: ".
        plat::LoadCatalogueString(static_cast<uint32_t>(kCatalogueBase + id), entry, 256);
        if (char* colon = std::strchr(entry, ':')) *colon = '\0';
        const char* open = std::strchr(entry, '(');
        std::snprintf(answer, sizeof answer, "Parms: %s", open ? open : "");
    } else if (what == designrec::kReturnValue) {
        std::strcpy(answer, "Return Code :");
    } else {
        return;
    }
    const size_t len = std::strlen(answer);
    // The answer is copied with its terminator, and its length is stored in a single byte.
    std::memcpy(rec + designrec::kAnswer, answer, len + 1);
    rec[designrec::kAnswerLen] = static_cast<uint8_t>(len);
    rec[designrec::kZero] = 0;
}

}  // namespace

extern "C" int32_t VANDU_STDCALL Vandu(int32_t message, void** objRef, uint32_t p1, uint32_t p2,
                                       uint32_t /*reserved*/, HostCallback callback) {
    void* obj = objRef ? *objRef : nullptr;
    // Only the low 16 bits of the message select the case.
    switch (static_cast<int16_t>(message & 0xFFFF)) {
        case kMsgLoad:
            Load(p1, p2, callback);
            break;
        case kMsgCall:
            FunctionCall(p1, callback);
            break;
        case kMsgUnload:
            Unload(callback);
            break;
        case kMsgDescribe:
            Describe(callback);
            break;
        case kMsgDesignFlag:
            if (void* rec = GetDesignPtr(callback)) WriteAt<int16_t>(rec, designrec::kFlag14, 1);
            break;
        case kMsgObjFlag:
            if (obj) WriteAt<int16_t>(obj, hostobj::kFlag378, 1);
            break;
        case kMsgTemplate:
            if (obj) {
                std::memcpy(static_cast<uint8_t*>(obj) + hostobj::kTemplateText, kAreaTemplate,
                            sizeof kAreaTemplate);
                WriteAt<uint8_t>(obj, hostobj::kFlag392, 1);
            }
            break;
        default:
            // The object messages of list areas; every other message does
            // nothing.
            ObjectMessage(static_cast<int16_t>(message & 0xFFFF), obj, callback);
            break;
    }
    // The result is 0 for every message.
    return 0;
}
