// The AI assistant's state held by the application object.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/actions.h"
#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "ai/school_ai.h"

namespace qv {

// One line of the assistant's conversation area.
struct AssistantLine {
    enum Kind : int { You = 0, Answer = 1, Tool = 2, Note = 3, Error = 4 };
    int kind = You;
    std::string text;
    bool ok = true; // a tool line's call worked; false for errors
};
struct AssistantState {
    bool open = false;
    bool raise = false;    // bring its window to the front on the next frame
    bool focusAsk = false; // the ask box takes the keys on the next frame
    bool follow = false;   // keep the conversation scrolled to its end
    std::string account;   // the account picked; not saved
    std::vector<AssistantLine> lines;
    std::unique_ptr<ai::Conversation> conversation; // what the next question continues
    int32_t form = 0, report = 0; // the class and report set the conversation is about
    std::string ask;      // the ask box
    std::string question; // the last question sent, as typed
    bool changed = false; // a tool call changed something for it
    std::shared_ptr<AiJob> job; // set while busy
    int64_t usageIn = 0, usageOut = 0;
    std::vector<std::string> tools;             // command prefixes a panel asked with; empty = all
    std::vector<std::string> conversationTools; // the prefixes the conversation was made with
    std::set<int> hidden; // the pupils' numbers the conversation sent as "Pupil N": only they come back
    // The AI accounts window's, which the model lists share.
    bool accountsOpen = false;
    int accountsRow = 0;
    std::string accountsName;
    std::string accountsMessage;
    std::string accountsKey; // the key field; wiped after Store
    // Whether the shown account has a key, asked of the credential store only
    // when the shown account changes or its key did (each ask may prompt).
    bool accountsKeyKnown = false;
    bool accountsKeyStored = false;
    std::string accountsKeyFor; // the account that answer is for
    std::set<std::string> modelsTried; // own accounts whose models this run asked for
    std::shared_ptr<AiJob> modelsJob;  // the product's model list
    std::shared_ptr<AiJob> accountJob; // one account's listing or test
    bool accountJobIsList = false;
    std::string accountJobName;
    bool accountJobQuiet = false;
};
struct AiMenuState {
    bool open = false;
    bool reportOpen = false; // the whole-report window
    bool onlyEmpty = false;  // write only the empty sections
    int reportPupilId = 0;   // whose report was last asked for
    int32_t reportForm = 0, reportSet = 0; // the class and report set it was asked in
    int copyAction = 0;      // AI Copy's chosen action among those offered
};
namespace ai {
// What a writing request asks for; its name goes to the school server as "kind".
enum class WritingKind : int { Rewrite = 0, NewText = 1, Variants = 2, WholeReport = 3 };
const char* WritingKindName(WritingKind kind);
} // namespace ai

// The one AI writing request in flight or last answered. The caller sets
// what it is about (kind to applyWhenDone); SendAiText sets the request
// members, the status and the answer.
struct AiWritingState {
    ai::WritingKind kind = ai::WritingKind::Rewrite;
    int pupil = -1;   // row
    int section = -1; // report section of the row's layout
    // Whom it was asked for: the pupil's id, and the class and report set
    // open then. The answer finds its row again by these, as the row may be
    // another child's by the time it comes (AimAiWriting, FindAiTarget).
    int32_t student = 0;
    int32_t form = 0, report = 0;
    std::string sourceText;     // the selection or the section's text it was asked about
    bool selectionOnly = false; // a selection or caret inside the section
    int64_t selectionStart = 0, selectionEnd = 0;
    std::string instruction; // what was asked, in words: the undo label's
    std::set<int> hidden;    // the pupils' numbers that went out as "Pupil N": only they come back
    std::string answer;
    std::string status;
    std::string asking; // what the status line says of the request in flight, which goes with it
    std::shared_ptr<AiJob> job; // a request to the teacher's own account
    std::shared_ptr<ai::Conversation> conversation;
    bool applyWhenDone = false;
    bool aiCopyOpen = false;
    bool creditsBusy = false; // a school-credits request in flight
    int sequence = 0;         // of the last school-credits request; raised on Stop
    // GroupWriter's wordings: the chosen rows, in order, and the column.
    std::vector<int> variantRows;
    std::vector<int32_t> variantStudents; // the pupils' ids, row by row
    int variantSection = -1;
    bool variantReplace = false;
    // A whole report's answer: section index -> text, and whether each is to
    // be used, for the teacher to choose from.
    std::map<int, std::string> reportSections;
    std::map<int, bool> reportTicks;
};
// The administrator's AI actions window: the list being edited.
struct AiActionsForm {
    bool open = false;
    bool saving = false;
    std::vector<ai::Action> actions;
    int focus = -1;      // the action whose words take the keys next frame
    std::string message; // "Saved." or the refusal
};
// The administrator's School AI window; loaded is cleared on each opening,
// so it starts from the settings in force.
struct SchoolAiWindowState {
    bool open = false;
    bool loaded = false;
    bool saving = false;
    bool providerChosen = false;
    ai::SchoolAi edit;
    std::string keyInput; // never the stored key
    std::string message;
};

} // namespace qv
