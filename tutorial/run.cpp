// Reading and writing ".run" files, and key chords.
#include "tutorial/run.h"

#include <cctype>

#include "core/text.h"

namespace qv::tutorial {

// Finds where the number ends first and hands just that slice to ReadNumberC, so what follows
// can't spoil it: " 12.5px" is read from the slice "12.5".
double LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        i++;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        i++;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." or a sign
    // alone gives 0.
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        i++, digits++;
    if (i < text.size() && text[i] == '.') {
        i++;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            i++, digits++;
    }
    if (digits == 0)
        return 0;
    // The exponent is taken only when a digit follows it, with or without a sign: "2e3" is 2000,
    // but "2em" stops before the e and is 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            e++;
        if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                e++;
            i = e;
        }
    }
    double value = 0;
    ReadNumberC(text.substr(start, i - start), value);
    return value;
}

// The fallback is only for a missing or null member. One that is there without a number, such as
// "soon", gives 0, and a number in quotes reads like a bare one.
double NumberField(const json::Value& object, std::string_view key, double fallback)
{
    const json::Value* v = object.Find(key);
    if (!v || v->type == json::TypeNull)
        return fallback;
    return LeadingNumber(v->AsString());
}

// A member set to null counts as present here, unlike in NumberField.
bool HasField(const json::Value& object, std::string_view key)
{
    return object.Find(key) != nullptr;
}

namespace {

// These spellings are the ones that end up in Chord::key, whatever case the user typed, so later
// lookups can compare them exactly.
const char* const kNamedKeys[] = {"Enter", "Escape", "Tab", "Space", "Backspace", "Delete", "Home", "End",
    "PageUp", "PageDown", "Left", "Right", "Up", "Down", "Insert"};

// Gives the canonical name of one key and leaves key alone when it returns false. Named keys come
// first, then the short forms, single letters and digits, function keys and punctuation.
bool KeyName(std::string_view part, std::string& key)
{
    for (const char* name : kNamedKeys)
        if (EqualsNoCase(part, name)) {
            key = name;
            return true;
        }
    if (EqualsNoCase(part, "esc")) {
        key = "Escape";
        return true;
    }
    if (EqualsNoCase(part, "return")) {
        key = "Enter";
        return true;
    }
    if (EqualsNoCase(part, "del")) {
        key = "Delete";
        return true;
    }
    // Letters are stored in capitals, so "ctrl+z" and "Ctrl+Z" give the same chord. A lone "f" is
    // caught here and never reaches the function keys, which need two characters.
    if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
        key = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(part[0]))));
        return true;
    }
    if (part.size() >= 2 && (part[0] == 'F' || part[0] == 'f') && std::isdigit(static_cast<unsigned char>(part[1]))) {
        int n = 0;
        // The bound on n stops a long row of digits from overflowing: "F1234" leaves the loop at
        // 123 and is refused below.
        for (size_t i = 1; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])) && n < 100; i++)
            n = n * 10 + (part[i] - '0');
        if (n >= 1 && n <= 12) {
            // Rebuilt from the number, so "f05" also comes out as "F5".
            key = std::to_string(n); // not "F" + n: GCC 12 at -O3 takes that for an overlapping copy
            key.insert(key.begin(), 'F');
            return true;
        }
        return false;
    }
    // A "+" gets here only by ParseChord's case for a plus standing last and alone; elsewhere it
    // separates the parts.
    if (part.size() == 1 && std::string_view("=+-[];',./\\`").find(part[0]) != std::string_view::npos) {
        key = std::string(part);
        return true;
    }
    return false;
}

std::string Text(const json::Value& v) { return v.AsString(); }

// Values are kept as text whatever their JSON type, so 3 and "3" are the same argument. Without an
// args object the map stays as it was.
bool ReadArgs(const json::Value& line, std::map<std::string, std::string>& args)
{
    const json::Value* a = line.Find("args");
    if (!a || a->type != json::TypeObject)
        return false;
    // keys and values run in parallel: the same index gives a name and its value.
    for (size_t i = 0; i < a->keys.size(); i++)
        args[a->keys[i]] = a->values[i].AsString();
    return true;
}

// Keep this list equal to IsShot in presenter_tools.cpp, whose camera events must pass here when a
// saved run is read.
bool KnownShot(const std::string& shot)
{
    return shot == "wide" || shot == "follow" || shot == "auto" || shot == "off" || shot.rfind("panel:", 0) == 0
        || shot.rfind("control:", 0) == 0;
}

// One event line into e; "" or the line's fault.
std::string ReadEvent(const json::Value& v, Event& e)
{
    // The first of these keys the line has decides the event.
    static const struct {
        const char* key;
        int kind;
    } kKeys[] = {{"chapter", KindChapter}, {"caption", KindCaption}, {"highlight", KindHighlight},
        {"point", KindPoint}, {"click", KindClick}, {"drag", KindDrag}, {"type", KindType}, {"key", KindKey},
        {"run", KindRun}, {"check", KindCheck}, {"camera", KindCamera}, {"wait", KindWait}};
    // The table's order settles a line with several of these keys: one with both "click" and
    // "wait" is read as a click, and its wait is ignored.
    const json::Value* x = nullptr;
    for (const auto& k : kKeys)
        if ((x = v.Find(k.key))) {
            e.kind = k.kind;
            break;
        }
    if (!x)
        return "not an event this program knows (caption, click, type, key, run, check...)";
    switch (e.kind) {
    case KindChapter:
    case KindCaption: e.text = Text(*x); break;
    case KindHighlight:
        // Takes a list or a single name; an empty string or an empty list leaves controls empty.
        if (x->type == json::TypeArray) {
            for (const json::Value& item : x->items)
                e.controls.push_back(item.AsString());
        } else if (std::string one = x->AsString(); !one.empty()) {
            e.controls.push_back(one);
        }
        e.text = v.GetString("text");
        break;
    case KindPoint: e.control = Text(*x); break;
    case KindClick:
        e.control = Text(*x);
        // Touched only when the line has the member, so Event's "left" stands otherwise. WriteRun
        // relies on that when it leaves out a left button.
        if (const json::Value* b = v.Find("button"))
            e.button = ToLower(b->AsString());
        e.doubleClick = v.GetString("double") == "true";
        break;
    case KindDrag:
        // A drag's value is an object: its start goes into control, like the target of a click,
        // and only its end needs the extra field.
        e.control = x->GetString("from");
        e.to = x->GetString("to");
        if (const json::Value* b = v.Find("button"))
            e.button = ToLower(b->AsString());
        break;
    case KindType:
        e.control = Text(*x);
        e.text = v.GetString("text");
        break;
    case KindKey: {
        e.keys = Text(*x);
        Chord chord;
        // Parsed just to refuse an unknown key while the file is being read rather than in
        // mid-play; the event keeps the text as written.
        if (!ParseChord(e.keys, chord))
            return "the key \"" + e.keys + "\" isn't known";
        break;
    }
    case KindRun:
    case KindCheck:
        e.command = Text(*x);
        if (e.kind == KindCheck)
            e.contains = v.GetString("contains");
        ReadArgs(v, e.args);
        break;
    case KindCamera:
        e.text = Text(*x);
        if (!KnownShot(e.text))
            return "the camera shot \"" + e.text + "\" isn't known (wide, panel:..., control:..., follow, auto, off)";
        break;
    // Only a wait is left for the default.
    default: e.seconds = NumberField(v, "wait", 0); break;
    }
    // Typing isn't in this list, so a type line may have an empty control.
    if ((e.kind == KindPoint || e.kind == KindClick || e.kind == KindDrag) && e.control.empty())
        return "which control?";
    return "";
}

} // namespace

// Starts from a fresh Run and stops at the first bad line. On failure run may already hold the
// header and the events before that line, so callers should go by the result.
bool ReadRun(std::string_view text, Run& run, std::string& error)
{
    run = Run{};
    int lineNumber = 0;
    size_t from = 0;
    // The <= lets a last line without a line feed through: for "a\nb" (size 3) the starts are 0
    // and 2, and then 4 ends the loop. Text ending in a line feed gives one more empty line, which
    // is skipped.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = Trim(text.substr(from, end - from));
        from = end + 1;
        // Counted before blank lines and comments are skipped, so messages and Event::line match
        // the line shown in an editor.
        lineNumber++;
        if (line.empty() || line.rfind("//", 0) == 0 || line[0] == '#')
            continue;
        auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        };
        json::Value v;
        std::string parseError;
        if (!json::Parse(line, v, &parseError) || v.type != json::TypeObject)
            return fail(parseError.empty() ? "not a JSON object" : parseError);
        // The fallbacks are the defaults in Event, where a negative t or dur means not set.
        double t = NumberField(v, "t", -1);
        double pause = NumberField(v, "pause", 0);
        double dur = NumberField(v, "dur", -1);
        // A line with a title is the header, whatever else it has. This has to come before
        // ReadEvent, which would take the header's "camera" for a camera event. If there are
        // several headers, the last title wins.
        if (v.Find("title")) {
            run.title = v.GetString("title");
            run.level = v.GetString("level");
            run.description = v.GetString("description");
            run.voice = v.GetString("voice");
            if (const json::Value* camera = v.Find("camera"))
                run.camera = camera->AsString();
            run.speed = NumberField(v, "speed", 1);
            if (run.speed > 2)
                run.speed = 2;
            // Written as a negation so that a value that isn't a number fails it too and becomes
            // 0.5. With the limit above, 5 becomes 2 and 0.1 becomes 0.5.
            if (!(run.speed >= 0.5))
                run.speed = 0.5;
            continue;
        }
        Event e;
        if (std::string fault = ReadEvent(v, e); !fault.empty())
            return fail(fault);
        e.line = lineNumber;
        e.t = t;
        e.pause = pause;
        e.dur = dur;
        run.events.push_back(std::move(e));
    }
    // A file with only a header or comments is refused too; no single line is at fault, so the
    // message has no line number.
    if (run.events.empty()) {
        error = "There's nothing in it to play.";
        return false;
    }
    return true;
}

namespace {

json::Value Args(const std::map<std::string, std::string>& args)
{
    json::Value object = json::MakeObject();
    for (const auto& [name, value] : args) // std::map: ascending byte order
        object.Set(name, json::MakeString(value));
    return object;
}

} // namespace

// Writes lines that ReadRun turns back into the same kinds of event. Values equal to the defaults
// are left out, so those defaults must match on both sides. Comments and blank lines aren't kept
// in Run and so don't come back.
std::string WriteRun(const Run& run)
{
    std::string out;
    // ReadRun knows a header by its title, so without one the level, voice, speed and the rest
    // aren't written either.
    if (!run.title.empty()) {
        json::Value h = json::MakeObject();
        h.Set("title", json::MakeString(run.title));
        if (!run.level.empty())
            h.Set("level", json::MakeString(run.level));
        if (!run.description.empty())
            h.Set("description", json::MakeString(run.description));
        if (run.camera != "auto")
            h.Set("camera", json::MakeString(run.camera));
        if (!run.voice.empty())
            h.Set("voice", json::MakeString(run.voice));
        if (run.speed != 1)
            h.Set("speed", json::MakeNumber(run.speed));
        json::Write(out, h);
        out += '\n';
    }
    for (const Event& e : run.events) {
        json::Value o = json::MakeObject();
        if (e.t >= 0)
            o.Set("t", json::MakeNumber(e.t));
        switch (e.kind) {
        case KindChapter: o.Set("chapter", json::MakeString(e.text)); break;
        case KindCaption: o.Set("caption", json::MakeString(e.text)); break;
        case KindHighlight: {
            // Written as a list even for one control or none, so an empty highlight keeps its
            // line.
            json::Value list = json::MakeArray();
            for (const std::string& c : e.controls)
                list.Push(json::MakeString(c));
            o.Set("highlight", std::move(list));
            if (!e.text.empty())
                o.Set("text", json::MakeString(e.text));
            break;
        }
        case KindPoint: o.Set("point", json::MakeString(e.control)); break;
        case KindClick:
            o.Set("click", json::MakeString(e.control));
            if (e.button != "left")
                o.Set("button", json::MakeString(e.button));
            if (e.doubleClick)
                o.Set("double", json::MakeBool(true));
            break;
        case KindDrag: {
            json::Value d = json::MakeObject();
            d.Set("from", json::MakeString(e.control));
            d.Set("to", json::MakeString(e.to));
            o.Set("drag", std::move(d));
            break;
        }
        case KindType:
            o.Set("type", json::MakeString(e.control));
            o.Set("text", json::MakeString(e.text));
            break;
        case KindKey: o.Set("key", json::MakeString(e.keys)); break;
        case KindRun:
        case KindCheck:
            o.Set(e.kind == KindRun ? "run" : "check", json::MakeString(e.command));
            if (!e.args.empty())
                o.Set("args", Args(e.args));
            if (e.kind == KindCheck && !e.contains.empty())
                o.Set("contains", json::MakeString(e.contains));
            break;
        case KindCamera: o.Set("camera", json::MakeString(e.text)); break;
        default: o.Set("wait", json::MakeNumber(e.seconds)); break;
        }
        // A dur of 0 differs from the unset negative one and is written; a pause of 0 is the
        // default and isn't.
        if (e.dur >= 0)
            o.Set("dur", json::MakeNumber(e.dur));
        if (e.pause > 0)
            o.Set("pause", json::MakeNumber(e.pause));
        json::Write(out, o);
        out += '\n';
    }
    return out;
}

// Takes off one part at each plus sign: "Ctrl+Shift+z" sets ctrl and shift, then key "Z". The
// chord is cleared first and may be partly filled when the result is false.
bool ParseChord(std::string_view input, Chord& chord)
{
    chord = Chord{};
    std::string all = Trim(input);
    std::string_view text = all;
    bool have = false;
    while (!text.empty()) {
        std::string part;
        bool more = false;
        size_t plus = text.find('+');
        // A plus with nothing after it is the plus key itself: "Ctrl++" loses "Ctrl+" first, and
        // the "+" that remains lands here.
        if (plus == 0 && text.size() == 1) {
            part = "+";
            text = {};
        } else if (plus == 0) {
            // A plus in front of more text leaves an empty part, which is refused below, so "+a"
            // is no chord.
            part = "";
            text.remove_prefix(1);
            more = true;
        } else if (plus == std::string_view::npos) {
            part = Trim(text);
            text = {};
        } else {
            part = Trim(text.substr(0, plus));
            text.remove_prefix(plus + 1);
            more = true;
        }
        // Modifiers count only when a plus follows them, so "Ctrl" alone goes to KeyName, which
        // doesn't know it.
        if (more) {
            std::string lower = ToLower(part);
            if (lower == "ctrl" || lower == "control") {
                chord.ctrl = true;
                continue;
            }
            if (lower == "shift") {
                chord.shift = true;
                continue;
            }
            if (lower == "alt") {
                chord.alt = true;
                continue;
            }
        }
        // A chord has one key, so "A+B" fails at its second part.
        if (have || part.empty() || !KeyName(part, chord.key))
            return false;
        have = true;
    }
    // Still false for empty text or for modifiers with no key, such as "Ctrl+".
    return have;
}

} // namespace qv::tutorial
