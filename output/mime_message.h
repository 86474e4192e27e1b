// One e-mail as the text sent after DATA: the header block, the plain-text
// message and the attached files, all base64 inside a multipart/mixed body;
// and the small address and header-text routines the e-mail feature shares.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::smtp {

struct Attachment {
    std::string name; // the file name the recipient sees
    std::string type; // "application/pdf", "image/png" ...; empty: application/octet-stream
    std::string data;
};

struct Message {
    std::string from;            // an address, or a name and the address in angle brackets
    std::vector<std::string> to; // the same forms
    std::string subject;
    std::string text; // lines end in LF or CR LF
    std::vector<Attachment> attachments;
};

// The address between the first "<" and the last ">", trimmed; the whole
// text trimmed when there are no brackets in that order.
std::string ExtractAddress(std::string_view text);
// Whether the extracted address looks usable: one at sign, not first, a
// full stop after at least one character past it and not last, and none of
// space, "<", ">", ",", ";", the double quote, control bytes or DEL (so no
// address can carry another command or header line).
bool IsValidAddress(std::string_view text);
// Trimmed, non-empty entries between commas, semicolons and line breaks.
std::vector<std::string> SplitAddresses(std::string_view text);
// The text itself when it is plain ASCII (tab and 0x20..0x7F); otherwise
// RFC 2047 "B" encoded words of at most 45 bytes each, never splitting a
// character, joined by CR LF and a space.
std::string EncodeWords(std::string_view text);
// A file name as a quoted MIME parameter: CR, LF, quotes and backslashes
// dropped, the rest through EncodeWords.
std::string QuotedName(std::string_view name);
// Standard, padded base64 in lines of 76 characters, each ending in CR LF.
std::string Base64Lines(std::string_view bytes);
// The whole message text, every line ending in CR LF; date, boundary and
// messageId are written as given.
std::string BuildMessage(const Message& message, const std::string& date, const std::string& boundary,
                         const std::string& messageId);

} // namespace qv::smtp
