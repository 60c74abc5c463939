// Running parsed scripts against a Host and writing the transcript.
#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <thread>

#include "keys.h"
#include "png.h"
#include "script.h"
#include "values.h"

namespace vhost {

// The bytes are taken unchanged (binary mode); on failure error names the path and the result is
// false, for an open that fails as for a read that fails.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    try {
        // The stream buffer throws when the read itself fails (a directory).
        bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        // Turns a thrown read into the same badbit that a failed read leaves, so the single check
        // below handles both.
        in.setstate(std::ios::badbit);
    }
    // Only badbit counts as failure: an empty file succeeds with empty bytes.
    if (in.bad()) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

namespace {

// Executes statements one by one against the host. It maps the script's window and area names to
// host ids and tracks whether the external is loaded. Transcript lines go to out; failures go to
// err as "line N: message", and the run carries on.
class Runner {
public:
    Runner(Host& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {}

    // False when the statement failed.
    bool Run(const Statement& st) {
        // Every kind returns true unless its helper reports a failure; the return after the switch
        // covers a kind value outside the listed ones.
        switch (st.kind) {
            case Statement::kCall:
                return Call(st);
            case Statement::kCalculate:
                // Variable returns a reference, so this stores the literal in the host's variable
                // named st.name.
                host_.Variable(st.name) = st.literal;
                return true;
            case Statement::kShowVariable:
                out_ << FormatVariable(st.name, host_.Variable(st.name));
                return true;
            case Statement::kShowFile: {
                std::string bytes, error;
                // A file that cannot be read fails only this statement; later statements still
                // run.
                if (!ReadWholeFile(st.name, &bytes, &error)) {
                    err_ << "line " << st.line << ": " << error << "\n";
                    return false;
                }
                out_ << FormatFileLines(st.name, bytes, st.firstLine, st.lastLine);
                return true;
            }
            case Statement::kLoad:
                out_ << st.source << "\n";
                // Both flags are set here, so EnsureLoaded never sends an implicit load after this
                // point.
                host_.Load(st.args);
                loadedOnce_ = loaded_ = true;
                return true;
            case Statement::kUnload:
                out_ << st.source << "\n";
                host_.Unload();
                // loadedOnce_ stays true, so later calls and area statements do not reload the
                // external after an explicit Unload.
                loaded_ = false;
                return true;
            case Statement::kEcho:
                out_ << st.name << "\n";
                return true;
            case Statement::kOpenWindow:
                return OpenWindow(st);
            case Statement::kPlaceArea:
                return PlaceArea(st);
            case Statement::kPaint:
            case Statement::kClose:
                return ToWindow(st);
            case Statement::kShowProcedures:
                ShowProcedures();
                return true;
            case Statement::kShowClipboard: {
                std::string text;
                if (host_.ClipboardText(&text))
                    out_ << "clipboard = " << QuoteText(text) << "\n";
                else
                    out_ << "clipboard: no text\n";
                return true;
            }
            case Statement::kPause:
                out_ << st.source << "\n";
                // numbers[0] is the pause in milliseconds, and the whole run blocks for that long.
                std::this_thread::sleep_for(std::chrono::milliseconds(st.numbers[0]));
                return true;
            case Statement::kSave:
                return SaveWindow(st);
            case Statement::kKey:
            case Statement::kPressRow:
            case Statement::kDoublePress:
            case Statement::kPressAt:
            case Statement::kSaveArea:
            case Statement::kScroll:
            case Statement::kShowArea:
            case Statement::kDesignDraw:
            case Statement::kClip:
            case Statement::kReinit:
            case Statement::kDestroy:
                // Each of these kinds first resolves an area name; see ToArea.
                return ToArea(st);
        }
        return true;
    }

    // A person's turn: the windows left open run until they are closed.
    bool Interact() {
        // Takes a snapshot of every named area before handing control to the person, so each
        // area's first input is compared with its state at the end of the script.
        for (const auto& area : areas_) seen_[area.second] = Take(area.second);
        const bool ran = host_.Interact([this](int32_t area, const PersonInput& input) {
            const std::string name = NameOf(area);
            // An area missing from seen_ has no earlier snapshot, so its current state serves as
            // before.
            const Seen before = seen_.count(area) ? seen_[area] : Take(area);
            if (input.kind == PersonInput::kPress)
                out_ << "Press " << name << " at " << input.x << " " << input.y << "\n";
            else if (input.kind == PersonInput::kKey)
                out_ << "Key " << name << " " << KeyNotation(input.code) << "\n";
            else if (Changes(before, area).empty())
                return;  // the bar moved nothing the transcript shows
            else
                out_ << "Scroll " << name << " (scroll bar)\n";
            // The changes are computed again against the same before snapshot; Take reads the
            // area's state afresh on every call.
            out_ << Changes(before, area);
            out_.flush();
            // The snapshot is renewed after each report, so the next input shows only its own
            // changes.
            seen_[area] = Take(area);
        });
        // A false result means the host has no interactive window layer; the run counts it as
        // failed.
        if (!ran) err_ << "vandu-host: the interactive window needs the Windows build\n";
        return ran;
    }

    // The external stays loaded no longer than the script.
    void Finish() {
        // Sends an unload only while a load is in effect, so a script that already unloaded gets
        // no second unload.
        if (loaded_) host_.Unload();
        loaded_ = false;
    }

private:
    // Sends the load message unless the script has loaded the external.
    void EnsureLoaded() {
        // Checks loadedOnce_ rather than loaded_, so the next call does not undo an explicit
        // Unload by the script.
        if (loadedOnce_) return;
        host_.Load();
        loadedOnce_ = loaded_ = true;
    }

    bool Fail(const Statement& st, const std::string& message) {
        err_ << "line " << st.line << ": " << message << "\n";
        return false;
    }

    // The id the script's name stands for; 0 when it names none.
    static int32_t IdOf(const std::map<std::string, int32_t>& ids, const std::string& name) {
        const auto it = ids.find(name);
        return it == ids.end() ? 0 : it->second;
    }

    bool OpenWindow(const Statement& st) {
        // A name may be opened again after its window has closed: only a non-null handle counts as
        // open.
        if (host_.WindowHandle(IdOf(windows_, st.name)))
            return Fail(st, "window '" + st.name + "' is open already");
        const int32_t id = host_.OpenWindow(st.numbers[0], st.numbers[1]);
        if (id == 0) return Fail(st, "cannot open window '" + st.name + "'");
        windows_[st.name] = id;
        // The client size is kept for Save window, which saves the rectangle from 0,0 to
        // width,height.
        windowSizes_[id] = {st.numbers[0], st.numbers[1]};
        out_ << st.source << "\n";
        return true;
    }

    bool PlaceArea(const Statement& st) {
        // Only a window that is still open can take areas; a closed window's name yields 0.
        const int32_t window = host_.WindowHandle(IdOf(windows_, st.window)) ? windows_[st.window] : 0;
        if (window == 0) return Fail(st, "no open window '" + st.window + "'");
        // A name whose area was destroyed may be placed again; the map entry then takes the new
        // id.
        if (host_.StateOfArea(IdOf(areas_, st.name)).live)
            return Fail(st, "area '" + st.name + "' is placed already");
        EnsureLoaded();
        out_ << st.source << "\n";
        areas_[st.name] = host_.PlaceArea(window, st.numbers[0], st.numbers[1], st.numbers[2],
                                          st.numbers[3], st.args, st.font);
        return true;
    }

    // What input can change, to report what it did change.
    struct Seen {
        int32_t topLine = 0, selection = -1;
        std::string field;  // the data field's value as the transcript shows it
        uint64_t procedures = 0;
    };

    // The field stays empty when the area has no data field name, so such an area never reports a
    // data field change.
    Seen Take(int32_t area) {
        Seen s;
        const AreaState state = host_.StateOfArea(area);
        s.topLine = state.topLine;
        s.selection = state.selection;
        const std::string field = host_.DataFieldOf(area);
        if (!field.empty()) s.field = FormatValue(host_.Variable(field));
        s.procedures = host_.ProcedureCount();
        return s;
    }

    // "-> top N", "-> selection N", "-> data field F = V", "-> procedure P"
    // for what differs from before; lines count from 1 as in Show area.
    std::string Changes(const Seen& before, int32_t area) {
        const Seen now = Take(area);
        std::string out;
        // Lines are stored from 0 and shown from 1: topLine 0 prints "-> top 1".
        if (now.topLine != before.topLine) out += "-> top " + std::to_string(now.topLine + 1) + "\n";
        if (now.selection != before.selection)
            out += "-> selection " +
                   (now.selection < 0 ? std::string("none") : std::to_string(now.selection + 1)) +
                   "\n";
        if (now.field != before.field)
            out += "-> data field " + host_.DataFieldOf(area) + " = " + now.field + "\n";
        const std::vector<std::string>& pushed = host_.PushedProcedures();
        // The number of procedures pushed since before is capped at the size of the host's list.
        // Before 5, now 8, list of 2: count is 2, and the last two names are printed.
        const uint64_t count = std::min<uint64_t>(now.procedures - before.procedures, pushed.size());
        // The newest names are at the end of the list, so the loop starts count entries from the
        // end.
        for (size_t i = pushed.size() - static_cast<size_t>(count); i < pushed.size(); ++i)
            out += "-> procedure " + pushed[i] + "\n";
        return out;
    }

    std::string NameOf(int32_t area) const {
        // A reverse lookup over the name map; an id that no name maps to shows as "?".
        for (const auto& a : areas_)
            if (a.second == area) return a.first;
        return "?";
    }

    // The procedures pushed since the last Show procedures.
    void ShowProcedures() {
        const std::vector<std::string>& pushed = host_.PushedProcedures();
        // The same cap as in Changes: shown 3, count now 7, list of 10 gives 4, so the last four
        // names are printed.
        const uint64_t count =
            std::min<uint64_t>(host_.ProcedureCount() - shownProcedures_, pushed.size());
        // Updated even when nothing is printed, so the next Show procedures starts from this
        // point.
        shownProcedures_ = host_.ProcedureCount();
        out_ << "procedures:";
        if (count == 0) out_ << " none";
        for (size_t i = pushed.size() - static_cast<size_t>(count); i < pushed.size(); ++i)
            out_ << " " << pushed[i];
        out_ << "\n";
    }

    // The window's or area's pixels as a PNG; the native window layer draws
    // nothing, so there the statement fails.
    bool Save(const Statement& st, int32_t window, const int32_t rect[4]) {
        std::vector<uint32_t> pixels;
        // rect is left, top, right, bottom, so {0, 0, 200, 100} reads and saves 200 x 100 pixels.
        if (!host_.ReadPixels(window, rect[0], rect[1], rect[2], rect[3], &pixels))
            return Fail(st, "cannot read the window's pixels (screenshots need the Windows build)");
        std::string error;
        if (!WritePng(st.path, rect[2] - rect[0], rect[3] - rect[1], pixels, &error))
            return Fail(st, error);
        out_ << "-> saved " << rect[2] - rect[0] << " x " << rect[3] - rect[1] << " pixels\n";
        return true;
    }

    bool SaveWindow(const Statement& st) {
        const int32_t window = IdOf(windows_, st.name);
        if (!host_.WindowHandle(window)) return Fail(st, "no open window '" + st.name + "'");
        out_ << st.source << "\n";
        // The whole client area at the size recorded when the window was opened.
        const int32_t rect[4] = {0, 0, windowSizes_[window].first, windowSizes_[window].second};
        return Save(st, window, rect);
    }

    bool ToWindow(const Statement& st) {
        const int32_t window = IdOf(windows_, st.name);
        // Only checks that the name is known: Paint or Close on a window that has already closed
        // still goes to the host.
        if (window == 0) return Fail(st, "no window '" + st.name + "'");
        EnsureLoaded();
        out_ << st.source << "\n";
        if (st.kind == Statement::kPaint)
            host_.PaintWindow(window);
        else
            host_.CloseWindow(window);
        return true;
    }

    bool ToArea(const Statement& st) {
        const int32_t area = IdOf(areas_, st.name);
        if (area == 0) return Fail(st, "no area '" + st.name + "'");
        // Show area only reads: it sends no load and echoes no source line.
        if (st.kind == Statement::kShowArea) {
            out_ << FormatAreaState(st.name, host_.StateOfArea(area));
            return true;
        }
        EnsureLoaded();
        out_ << st.source << "\n";
        // The snapshot is taken before the action, so the lines afterwards show only what the
        // action changed.
        const Seen before = Take(area);
        switch (st.kind) {
            case Statement::kScroll:
                // numbers[0] is the scroll code and numbers[1] the position; an area without a bar
                // is reported, not failed.
                if (!host_.SendScroll(area, st.numbers[0], st.numbers[1]))
                    out_ << "-> no scroll bar\n";
                break;
            case Statement::kKey:
                host_.SendKey(area, static_cast<uint8_t>(st.numbers[0]), st.numbers[1] != 0,
                              st.numbers[2] != 0);
                break;
            case Statement::kPressRow:
            case Statement::kDoublePress:
                // A double press is two row presses; the script counts rows from 1 and the host
                // from 0, so "row 3" passes 2.
                for (int i = st.kind == Statement::kDoublePress ? 2 : 1; i > 0; --i)
                    if (!host_.PressRow(area, st.numbers[0] - 1))
                        return Fail(st, "area '" + st.name + "' has no rows to press");
                break;
            case Statement::kPressAt:
                host_.Press(area, st.numbers[0], st.numbers[1]);
                break;
            case Statement::kSaveArea: {
                int32_t rect[4];
                if (!host_.AreaBounds(area, rect))
                    return Fail(st, "area '" + st.name + "' is not laid out");
                // Saving returns directly, so it prints no change lines.
                return Save(st, host_.WindowOfArea(area), rect);
            }
            case Statement::kDesignDraw:
                host_.DesignDraw(area);
                break;
            case Statement::kClip:
                host_.ClipArea(area);
                break;
            case Statement::kReinit:
                host_.ReinitArea(area);
                break;
            // Only kDestroy reaches here; it returns before Changes, so the destroyed area is not
            // compared.
            default:
                host_.DestroyArea(area);
                return true;
        }
        out_ << Changes(before, area);
        return true;
    }

    bool Call(const Statement& st) {
        EnsureLoaded();
        out_ << st.source << "\n";
        // The count is taken before the call, so only the messages this call adds are printed.
        const size_t messagesBefore = host_.ShownMessages().size();
        const CallResult r = host_.CallPosition(st.position, st.args);
        // A value function reports its value; any other call reports its status, followed by the
        // error text when there is one.
        if (r.valueFunction) {
            out_ << "-> value " << FormatValue(r.value) << "\n";
        } else {
            out_ << "-> status " << FormatNumber(r.status);
            if (!r.errorText.empty()) out_ << "  EX_EXT_ERROR " << QuoteText(r.errorText);
            out_ << "\n";
        }
        // The messages the call showed (About); the record only grows here
        // unless it has just dropped its older half.
        const std::vector<std::string>& shown = host_.ShownMessages();
        for (size_t i = messagesBefore; i < shown.size(); ++i)
            out_ << "-> message " << QuoteText(shown[i]) << "\n";
        return true;
    }

    Host& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool loadedOnce_ = false;  // a load was sent, by the script or before its first call
    bool loaded_ = false;
    std::map<std::string, int32_t> windows_;  // script names -> host ids
    std::map<std::string, int32_t> areas_;
    std::map<int32_t, std::pair<int32_t, int32_t>> windowSizes_;  // id -> client width, height
    std::map<int32_t, Seen> seen_;  // Interact: each area as last reported
    uint64_t shownProcedures_ = 0;  // ProcedureCount at the last Show procedures
};

}  // namespace

// Parse errors are reported before any statement runs; the valid statements still run, but the
// exit status is 1.
int RunScript(Host& host, const Script& script, std::ostream& out, std::ostream& err,
              bool interactive) {
    for (const Diagnostic& d : script.errors) err << "line " << d.line << ": " << d.message << "\n";
    bool failed = !script.errors.empty();
    Runner runner(host, out, err);
    for (const Statement& st : script.statements)
        if (!runner.Run(st)) failed = true;
    out.flush();
    // Interaction comes after every statement, and Finish after interaction, so the external stays
    // loaded while a person uses the windows.
    if (interactive && !runner.Interact()) failed = true;
    runner.Finish();
    out.flush();
    return failed ? 1 : 0;
}

int RunLines(Host& host, std::istream& in, const FunctionLookup& lookup, std::ostream& out,
             std::ostream& err, bool interactive) {
    bool failed = false;
    Runner runner(host, out, err);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // The input is UTF-8 and may begin with a byte-order mark.
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        Statement st;
        std::string error;
        // Errors are reported and the next line is still read; a result other than kStatement or
        // kError runs nothing.
        const LineResult r = ParseLine(line, lineNumber, lookup, &st, &error);
        if (r == LineResult::kError) {
            err << "line " << lineNumber << ": " << error << "\n";
            failed = true;
        } else if (r == LineResult::kStatement && !runner.Run(st)) {
            failed = true;
        }
        // Both streams are flushed after each line, so a program driving the host through a pipe
        // sees each reply before it sends the next line.
        out.flush();
        err.flush();
    }
    if (interactive && !runner.Interact()) failed = true;
    runner.Finish();
    out.flush();
    return failed ? 1 : 0;
}

}  // namespace vhost
