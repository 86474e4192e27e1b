// The statement-bank text of the class benchmarks: about 150 words a
// section, with names, pronouns, styles and fields, different for each seed.
#pragma once
#include <algorithm>
#include <string>

// Each entry ends in a space, so statements join without running together. MakeSection's modulo 10
// relies on there being ten entries.
inline const char* const kStatements[] = {
    "[forename] has worked hard this term and [his/her] written work shows real care. ",
    "[He/She] contributes thoughtfully to class discussions, and [he/she] listens well to others. ",
    "[b]Target:[/b] [he/she] should check [his/her] spelling of key words before handing work in. ",
    "In [subject], [forename] has made [i]excellent[/i] progress with fractions, decimals and percentages. ",
    "[His/Her] attendance of [attended%]% is [green]very good[/green], and [he/she] is rarely late. ",
    "[He/She] is a kind and helpful member of [form] and should be very proud of [himself/herself]. ",
    "Next year [he/she] will need to read more widely to extend [his/her] vocabulary and confidence. ",
    "[forename] enjoys practical work and explains [his/her] results clearly to the rest of the group. ",
    "When [he/she] finds a task difficult, [he/she] asks for help sensibly and keeps trying. ",
    "[u]Well done[/u] on a successful year, [forename]; [Mr/Mrs] [surname] would like to see [him/her] keep it up. ",
};

inline std::string MakeSection(int seed)
{
    std::string text;
    int words = 0;
    for (int k = 0; words < 150; k++) {
        // Steps of 3 through ten entries reach each one once before any repeats: seed 1 gives 7,
        // 0, 3, 6 and so on. Seeds ten apart give the same text, and a seed must not be negative,
        // or the index would be too.
        const char* s = kStatements[(seed * 7 + k * 3) % 10];
        text += s;
        // With a space after every word, the last included, counting spaces counts words: 13 for
        // the first statement.
        words += static_cast<int>(std::count(s, s + std::char_traits<char>::length(s), ' '));
        if (k % 3 == 2)
            text += "\n";
    }
    return text;
}
