// What a teacher's sign-in details may be: new passwords, the checks on a
// typed one, and user names made from a full name or cleaned as typed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Easy: a word of each table and a number from 10 to 99 ("GentleRobin38").
// Hard: 14 characters of an alphabet without look-alikes, with a letter and
// a digit. Throws when the computer's random source fails.
std::string GeneratePassword(bool easy);

// A uniform number in [0, n), n > 0, from the secure source.
uint32_t SecureBelow(uint32_t n);

} // namespace qv

namespace qv::legacy {

// Empty when the password may be used, else what to tell the administrator.
std::string CheckTeacherPassword(std::string_view login, std::string_view password);
// A user name from a full name: one title dropped, letters and digits kept
// lower-cased, padded with 1234 to five characters; possibly empty.
std::string SuggestLogin(std::string_view fullName);
// The typed user name lower-cased with only letters, digits, '_', '-' and
// '.' kept; SuggestLogin of the full name when nothing is left.
std::string CleanLogin(std::string_view typed, std::string_view fullName);

} // namespace qv::legacy
