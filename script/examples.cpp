/*
 * Keeps the example scripts as Lua source inside the program and hands them out as one shared,
 * read-only list. The first call to Examples has MakeExamples build the vector; later calls return
 * a reference to that same vector. Nothing here runs or checks a script: the entries are plain
 * strings for callers to show or load. The sources use compound assignment (..= and +=) and
 * if-expressions, which standard Lua doesn't have, so whatever loads them has to accept those
 * forms. They reach the class only through the report table, so a change to its functions or field
 * names has to be followed in these strings, where the C++ compiler can't notice a mismatch.
 */
#include "script/examples.h"

namespace qv::script {

namespace {

// Each entry fills Example's four strings by position: title, category, description, source.
// Swapping two of them would still compile. The raw literals keep quotes, backslashes and line
// ends as typed, so the "\n" rule for sources is met by putting the closing delimiter on a line of
// its own. The script starts straight after the opening bracket; a line break there would add an
// empty first line and push every line number in an error message up by one. Script text can't
// contain the closing delimiter itself. Entries of one category stand together, so a new one
// belongs beside its group.
std::vector<Example> MakeExamples()
{
    // Pupils and sections count from 1, so the wrapping searches shift to 0 and back: with 3
    // pupils and pupil 2 selected, (start - 1 + step) % 3 + 1 visits 2, 3, 1. With no pupils those
    // loops run no steps. The F2 search begins after the selected section, but only on its first
    // step; later pupils are searched from section 1. The closing sentence works backwards: if
    // section 5 of 5 is a grid it tries 4, and any other refusal ends the search. The assessment
    // summary keeps titles in a separate list because pairs would give them no fixed order.
    return {
        {"Hello", "Learning",
            "Says which class and report set are open, and how many pupils and sections there are.",
            R"lua(-- class_info answers with a table of plain values: read its fields like any table's.
local c = report.class_info()
print("Class: " .. c.class .. ", " .. c.report_set)
print(c.pupils .. " pupils, " .. c.sections .. " report sections")
if c.read_only then
    print("This report set is read-only.")
end
)lua"},
        {"List the pupils", "Learning", "Prints every pupil's name, pronouns and UPN.",
            R"lua(local c = report.class_info()
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    print(n .. ". " .. p.name .. " " .. p.surname .. " (" .. p.pronouns .. ")  " .. p.upn)
end
)lua"},
        {"Calling a command", "Learning",
            "Runs commands three ways: directly, by name, and with try (which never stops the script).",
            R"lua(-- Every command is report.group.name{ settings } and returns the command's message.
-- If a command refuses, the script stops there, unless it was called with report.try.
local message = report.pupil.select{ pupil = 1 }
print("Selected " .. message)
print(report.run("section.select", { section = 1 }))
local ok, why = report.try("pupil.select", { name = "nobody at all" })
if not ok then
    print("As expected: " .. why)
end
)lua"},
        {"Word counts", "Looking", "Each pupil's words in each section, and the class's total.",
            R"lua(local c = report.class_info()
local total = 0
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    local line = p.name .. " " .. p.surname .. ":"
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        line ..= "  " .. section.title .. " " .. section.words
        total += section.words
    end
    print(line)
end
print("Total: " .. total .. " words")
)lua"},
        {"Not started yet", "Looking", "Lists the sections nobody has started writing, pupil by pupil.",
            R"lua(local c = report.class_info()
local count = 0
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        if section.state == "not started" then
            print(p.name .. " " .. p.surname .. ": " .. section.title)
            count += 1
        end
    end
end
print(if count == 0 then "Everything has been started." else count .. " sections to start.")
)lua"},
        {"Short reports", "Looking", "Finds sections with fewer words than the layout asks for (or under 30).",
            R"lua(local c = report.class_info()
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        local wanted = if section.min_words > 0 then section.min_words else 30
        if section.words > 0 and section.words < wanted then
            print(string.format("%s %s, %s: %d words (at least %d)", p.name, p.surname, section.title,
                section.words, wanted))
        end
    end
end
)lua"},
        {"Names typed in", "Looking",
            "Finds reports with a pupil's name typed in rather than [name], which then can't follow a change of name.",
            R"lua(local c = report.class_info()
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        if string.find(section.text, p.name, 1, true) then
            print(p.name .. " " .. p.surname .. ", " .. section.title .. ": the name is typed in")
        end
    end
end
)lua"},
        {"Read a report", "Looking", "Prints the selected pupil's report as it reads, markup and all worked out.",
            R"lua(local at = report.selected()
local p = report.get_pupil(at.pupil)
print(p.name .. " " .. p.surname)
for s = 1, p.sections do
    local section = report.get_section(at.pupil, s)
    print("")
    print(section.title)
    print(section.reads)
end
)lua"},
        {"Finish written sections", "Changing",
            "Marks every section with at least 40 words finished. One undo step for the lot.",
            R"lua(local c = report.class_info()
local count = 0
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        if section.words >= 40 and section.state ~= "finished" and not section.locked then
            report.section.finish{ pupil = n, section = s }
            count += 1
        end
    end
end
print(count .. " sections marked finished.")
)lua"},
        {"Add a closing sentence", "Changing",
            "Adds a sentence to the last section of every pupil's report, written with markup so it reads right for "
            "each.",
            R"lua(local sentence = "[He/She] should be very proud of [his/her] year."
local c = report.class_info()
local added, leftOut = 0, 0
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    -- The last section that takes text: grids of boxes refuse it, so they
    -- are passed over. Any other refusal leaves this pupil out, so that the
    -- sentence never lands at the end of another subject.
    local s = p.sections
    local refused = "no section of the report takes text."
    while s > 0 do
        local ok, message = report.try("section.append", { pupil = n, section = s, text = sentence })
        if ok then
            added += 1
            refused = nil
            break
        end
        if not string.find(message, "is a grid", 1, true) then
            refused = report.get_section(n, s).title .. " wouldn't take it: " .. message
            break
        end
        s -= 1
    end
    if refused then
        print("Left out " .. p.name .. " " .. p.surname .. ": " .. refused)
        leftOut += 1
    end
end
local leaving = if leftOut > 0 then ", leaving out " .. leftOut else ""
print("Added to " .. added .. " reports" .. leaving .. ". Undo takes it all away again.")
)lua"},
        {"Next unfinished", "Changing",
            "Goes to the first section that isn't finished, starting from the selected pupil.",
            R"lua(local c = report.class_info()
local start = report.selected().pupil
for step = 0, c.pupils - 1 do
    local n = (start - 1 + step) % c.pupils + 1
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        if section.state ~= "finished" then
            report.pupil.select{ pupil = n }
            report.section.select{ section = s }
            print(p.name .. ": " .. section.title)
            return
        end
    end
end
print("Everything is finished.")
)lua"},
        {"Assessment summary", "Assessments", "Counts below, at and above for each subject in the class.",
            R"lua(local c = report.class_info()
local titles = {}
local counts = {}
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        local count = counts[section.title]
        if not count then
            count = { below = 0, at = 0, above = 0, none = 0 }
            counts[section.title] = count
            table.insert(titles, section.title)
        end
        count[section.assessment] += 1
    end
end
for _, title in ipairs(titles) do
    local count = counts[title]
    print(string.format("%-30s below %2d  at %2d  above %2d", title, count.below, count.at, count.above))
end
)lua"},
        {"Results as CSV", "Assessments",
            "Prints each pupil's assessment results as CSV lines to copy into a spreadsheet.",
            R"lua(local c = report.class_info()
local header = "UPN,Name"
if c.pupils > 0 then
    for s = 1, report.get_pupil(1).sections do
        header ..= "," .. report.get_section(1, s).title
    end
end
print(header)
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    local line = p.upn .. "," .. p.name .. " " .. p.surname
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        line ..= "," .. (if section.result ~= "" then section.result else section.assessment)
    end
    print(line)
end
)lua"},
        {"Below expectations", "Assessments", "Lists the pupils assessed below expectations, subject by subject.",
            R"lua(local c = report.class_info()
for n = 1, c.pupils do
    local p = report.get_pupil(n)
    local below = {}
    for s = 1, p.sections do
        local section = report.get_section(n, s)
        if section.assessment == "below" then
            table.insert(below, section.title)
        end
    end
    if #below > 0 then
        print(p.name .. " " .. p.surname .. ": " .. table.concat(below, ", "))
    end
end
)lua"},
        {"Countdown", "Live",
            "A task: counts down a second at a time while you carry on working. Run it again to start over; Stop ends "
            "it.",
            R"lua(-- report.spawn starts a task that goes on after the script ends;
-- report.wait(seconds) lets the program carry on until it is time to continue.
report.spawn(function(from)
    for n = from, 1, -1 do
        print(n .. "...")
        report.wait(1)
    end
    print("Time to save and stretch.")
end, 5)
print("Counting down; the program is yours meanwhile.")
)lua"},
        {"Time on each pupil", "Live",
            "Says how long you spent on each pupil's report as you move between them.",
            R"lua(-- report.on calls a function whenever something happens, here when another pupil is chosen.
local current = report.selected().pupil
local since = os.clock()
report.on("pupil", function(n)
    local p = report.get_pupil(current)
    print(string.format("%s %s: %.0f seconds", p.name, p.surname, os.clock() - since))
    current = n
    since = os.clock()
end)
report.on("stop", function()
    print("No longer timing.")
end)
print("Timing each pupil. Run it again (or Stop) to stop.")
)lua"},
        {"F2 for the next unfinished", "Live",
            "Makes F2 go to the next section that isn't finished, for as long as it runs.",
            R"lua(-- A key handler is given the key's name and whether Ctrl, Shift and Alt are held.
-- Returning true keeps the key from the program.
local function nextUnfinished()
    local c = report.class_info()
    local at = report.selected()
    for step = 0, c.pupils - 1 do
        local n = (at.pupil - 1 + step) % c.pupils + 1
        local p = report.get_pupil(n)
        local first = if step == 0 then at.section + 1 else 1
        for s = first, p.sections do
            if report.get_section(n, s).state ~= "finished" then
                report.pupil.select{ pupil = n }
                report.section.select{ section = s }
                return
            end
        end
    end
end
report.on("key", function(name, ctrl, shift, alt)
    if name == "F2" and not ctrl and not shift and not alt then
        nextUnfinished()
        return true
    end
    return false
end)
print("F2 now goes to the next section that isn't finished.")
)lua"},
    };
}

} // namespace

// The list is built on the first call, not at program start, so a program that never asks for the
// examples never pays for it. If building it throws, the static stays unmade and the next call
// tries again. Once made, the vector is never changed, so indexes, references and pointers to its
// entries stay good between calls, and several threads can read it together. A caller that wants
// to let someone edit a script has to copy the source string first.
const std::vector<Example>& Examples()
{
    // A function-local static is made once, safely when two callers arrive together.
    static const std::vector<Example> examples = MakeExamples();
    // A reference, so the 17 scripts aren't copied on each call; a caller that writes auto instead
    // of const auto& makes a full copy. The vector lasts until static objects are destroyed at
    // exit, so code that may run later than that, such as the destructor of another static object,
    // must not rely on it.
    return examples;
}

} // namespace qv::script
