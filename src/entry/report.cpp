/*
 * Turns a command's result code into the host status, and builds the error text that goes with it
 * from the fields that StatusOfResult and the commands set.
 */
#include "entry/report.h"

#include <cstdio>

#include "entry/globals.h"
#include "lists/commands.h"
#include "lists/error_texts.h"

namespace {
void AppendText(uint8_t* buf, size_t* len, const char* text) {
    while (*text && *len < 255) buf[(*len)++] = static_cast<uint8_t>(*text++);
    buf[*len] = '\0';
}
}  // namespace

int16_t StatusOfResult(Globals* g, int16_t r) {
    switch (r) {
        case kListEmpty:
            g->errorText = errtext::kListEmpty.text;
            return errtext::kListEmpty.status;
        case kLineNotFound:
            g->errorText = errtext::kLineNotFound.text;
            return errtext::kLineNotFound.status;
        case kOutOfMemory:
            // Memory, or a file that could not be held: the text says which.
            if (!g->errorText) g->errorText = errtext::kOutOfMemory.text;
            return errtext::kOutOfMemory.status;
        case kCannotOpen:
            if (!g->errorText) g->errorText = errtext::kCannotOpen.text;
            return errtext::kCannotOpen.status;
        case kListNotLoaded:
            return 11;
        default:
            // Any other negative code becomes status 10 and is kept in errorNum for the text; a
            // code of 0 or above passes through unchanged.
            if (r < 0) {
                g->errorNum = r;
                return 10;
            }
            return r;
    }
}

void AssembleErrorText(Globals* g) {
    uint8_t* buf = g->textBuf;
    size_t len = 0;
    buf[0] = '\0';
    if (g->errorText) AppendText(buf, &len, g->errorText);
    // Numbers are written from the second byte of the second scratch text.
    char* number = reinterpret_cast<char*>(g->textBuf2 + 1);
    // With errorText "line not found" and errorNum -43, the text reads "line not found - error#
    // -43".
    if (g->errorNum < 0) {
        AppendText(buf, &len, " - error# ");
        std::snprintf(number, 16, "%d", static_cast<int>(g->errorNum));
        AppendText(buf, &len, number);
    }
    if (g->errorParam != 0) {
        AppendText(buf, &len, " - param#");
        std::snprintf(number, 16, "%d", static_cast<int>(g->errorParam));
        AppendText(buf, &len, number);
    }
}
