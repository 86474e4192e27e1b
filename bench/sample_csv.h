// A school's whole CSV as an office system writes it: 2,000 pupils in 30
// columns of Windows-1252 (UPN, names with an apostrophe and accents, class,
// date of birth, gender, year, then 22 extra columns).
#pragma once
#include <cstdio>
#include <string>

namespace bench {

inline const std::string& SchoolCsv()
{
    static const std::string bytes = [] {
        std::string out = "UPN,Legal Forename,Preferred Name,Surname,Reg Group,DOB,Gender,NC Year";
        for (int c = 8; c < 30; c++) {
            out += ",Extra ";
            out += std::to_string(c);
        }
        out += "\r\n";
        const char* forenames[] = {"Olivia", "Harry", "Ren\xE9" "e", "Sam", "Zo\xEB", "Mary Ann"};
        for (int r = 0; r < 2000; r++) {
            char upn[16];
            std::snprintf(upn, sizeof upn, "A%011d%d", r, r % 10);
            out += upn;
            out += ',';
            out += forenames[r % 6];
            out += ",,\"O\x92";
            out += "Brien, ";
            out += std::to_string(r);
            out += "\",Class ";
            out += std::to_string(r % 50);
            out += ",0";
            out += std::to_string(1 + r % 9);
            out += "/0";
            out += std::to_string(1 + r % 9);
            out += "/2015,";
            out += r % 3 == 0 ? "M" : "F";
            out += ",Year ";
            out += std::to_string(r % 7);
            for (int c = 8; c < 30; c++) {
                out += ",value \x80";
                out += std::to_string(c * r);
            }
            out += "\r\n";
        }
        return out;
    }();
    return bytes;
}

} // namespace bench
