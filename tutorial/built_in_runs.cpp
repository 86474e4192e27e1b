// The nine built-in runs and the one built-in plan. Each run starts from a
// freshly opened demonstration school: its second pupil is Ben (Benjamin)
// Barlow, its class Year 4 Oak, taught by lpennick.
#include "tutorial/built_in_runs.h"

namespace qv::tutorial {

namespace {

// Holds the tutorials that come with the program as text, and hands them out in lists that pair
// each text with a short key and a title. A run has one JSON object to a line: the first gives its
// title, level and description, and each later one is a single step, such as a caption, a click or
// a wait, in the order it is to happen. Targets such as "Pupils/next" have to match what the
// program's windows call their parts, and names such as Ben have to match the demonstration
// school. A title stands both in the text and in the list, so a change to one belongs in the other
// too.
const char* const kTour = R"({"title": "A tour of the window", "level": "beginner", "description": "The pupils, the page, writing, undo and the toolbar."}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"chapter": "The pupils"}
{"caption": "Welcome! This short tour shows where things are. Nothing you see here changes a real school's reports."}
{"highlight": ["window:Pupils"], "text": "Your class"}
{"caption": "The Pupils panel lists your class. The pupil you're writing for is the one selected."}
{"highlight": []}
{"click": "Pupils/next"}
{"check": "info.pupil", "contains": "Ben"}
{"caption": "The arrow moves on to the next pupil: now it's Ben's report on the page."}
{"chapter": "Writing on the page"}
{"highlight": ["Report/section:English"], "text": "A section"}
{"caption": "Each subject is a section of the report. Click a section to write in it."}
{"highlight": []}
{"click": "Report/section:English"}
{"key": "Ctrl+End"}
{"type": "Report/section:English", "text": " He reads every evening."}
{"wait": 1.0}
{"caption": "What you type goes straight onto the page, and it's saved for you."}
{"chapter": "Changing your mind"}
{"key": "Ctrl+Z"}
{"wait": 0.8}
{"caption": "Ctrl+Z undoes the last change, as many times as you like."}
{"chapter": "The toolbar"}
{"highlight": ["toolbar/Manager", "toolbar/Quit"], "text": "The toolbar"}
{"caption": "The toolbar along the top holds the program's main tools."}
{"highlight": []}
{"point": "toolbar/Manager"}
{"caption": "The Manager shows how far every pupil's report has got."}
{"click": "toolbar/View"}
{"caption": "The View menu opens the panels and windows you may want while you write."}
{"click": "toolbar/View"}
{"caption": "That's the tour. Help > Tutorials has more."}
)";

// Signs out first, so that signing in can be shown from its beginning, with waits for the screens
// to change. After signing in it selects pupil 1, so the later steps start from a known place. The
// list of reports is opened and shut by two clicks on the same target, which leaves the choice as
// it was, while the class is really chosen. At the end "Luc" has left the list filtered, so Ctrl+A
// and Backspace empty the filter and the whole class is listed again.
const char* const kStart = R"({"title": "Signing in and choosing a class", "level": "beginner", "description": "Signing in, the report you're writing, your class, and finding a pupil."}
{"chapter": "Signing in"}
{"run": "account.sign_out"}
{"wait": 1.5}
{"highlight": ["signin/licence"], "text": "Your school"}
{"caption": "When you sign in, your school comes first: its code is on this line."}
{"highlight": ["signin/lpennick"], "text": "Your name"}
{"caption": "Then choose your own name from the list."}
{"highlight": []}
{"click": "signin/lpennick"}
{"type": "signin/password", "text": "demo"}
{"wait": 0.4}
{"caption": "Type your password. In the demonstration school any password works."}
{"click": "signin/Login"}
{"wait": 2.5}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"highlight": ["statusbar/window"], "text": "Who's signed in"}
{"caption": "The status bar along the bottom shows who's signed in and how the saving is going."}
{"highlight": []}
{"chapter": "The report you're writing"}
{"highlight": ["Pupils/report"], "text": "Report"}
{"caption": "This list chooses the set of reports you're writing, such as this summer's."}
{"highlight": []}
{"click": "Pupils/report"}
{"caption": "Each report set is listed here."}
{"click": "Pupils/report"}
{"chapter": "Your class"}
{"highlight": ["Pupils/class"], "text": "Class"}
{"caption": "This one chooses the class."}
{"highlight": []}
{"click": "Pupils/class"}
{"click": "list/Year 4 Oak"}
{"caption": "The Pupils panel now lists that class."}
{"chapter": "Finding a pupil"}
{"type": "Pupils/filter", "text": "Luc"}
{"wait": 0.8}
{"caption": "Typing part of a name shows only the pupils it matches."}
{"click": "Pupils/Carver, Lucy"}
{"wait": 0.8}
{"click": "Pupils/filter"}
{"key": "Ctrl+A"}
{"key": "Backspace"}
{"caption": "That's signing in and choosing a class."}
)";

// Selects pupil 2, who is Ben, because the statement to double-click is found by its full wording
// with his name already in it: another pupil, or a change to that statement, would leave the step
// without its target. Mathematics is clicked first so that its bank is showing, and Ctrl+End puts
// the writing place after the text already there. The search word is typed and then sent with the
// Search button. The star is only pointed at, so no favourite is added.
const char* const kBanks = R"({"title": "Writing a report with statement banks", "level": "beginner", "description": "The banks, adding a statement, searching, and favourites."}
{"run": "pupil.select", "args": {"pupil": "2"}}
{"chapter": "Statement banks"}
{"caption": "This tutorial shows how ready-made statements help you write."}
{"highlight": ["window:Banks"], "text": "Statement banks"}
{"caption": "Statement banks hold ready-made sentences for each subject."}
{"highlight": []}
{"click": "Report/section:Mathematics"}
{"highlight": ["window:Statements"], "text": "Statements"}
{"caption": "Choosing a section shows the statements of its bank, already written for this pupil."}
{"highlight": []}
{"chapter": "Adding a statement"}
{"key": "Ctrl+End"}
{"click": "Statements/Ben can recall multiplication facts up to 12 x 12.", "double": true}
{"wait": 1.0}
{"caption": "A double click adds the statement where you're writing."}
{"chapter": "Finding statements"}
{"type": "Banks/search", "text": "reads"}
{"caption": "Type a word to look for, then press Search."}
{"click": "Banks/Search"}
{"wait": 1.0}
{"highlight": ["Banks/results"], "text": "Matches"}
{"caption": "A search finds statements in every bank."}
{"highlight": []}
{"chapter": "Favourites"}
{"highlight": ["Banks/Favourites"], "text": "Favourites"}
{"caption": "Statements you use often can be kept as favourites."}
{"highlight": []}
{"point": "Report/fav"}
{"caption": "The star on the page's toolbar makes the section's text a favourite."}
{"caption": "That's writing with statement banks."}
)";

// Starts on pupil 1, Hannah, because the typed sentence has her name and "she" in it, and the
// captions say that the program notices both. The section is then changed to one whose statements
// can be compared: they are shown for Hannah, the arrow moves on to Ben, and the same statements
// are shown for him. The captions and highlight labels name both pupils, so they depend on the
// order of the class. The View menu is opened and shut with the same button, and its markup
// setting is only pointed at.
const char* const kMarkup = R"({"title": "Names and pronouns", "level": "beginner", "description": "How names and pronouns are kept, so the same words suit any pupil."}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"chapter": "Writing a name"}
{"click": "Report/section:English"}
{"key": "Ctrl+End"}
{"type": "Report/section:English", "text": " Hannah loves stories, and she reads every evening."}
{"wait": 0.8}
{"caption": "The program notices the pupil's name and pronouns as you type."}
{"caption": "They're kept as markup, coloured on the page, so they always fit the pupil."}
{"chapter": "The same words for another pupil"}
{"click": "Report/section:Personal, Social and Emotional Development"}
{"highlight": ["window:Statements"], "text": "For Hannah"}
{"caption": "The statements read with Hannah's name and pronouns."}
{"highlight": []}
{"click": "Pupils/next"}
{"wait": 0.8}
{"highlight": ["window:Statements"], "text": "For Ben"}
{"caption": "For the next pupil the same statements read with Ben's."}
{"highlight": []}
{"caption": "You write a statement once, and it suits every pupil."}
{"chapter": "Seeing the markup"}
{"click": "toolbar/View"}
{"point": "menu/Names and pronouns"}
{"caption": "The View menu can show the markup itself instead of the names."}
{"caption": "Markup such as [He/She] is how the program keeps a pronoun that fits each pupil."}
{"click": "toolbar/View"}
{"caption": "That's names and pronouns."}
)";

// The text to type uses markup and no name, because it goes to several pupils: for a girl,
// "[He/She] has worked hard on [his/her] times tables" reads "She has worked hard on her times
// tables". The capital letters in the first mark suit the start of a sentence. The pupils are
// picked before the text is typed, so the preview has someone to show it for. The section is only
// highlighted, so the text goes into the one the window already has chosen. The write is a real
// one, made in the demonstration school's reports.
const char* const kGroupWriter = R"({"title": "GroupWriter", "level": "intermediate", "description": "Writing one section for several pupils at once."}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"chapter": "Choosing the pupils"}
{"click": "toolbar/GroupWriter"}
{"wait": 0.6}
{"highlight": ["GroupWriter/gwpupils"], "text": "Who it's for"}
{"caption": "GroupWriter writes one section for several pupils at once. First choose who it's for."}
{"highlight": []}
{"click": "GroupWriter/Girls"}
{"wait": 0.6}
{"caption": "This picks all the girls."}
{"chapter": "Writing it"}
{"highlight": ["GroupWriter/section"], "text": "Section"}
{"caption": "Choose the section, then write the text with markup for names and pronouns."}
{"highlight": []}
{"type": "GroupWriter/gwtext", "text": "[He/She] has worked hard on [his/her] times tables this term."}
{"wait": 0.8}
{"caption": "[He/She] and [his/her] become each pupil's own pronouns."}
{"highlight": ["GroupWriter/gwpreview"], "text": "Preview"}
{"caption": "The preview shows how it reads for each pupil."}
{"highlight": []}
{"chapter": "Writing it for them all"}
{"click": "GroupWriter/gwwrite"}
{"wait": 0.8}
{"caption": "One click writes it into every chosen pupil's report."}
{"click": "GroupWriter/close"}
{"caption": "Each pupil's report now holds the text, and you can still change it for any one of them."}
{"caption": "That's GroupWriter."}
)";

// The second line marks section 1 as not finished before anything is shown. The mark works as a
// switch, so if the section were finished already, the click would undo it just as the caption
// says that it's finished now. Section 1 and the section named in the click therefore have to be
// the same one. The Manager is opened from the toolbar, and its row for Lucy Carver is clicked by
// name, so she has to be in the class that is listed.
const char* const kProgress = R"({"title": "Finishing sections and checking progress", "level": "beginner", "description": "Marking sections finished, the progress bar, and the Manager."}
{"run": "pupil.select", "args": {"pupil": "2"}}
{"run": "section.finish", "args": {"section": "1", "finished": "false"}}
{"chapter": "Marking a section finished"}
{"caption": "When a section is written, you mark it finished, so you and your school can see how far you've got."}
{"highlight": ["Report/status:Personal, Social and Emotional Development"], "text": "Finished?"}
{"caption": "Each section shows whether it's finished. Click the mark when you've done."}
{"highlight": []}
{"click": "Report/status:Personal, Social and Emotional Development"}
{"wait": 0.8}
{"caption": "Now it's marked finished. Another click marks it not finished again."}
{"chapter": "How far you've got"}
{"highlight": ["statusbar/window"], "text": "Progress"}
{"caption": "The status bar shows how many sections are finished in the class."}
{"highlight": []}
{"chapter": "The Manager"}
{"click": "toolbar/Manager"}
{"wait": 0.6}
{"highlight": ["window:Manager"], "text": "The Manager"}
{"caption": "The Manager shows every pupil's sections at a glance."}
{"highlight": []}
{"click": "Manager/Carver, Lucy"}
{"wait": 1.0}
{"caption": "Clicking a pupil's row takes you to their report."}
{"caption": "The Manager is a quick way to find the sections still to write."}
{"caption": "That's checking progress."}
)";

// Nothing is sent to a printer and no PDF is saved: the menu's printing items and the preview's
// Print and Save as PDF buttons are pointed at, and only Preview, the arrow and Close are clicked.
// The click on Preview is made while the Print menu is still open from the step before, so the two
// have to stay in that order. The arrow needs a second pupil in the list to move to. Closing the
// preview at the end leaves the main window clear.
const char* const kPrinting = R"({"title": "Printing and PDFs", "level": "beginner", "description": "Previewing reports, printing them, and saving PDFs."}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"chapter": "The Print menu"}
{"click": "toolbar/Print"}
{"caption": "The Print menu prints the reports of the pupils listed, or only the selected ones."}
{"point": "menu/Print all listed"}
{"caption": "Print all listed prints every pupil in the Pupils panel."}
{"point": "menu/Booklet selected"}
{"caption": "Booklets put the pages in order for folding."}
{"click": "menu/Preview"}
{"wait": 0.8}
{"chapter": "The preview"}
{"highlight": ["Print preview/previewpages"], "text": "As it will print"}
{"caption": "The preview shows the pages exactly as they will print."}
{"highlight": []}
{"click": "Print preview/nextpupil"}
{"caption": "The arrows move through the pupils."}
{"chapter": "Printing and PDFs"}
{"point": "Print preview/Print..."}
{"point": "Print preview/Save as PDF..."}
{"caption": "From here you can print, or save the reports as PDFs."}
{"click": "Print preview/Close"}
{"caption": "That's printing and PDFs."}
)";

// Changes nothing: the Admin menu is opened, two of its items are pointed at, and a second click
// on the same button shuts it before the next chapter. That click matters, because the later
// highlights are on the Pupils panel and the page, which an open menu could cover. The pupil
// selected at the start gives the last chapter a report to show on the page.
const char* const kLayouts = R"({"title": "The layout designer", "level": "administrator", "description": "Where reports' layouts come from, and who designs them."}
{"run": "pupil.select", "args": {"pupil": "1"}}
{"chapter": "Layouts"}
{"click": "toolbar/Admin"}
{"caption": "A report's layout is set up by the school's administrator, in the Admin menu."}
{"point": "menu/Layouts"}
{"caption": "Layouts says which sections a report has and where they go on the page."}
{"point": "menu/Fonts, colours and page settings"}
{"caption": "The fonts, colours and page settings are kept here."}
{"click": "toolbar/Admin"}
{"chapter": "Each pupil's layout"}
{"highlight": ["Pupils/Layout"], "text": "Layout"}
{"caption": "Each pupil's report uses one of the school's layouts."}
{"caption": "Most pupils share the school's usual layout; a pupil who needs another can be given one."}
{"highlight": []}
{"chapter": "The page"}
{"highlight": ["Report/page"], "text": "The layout in use"}
{"caption": "The page shows the report laid out as it will print."}
{"highlight": []}
{"caption": "That's where layouts come from."}
)";

// Selects no pupil, since no step touches a report. The items are greyed out in the demonstration
// school, so they are pointed at and not clicked. For the first six the caption comes before the
// pointer moves, while for the Quickstart wizard the pointer goes first. The menu is opened once
// and stays open through both chapters, so every step that points at a menu item has to stand
// between the first click on Admin and the last.
const char* const kAdmin = R"({"title": "Setting up a school", "level": "administrator", "description": "What the school's administrator sets up: the school, report sets, classes, teachers, pupils and subjects."}
{"chapter": "The Admin menu"}
{"caption": "The Admin menu is where the school's administrator sets the school up. In the demonstration school it's greyed out, but you can look."}
{"click": "toolbar/Admin"}
{"caption": "School details holds the school's name, address and head teacher."}
{"point": "menu/School details"}
{"caption": "Report sets are the rounds of reports, such as this summer's."}
{"point": "menu/Report sets"}
{"caption": "Classes lists the school's classes and their teachers."}
{"point": "menu/Classes"}
{"caption": "Teachers holds everyone who signs in."}
{"point": "menu/Teachers"}
{"caption": "Pupils holds every pupil and the class they're in."}
{"point": "menu/Pupils"}
{"caption": "Subjects are the sections a report can have."}
{"point": "menu/Subjects"}
{"chapter": "Getting started"}
{"point": "menu/Quickstart wizard"}
{"caption": "A new school starts with the Quickstart wizard, which asks for all of these in turn."}
{"click": "toolbar/Admin"}
{"caption": "That's setting up a school."}
)";

// Unlike a run, a plan is one JSON object. Its four steps have the titles of kTour's chapters, and
// fallbackRun holds the key of that run, so renaming "tour" in the list of runs means changing it
// here. Each step has an aim worded for the presenter, and an instruction and a hint worded for
// the learner. The first step has a check that the pupil is now Ben; the others have an expect
// list instead. The text ends at the first closing bracket followed directly by a double quote, so
// a sentence in brackets needs something between the two, like the full stop after "outlined".
const char* const kTourPlan = R"({
  "id": "tour",
  "title": "A tour of the window",
  "level": "beginner",
  "fallbackRun": "tour",
  "description": "An AI shows the pupils, the page, writing, undo and the toolbar.",
  "goal": "Show a teacher new to the program where things are, and write and undo a sentence on a pupil's report.",
  "steps": [
    {"title": "The pupils", "aim": "Point out the class list, then move to the next pupil with the arrow.",
     "teach": ["window:Pupils", "Pupils/next"], "shot": "panel:Pupils",
     "check": {"command": "info.pupil", "contains": "Ben"},
     "instruction": "This is your class. Click the arrow above the list to move to the next pupil, Ben.",
     "hint": "The arrow pointing right, at the top of the Pupils panel (it's outlined)."},
    {"title": "Writing on the page", "aim": "Click the English section on the page and add a short sentence at the end of it.",
     "teach": ["Report/section:English", "Ctrl+End", "typing"],
     "expect": ["Report/section:English", "key:Ctrl+End"],
     "instruction": "Click Ben's English section on the page, press Ctrl+End to go to the end, and type a short sentence.",
     "hint": "The English box on the page is outlined: click inside it, then press Ctrl and End together."},
    {"title": "Changing your mind", "aim": "Undo the sentence with Ctrl+Z, saying that undo works as many times as you like.",
     "teach": ["Ctrl+Z"], "expect": ["key:Ctrl+Z"],
     "instruction": "Changed your mind? Press Ctrl+Z to undo what you typed.",
     "hint": "Hold Ctrl and press Z. Each press undoes one more change."},
    {"title": "The toolbar", "aim": "Point out the toolbar and what the Manager and View buttons are for.",
     "teach": ["toolbar/Manager", "toolbar/View"], "expect": ["toolbar/View"],
     "instruction": "Rest the pointer on the Manager button to see what it does, then click View to open its menu.",
     "hint": "Both are on the toolbar along the top, outlined in yellow."}
  ]
}
)";

} // namespace

// A new run needs both its text above and a line here, as a text that isn't listed can't be
// reached from outside. The order here is also the order in which BuiltInRunNames gives the keys.
// Callers get a reference to the one list, which lasts until the program ends, so they needn't
// copy it.
const std::vector<BuiltIn>& BuiltInRuns()
{
    // A function-local static: built once, by the first caller of any thread.
    static const std::vector<BuiltIn> runs = {
        {"tour", "A tour of the window", kTour},
        {"start", "Signing in and choosing a class", kStart},
        {"banks", "Writing a report with statement banks", kBanks},
        {"markup", "Names and pronouns", kMarkup},
        {"groupwriter", "GroupWriter", kGroupWriter},
        {"progress", "Finishing sections and checking progress", kProgress},
        {"printing", "Printing and PDFs", kPrinting},
        {"layouts", "The layout designer", kLayouts},
        {"admin", "Setting up a school", kAdmin},
    };
    return runs;
}

// Kept apart from the runs, so the plan and the run can share the key "tour": which list is
// searched decides which text is found.
const std::vector<BuiltIn>& BuiltInPlans()
{
    static const std::vector<BuiltIn> plans = {{"tour", "A tour of the window", kTourPlan}};
    return plans;
}

// Joins the keys, not the titles, in list order, so the result begins "tour, start, banks". It is
// built from the list at each call, so a run added there appears here too.
std::string BuiltInRunNames()
{
    std::string out;
    for (const BuiltIn& b : BuiltInRuns()) {
        // The comma goes before each key but the first. Testing out for this works because no key
        // is empty.
        if (!out.empty())
            out += ", ";
        out += b.name;
    }
    return out;
}

} // namespace qv::tutorial
