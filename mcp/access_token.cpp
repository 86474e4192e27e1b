/*
 * Builds the token from random bytes, each giving two hexadecimal digits, high half first: 0xA7
 * becomes "a7".
 */
#include "mcp/access_token.h"

#include <random>

namespace qv::mcp {

std::string NewAccessToken()
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    for (size_t i = 0; i < kTokenLength / 2; i++) {
        unsigned byte = source() & 0xFF;
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0xF];
    }
    return token;
}

} // namespace qv::mcp
