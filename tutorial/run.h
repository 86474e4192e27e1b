// A tutorial run: what it shows, event by event, with its reader and writer
// for ".run" files (one JSON object a line) and the key-chord grammar the
// player shares with them.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace qv::tutorial {

enum EventKind : int {
    KindChapter = 1,
    KindCaption = 2,
    KindHighlight = 3,
    KindPoint = 4,
    KindClick = 5,
    KindDrag = 6,
    KindType = 7,
    KindKey = 8,
    KindRun = 9,
    KindCheck = 10,
    KindWait = 11,
    KindCamera = 12,
};

struct Event {
    int kind = KindWait;
    int line = 0;       // 1-based line of the file it came from
    double t = -1;      // earliest run time; negative: after the previous event
    double pause = 0;   // hold after it; 0: none (a caption works out its own)
    double dur = -1;    // pointer travel; negative: the player's own
    std::string text;
    std::string control;
    std::string to;
    std::vector<std::string> controls;
    std::string button = "left";
    bool doubleClick = false;
    std::string keys;
    std::string command;
    std::map<std::string, std::string> args; // ordered by name
    std::string contains;
    double seconds = 0;
};

struct Run {
    std::string title;
    std::string level;
    std::string description;
    std::string camera = "auto";
    std::string voice;
    double speed = 1.0;
    std::vector<Event> events;
};

struct Chord {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::string key; // one canonical key name
};

bool ReadRun(std::string_view text, Run& run, std::string& error);
std::string WriteRun(const Run& run);
bool ParseChord(std::string_view text, Chord& chord);

// A decimal number at the start of text (leading blanks, a sign, digits, a
// fraction, an exponent); 0 when none starts it.
double LeadingNumber(std::string_view text);
// A member's text read by LeadingNumber; fallback when missing or null.
double NumberField(const json::Value& object, std::string_view key, double fallback);
bool HasField(const json::Value& object, std::string_view key);

} // namespace qv::tutorial
