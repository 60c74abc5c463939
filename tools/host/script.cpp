// Parsing of scripts: one statement per line, each line on its own so that a
// bad line is reported with its number and the next lines still count.
#include <cctype>
#include <climits>
#include <cmath>

#include "catalogue_names.h"
#include "codepage.h"
#include "keys.h"
#include "script.h"
#include "values.h"

namespace vhost {
namespace {

// A name may begin with '#', so a name such as "#LN" lexes as a word and can pass IsVariableName.
// '#' is not a name character, so it counts only as the first character.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#';
}
// Dots are not name characters here. Lex still lets a word run over dots, which keeps
// "Vandu.LoadList" as one word, while IsVariableName rejects any dotted word as a name.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Only space and tab count as blanks; a CR left by a CRLF line end is removed by Trim instead.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The statement part of a line. A '#' outside quotes starts a comment, unless
// it begins a name such as "#LN" somewhere after the line's first character.
std::string StripComment(const std::string& line) {
    // Holds the quote character that opened the current literal, or 0 outside quotes, so a '#'
    // inside 'a#b' never cuts the line.
    char quote = 0;
    bool seenText = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and reopens
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '#' &&
                   (!seenText || i + 1 >= line.size() || !IsNameChar(line[i + 1]))) {
            return line.substr(0, i);
        }
        // seenText changes only after the '#' test, so a '#' that is the line's first non-blank
        // character always starts a comment. "Show #LN" stays whole, while "Show x # note" is cut
        // before the '#' because a blank follows it.
        if (!IsBlank(c)) seenText = true;
    }
    // No comment was found, so the whole line is returned, even when a quote is still open; Lex
    // then reports it as an unterminated literal.
    return line;
}

// Strips blanks and CRs at both ends, so the CR of a CRLF line and the blanks left before a cut
// comment both go.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (IsBlank(s[b]) || s[b] == '\r')) ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Lex always ends the list with a kEnd token, which LineParser::Next never steps past.
struct Token {
    enum Kind { kWord, kText, kNumber, kPunct, kEnd };
    Kind kind = kEnd;
    std::string text;  // the word, the decoded text, the number as written, the mark
    // Set only for kNumber tokens, from ParseNumber.
    double number = 0;
};

// Tokens are appended to *out; on the first bad character or literal it sets *error and returns
// false with a partial list, which ParseLine then drops.
bool Lex(const std::string& s, std::vector<Token>* out, std::string* error) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        Token t;
        if (IsBlank(c)) {
            ++i;
            continue;
        } else if (c == '(' || c == ')' || c == ',' || c == '=') {
            t.kind = Token::kPunct;
            t.text = std::string(1, c);
            ++i;
        } else if (c == '\'' || c == '"') {
            t.kind = Token::kText;
            for (++i;; ++i) {
                if (i >= n) {
                    *error = "unterminated text literal";
                    return false;
                }
                if (s[i] == c) {
                    // A doubled quote inside a literal stands for one quote character, so 'it''s'
                    // decodes to it's and the scan steps over both.
                    if (i + 1 < n && s[i + 1] == c) {
                        t.text += c;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i];
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            // A number starts with a digit, sign or dot and runs over letters, digits and dots,
            // taking a sign only right after e or E. So "1e-5" is one token, "1-2" lexes as 1 and
            // -2, and "12ab" is handed whole to ParseNumber.
            const size_t start = i++;
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                             ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            t.kind = Token::kNumber;
            t.text = s.substr(start, i - start);
            // A token ParseNumber rejects fails the whole line, with the token's text in the
            // message.
            if (!ParseNumber(t.text, &t.number)) {
                *error = "bad number '" + t.text + "'";
                return false;
            }
        } else if (IsNameStart(c)) {
            // A word runs over name characters and dots, so "Vandu.Name" stays one token for
            // ParseCall.
            const size_t start = i++;
            while (i < n && (IsNameChar(s[i]) || s[i] == '.')) ++i;
            t.kind = Token::kWord;
            t.text = s.substr(start, i - start);
        } else {
            // A character outside the notation, whole even when it takes
            // several bytes of UTF-8.
            size_t end = i + 1;
            // A byte of 0xC0 or more leads a multi-byte UTF-8 sequence; the loop then takes its
            // 10xxxxxx continuation bytes into the message.
            if (static_cast<unsigned char>(c) >= 0xC0)
                while (end < n && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
            *error = "unexpected character '" + s.substr(i, end - i) + "'";
            return false;
        }
        out->push_back(t);
    }
    // The closing kEnd token lets the parser test for the end of the line without an index check.
    out->push_back(Token());
    return true;
}

// Accepts exactly the words Lex can produce that hold no dot, such as "x", "_n1" or "#LN"; an
// empty string is rejected.
bool IsVariableName(const std::string& s) {
    if (s.empty() || !IsNameStart(s[0])) return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!IsNameChar(s[i])) return false;
    return true;
}

// Scroll-bar requests by name, as WM_VSCROLL codes (SB_LINEUP ...). The two
// thumb requests take a position.
struct ScrollName {
    const char* name;
    int32_t code;
    bool takesPosition;
};
// ParseScroll tries these in order, ignoring case. Each match pushes the code and then a position,
// 0 for requests without one, so numbers always holds two entries for kScroll.
constexpr ScrollName kScrollNames[] = {
    {"lineup", 0, false}, {"linedown", 1, false}, {"pageup", 2, false},
    {"pagedown", 3, false}, {"thumb", 4, true},   {"thumbtrack", 5, true},
    {"top", 6, false},    {"bottom", 7, false},   {"endscroll", 8, false},
};

// Statements that name one window or area and nothing else.
struct NamedStatement {
    const char* keyword;
    Statement::Kind kind;
};
// Parse asks for a window after Paint and Close and for an area after the others.
constexpr NamedStatement kNamedStatements[] = {
    {"Paint", Statement::kPaint},     {"DesignDraw", Statement::kDesignDraw},
    {"Clip", Statement::kClip},       {"Reinit", Statement::kReinit},
    {"Destroy", Statement::kDestroy}, {"Close", Statement::kClose},
};

// Walks the tokens of one line, with i_ as the index of the next token. It keeps references to the
// tokens and the lookup, so it must not outlive them; ParseLine keeps both alive. Each Parse step
// returns false through Fail, which leaves the message in error_.
class LineParser {
public:
    LineParser(const std::vector<Token>& tokens, const FunctionLookup& lookup)
        : t_(tokens), lookup_(lookup) {}

    // Reads the first token and dispatches. A leading '=' means a value function, and a word
    // starting "Vandu." (ignoring case) means a command call; these are checked before the keyword
    // list. Keywords are compared ignoring case.
    bool Parse(Statement* st) {
        const Token& first = Next();
        if (first.kind == Token::kPunct && first.text == "=") return ParseCall(st, true);
        if (first.kind != Token::kWord) return Fail("expected a statement");
        if (StartsWithIgnoreCase(first.text, "Vandu.")) {
            // Steps back so ParseCall reads the "Vandu." word as the function's name, just as it
            // reads the word after '=' in the value form.
            --i_;
            return ParseCall(st, false);
        }
        if (EqualsIgnoreCase(first.text, "Calculate")) return ParseCalculate(st);
        if (EqualsIgnoreCase(first.text, "Show")) return ParseShow(st);
        if (EqualsIgnoreCase(first.text, "Load")) {
            st->kind = Statement::kLoad;
            // Load's argument list is optional; only a '(' right after Load makes ParseArgs read
            // one.
            if (Peek().kind == Token::kPunct && Peek().text == "(" && !ParseArgs(&st->args))
                return false;
            return ExpectEnd();
        }
        if (EqualsIgnoreCase(first.text, "Unload")) {
            st->kind = Statement::kUnload;
            return ExpectEnd();
        }
        if (EqualsIgnoreCase(first.text, "Open")) return ParseOpenWindow(st);
        if (EqualsIgnoreCase(first.text, "Place")) return ParsePlaceArea(st);
        if (EqualsIgnoreCase(first.text, "Scroll")) return ParseScroll(st);
        if (EqualsIgnoreCase(first.text, "Key")) return ParseKey(st);
        if (EqualsIgnoreCase(first.text, "Press")) return ParsePress(st);
        if (EqualsIgnoreCase(first.text, "DoublePress")) {
            st->kind = Statement::kDoublePress;
            // For example, "DoublePress grid row 3" gives name "grid" and numbers {3}.
            return ParseName("an area", &st->name) && ExpectWord("row") &&
                   ParseWhole("row", 1, INT16_MAX, &st->numbers) && ExpectEnd();
        }
        if (EqualsIgnoreCase(first.text, "Pause")) {
            st->kind = Statement::kPause;
            return ParseWhole("pause in milliseconds", 0, 600000, &st->numbers) && ExpectEnd();
        }
        if (EqualsIgnoreCase(first.text, "Save")) return ParseSave(st);
        for (const NamedStatement& n : kNamedStatements) {
            if (!EqualsIgnoreCase(first.text, n.keyword)) continue;
            st->kind = n.kind;
            return ParseName(n.kind == Statement::kPaint || n.kind == Statement::kClose ? "a window"
                                                                                         : "an area",
                             &st->name) &&
                   ExpectEnd();
        }
        if (EqualsIgnoreCase(first.text, "Echo")) {
            st->kind = Statement::kEcho;
            const Token& text = Next();
            if (text.kind != Token::kText) return Fail("Echo needs a text literal");
            st->name = text.text;
            return ExpectEnd();
        }
        return Fail("unknown statement '" + first.text + "'");
    }

    const std::string& error() const { return error_; }

private:
    const Token& Peek() const { return t_[i_]; }
    // Returns the current token and advances, except at the last token (the kEnd sentinel), where
    // it stays. Repeated reads at the end therefore keep returning kEnd and never index past the
    // vector.
    const Token& Next() { return t_[i_ + 1 < t_.size() ? i_++ : i_]; }

    // Always returns false, so checks can be written as "ok || Fail(...)".
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // A text of the script (UTF-8) as the host hands texts to the external:
    // in Windows-1252.
    bool ToExternal(const std::string& written, std::string* out) {
        std::string error;
        // A text that cannot be converted to Windows-1252 fails the line with the converter's
        // message.
        return Utf8ToCp1252(written, out, &error) || Fail(error);
    }

    bool ExpectEnd() {
        const Token& t = Next();
        // Consumes one token, and any token left over is named in the message.
        return t.kind == Token::kEnd || Fail("unexpected '" + t.text + "' at the end of the statement");
    }

    // In the value form the word follows '=' and must start with "Vandu", as in "=VanduSum(1)",
    // which gives name "Sum". In the command form it starts with "Vandu.", as in
    // "Vandu.LoadList(x)", which gives "LoadList". A prefix with nothing after it fails.
    bool ParseCall(Statement* st, bool valueForm) {
        const Token& word = Next();
        const std::string prefix = valueForm ? "Vandu" : "Vandu.";
        if (word.kind != Token::kWord || !StartsWithIgnoreCase(word.text, prefix) ||
            word.text.size() == prefix.size())
            return Fail(valueForm ? "expected =VanduName(...) after '='" : "expected Vandu.Name(...)");
        const std::string name = word.text.substr(prefix.size());
        const std::string written = (valueForm ? "=" : "") + word.text;
        st->kind = Statement::kCall;
        // Without a lookup the position stays 0, so every call is reported as an unknown function.
        st->position = lookup_ ? lookup_(name) : 0;
        if (st->position == 0) return Fail("unknown function '" + written + "'");
        // The written form must match the kind of function at that position; the message gives the
        // spelling of the other form.
        if (IsValueFunction(st->position) != valueForm)
            return Fail(valueForm ? name + " is a command: write Vandu." + name + "(...)"
                                  : name + " is a value function: write =Vandu" + name + "(...)");
        if (Peek().kind != Token::kPunct || Peek().text != "(")
            return Fail("expected '(' after " + written);
        return ParseArgs(&st->args) && ExpectEnd();
    }

    // Expects the current token to be '(', which every caller checks first, and skips it
    // unchecked. "(1, 'a', x)" gives Num 1, Text "a" converted to Windows-1252, and Var x, which
    // is passed by name. "()" gives no arguments, and "(1,)" fails because ')' is not an argument.
    bool ParseArgs(std::vector<Arg>* args) {
        Next();  // '('
        if (Peek().kind == Token::kPunct && Peek().text == ")") {
            Next();
            return true;
        }
        for (;;) {
            const Token& t = Next();
            if (t.kind == Token::kText) {
                std::string text;
                if (!ToExternal(t.text, &text)) return false;
                args->push_back(Arg::Text(text));
            } else if (t.kind == Token::kNumber) {
                args->push_back(Arg::Num(t.number));
            } else if (t.kind == Token::kWord) {
                if (!IsVariableName(t.text)) return Fail("bad variable name '" + t.text + "'");
                args->push_back(Arg::Var(t.text));
            } else {
                return Fail("expected an argument, found " +
                            (t.kind == Token::kEnd ? std::string("the end of the line")
                                                   : "'" + t.text + "'"));
            }
            const Token& sep = Next();
            if (sep.kind == Token::kPunct && sep.text == ")") return true;
            if (sep.kind != Token::kPunct || sep.text != ",")
                return Fail("expected ',' or ')' after an argument");
        }
    }

    // Only a text or number literal may follow "as"; for example "Calculate n as 5" gives name "n"
    // and literal Num 5.
    bool ParseCalculate(Statement* st) {
        const Token& var = Next();
        if (var.kind != Token::kWord || !IsVariableName(var.text))
            return Fail("Calculate needs a variable name");
        const Token& as = Next();
        if (as.kind != Token::kWord || !EqualsIgnoreCase(as.text, "as"))
            return Fail("expected 'as' after Calculate " + var.text);
        const Token& lit = Next();
        std::string text;
        if (lit.kind == Token::kText) {
            if (!ToExternal(lit.text, &text)) return false;
            st->literal = Value::Text(text);
        } else if (lit.kind == Token::kNumber) {
            st->literal = Value::Num(lit.number);
        } else {
            return Fail("Calculate needs a text or number literal after 'as'");
        }
        st->kind = Statement::kCalculate;
        st->name = var.text;
        return ExpectEnd();
    }

    // The forms are tried in order: "area" followed by a word, then "file" followed by a quoted
    // path, then a bare "procedures" or "clipboard", and last a variable. So "Show area" alone
    // shows the variable named area.
    bool ParseShow(Statement* st) {
        const Token& what = Next();
        if (what.kind == Token::kWord && EqualsIgnoreCase(what.text, "area") &&
            Peek().kind == Token::kWord) {
            st->kind = Statement::kShowArea;
            return ParseName("an area", &st->name) && ExpectEnd();
        }
        if (what.kind == Token::kWord && EqualsIgnoreCase(what.text, "file") &&
            Peek().kind == Token::kText) {
            st->kind = Statement::kShowFile;
            // The path is kept as the script wrote it, in UTF-8; it is not passed through
            // ToExternal.
            st->name = Next().text;
            return ParseLineRange(st) && ExpectEnd();
        }
        if (what.kind == Token::kWord && Peek().kind == Token::kEnd) {
            if (EqualsIgnoreCase(what.text, "procedures")) {
                st->kind = Statement::kShowProcedures;
                // No ExpectEnd call is needed here, because Peek has already shown that the line
                // ends.
                return true;
            }
            if (EqualsIgnoreCase(what.text, "clipboard")) {
                st->kind = Statement::kShowClipboard;
                return true;
            }
        }
        if (what.kind != Token::kWord || !IsVariableName(what.text))
            return Fail("Show needs a variable name or file 'path'");
        st->kind = Statement::kShowVariable;
        st->name = what.text;
        return ExpectEnd();
    }

    bool ExpectWord(const char* word) {
        const Token& t = Next();
        return (t.kind == Token::kWord && EqualsIgnoreCase(t.text, word)) ||
               Fail(std::string("expected '") + word + "'");
    }

    bool ParseName(const char* what, std::string* out) {
        const Token& t = Next();
        if (t.kind != Token::kWord || !IsVariableName(t.text))
            return Fail(std::string("expected the name of ") + what);
        *out = t.text;
        return true;
    }

    // A whole number from min to max, appended to out.
    bool ParseWhole(const char* what, int32_t min, int32_t max, std::vector<int32_t>* out) {
        const Token& t = Next();
        if (t.kind != Token::kNumber) return Fail(std::string("expected the ") + what);
        if (t.number < min || t.number > max || t.number != std::floor(t.number))
            return Fail(std::string("bad ") + what + " '" + t.text + "'");
        out->push_back(static_cast<int32_t>(t.number));
        return true;
    }

    // Open window W width height
    bool ParseOpenWindow(Statement* st) {
        st->kind = Statement::kOpenWindow;
        // numbers becomes {width, height}, each from 1 to 32767.
        return ExpectWord("window") && ParseName("a window", &st->name) &&
               ParseWhole("width", 1, 32767, &st->numbers) &&
               ParseWhole("height", 1, 32767, &st->numbers) && ExpectEnd();
    }

    // Place area A on W at left top right bottom (params) [font 'face' size [weight]]
    bool ParsePlaceArea(Statement* st) {
        st->kind = Statement::kPlaceArea;
        if (!ExpectWord("area") || !ParseName("an area", &st->name) || !ExpectWord("on") ||
            !ParseName("a window", &st->window) || !ExpectWord("at"))
            return false;
        for (const char* what : {"left edge", "top edge", "right edge", "bottom edge"})
            if (!ParseWhole(what, INT16_MIN, INT16_MAX, &st->numbers)) return false;
        if (Peek().kind != Token::kPunct || Peek().text != "(")
            return Fail("expected the area's parameters in parentheses");
        if (!ParseArgs(&st->args)) return false;
        // At the end of the line, ExpectEnd only consumes the kEnd token and succeeds.
        if (Peek().kind == Token::kEnd) return ExpectEnd();
        if (!ExpectWord("font")) return false;
        const Token& face = Next();
        if (face.kind != Token::kText) return Fail("font needs a face name in quotes");
        if (!ToExternal(face.text, &st->font.face)) return false;
        std::vector<int32_t> sizes;
        if (!ParseWhole("font size", 1, INT16_MAX, &sizes)) return false;
        // A weight is read only when another number follows the size. Without one, font.weight
        // keeps the value AreaFont gives it.
        if (Peek().kind == Token::kNumber && !ParseWhole("font weight", 0, 1000, &sizes))
            return false;
        st->font.size = static_cast<int16_t>(sizes[0]);
        if (sizes.size() > 1) st->font.weight = static_cast<int16_t>(sizes[1]);
        return ExpectEnd();
    }

    // Scroll A request [position]
    bool ParseScroll(Statement* st) {
        // numbers becomes {scroll code, position}; for example, "Scroll grid thumb 40" gives {4,
        // 40}.
        st->kind = Statement::kScroll;
        if (!ParseName("an area", &st->name)) return false;
        const Token& request = Next();
        for (const ScrollName& n : kScrollNames) {
            if (request.kind != Token::kWord || !EqualsIgnoreCase(request.text, n.name)) continue;
            st->numbers.push_back(n.code);
            if (!n.takesPosition) {
                st->numbers.push_back(0);
                return ExpectEnd();
            }
            return ParseWhole("thumb position", 0, 65535, &st->numbers) && ExpectEnd();
        }
        return Fail("expected a scroll request: lineup, linedown, pageup, pagedown, thumb N, "
                    "thumbtrack N, top, bottom or endscroll");
    }

    // Key A [shift] [ctrl] key: a key name, a code 0..255 or a quoted
    // character from 32 to 127.
    bool ParseKey(Statement* st) {
        st->kind = Statement::kKey;
        if (!ParseName("an area", &st->name)) return false;
        bool shift = false, control = false;
        for (;;) {
            const Token& t = Peek();
            if (t.kind == Token::kWord && EqualsIgnoreCase(t.text, "shift"))
                shift = true;
            else if (t.kind == Token::kWord && EqualsIgnoreCase(t.text, "ctrl"))
                control = true;
            else
                break;
            Next();
        }
        const Token& key = Peek();
        if (key.kind == Token::kNumber) {
            // A numeric key code is pushed by ParseWhole itself and skips the name and character
            // checks below.
            if (!ParseWhole("key code", 0, 255, &st->numbers)) return false;
        } else {
            Next();
            int32_t code = 0;
            if (key.kind == Token::kWord) {
                code = KeyCodeOfName(key.text);
                // KeyCodeOfName returns 0 for an unknown name, so no key name can stand for code
                // 0.
                if (code == 0) return Fail("unknown key '" + key.text + "'");
            } else if (key.kind == Token::kText) {
                // The text is still the script's UTF-8, so a non-ASCII character takes more than
                // one byte and is rejected by the size test.
                const auto c = key.text.size() == 1 ? static_cast<unsigned char>(key.text[0]) : 0;
                if (c < 32 || c > 127) return Fail("a quoted key is one character from 32 to 127");
                code = c;
            } else {
                return Fail("expected a key: a name, a code or a quoted character");
            }
            st->numbers.push_back(code);
        }
        st->numbers.push_back(shift);
        st->numbers.push_back(control);
        return ExpectEnd();
    }

    // Press A row N | Press A at X Y
    bool ParsePress(Statement* st) {
        if (!ParseName("an area", &st->name)) return false;
        const Token& how = Next();
        // "Press grid row 2" gives numbers {2}, and "Press grid at 10 -5" gives {10, -5}.
        if (how.kind == Token::kWord && EqualsIgnoreCase(how.text, "row")) {
            st->kind = Statement::kPressRow;
            return ParseWhole("row", 1, INT16_MAX, &st->numbers) && ExpectEnd();
        }
        if (how.kind == Token::kWord && EqualsIgnoreCase(how.text, "at")) {
            st->kind = Statement::kPressAt;
            return ParseWhole("x", INT16_MIN, INT16_MAX, &st->numbers) &&
                   ParseWhole("y", INT16_MIN, INT16_MAX, &st->numbers) && ExpectEnd();
        }
        return Fail("expected 'row' or 'at' after Press " + st->name);
    }

    // Save W 'path' | Save area A 'path'
    bool ParseSave(Statement* st) {
        st->kind = Statement::kSave;
        if (Peek().kind == Token::kWord && EqualsIgnoreCase(Peek().text, "area") &&
            t_[i_ + 1].kind == Token::kWord) {
            Next();
            st->kind = Statement::kSaveArea;
        }
        if (!ParseName(st->kind == Statement::kSave ? "a window" : "an area", &st->name))
            return false;
        const Token& path = Next();
        if (path.kind != Token::kText) return Fail("Save needs the picture's path in quotes");
        // The path stays in UTF-8, as with Show file.
        st->path = path.text;
        return ExpectEnd();
    }

    // Optional "first [last]" after Show file: whole line numbers from 1.
    bool ParseLineRange(Statement* st) {
        int32_t* bounds[] = {&st->firstLine, &st->lastLine};
        for (int32_t* bound : bounds) {
            if (Peek().kind != Token::kNumber) break;
            const Token& t = Next();
            // The upper bound is checked before the cast, so the value fits in int32_t.
            if (t.number < 1 || t.number > INT32_MAX || t.number != std::floor(t.number))
                return Fail("bad line number '" + t.text + "'");
            *bound = static_cast<int32_t>(t.number);
        }
        if (st->firstLine > st->lastLine)
            return Fail("the first line shown comes after the last");
        return true;
    }

    const std::vector<Token>& t_;
    const FunctionLookup& lookup_;
    size_t i_ = 0;
    std::string error_;
};

}  // namespace

// The comment is cut before trimming, so blanks before a '#' go as well. A blank line returns
// kBlank and leaves *st untouched. Otherwise *st is reset and gets the line number and source even
// when the line fails, and *error comes from Lex or from the parser.
LineResult ParseLine(const std::string& line, int lineNumber, const FunctionLookup& lookup,
                     Statement* st, std::string* error) {
    const std::string source = Trim(StripComment(line));
    if (source.empty()) return LineResult::kBlank;
    std::vector<Token> tokens;
    *st = Statement();
    st->line = lineNumber;
    st->source = source;
    if (Lex(source, &tokens, error)) {
        LineParser parser(tokens, lookup);
        if (parser.Parse(st)) return LineResult::kStatement;
        *error = parser.error();
    }
    return LineResult::kError;
}

// Splits the text on LF and counts every line, blank ones and comments included, so the numbers in
// diagnostics match the script's lines. A bad line adds a Diagnostic and parsing goes on with the
// next line. A byte-order mark is skipped only at the very start.
Script ParseScript(const std::string& text, const FunctionLookup& lookup) {
    Script script;
    int lineNumber = 0;
    // A script is UTF-8 and may begin with a byte-order mark.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // A text ending in LF yields no extra empty line, and a last line without an LF is still
    // parsed.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        Statement st;
        std::string error;
        const LineResult r = ParseLine(text.substr(start, end - start), lineNumber, lookup, &st, &error);
        // Skips the LF. When end is the text's size, start goes past the end and the loop stops.
        start = end + 1;
        if (r == LineResult::kStatement)
            script.statements.push_back(st);
        else if (r == LineResult::kError)
            script.errors.push_back({lineNumber, error});
    }
    return script;
}

}  // namespace vhost
