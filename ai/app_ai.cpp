// GroupWriter's wordings: one AI request for several pupils at once.
#include "ai/prompts.h"
#include "app/app.h"
#include "editor/app_section_editor.h"

namespace qv {

// One request for every chosen pupil: the text in other words for each,
// kept consistent with what is recorded for that pupil.
void App::AiGroupWriterVariants(const std::vector<int>& pupils, int section, const std::string& text, bool replace)
{
    AiWritingState& w = aiWriting;
    w.kind = ai::WritingKind::Variants;
    std::string error;
    if (!AiReady(&error, 2)) {
        w.status = error;
        return;
    }
    CommitTyping();
    AimAiWriting(pupils.empty() ? -1 : pupils.front(), section);
    w.sourceText = text;
    w.selectionOnly = false;
    w.selectionStart = w.selectionEnd = 0;
    w.instruction = "GroupWriter";
    w.applyWhenDone = false;
    w.variantRows = pupils;
    w.variantStudents.clear();
    for (int row : pupils)
        w.variantStudents.push_back(row >= 0 && size_t(row) < view.pupils.size() ? view.pupils[size_t(row)].student : 0);
    w.variantSection = section;
    w.variantReplace = replace;
    std::vector<std::string> words;
    for (int row : pupils) {
        const Section* s = editor::SectionAt(*this, row, view.LayoutBoxFor(row, section));
        words.push_back(s ? ai::AssessmentWords(s->assessment, s->grade, s->result, view.style.grades) : "");
    }
    const std::vector<ReportSection>& titles = view.layout.sections;
    const std::string title = section >= 0 && size_t(section) < titles.size() ? titles[size_t(section)].title : "";
    SendAiText(ai::VariantsPrompt(text, int(pupils.size()), title, words), 1); // names hidden there
}

} // namespace qv
