/*
 * Replaces names and pronouns with bracketed codes, along two paths. NameToMarkup takes one word
 * as it is typed and tries the pupil's names first, then the pronouns of the pupil's own gender.
 * ConvertPastedText straightens the apostrophes, splits the text into tokens, swaps single tokens
 * for codes and joins them again with fresh spacing; there the pronouns of both genders are
 * converted, whoever the pupil is. A pronoun code holds the male and female forms around a slash,
 * after an optional "=" or "*" that WithPronounMode rewrites and TogglePossessive leaves alone.
 */
#include "editor/words_to_markup.h"

#include <vector>

#include "editor/markup_text.h"
#include "school/school_data.h"

namespace qv::markup {

static bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

static std::string CallName(const ReportPupil& p) { return p.knownAs.empty() ? p.forename : p.knownAs; }

bool IsNameOrPronoun(std::string_view typed, const ReportPupil* pupil)
{
    // The page asks this of every word it lays out, so nothing is copied
    // unless a curly apostrophe needs straightening.
    std::string straightened;
    std::string_view word = typed;
    // 0xE2 is the first byte of the curly apostrophe in UTF-8 (E2 80 99) but also of other
    // punctuation, so a hit may find nothing to straighten.
    if (typed.find('\xE2') != std::string_view::npos) {
        straightened = StraightApostrophes(typed);
        word = straightened;
    }
    // Narrows the word to its outermost ASCII letters and digits, so "(his)," is compared as
    // "his". What lies between them stays, so "Sam's" doesn't match the name "Sam".
    size_t b = 0, e = word.size();
    while (b < e && !IsAsciiAlnum(word[b]))
        b++;
    while (e > b && !IsAsciiAlnum(word[e - 1]))
        e--;
    if (b == e)
        return false;
    const std::string_view core = word.substr(b, e - b);
    static constexpr std::string_view kGendered[] = {"he", "his", "him", "himself", "boy",
                                                     "she", "hers", "her", "herself", "girl"};
    for (std::string_view w : kGendered)
        if (EqualsNoCase(core, w))
            return true;
    if (!pupil)
        return false;
    const std::string& callName = pupil->knownAs.empty() ? pupil->forename : pupil->knownAs;
    return EqualsNoCase(core, callName) || EqualsNoCase(core, pupil->forename);
}

// The gendered words a teacher types for a pupil, as forced pronouns.
static std::string TypedPronoun(const std::string& w, char next, int gender, bool capital)
{
    // The capital flag lifts just these two codes. A word typed with its own capital gets the
    // capitalised code whatever the flag says.
    const char* heShe = capital ? "[=He/She]" : "[=he/she]";
    const char* hisHer = capital ? "[=His/Her]" : "[=his/her]";
    switch (gender) {
    case 0:
        if (w == "he") return heShe;
        if (w == "He") return "[=He/She]";
        if (w == "himself") return "[=himself/herself]";
        if (w == "boy") return "[=boy/girl]";
        // A space after "his" is taken to mean that a noun follows, as in "his book". Before
        // anything else it stands alone, as in "the book is his."
        if (w == "his") return next == ' ' ? hisHer : "[=his/hers]";
        if (w == "him") return "[=him/her]";
        if (w == "His") return "[=His/Her]";
        return {};
    case 1:
        if (w == "she") return heShe;
        if (w == "She") return "[=He/She]";
        if (w == "herself") return "[=himself/herself]";
        if (w == "girl") return "[=boy/girl]";
        if (w == "her") return next == ' ' ? hisHer : "[=him/her]";
        if (w == "hers") return "[=his/hers]";
        if (w == "Her") return "[=His/Her]";
        return {};
    case 2:
        // The forms of "they" lead to the same two-form codes as "he" and "she"; there is no third
        // spelling inside a code.
        if (w == "they") return heShe;
        if (w == "They") return "[=He/She]";
        if (w == "themself" || w == "themselves") return "[=himself/herself]";
        if (w == "boy" || w == "girl") return "[=boy/girl]";
        if (w == "their") return hisHer;
        if (w == "Their") return "[=His/Her]";
        if (w == "theirs") return "[=his/hers]";
        if (w == "them") return "[=him/her]";
        return {};
    default: return {};
    }
}

// The word is the name followed by the ending, letters compared without case.
static bool NameWith(std::string_view word, std::string_view name, std::string_view ending)
{
    // The size test has to come first: once it holds, neither substr can start past the end of the
    // word.
    return word.size() == name.size() + ending.size() && EqualsNoCase(word.substr(0, name.size()), name)
        && EqualsNoCase(word.substr(name.size()), ending);
}

std::string NameToMarkup(std::string_view typed, char next, const ReportPupil* pupil, bool capital)
{
    std::string word = StraightApostrophes(typed);
    if (word.empty() || !pupil)
        return {};
    const std::string name = CallName(*pupil);
    const std::string& forename = pupil->forename;
    // Without a known-as name both entries hold the forename, and the second round of each loop
    // just repeats the first.
    const std::string* names[] = {&name, &forename};

    // For a pupil called Sam, "Sam's" and "Sam'" give [*his/her] here, and "Sams" gives
    // [*his/hers] in the next loop.
    for (const std::string* n : names)
        if (!n->empty() && (NameWith(word, *n, "'s") || NameWith(word, *n, "'")))
            return capital ? "[*His/Her]" : "[*his/her]";
    for (const std::string* n : names)
        if (!n->empty() && NameWith(word, *n, "s"))
            return "[*his/hers]";
    // The call name is tested before the forename, so [forename] results only when the two differ.
    // For a Samuel known as Sam, "Sam" gives [*he/she] and "Samuel" gives [forename].
    if (!name.empty() && EqualsNoCase(word, name))
        return capital ? "[*He/She]" : "[*he/she]";
    if (!forename.empty() && EqualsNoCase(word, forename))
        return "[forename]";
    return TypedPronoun(word, next, pupil->gender, capital);
}

namespace {

enum class TokenKind { Word, Punctuation, LineBreak, Code };

struct Token {
    TokenKind kind;
    std::string text;
};

bool IsWordByte(char c)
{
    // The slash keeps "his/her" in one token, as PastedWordCode expects, and the bytes from 0x80
    // up keep UTF-8 letters in one piece.
    return IsAsciiAlnum(c) || c == '\'' || c == '-' || c == '/' || c == '_' || c == '`'
        || static_cast<unsigned char>(c) >= 0x80;
}

std::vector<Token> Tokenise(std::string_view t)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < t.size();) {
        char c = t[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
        } else if (c == '\n') {
            tokens.push_back({TokenKind::LineBreak, "\n"});
            i++;
        } else if (IsWordByte(c)) {
            size_t j = i + 1;
            while (j < t.size()) {
                if (IsWordByte(t[j])) {
                    j++;
                } else if ((t[j] == '.' || t[j] == ',') && IsAsciiDigit(t[j - 1]) && j + 1 < t.size()
                    && IsAsciiDigit(t[j + 1])) {
                    j++; // 3.5 and 1,000 stay one word
                } else {
                    break;
                }
            }
            tokens.push_back({TokenKind::Word, std::string(t.substr(i, j - i))});
            i = j;
        } else if (c == '[') {
            size_t j = i + 1;
            // Another "[" ends the search as well, so in "[a [his/her]" the first bracket becomes
            // punctuation and the code after it is still recognised.
            while (j < t.size() && t[j] != ']' && t[j] != '[')
                j++;
            if (j < t.size() && t[j] == ']') {
                tokens.push_back({TokenKind::Code, std::string(t.substr(i, j + 1 - i))});
                i = j + 1;
            } else {
                tokens.push_back({TokenKind::Punctuation, "["});
                i++;
            }
        } else {
            tokens.push_back({TokenKind::Punctuation, std::string(1, c)});
            i++;
        }
    }
    return tokens;
}

bool AnyOf(const std::string& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

// The code a pasted word becomes, or "" to keep it.
std::string PastedWordCode(const std::string& w, bool beforePunctuation)
{
    // The order and the choice between w and lower matter. Capitalised pairs are looked up as
    // written before the lower-cased ones, so "His/Her" keeps its capitals while "HIS/HER" falls
    // through to [his/her].
    const std::string lower = LowerCopy(w);
    if (AnyOf(lower, {"himself/herself", "herself/himself"})) return "[himself/herself]";
    if (AnyOf(w, {"His/Her", "Her/His"})) return "[His/Her]";
    if (AnyOf(w, {"He/She", "She/He"})) return "[He/She]";
    if (AnyOf(lower, {"his/her", "her/his"})) return "[his/her]";
    if (lower == "hers/his") return "[his/hers]";
    if (AnyOf(lower, {"him/her", "her/him"})) return "[him/her]";
    if (AnyOf(lower, {"he/she", "she/he"})) return "[he/she]";
    if (AnyOf(lower, {"boy/girl", "girl/boy"})) return "[boy/girl]";
    if (AnyOf(lower, {"himself", "herself"})) return "[himself/herself]";
    if (AnyOf(w, {"His", "Her"})) return "[His/Her]";
    if (AnyOf(w, {"He", "She"})) return "[He/She]";
    if (w == "his") return beforePunctuation ? "[his/hers]" : "[his/her]";
    if (w == "hers") return "[his/hers]";
    if (w == "him") return "[him/her]";
    if (w == "her") return beforePunctuation ? "[him/her]" : "[his/her]";
    if (AnyOf(w, {"he", "she"})) return "[he/she]";
    if (AnyOf(lower, {"boy", "girl"})) return "[boy/girl]";
    if (w == "forename") return "[forename]";
    if (AnyOf(w, {"knownas", "shortname"})) return "[*He/She]";
    if (w == "surname") return "[surname]";
    return {};
}

bool IsClosing(const Token& t)
{
    return t.kind == TokenKind::Punctuation && t.text.size() == 1
        && std::string_view(".,:;?!)").find(t.text[0]) != std::string_view::npos;
}

} // namespace

std::string ConvertPastedText(std::string_view pasted, const ReportPupil* pupil)
{
    std::vector<Token> tokens = Tokenise(StraightApostrophes(pasted));

    bool sentenceStart = true;
    for (size_t k = 0; k < tokens.size(); k++) {
        Token& t = tokens[k];
        if (t.kind == TokenKind::LineBreak) {
            sentenceStart = true;
        } else if (t.kind == TokenKind::Punctuation) {
            // Other marks leave the flag as it was, so the "he" in '. "he' still starts a sentence
            // although a quote stands between.
            if (t.text == "." || t.text == "!" || t.text == "?" || t.text == ":")
                sentenceStart = true;
        } else if (t.kind == TokenKind::Code) {
            sentenceStart = false;
        } else {
            const bool beforePunctuation = k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Punctuation
                && std::string_view(".,:;?!").find(tokens[k + 1].text[0]) != std::string_view::npos;
            // Must happen before the lookup, which tells capitals apart: a leading "he" becomes
            // "He" and so [He/She] instead of [he/she].
            if (sentenceStart && AnyOf(t.text, {"he", "she", "her", "his"}))
                t.text[0] = static_cast<char>(t.text[0] - 'a' + 'A');
            sentenceStart = false;

            std::string code;
            if (pupil
                && ((!pupil->forename.empty() && EqualsNoCase(t.text, pupil->forename))
                    || (!CallName(*pupil).empty() && EqualsNoCase(t.text, CallName(*pupil)))))
                code = "[He/She]";
            else
                code = PastedWordCode(t.text, beforePunctuation);
            // The token turns into a code in place. The look ahead for punctuation isn't
            // disturbed, since it reads the token after this one, which hasn't been converted yet.
            if (!code.empty())
                t = {TokenKind::Code, std::move(code)};
        }
    }

    std::string out;
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::LineBreak) {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            out += '\n';
            continue;
        }
        // The spacing of the pasted text is gone by now and is made anew: none at the start of a
        // line, after "(" or before a closing mark, two after a full stop, otherwise one.
        // "Good.Well done" becomes "Good.  Well done".
        if (!out.empty() && out.back() != '\n' && out.back() != '(' && !IsClosing(t))
            out += out.back() == '.' ? "  " : " ";
        out += t.text;
    }

    while (!out.empty() && (out.back() == ' ' || out.back() == '\n'))
        out.pop_back();
    size_t lead = out.find_first_not_of('\n');
    out.erase(0, lead == std::string::npos ? out.size() : lead);
    if (out.empty() || out == ".")
        return {};

    const char last = out.back();
    if (last != '.' && last != '!' && last != '?' && last != ':')
        out += '.';
    if (out[0] != '[' && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    out += "  ";
    return out;
}

std::string WithPronounMode(std::string_view code, int mode)
{
    // The brackets are dropped by position, without a look at what they are. A code shorter than
    // two characters has no inside, so just the new brackets and the prefix come back.
    std::string_view inside = code.size() >= 2 ? code.substr(1, code.size() - 2) : std::string_view();
    if (!inside.empty() && (inside[0] == '=' || inside[0] == '*'))
        inside.remove_prefix(1);
    const char* prefix = mode == 1 ? "=" : mode == 2 ? "*" : "";
    std::string out;
    out.reserve(inside.size() + 3);
    out.append(1, '[').append(prefix).append(inside).append(1, ']');
    return out;
}

std::string TogglePossessive(std::string_view code)
{
    std::string out(code);
    size_t at = FindNoCase(out, "his/her");
    if (at == std::string::npos)
        return out;
    // 7 is the length of "his/her". An added s takes the case of the letter before it: [His/Her]
    // becomes [His/Hers] and [HIS/HER] becomes [HIS/HERS].
    const size_t after = at + 7;
    if (after < out.size() && LowerAscii(out[after]) == 's') {
        out.erase(after, 1);
    } else {
        const char before = out[after - 1];
        out.insert(after, 1, before >= 'A' && before <= 'Z' ? 'S' : 's');
    }
    return out;
}

} // namespace qv::markup
