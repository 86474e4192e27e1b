/*
 * Writes the prompts for an AI writer and turns its answers back into report text. A pupil's
 * assessment is put into words first, and the prompt makers then work those words in. On the way
 * back, the readers run CleanAnswer over the whole answer and again over each text they take out
 * of its JSON. ReadVariants and ParseReportSections read the formats that VariantsPrompt and
 * WholeReportPrompt ask for, so each pair has to change together.
 */
#include "ai/prompts.h"

#include <cctype>
#include <cstdlib>

#include "core/json.h"
#include "core/text.h"

namespace qv::ai {

// The prompts below say little more than "keep the markup"; what the markup is gets explained only
// here. The closing request for text only isn't relied on: CleanAnswer takes off the introductions
// and quotation marks that come anyway.
const char* const kWritingSystemPrompt =
    "You help a primary school teacher write pupils' school reports. Report text is written in the program's markup, "
    "which works for any pupil: [knownas] is the name the pupil is called by, and pronouns are written as pairs chosen for the pupil, "
    "such as [He/She], [he/she], [His/Her], [his/her], [him/her] and [himself/herself] (the case written is the case "
    "printed). Never write a pupil's name or a plain pronoun (he, she, his, her) for the pupil: always use the markup, "
    "and keep any markup you are given exactly as it is. Other square-bracket codes ([b], [/b], [bullet]...) are "
    "formatting: keep them. Write in British English. Answer with the text only: no introduction, no quotation marks, "
    "no notes.";

namespace {

// isspace is undefined for a negative char, which a byte of UTF-8 text can be, hence the cast.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Blank(std::string_view text) { return Trim(text).empty(); }
// atol needs a terminated string, which a view doesn't promise, so up to 40 bytes are copied. Text
// that doesn't start with a number gives 0.
long LeadingNumber(std::string_view text) { return std::atol(std::string(text.substr(0, 40)).c_str()); }

const char* PupilNoun(int gender) { return gender == 0 ? "boy" : gender == 1 ? "girl" : "pupil"; }

std::string FromSection(const std::string& title)
{
    // The leading space lets this follow a finished sentence directly.
    return title.empty() ? std::string() : " It is from the " + title + " section of a report.";
}

} // namespace

const std::vector<std::string>& AttainmentWords()
{
    static const std::vector<std::string> words{"Excellent", "Tries hard", "Above average", "Average", "Below average",
        "Good progress", "Poor progress", "Improved", "Requires more support", "Distracting others", "Unfocused",
        "Could try harder", "Unhappy with progress", "Lazy"};
    return words;
}

// Joins whatever is recorded with "; " and ends it with a full stop, for example: working at the
// expected standard; Effort: B. Nothing recorded gives "", which the prompt makers take to mean
// that there is no assessment to mention.
std::string AssessmentWords(Assessment assessment, std::string_view grades, std::string_view note,
                            const std::vector<GradeScale>& scales)
{
    std::vector<std::string> parts;
    if (assessment == Assessment::Below)
        parts.push_back("working below the expected standard");
    else if (assessment == Assessment::At)
        parts.push_back("working at the expected standard");
    else if (assessment == Assessment::Above)
        parts.push_back("working above the expected standard");
    for (size_t i = 0; i < scales.size(); i++) {
        const GradeScale& scale = scales[i];
        // Field i of grades belongs to scale i, so a scale that is off is passed over without
        // shifting the ones after it.
        const std::string value = CommaField(grades, int(i));
        if (!scale.on || Blank(scale.values) || value.empty())
            continue;
        std::string grade;
        // A $ in the scale is replaced by the recorded value: "Level $" with 3 gives "Level 3".
        // Without one, the scale is a list separated by commas and the value is the index of the
        // field to use; a value that isn't a number counts as 0.
        const size_t dollar = scale.values.find('$');
        if (dollar != std::string::npos)
            grade = scale.values.substr(0, dollar) + value + scale.values.substr(dollar + 1);
        else
            grade = CommaField(scale.values, int(LeadingNumber(value)));
        if (grade.empty())
            continue;
        std::string label = Trim(scale.name);
        if (label.empty() || label[0] == ';')
            label = "grade";
        parts.push_back(label + ": " + grade);
    }
    if (!Blank(note))
        parts.push_back("the teacher's note: \"" + Trim(note) + "\"");
    if (parts.empty())
        return {};
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "; ") + part;
    return out + ".";
}

std::string AssessmentSentence(const std::string& words)
{
    if (words.empty())
        return {};
    // No full stop is added after words, because AssessmentWords has already ended them with one.
    return " The teacher's assessment of the pupil in this subject: " + words + " Keep what you write consistent with it.";
}

// Only the start of the title is compared, so "Next steps in maths" counts too. True switches
// NewTextPrompt and FitPrompt from a paragraph to suggestions on [bullet] lines.
bool IsNextSteps(std::string_view title) { return ToLower(Trim(title)).starts_with("next steps"); }

// Counts the sentences and allows one comment for every five, rounded up and never below one: 6
// sentences give (6 + 4) / 5 = 2, and an empty text gives 1. What stands inside square brackets
// isn't read as text, so a stop within a code ends nothing.
int CommentCount(std::string_view text)
{
    int depth = 0, count = 0;
    bool content = false;
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '[') {
            depth++;
        } else if (c == ']') {
            // A stray ] can't take the depth below 0, which would upset the codes after it. A
            // closed code counts as content, since it may be all a sentence has before its stop.
            depth = depth > 0 ? depth - 1 : 0;
            content = true;
        } else if (depth > 0) {
            continue;
        } else if (c == '.' || c == '!' || c == '?') {
            // A stop ends a sentence only before a space, a code or the end of the text, so "3.5"
            // isn't split. Clearing content keeps a spaced-out ". . ." from counting more than
            // once.
            if (i + 1 == text.size() || Space(text[i + 1]) || text[i + 1] == '[') {
                count += content ? 1 : 0;
                content = false;
            }
        } else if (!Space(c)) {
            content = true;
        }
    }
    // A last sentence without a stop still counts.
    if (content)
        count++;
    const int comments = (count + 4) / 5;
    return comments < 1 ? 1 : comments;
}

// how completes the sentence "rewrite the text below ...", so it is a phrase without its own full
// stop. The text goes last, after a blank line, to keep it apart from the instructions.
std::string RewritePrompt(const std::string& how, const std::string& text, const std::string& title,
                          const std::string& words)
{
    return "Using easy to understand words, rewrite the text below " + how + "." + FromSection(title)
        + AssessmentSentence(words) + "\n\n" + text;
}

std::string NewTextPrompt(const std::string& word, const std::string& title, int gender, const std::string& words)
{
    // The word lands in the middle of a sentence, so "Tries hard" becomes 'tries hard'.
    const std::string lower = ToLower(word);
    if (IsNextSteps(title))
        return std::string("As if written by a primary school teacher, write a few suggestions for the parents of a ")
            + PupilNoun(gender) + " who is '" + lower + "' at school." + AssessmentSentence(words)
            + " Start each suggestion on a new line with [bullet] followed immediately by the text.";
    return std::string("Write a paragraph, as if written by a primary school teacher, about a ") + PupilNoun(gender)
        + " who is '" + lower + "'" + (title.empty() ? "." : " in " + title + ".") + AssessmentSentence(words);
}

// Picks one of six prompts. Whether there is an assessment decides first: with one the text is
// made to fit it, without one it is only improved. Where there is no text yet, something new is
// asked for, and the title decides between suggestions and a paragraph.
std::string FitPrompt(const std::string& text, const std::string& title, int gender, const std::string& words)
{
    const std::string noun = PupilNoun(gender);
    const std::string in = title.empty() ? std::string() : " in " + title;
    if (!Blank(words)) {
        // Opens as AssessmentSentence does but leaves out its closing request, because each prompt
        // below says in its own way how to use the assessment.
        const std::string s = " The teacher's assessment of the pupil in this subject: " + words;
        if (!Blank(text))
            return "Using easy to understand words, rewrite the text below so that what it says about how well the "
                   "pupil is doing fits the teacher's assessment."
                + FromSection(title) + s + " Change what doesn't fit it; keep the rest, and keep the markup.\n\n" + text;
        if (IsNextSteps(title))
            return "As if written by a primary school teacher, write a few suggestions for the parents of a " + noun
                + ", to help with what the assessment below shows." + s
                + " Start each suggestion on a new line with [bullet] followed immediately by the text.";
        return "Write a paragraph, as if written by a primary school teacher, about a " + noun + in + "." + s
            + " Base what you write on it: how well the pupil is doing, and what they could do next.";
    }
    if (!Blank(text))
        return "Using easy to understand words, improve the text below, keeping its meaning." + FromSection(title)
            + " Keep the markup.\n\n" + text;
    if (IsNextSteps(title))
        return "As if written by a primary school teacher, write a few general suggestions for the parents of a " + noun
            + " to support their learning. Start each suggestion on a new line with [bullet] followed immediately by the "
              "text.";
    // With nothing to go on, the prompt has to rule out made-up achievements and difficulties.
    return "Write a short, balanced paragraph, as if written by a primary school teacher, about a " + noun + in
        + ". Nothing is recorded about how they are doing, so don't invent particular achievements or difficulties.";
}

// words[0] belongs to version 1, words[1] to version 2 and so on, so the caller must keep the
// pupils in the same order when it hands out the answers.
std::string VariantsPrompt(const std::string& text, int count, const std::string& title,
                           const std::vector<std::string>& words)
{
    const std::string n = std::to_string(count);
    std::string out = "Rewrite the text below " + n
        + " times, each time with different words that have the same meaning, using easy to understand words"
        + (title.empty() ? std::string() : " (it is from the " + title + " section of a report)")
        + ". Each version is for a different pupil, so keep the markup.";
    bool any = false;
    for (const std::string& w : words)
        any = any || !w.empty();
    // The list is left out when no pupil has an assessment. When one does, the others are still
    // listed as "nothing recorded.", so that the version numbers keep matching the pupils.
    if (any) {
        out += " The teacher's assessment of each pupil in this subject is below; keep each version consistent with "
               "its pupil's assessment (you may adjust the emphasis, not the facts):";
        for (int i = 1; i <= count && size_t(i) <= words.size(); i++)
            out += "\nVersion " + std::to_string(i) + ": " + (words[size_t(i - 1)].empty() ? "nothing recorded." : words[size_t(i - 1)]);
    }
    return out + "\nAnswer with a JSON array of " + n + " strings, in that order, and nothing else.\n\n" + text;
}

// Lists every section in the order given, including those already written, which are there for the
// voice and to avoid repeats. The numbers come back as the keys of the answer, so they must differ
// from each other and lie between 1 and 1000000, the range ParseReportSections accepts.
std::string WholeReportPrompt(int gender, const std::vector<WholeReportSection>& sections)
{
    std::string out = std::string("Write a primary school report for a ") + PupilNoun(gender)
        + ", as their class teacher would, one section at a time. Write each section marked WRITE: a paragraph for that "
          "subject, consistent with the teacher's assessment where one is given (the level, the grades and any note). "
          "Where nothing is recorded, write a short, balanced paragraph and don't invent particular achievements. Use "
          "the sections already written to keep one voice and avoid repeating them. A Next steps section is a few "
          "suggestions, each on its own line starting [bullet]. Answer with a JSON object whose keys are the section "
          "numbers you wrote and whose values are the texts, and nothing else.\n";
    for (const WholeReportSection& s : sections) {
        out += "\nSection " + std::to_string(s.number) + ": " + (s.title.empty() ? "(untitled)" : s.title)
            + (s.write ? " - WRITE" : " - already written");
        // A 0 means no limit on that side: 0 and 80 give "(up to 80 words)", 40 and 0 give "(40 to
        // any number of words)".
        if (s.write && (s.minWords != 0 || s.maxWords != 0))
            out += " (" + (s.minWords ? std::to_string(s.minWords) : std::string("up")) + " to "
                + (s.maxWords ? std::to_string(s.maxWords) : std::string("any number of")) + " words)";
        out += "\n  Assessment: " + (s.assessment.empty() ? std::string("nothing recorded.") : s.assessment);
        if (!s.write && !Blank(s.text))
            out += "\n  Text: " + s.text;
    }
    return out;
}

// Takes off the wrapping from the outside in: a code fence, then a line of introduction, then
// quotation marks. Each step trims what is left, because the next one looks at the very first and
// last characters.
std::string CleanAnswer(std::string_view answer)
{
    std::string s;
    s.reserve(answer.size());
    for (size_t i = 0; i < answer.size(); i++) {
        // CR LF and a lone CR both become one line feed, so the searches below have one line end
        // to look for.
        if (answer[i] == '\r') {
            s += '\n';
            if (i + 1 < answer.size() && answer[i + 1] == '\n')
                i++;
        } else {
            s += answer[i];
        }
    }
    s = Trim(s);
    if (s.starts_with("```")) {
        // The fence's whole first line goes, so "```json" leaves no "json" behind. The cut at the
        // last fence also drops anything said after it.
        const size_t lf = s.find('\n');
        s = lf == std::string::npos ? std::string() : s.substr(lf + 1);
        const size_t fence = s.rfind("```");
        if (fence != std::string::npos)
            s.resize(fence);
        s = Trim(s);
    }
    const size_t lf = s.find('\n');
    // A first line is dropped only when it is short, ends in a colon and holds one of the words
    // below. "Here is the rewritten text:" goes, while "Next steps:" stays as part of the report.
    if (lf != std::string::npos && lf >= 1 && lf <= 89 && s[lf - 1] == ':') {
        const std::string first = ToLower(s.substr(0, lf));
        if (first.find("here") != std::string::npos || first.find("rewrit") != std::string::npos
            || first.find("version") != std::string::npos)
            s = Trim(std::string_view(s).substr(lf + 1));
    }
    // The size check keeps a lone quotation mark from being taken for both ends of a pair.
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        s = Trim(std::string_view(s).substr(1, s.size() - 2));
    static const std::string_view kOpen = "\xE2\x80\x9C", kClose = "\xE2\x80\x9D";
    // Each curly mark is three bytes in UTF-8, hence the 3 and the 6.
    if (s.size() >= 6 && s.starts_with(kOpen) && s.ends_with(kClose))
        s = Trim(std::string_view(s).substr(3, s.size() - 6));
    return s;
}

// Gives the texts by section number. A section that can't be read is left out, an answer without
// usable JSON gives an empty map, and a number that comes twice keeps its later text.
std::map<int, std::string> ParseReportSections(std::string_view answer)
{
    std::map<int, std::string> sections;
    const std::string s = CleanAnswer(answer);
    const size_t brace = s.find('{'), bracket = s.find('[');
    // Whichever bracket comes first decides the shape, so the [bullet] codes inside an object's
    // texts don't make it look like an array. Reading from there to the last matching bracket
    // drops any words around the JSON.
    const bool object = brace != std::string::npos && (bracket == std::string::npos || brace < bracket);
    const size_t start = object ? brace : bracket;
    const size_t end = object ? s.rfind('}') : s.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end <= start)
        return sections;
    json::Value value;
    if (!json::Parse(std::string_view(s).substr(start, end - start + 1), value))
        return sections;
    auto add = [&](const std::string& key, const std::string& text) {
        // The first digits in the key count, so "3" and "Section 3" both give 3. A key without
        // digits gives 0 and is dropped, and the upper limit keeps the number within an int.
        const size_t digit = key.find_first_of("0123456789");
        const long number = digit == std::string::npos ? 0 : LeadingNumber(std::string_view(key).substr(digit));
        if (number > 0 && number <= 1000000 && !Blank(text))
            sections[int(number)] = CleanAnswer(text);
    };
    if (value.type == json::TypeObject) {
        for (size_t i = 0; i < value.keys.size(); i++)
            add(value.keys[i], value.values[i].AsString());
    } else if (value.type == json::TypeArray) {
        for (const json::Value& item : value.items) {
            // An array of objects with "section" and "text" is taken as well; where either is
            // missing, add gets an empty string and drops the item.
            const json::Value* section = item.Find("section");
            const json::Value* text = item.Find("text");
            add(section ? section->AsString() : "", text ? text->AsString() : "");
        }
    }
    return sections;
}

std::vector<std::string> ReadVariants(std::string_view answer)
{
    std::vector<std::string> list;
    const std::string s = CleanAnswer(answer);
    // From the first [ to the last ], so that words before or after the array don't spoil the
    // parse.
    const size_t open = s.find('['), close = s.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        json::Value value;
        if (json::Parse(std::string_view(s).substr(open, close - open + 1), value) && value.type == json::TypeArray)
            for (const json::Value& item : value.items)
                if (item.type == json::TypeString && !Blank(item.text))
                    list.push_back(CleanAnswer(item.text));
    }
    // Without a usable array the answer is read as plain lines. A blank line or a number followed
    // by . or ) ends a version, and other lines are joined on with a space: "1. Good work", "this
    // term", "2) Well done" gives "Good work this term" and "Well done".
    if (list.empty()) {
        std::string version;
        // An empty version is never stored, so a blank line followed by a number doesn't leave a
        // gap in the list.
        auto end = [&] {
            std::string v = Trim(version);
            if (!v.empty())
                list.push_back(std::move(v));
            version.clear();
        };
        size_t at = 0;
        // The last line has no line feed: lf is then the size, and at goes one past it, which ends
        // the loop.
        while (at <= s.size()) {
            size_t lf = s.find('\n', at);
            if (lf == std::string::npos)
                lf = s.size();
            const std::string line = Trim(std::string_view(s).substr(at, lf - at));
            at = lf + 1;
            size_t digits = 0;
            while (digits < line.size() && Digit(line[digits]))
                digits++;
            if (line.empty()) {
                end();
            } else if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
                end();
                version = Trim(std::string_view(line).substr(digits + 1));
            } else {
                version += (version.empty() ? "" : " ") + line;
            }
        }
        end();
    }
    return list;
}

// Gives exactly count texts by going round the list again when it is short: 3 texts for a count of
// 5 come out as 1, 2, 3, 1, 2. An empty list stays empty, as there is nothing to repeat, so the
// caller must allow for that.
std::vector<std::string> ParseVariants(std::string_view answer, int count)
{
    std::vector<std::string> list = ReadVariants(answer);
    if (count < 0)
        count = 0;
    // Taken before the loop, because the list grows while i % had must keep to the texts that were
    // read.
    const size_t had = list.size();
    if (had > 0)
        for (size_t i = 0; list.size() < size_t(count); i++)
            list.push_back(list[i % had]);
    if (list.size() > size_t(count))
        list.resize(size_t(count));
    return list;
}

// Gives, in small letters and in the order of the text, each code that holds a slash or is one of
// the five names below. Repeats are kept, so the result also shows how often a code is used.
std::vector<std::string> PupilMarkupTags(std::string_view text)
{
    std::vector<std::string> tags;
    for (size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
        const size_t close = text.find(']', open + 1);
        // With no ] after this point, no later [ can be closed either, so the search ends.
        if (close == std::string_view::npos)
            break;
        const std::string tag = ToLower(std::string(text.substr(open + 1, close - open - 1)));
        if (tag.find('/') != std::string::npos || tag == "name" || tag == "forename" || tag == "knownas"
            || tag == "surname" || tag == "fullname")
            tags.push_back(tag);
    }
    return tags;
}

} // namespace qv::ai
