// The RSN: the key that names a record. One rule for where a line's RSN lies
// and one routine that finds the line an RSN names, for every command that
// takes one (EditLine, RemoveLine, SetSelection by RSN, LineText by RSN).
#pragma once
#include <cstdint>

#include "lists/listrec.h"

struct Globals;

// Longest RSN that a command can be given: a host text.
constexpr int32_t kMaxRsnLength = 255;

// The RSN of a text laid out in a line of `width` text characters: from the
// RSN column, its leading spaces included, up to the first space after them
// or the end of the text. text holds len characters (fewer than width when
// the text is shorter than a line; more when it is cut to the line). Returns
// the RSN's length with its offset in *offset, or 0 when the text names no
// line: its RSN is only spaces, or it runs past the width.
int32_t RsnOfText(const uint8_t* text, int32_t len, int32_t width, int16_t rsnCol,
                  int32_t* offset);

// The line whose RSN is key (n bytes, leading spaces and all): its bytes at
// the RSN column equal the key and are followed by a space or the end of the
// text. Lines equal byte for byte come first, the selected line first among
// them; only when there is none, lines equal when folded, the selected line
// first. A key of spaces alone names no line. -1 when no line has it.
int32_t FindRsn(Globals* g, ListRec* list, const uint8_t* key, int32_t n);

// The RSN key of a host text given as an RSN (SetSelection, LineText): the
// text as given, its leading spaces kept, less one trailing space (the space
// that ends an RSN in its line). Returns its length; the key is text + 1.
int32_t RsnKeyOfParam(const uint8_t* lengthPrefixed);
