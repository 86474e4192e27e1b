/*
 * Makes and checks teachers' passwords and usernames. GeneratePassword makes each choice through
 * SecureBelow, which turns the platform's random numbers into even picks. CheckTeacherPassword
 * gives an empty text when a password passes, or else the sentence for the first rule it breaks.
 * CleanLogin tidies a typed username and turns to SuggestLogin when nothing usable is left.
 * Letters here are A to Z without accents.
 */
#include "admin/passwords.h"

#include <array>

#include "core/text.h"
#include "platform/secure_random.h"

namespace qv {

namespace {

constexpr std::array<const char*, 48> kFirstWords = {"Amber", "Brave", "Bright", "Calm", "Clever", "Cosy", "Crisp",
    "Curly", "Daring", "Eager", "Fancy", "Fluffy", "Frosty", "Gentle", "Giant", "Golden", "Grand", "Happy", "Jolly",
    "Kind", "Lively", "Lucky", "Magic", "Merry", "Mighty", "Misty", "Noble", "Plucky", "Proud", "Purple", "Quick",
    "Quiet", "Rapid", "Rosy", "Royal", "Rusty", "Silver", "Smart", "Snowy", "Speedy", "Sunny", "Swift", "Tidy",
    "Tiny", "Wise", "Witty", "Woolly", "Zesty"};
constexpr std::array<const char*, 48> kSecondWords = {"Acorn", "Badger", "Beaver", "Biscuit", "Button", "Castle",
    "Comet", "Cookie", "Dragon", "Falcon", "Feather", "Ferret", "Garden", "Gecko", "Hedgehog", "Kettle", "Kitten",
    "Lantern", "Lemon", "Meadow", "Mitten", "Muffin", "Otter", "Panda", "Parrot", "Pebble", "Pencil", "Penguin",
    "Pepper", "Pirate", "Planet", "Pocket", "Puffin", "Rabbit", "Robin", "Rocket", "Saucer", "Squirrel", "Teapot",
    "Tiger", "Toffee", "Tractor", "Trumpet", "Turtle", "Walrus", "Whistle", "Wizard", "Zebra"};
// No i, l, o, I, O, 0 or 1: nothing to misread when it is written down.
constexpr std::string_view kAlphabet = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Gives 0 to n - 1. n must not be 0, since the remainders below divide by it.
uint32_t SecureBelow(uint32_t n)
{
    // Values at or above the last whole multiple of n would favour the
    // smaller results: they are drawn again.
    const uint64_t span = uint64_t(1) << 32;
    // Needs 64 bits, as 2^32 doesn't fit in 32. For n = 10 the remainder is 6 and the limit
    // 4294967290, so the six highest values are drawn again.
    const uint64_t limit = span - span % n;
    for (;;) {
        const uint32_t v = platform::SecureRandom32();
        if (v < limit)
            return v % n;
    }
}

std::string GeneratePassword(bool easy)
{
    if (easy) {
        // 0 to 89 plus 10 gives 10 to 99, so the number has two digits.
        const uint32_t number = SecureBelow(90) + 10;
        std::string out = kFirstWords[SecureBelow(kFirstWords.size())];
        out += kSecondWords[SecureBelow(kSecondWords.size())];
        out += std::to_string(number);
        return out;
    }
    // A draw without a letter or a digit is thrown away whole. Patching one in would make some
    // passwords likelier than others.
    for (;;) {
        std::string out;
        while (out.size() < 14)
            out += kAlphabet[SecureBelow(uint32_t(kAlphabet.size()))];
        bool letter = false, digit = false;
        for (char c : out) {
            letter |= IsLetter(c);
            digit |= IsDigit(c);
        }
        if (letter && digit)
            return out;
    }
}

} // namespace qv

namespace qv::legacy {

std::string CheckTeacherPassword(std::string_view login, std::string_view password)
{
    // Lower case on both sides, so a change of capitals doesn't make a password differ from the
    // username.
    const std::string lowPassword = ToLower(std::string(password));
    if (ToLower(std::string(login)) == lowPassword)
        return "The username and password must be different.";
    if (lowPassword.find("tulipa") != std::string::npos || lowPassword.find("growl") != std::string::npos)
        return "That password isn't allowed.";
    if (password.size() < 8)
        return "The password must be at least 8 characters long.";
    bool letter = false, digit = false;
    for (char c : password) {
        letter |= IsLetter(c);
        digit |= IsDigit(c);
    }
    if (!letter)
        return "The password should contain at least one letter.";
    if (!digit)
        return "The password should contain at least one number.";
    return "";
}

std::string SuggestLogin(std::string_view fullName)
{
    std::string name = Trim(std::string(fullName));
    const std::string lower = ToLower(name);
    for (const char* title : {"mrs", "miss", "mr", "ms", "auntie", "uncle", "dr"}) {
        const std::string_view t(title);
        if (lower.compare(0, t.size(), t) != 0)
            continue;
        // The title must end here: "Dr Ake" loses its "Dr", while "Drake" is kept whole.
        if (lower.size() == t.size() || !IsLetter(lower[t.size()])) {
            name.erase(0, t.size());
            break;
        }
    }
    std::string out;
    for (char c : ToLower(name))
        if (IsLetter(c) || IsDigit(c))
            out += c;
    // Pads short names with 1, 2, 3 and so on up to five characters: "Mr Lee" gives "lee12". A
    // name with nothing usable stays empty.
    for (char pad = '1'; !out.empty() && out.size() < 5; pad++)
        out += pad;
    return out;
}

std::string CleanLogin(std::string_view typed, std::string_view fullName)
{
    std::string out;
    // Other characters are dropped, not replaced: "J. Smith" becomes "j.smith".
    for (char c : ToLower(std::string(typed)))
        if (IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.')
            out += c;
    return out.empty() ? SuggestLogin(fullName) : out;
}

} // namespace qv::legacy
