// Every error text that the external reports in "EX_EXT_ERROR", with the
// status that comes with it. The one place these texts are written: the
// commands and the result mapping take them from here, and the manual's
// status table is checked against this table.
#pragma once
#include <cstdint>

struct ErrorText {
    int16_t status;    // the status a command reports with the text
    const char* text;
};

namespace errtext {

// The command found nothing to act on.
constexpr ErrorText kListEmpty{10, "list empty"};
constexpr ErrorText kLineNotFound{10, "line not found"};

// A parameter that the command refuses (with its number).
constexpr ErrorText kLineEndInText{3, "text holds a line end or NUL"};
constexpr ErrorText kNoTextWidth{3, "the list's lines hold no text"};
constexpr ErrorText kPathTooLong{3, "path too long"};

// Why a list file could not be opened, read or held (status 8).
constexpr ErrorText kFileNotFound{8, "file not found"};
constexpr ErrorText kAccessDenied{8, "access denied"};
constexpr ErrorText kFileInUse{8, "file in use"};
constexpr ErrorText kOutOfMemory{8, "out of memory"};
constexpr ErrorText kFileTooLarge{8, "file too large"};
constexpr ErrorText kNeedsRecovery{8, "file needs recovery"};
constexpr ErrorText kCannotOpen{8, "cannot open file"};

}  // namespace errtext
