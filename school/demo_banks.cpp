// The demonstration school's statement banks, offered when no bank files
// were found. Statements use pronoun markup and no names.
#include "school/demo_school.h"

namespace qv {

std::vector<std::pair<std::string, std::string>> MakeDemoBanks()
{
    return {
        {"General Comments",
         "t\tAbove average\n"
         "H\tAttitude to learning\n"
         "S\t[He/She] approaches every task with enthusiasm and determination.\n"
         "S\t[He/She] is a confident learner who asks thoughtful questions.\n"
         "S\t[He/She] sets a fine example to others in the class.\n"
         "t\tAverage\n"
         "H\tProgress this year\n"
         "S\t[He/She] has made steady progress this year.\n"
         "S\t[He/She] works well with others and is a good listener.\n"
         "S\t[He/She] is growing in confidence when sharing [his/her] ideas.\n"
         "t\tBelow average\n"
         "S\t[He/She] is beginning to settle to tasks more readily.\n"
         "S\t*Ask for help when a task feels difficult\n"},
        {"English",
         "T\tReading\n"
         "L\tEmerging|Reads simple texts with support\n"
         "S\t[He/She] is beginning to use phonics to read unfamiliar words.\n"
         "L\tExpected|Reads books suited to [his/her] age fluently\n"
         "S\t[He/She] reads aloud with expression and understanding.\n"
         "L\tExceeding|Reads widely and talks about texts in depth\n"
         "S\t[He/She] can compare the themes of different books.\n"
         "T\tWriting\n"
         "L\tExpected|Writes clearly for a range of purposes\n"
         "H\tNext steps\n"
         "S\t[He/She] organises [his/her] writing into paragraphs.\n"
         "S\t[He/She] uses a range of punctuation accurately.\n"
         "S\t*Read work through to check spelling and punctuation\n"},
        {"Mathematics",
         "T\tNumber\n"
         "L\tExpected|Works confidently with numbers to 10,000\n"
         "S\t[He/She] can recall multiplication facts up to 12 x 12.\n"
         "S\t[He/She] adds and subtracts four-digit numbers accurately.\n"
         "T\tProblem solving\n"
         "L\tExpected|Solves problems with more than one step\n"
         "S\t[He/She] explains [his/her] reasoning clearly.\n"},
        {"Science",
         "t\tGeneral\n"
         "S\t[He/She] enjoys investigations and makes careful observations.\n"
         "S\t[He/She] can plan a fair test with support.\n"
         "S\t*Practise recording results in tables\n"},
    };
}

} // namespace qv
