// The built-in help pages, in the order of their ids. Each begins with its
// front matter (order, section, the windows it explains) and one level-1
// heading; links name other pages by id.
#include <iterator>

#include "maintenance/help_pages.h"

namespace qv::help {

// Each text is a raw string, so line breaks and backslashes count as typed, and it ends at the
// first round bracket followed by a double quote: a page can't contain that pair. The order
// numbers of a section's pages lie next to each other, such as 40 to 42 for the administrator, and
// a new page should take one within its section's run. Window keys must equal what KeyOfName
// gives, apart from case. An id is also what links on other pages use, so changing one means
// changing those links. The extern gives the constant external linkage, which const alone
// wouldn't.
extern const Source kSources[] = {
    {"admin-people", R"(<!-- order: 41; section: For the administrator; windows: adm_teachers, adm_pupils, importpupils, csvwizard -->
# Teachers and pupils

The school's administrator keeps the list of teachers and the list of pupils. Both are in the **Admin** menu on the toolbar, which shows only for the current report set.

## Teachers

**Admin > Teachers** lists everyone who can sign in. For each teacher you set:

- the name shown on reports and in the pupil list;
- the user name and a first password, which the teacher changes after signing in;
- the classes and subjects they may write for;
- whether they are a head of year or an administrator.

A teacher who leaves can be marked as gone rather than deleted, so that the reports they wrote keep their name.

## Pupils

**Admin > Pupils** shows every pupil of the school, whichever class they are in. Choose a pupil to change their names, their known-as name, their pronouns, their class and their date of birth. Pupils are added in the current report set; a past report set keeps the class lists it had.

## Importing pupils

Most schools bring pupils in from their information system rather than typing them. **Admin > Import pupils...** reads:

1. a CSV file saved from a spreadsheet or the school's system;
2. a common transfer file (CTF);
3. a table copied to the clipboard.

For a CSV file the program shows the first rows and asks which column holds what: forename, surname, class, gender and the rest. It then lists what it will add, change and leave alone before anything happens, so you can check it first.

> Importing never deletes a pupil. Pupils who have left are marked as left by hand.

See [Setting up the school](admin-school) for classes and subjects, which pupils and teachers are linked to.
)"},
    {"admin-school", R"(<!-- order: 40; section: For the administrator; windows: adm_school, adm_reports, adm_classes, adm_subjects, quickstart, adm_pictures, gdpr, gdprimport -->
# Setting up the school

Everything in this section is for the school's administrator. It is found under **Admin** on the toolbar.

## A new school or a new set of reports

The **New set of reports wizard** takes you through the steps in order: the report set's name and dates, the classes it covers, the subjects each class is reported on, and the layout the reports are printed with. You can go back a step at any time before the last one.

## School details

**Admin > School details** holds the school's name, address, head teacher and logo. They appear in the headers and footers of printed reports wherever a layout asks for them.

## Report sets

A report set is one round of reports, such as the summer reports of one year. **Admin > Report sets** lets you make a new one, rename one, set its deadline and mark an old one as past. A past report set can be read but not changed.

## Classes and subjects

**Admin > Classes** lists the classes of the report set with their teachers. **Admin > Subjects** lists the subjects, their titles on the page, the statement bank each uses, and whether they have grades.

## Pictures

**Admin > Pictures** keeps the school's pictures: the logo, signatures and any picture a layout places on a page. Drop a picture file onto the window to add it.

## GDPR

The school can answer a request for the data it holds about a pupil. **Backups > GDPR export...** saves everything about the pupils you choose in one file; **GDPR import...** brings such a file back in. **GDPR information** explains what is kept and where.

People and their rights are on [Teachers and pupils](admin-people); the look of the printed reports is on [Layouts](layouts).
)"},
    {"ai", R"(<!-- order: 20; section: AI; windows: aicopy, aireport, assistant, aiaccounts, schoolai, adm_aiactions -->
# AI

The program can ask an AI to help with the words of a report. Nothing an AI writes goes into a report until you have read it and chosen to keep it.

## The AI icon beside a section

Beside each section on the page there is a small AI icon. It opens a menu of choices for that section:

- **Rewrite** with one of the school's actions, such as making the text shorter or using easier words;
- **AI Copy...**, which writes a new version next to yours so that you can compare them;
- **Write the whole report...**, which drafts every empty section from the pupil's assessments.

Pupils' names are replaced by "Pupil 1", "Pupil 2" and so on before anything is sent, and put back in the answer.

## The assistant

**View > AI assistant** opens a conversation with an AI that can use the program's own commands: it can find a pupil, read a section or change one when you ask it to. Every change it makes can be undone in one step.

## Accounts and the school's AI

An AI service needs an account. **View > AI assistants...** lets you add one with its key, which is kept in the computer's credential store and never in a file. A school can also offer its own AI to every teacher through **School AI...**, and decide which teachers may use AI at all.

## For the administrator

**Admin > Edit the school's AI actions...** sets the rewrite actions teachers are offered. Each is said to the AI as an instruction, so write them as you would to a helpful colleague.

Outside assistants that drive the program are explained on [Commands, scripts and AI access](scripts-and-ai-access).
)"},
    {"editing-menu", R"(<!-- order: 13; section: Writing reports -->
# The right-click menu

Right-click anywhere in a section's text to open its menu. What it offers depends on where you click and what is selected.

## Editing

- **Cut**, **Copy** and **Paste** work as they do everywhere else.
- **Paste with markup** keeps names and pronouns as markup, so that text copied from one pupil fits the next.
- **Paste from Word** tidies the text as it comes in; **Paste from Word (as it is)** keeps it exactly.
- **Undo** and **Redo** step back and forward through your changes.

## Formatting

**Bold**, **Italic**, **Underline** and **Strike through** change the selected words. **Clear formatting** takes every format off them.

## Names and pronouns

- **Switch his/her** turns the pronouns of the selection round, for when a text was written for another pupil.
- **Convert to markup** turns the pupil's name and pronouns in the selection into markup.

See [Names and pronouns](markup) for how markup works.

## Getting text back

- **Restore the school server's copy** brings back the version last saved to the school server.
- **Reset to the layout's text** puts back the text a layout starts the section with.
- **Remove from favourites** takes a statement off your favourites when you right-click it in the Statements pane.

A misspelt word, underlined in red, also offers its suggestions at the top of the menu: see [Spelling and word choice](spelling).
)"},
    {"email", R"(<!-- order: 31; section: Printing and sharing; windows: emaildocs -->
# Emailing reports

The program can send reports by e-mail with its own mail client, so nothing else needs to be set up on the computer.

## Setting up e-mail

The first time, **Backups > E-Mail Documents...** asks for the school's mail server. You need:

1. the server's name and port, which the school's IT support can give you;
2. how the connection is protected: none, STARTTLS, or TLS from the start;
3. the user name and password of the account that sends the mail.

Press **Test** to send yourself a message before sending reports.

## The message

Each pupil's report goes as a PDF attached to a message of its own. The subject and the text of the message can hold markup such as `[forename]`, filled in for each pupil, so every family gets a message with their child's name.

## Sending

Choose the pupils in the pupil list, then **Send**. The window shows each message as it goes. A message that can't be sent is listed with the reason, and the others carry on; you can send the failed ones again afterwards.

Reports can also be printed or saved as PDFs: see [Printing, PDFs and Word](printing).
)"},
    {"getting-started", R"(<!-- order: 1; section: Getting started; windows: Main -->
# Getting started

This program is where you write your pupils' school reports. You sign in to your school, choose a class, and write each pupil's report section by section, with statement banks to start from and the pupil's name and pronouns filled in for you.

## The main window

- The **toolbar** along the top opens the Manager, GroupWriter, printing, backups, the administrator's tools, the View menu and Help.
- The **Pupils** pane lists the pupils of the class. Click a pupil to show their report.
- The **Report** in the middle shows the report as it will print. Click into a section and type.
- The **Statement banks** and **Statements** panes hold ready-made sentences. Double-click one to add it where you are writing.
- The **status bar** at the foot says whether your work is saved and whether you are connected.

Every pane can be moved and docked elsewhere by dragging its tab. **View > Reset panel layout** puts them all back.

## Saving

Your work is saved to the school server by itself: when you move to another pupil, every minute, and when you close the program. <kbd>Ctrl</kbd>+<kbd>S</kbd> saves at once. While you are offline, changes are kept safely on this computer and sent when you are connected again.

## Where help is

Press <kbd>F1</kbd> in any window to open the page that explains it, or click the **?** in a window's title bar. The search box above the contents finds words on every page.

Start with [Signing in](signing-in) and [Writing a report](writing).
)"},
    {"groupwriter", R"(<!-- order: 16; section: Writing reports; windows: GroupWriter -->
# GroupWriter

GroupWriter writes one piece of text for several pupils at once, such as a sentence about a trip the whole class went on.

## Step by step

1. Open **GroupWriter** from the toolbar.
2. Choose the section to write in.
3. Tick the pupils the text is for. The pupils chosen in the pupil list are ticked already.
4. Type the text. Use markup such as `[forename]` and `[he/she]` so that it fits each pupil: see [Names and pronouns](markup).
5. Choose whether the text goes at the start or the end of what each pupil has, or replaces it.
6. Press **Write**.

The whole change is one undo step, so <kbd>Ctrl</kbd>+<kbd>Z</kbd> takes it back from every pupil at once.

## What is left alone

Sections you may not change, such as those of a past report set or those locked by another teacher, are skipped, and GroupWriter tells you how many pupils it wrote for.
)"},
    {"history", R"(<!-- order: 32; section: Printing and sharing; windows: history -->
# History and getting text back

Text is hard to lose. There are several ways to get back what a section said before.

## Undo

<kbd>Ctrl</kbd>+<kbd>Z</kbd> undoes your last change and <kbd>Ctrl</kbd>+<kbd>Y</kbd> does it again. The program can keep undo steps after it closes, so a change made yesterday can still be undone today.

## Copies on this computer

Every time a section is saved, a copy of it is kept on this computer, sealed so that only you can read it. **Backups > History...** shows the copies of the section you are in, newest first, with the time each was made. Choose one to see it, and **Restore** to put it back.

## The school server's copy

Right-click a section and choose **Restore the school server's copy** to bring back the version last saved to the school server.

## Starting again

**Reset to the layout's text** in the right-click menu empties the section, or puts back the text its layout starts it with.

## Recovery

If the program stopped before your work was saved, it finds the unsaved sections when it starts again and sends them. Nothing you typed is thrown away without asking: see [Troubleshooting](troubleshooting).
)"},
    {"keyboard", R"(<!-- order: 60; section: Reference -->
# Keyboard shortcuts

## Everywhere

| Keys | What they do |
|---|---|
| <kbd>F1</kbd> | Help on the window you are in |
| <kbd>Ctrl</kbd>+<kbd>S</kbd> | Save now |
| <kbd>Ctrl</kbd>+<kbd>Z</kbd> | Undo |
| <kbd>Ctrl</kbd>+<kbd>Y</kbd> | Redo |
| <kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>P</kbd> | The command palette |
| <kbd>Ctrl</kbd>+<kbd>P</kbd> | Print this pupil's report |

## Writing

| Keys | What they do |
|---|---|
| <kbd>Ctrl</kbd>+<kbd>PgDn</kbd> | The next pupil |
| <kbd>Ctrl</kbd>+<kbd>PgUp</kbd> | The previous pupil |
| <kbd>Ctrl</kbd>+<kbd>=</kbd> | Zoom in |
| <kbd>Ctrl</kbd>+<kbd>-</kbd> | Zoom out |
| <kbd>Ctrl</kbd>+<kbd>0</kbd> | Actual size |
| <kbd>Ctrl</kbd>+<kbd>B</kbd> | Bold |
| <kbd>Ctrl</kbd>+<kbd>I</kbd> | Italic |
| <kbd>Ctrl</kbd>+<kbd>U</kbd> | Underline |

## Tutorials

| Keys | What they do |
|---|---|
| <kbd>Esc</kbd> | Stop the tutorial |
| <kbd>Space</kbd> | Pause it |
| <kbd>C</kbd> | Turn the camera on or off |

Commands without a key of their own can be run from the palette: see [Commands, scripts and AI access](scripts-and-ai-access).
)"},
    {"layouts", R"(<!-- order: 42; section: For the administrator; windows: Layouts, layouteditor, stylewindow, wordtpl, layoutlibrary -->
# Layouts

A layout decides how a report looks on paper: the page size and margins, the header and footer, the fonts, and where each section, grid and picture goes.

## The Layouts window

**Admin > Layouts** lists the school's layouts. Each class of a report set uses one of them. From here you can make a new layout, copy one, rename one, or open one to edit it.

## Editing a layout

The layout editor shows the list of parts on the left and a preview of a pupil's report on the right. Choose a part to change its settings; the preview follows as you type. Parts can be moved up and down, and a part can be a subject, a grid, a picture, fixed text or a page break.

## Fonts, colours and page settings

**Fonts, colours and page settings** sets the paper, the margins and the fonts and colours of headings, subject titles and text. A layout can use the school's settings or its own.

## Layouts from Word

A layout can be made from a Word template: **A layout from a Word template** reads the document and makes a part for each place marked for a section. The layout library, downloaded from the website, holds ready-made layouts to start from.

> A change to a layout shows on every report that uses it, including those already written.

The pictures a layout places are kept under **Admin > Pictures**: see [Setting up the school](admin-school).
)"},
    {"manager", R"(<!-- order: 17; section: Writing reports; windows: Manager, Assessments, attendance -->
# Manager, assessments and attendance

These views look at the whole class at once.

## The Manager

The **Manager** on the toolbar shows a table with a row for each pupil and a column for each section. Each cell shows the section's state: not started, started or finished, with its word count. Click a cell to go to that pupil's section. It is the quickest way to see what is left to do before a deadline.

## Assessments

**View > Assessments** shows each pupil's assessment in each subject: below, at or above what is expected, and any grades. Change them here for many pupils quickly, or import them from the school's system.

## Attendance

**View > Attendance** shows each pupil's attendance for the report set: sessions possible, present, authorised and unauthorised absences. Reports can print them, and markup such as `[attendance]` puts the figure in the text.

Assessments also guide **Write this pupil's report from the assessments...**: see [AI](ai).
)"},
    {"markup", R"(<!-- order: 12; section: Writing reports -->
# Names and pronouns

Reports are written once and fit each pupil, because names and pronouns are written as markup: words in square brackets that the program fills in.

## Typing markup

| Markup | For Tom | For Amy |
|---|---|---|
| `[forename]` | Tom | Amy |
| `[name]` | Tom Smith | Amy Jones |
| `[he/she]` | he | she |
| `[He/She]` | He | She |
| `[his/her]` | his | her |
| `[him/her]` | him | her |

When you type a pupil's own first name on the page, followed by a space or a comma, the program turns it into markup for you.

## The first mention

In each paragraph the first pronoun becomes the pupil's name, so a paragraph reads "Tom works hard. He listens well." rather than starting with "He".

## Each pupil's pronouns

Pronouns come from the pupil's details, which can give any pronouns the pupil uses. Markup such as `[they/them]` is filled in from them too.

## Other words

Markup can also give the teacher's name, the school's name, the class, the date and the attendance figures.

See [Writing a report](writing) for the rest of writing on the page.
)"},
    {"printing", R"(<!-- order: 30; section: Printing and sharing; windows: Print preview, Booklet printing, Pages to print, Save format -->
# Printing, PDFs and Word

## Print preview

**Print > Preview** shows the pages of the pupil's report exactly as they will print. Step through the pages and pupils before you print a whole class.

## Printing

- **Print selected** prints the reports of the pupils chosen in the pupil list.
- **Print all listed** prints every pupil in the list.
- **Booklet selected** and **Booklet all listed** print the pages in the order a folded booklet needs.

**Pages to print** lets you leave out pages, for example the front page, or print only some of them.

## PDF files

**Backups > Report as PDF (selected)** and **Report as PDF (all listed)** save the reports as PDF files, one for each pupil or one for the class. Choose the folder, and the program names each file after the pupil.

## Word and RTF

**Text to Word** saves the reports' text as Word documents, for schools that finish reports in Word. **Merge with RTF** fills an RTF document with each pupil's sections.

## Sending by e-mail

Reports can be e-mailed to families as PDFs: see [Emailing reports](email).
)"},
    {"pupil-list", R"(<!-- order: 10; section: Writing reports; windows: Pupils, pupildlg -->
# The pupil list

The **Pupils** pane lists the pupils of the class you opened. The pupil whose report is shown is highlighted.

## Moving between pupils

Click a pupil, or use the arrows at the top of the pane. <kbd>Ctrl</kbd>+<kbd>PgDn</kbd> and <kbd>Ctrl</kbd>+<kbd>PgUp</kbd> move to the next and previous pupil from anywhere. Your work is saved as you move.

## Several pupils at once

Hold <kbd>Ctrl</kbd> and click to choose several pupils, or hold <kbd>Shift</kbd> and click to choose a run of them. Printing, PDFs and GroupWriter then work on the pupils you chose.

## Sorting

The sort button orders the list by forename, by surname, by gender or by how far each report has come. Type in the box above the list to show only the pupils whose names hold what you type.

## Adding and changing pupils

The **+** button adds a pupil to the class, and the pencil changes the chosen pupil's details: names, known-as name, pronouns and date of birth. Both need the right to edit pupils, which the administrator gives.

See [Teachers and pupils](admin-people) for the whole school's list.
)"},
    {"scripts-and-ai-access", R"(<!-- order: 61; section: Reference; windows: plugins, commandpalette, aiaccess, Script console -->
# Commands, scripts and AI access

Everything the program does is a named command, such as `pupil.next` or `section.set_text`. Menus, keys, scripts and outside assistants all run the same commands.

## The command palette

<kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>P</kbd> opens the command palette. Type part of what you want, choose the command, and fill in what it asks for.

## Scripts and macros

Scripts are written in Luau and run the program's commands through the `report` table. This one moves three pupils on:

```
for i = 1, 3 do
    report.pupil.next{}
end
```

The **Script console** runs a line or a whole script, and shows what it printed. A macro records the commands you run and plays them back; it can be saved as a script. A script's changes are one undo step.

## Plugins

A plugin is a folder holding a script and a description. **Manage plugins...** lists the plugins installed, turns them on and off, and shows their panels.

## AI access

Assistants running on this computer can drive the program over the Model Context Protocol. **View > AI access...** sets how far they may go:

1. off;
2. questions only;
3. changes to reports;
4. files too.

An assistant needs the program's token, and pupils' names are hidden from it unless you allow them.
)"},
    {"signing-in", R"(<!-- order: 2; section: Getting started; windows: signin -->
# Signing in

## The first time

The first screen asks for your school's code, which the school's administrator gives you. The program remembers it, so next time it opens on your school.

## Signing in

Choose your name from the list of teachers, type your password and press **Log in**. The program loads the school, then the report set and class you last worked on.

## The demonstration school

**Demonstration mode** on the first screen opens a made-up school with its own pupils and statement banks, to try the program without signing in. Nothing you write there is kept.

## Connection options

**Options** on the login screen holds the connection settings: whether to use a secure connection, and a proxy server if your school needs one. The proxy's password is kept in memory only: type it again after restarting.

## Working offline

If the school server can't be reached, the program offers to work offline from the copy kept on this computer. Your changes are kept, sealed, and sent the next time you are connected. The status bar shows when you are offline; click it to connect again.

## Signing out

**Sign out** in the Help menu saves your work and returns to the login screen, so that another teacher can sign in on the same computer.

Once signed in, see [Getting started](getting-started).
)"},
    {"spelling", R"(<!-- order: 15; section: Writing reports; windows: Spellchecker -->
# Spelling and word choice

Misspelt words are underlined in red as you write. Right-click one to see suggestions, add it to your own words, or ignore it.

## The Spellchecker

The **Spellchecker** on the toolbar goes through the words it doesn't know one at a time:

1. choose what to check: this section, this pupil or everyone listed;
2. for each word, pick a suggestion, type your own, or skip it;
3. **Change all** changes the same word everywhere it was checked.

## Own words

Names of places, trips and clubs are added to your own words once and are never marked again. Your own words are kept on this computer.

## Quick replacements

Quick replacements change a word as you type it, such as a common slip or a short form you use. They are kept with your own words.

## Dictionaries

The dictionaries are downloaded from the website and kept up to date by themselves. British English is used unless your school chooses otherwise.
)"},
    {"statement-banks", R"(<!-- order: 14; section: Writing reports; windows: Banks, Statements, adm_banks -->
# Statement banks

Statement banks hold ready-made sentences for each subject, grouped by level, so a report can start from good words rather than a blank page.

## Using statements

The **Statements** pane shows the statements of the bank for the section you are writing in. Double-click a statement to add it where you are writing; it comes with markup, so it fits the pupil.

## The curriculum, general and favourites tabs

- **Curriculum** holds the statements of the section's subject, by level.
- **General** holds statements about effort, behaviour and attitude, for any section.
- **Favourites** holds the statements you marked as your favourites.

The box above the statements searches every bank at once.

## New banks and your own

The published banks are downloaded from the website and checked once a day. **Check for new banks** at the foot of the **Statement banks** pane checks now, and says how many banks there are and which version.

**Your own banks...** opens a folder on this computer. Bank files you put there are added to the list, and replace a downloaded bank with the same name.

## For the administrator

**Admin > Statement banks** chooses which banks the school offers, and which bank each subject uses.
)"},
    {"troubleshooting", R"(<!-- order: 70; section: Reference; windows: Changed by someone else, Not saved -->
# Troubleshooting

## Unsaved work

The status bar says "Changes waiting to save" while something is not yet on the school server. If saving fails, the program says why and keeps trying; your text stays on this computer meanwhile. If you close the program while something is unsaved, it tries once more and asks before closing.

## A section changed by someone else

When another teacher changed a section while you were writing it, **Changed by someone else** shows both versions. Keep yours, use theirs, or copy what you need from theirs first.

## Greyed-out sections

A section is greyed out when you may not change it: it belongs to a past report set, another teacher is writing it, or your rights don't cover that subject. Hover over it to see why.

## Text past its box

A red band at the foot of a section means its text doesn't fit the space the layout gives it. Shorten the text, choose a smaller text size, or ask the administrator to give the section more room.

## Wrong names or pronouns

If a report gives the wrong name or pronoun, check the pupil's details, then right-click the text and choose **Convert to markup**. See [Names and pronouns](markup).

## Crash reports

If the program stops unexpectedly, it writes a crash report on this computer. The next time it starts it asks whether to send the report; nothing is sent without your agreement, and a report holds no pupil's name or text. **Help > Crash reports** lists the reports kept and lets you send or delete them.

## Getting help

Your school's administrator can help with sign-in and rights. For anything else, **Help on the website** below the contents opens the program's help website.
)"},
    {"tutorials", R"(<!-- order: 50; section: Tutorials; windows: voiceswindow, tutorialvideo, tutorialwatch, tutorialrec, followbar -->
# Tutorials

The program carries short tutorials that show how each part of it works.

## Playing and following

**Help > Tutorials** lists them. A tutorial can be played, in which case the program moves and clicks by itself while a voice explains, or followed, in which case a bar at the top tells you what to do next and waits for you to do it. Tutorials run in a window of their own with the demonstration school, so nothing of yours changes.

## AI-presented tutorials

**Watch an AI present one...** lets an AI present a tutorial in its own words and answer your questions on the way.

## The voice

Tutorials are spoken with the computer's own voices, a cloud voice, or an offline voice downloaded once. **More voices...** lists them and lets you try each.

## Making tutorials and videos

**Record a tutorial...** records what you do into a run file, which can be played like the built-in ones. **Make a video...** turns a tutorial into an MP4 video with captions and chapters, for sharing with colleagues.
)"},
    {"updates", R"(<!-- order: 65; section: Reference; windows: updates -->
# Updates

## How updates are checked

Once a day the program asks the website quietly whether a newer release is published. When one is, the status bar says so, and the Help menu shows **Update to release** with its number. Turn the daily check off in the **Updates** window if your school installs updates itself.

## Installing

1. Choose **Help > Update to release...** to open the Updates window, which says what is new.
2. Press **Download**. The new release is checked against its publisher's signature before anything else happens.
3. Press **Install and restart**. Your work is saved first, the new release takes the place of this one, and it starts again where you were.

**Skip this release** stops the program mentioning that release; **Check for updates...** still finds it.

## Statement banks, dictionaries and icons

These are downloaded separately from the program and kept up to date once a day, each by itself: see [Statement banks](statement-banks).
)"},
    {"writing", R"(<!-- order: 11; section: Writing reports; windows: Report, Section -->
# Writing a report

The **Report** in the middle of the window shows the pupil's report as it will print. Each section is a box on the page.

## Writing on the page

Click into a section and type. The text wraps as it will on paper, so you can see when it is getting long. Statements from the banks are added with a double-click: see [Statement banks](statement-banks).

## Names and pronouns

Write "[forename]" and "[he/she]" instead of the pupil's name and pronouns, and the text fits every pupil. Typing the pupil's first name does this by itself. See [Names and pronouns](markup).

## The right-click menu

Right-click in a section for editing, formatting and getting text back: see [The right-click menu](editing-menu).

## Section state and assessment

Each section has a state, shown as a coloured bar beside it: not started, started or finished. Click the bar to change it. The assessment and any grades are chosen with the small controls at the section's corner.

## Undo

<kbd>Ctrl</kbd>+<kbd>Z</kbd> undoes your last change and <kbd>Ctrl</kbd>+<kbd>Y</kbd> redoes it. Each run of typing is one step.

## Section text

The **Section text** pane shows the plain text of the section you are in, with its markup, for when you need to see exactly what is written.

## Zoom and grids

<kbd>Ctrl</kbd>+<kbd>=</kbd> and <kbd>Ctrl</kbd>+<kbd>-</kbd> zoom the page; **View > Fit width** fits it to the pane. A grid section has boxes to tick or choose from: click a box to change it.
)"},
};
// Counted from the array itself, so adding or removing a page needs no change here. It has to
// stand in this file after the array, because the header declares kSources without a size and
// std::size needs the full type. The value is a constant expression, set before any code runs, and
// LoadBuiltinPages uses it as the bound of its loop.
extern const size_t kSourceCount = std::size(kSources);

} // namespace qv::help
