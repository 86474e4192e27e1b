/*
 * Recognises pronoun choices and turns them into the words a report prints. RunBuilder::Pronoun is
 * where the parts meet: it takes the pupil's name or the item for the gender, depending on the
 * code's first character and on how many mentions came before, then passes the result to AddField.
 * The mention count lives in the builder, so the order in which codes are read decides which of
 * them becomes the name.
 */
#include "editor/pronouns.h"

#include "editor/markup_fields.h"
#include "editor/markup_text.h"
#include "editor/styled_runs.h"
#include "school/school_data.h"

namespace qv::markup {

std::string CallName(const MarkupContext& context)
{
    if (!context.pupil)
        return {};
    return context.pupil->knownAs.empty() ? context.pupil->forename : context.pupil->knownAs;
}

int PronounGender(const MarkupContext& context)
{
    return context.pupil ? context.pupil->gender : 2;
}

std::string PossessiveName(std::string_view name)
{
    if (name.empty())
        return {};
    std::string out(name);
    out += name.back() == 's' || name.back() == 'S' ? "'" : "'s";
    return out;
}

// Letters (any non-ASCII byte counts as one), with spaces, apostrophes and
// hyphens between them.
static bool IsWordItem(std::string_view item)
{
    item = TrimView(item);
    bool letter = false;
    for (char c : item) {
        // Without the cast, a platform where char is signed would see UTF-8 bytes as negative and
        // refuse accented words.
        if (IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80)
            letter = true;
        else if (c != ' ' && c != '\'' && c != '-')
            return false;
    }
    return letter;
}

// Blanks go first, so a mode character after leading spaces is still taken off here, though
// Pronoun wouldn't obey it. One mode character at most is removed.
static std::string_view WithoutMode(std::string_view choice)
{
    choice = TrimView(choice);
    if (!choice.empty() && (choice[0] == '*' || choice[0] == '='))
        choice.remove_prefix(1);
    return choice;
}

bool IsWordChoice(std::string_view choice)
{
    choice = WithoutMode(choice);
    size_t slash = choice.find('/');
    if (slash == std::string_view::npos)
        return false;
    size_t from = 0;
    // Each piece must pass, the one after the last slash included: "he/she/they" is a choice, but
    // "he/" ends in an empty piece and is not.
    while (true) {
        size_t end = choice.find('/', from);
        if (!IsWordItem(choice.substr(from, end == std::string_view::npos ? end : end - from)))
            return false;
        if (end == std::string_view::npos)
            return true;
        from = end + 1;
    }
}

bool IsPronounCode(std::string_view name)
{
    std::string_view choice = WithoutMode(name);
    size_t slash = choice.find('/');
    return slash != std::string_view::npos && choice.find('/', slash + 1) == std::string_view::npos
        && IsWordChoice(choice);
}

// Gender counts the slashes to skip: for "he/she", 0 gives "he" and 1 moves from to 3 and gives
// "she". Gender 2 finds no third item there and falls through to NeutralPronoun, as do an empty
// item and a negative gender, while "he/she/they" supplies its own "they".
std::string ChoiceItem(std::string_view choice, int gender)
{
    if (gender >= 0) {
        size_t from = 0;
        for (int item = 0; item < gender && from != std::string_view::npos; item++) {
            size_t slash = choice.find('/', from);
            from = slash == std::string_view::npos ? slash : slash + 1;
        }
        if (from != std::string_view::npos) {
            // With no further slash the count comes out larger than what is left, and substr cuts
            // it to the end.
            std::string_view piece = choice.substr(from, choice.find('/', from) - from);
            if (!piece.empty())
                return std::string(piece);
        }
    }
    return NeutralPronoun(choice, gender);
}

std::string NameForChoice(std::string_view choice, std::string_view name)
{
    // Both possessives read "Tom's": "the book is Tom's" as much as "Tom's book".
    if (EqualsNoCase(choice, "his/her") || EqualsNoCase(choice, "his/hers"))
        return PossessiveName(name);
    return std::string(name);
}

// The code is read as written: a space before '*' or '=' makes it no forced
// form, and spaces inside the choice stay in what it prints.
void RunBuilder::Pronoun(std::string_view code)
{
    const int gender = PronounGender(context);
    std::string result;
    if (!code.empty() && code[0] == '*') {
        result = NameForChoice(code.substr(1), CallName(context));
    } else if (!code.empty() && code[0] == '=') {
        result = ChoiceItem(code.substr(1), gender);
    } else if (EqualsNoCase(code, "himself/herself") || EqualsNoCase(code, "him/her")) {
        // "Tom" never reads in place of "him" or "himself".
        result = ChoiceItem(code, gender);
    } else if (mentions == 0) {
        result = NameForChoice(code, CallName(context));
    } else {
        result = ChoiceItem(code, gender);
    }
    // Forced forms and him/her count as mentions too, so a plain code after them prints a pronoun.
    // For Tom, with gender 0, "[He/She]" then "[his/her]" gives "Tom" then "his".
    mentions++;
    AddField(result, true);
}

} // namespace qv::markup
