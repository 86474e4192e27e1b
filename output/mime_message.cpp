/*
 * Assembles an e-mail as one string, with header values made fit for their lines and bodies
 * written as base64. BuildMessage drives the rest: ExtractAddress reduces recipients to bare
 * addresses, FromValue and EncodeWords write the sender and subject, and AppendBase64Lines adds
 * the text and then each attachment. No state is kept between calls apart from a constant digit
 * table.
 */
#include "output/mime_message.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/base64.h"
#include "core/text.h"

namespace qv::smtp {

std::string ExtractAddress(std::string_view text)
{
    const size_t open = text.find('<'), close = text.rfind('>');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close)
        return TrimBlanks(text.substr(open + 1, close - open - 1));
    return TrimBlanks(text);
}

bool IsValidAddress(std::string_view text)
{
    const std::string address = ExtractAddress(text);
    if (address.empty())
        return false;
    // Unsigned, so bytes from 0x80 up aren't taken for negative values and refused as control
    // characters.
    for (unsigned char c : address)
        if (c < 0x21 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"')
            return false;
    const size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos)
        return false;
    // Starting two past the at sign leaves at least one character before the full stop. A start
    // beyond the end simply finds nothing.
    const size_t dot = address.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < address.size();
}

std::vector<std::string> SplitAddresses(std::string_view text)
{
    std::vector<std::string> entries;
    std::string entry;
    auto flush = [&] {
        std::string trimmed = TrimBlanks(entry);
        if (!trimmed.empty())
            entries.push_back(std::move(trimmed));
        entry.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';' || c == '\r' || c == '\n')
            flush();
        else
            entry += c;
    }
    // The last entry has no separator after it.
    flush();
    return entries;
}

std::string EncodeWords(std::string_view text)
{
    bool plain = true;
    // CR and LF count as not plain, so text with a line break in it is encoded and can't start a
    // new header line.
    for (unsigned char c : text)
        if (c != '\t' && (c < 0x20 || c > 0x7F)) {
            plain = false;
            break;
        }
    if (plain)
        return std::string(text);
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        // 45 bytes make 60 base64 digits; with the 12 characters around them a word is 72 long,
        // within RFC 2047's limit of 75.
        size_t end = std::min(start + 45, text.size());
        // Back off continuation bytes so no character is split; a run of
        // them with no start byte in reach is cut at 45 all the same.
        size_t cut = end;
        // If a four-byte character starts at offset 44, offset 45 holds a continuation byte, so
        // the cut moves back to 44 and the character opens the next word.
        while (cut > start && cut < text.size() && (uint8_t(text[cut]) & 0xC0) == 0x80)
            cut--;
        if (cut > start)
            end = cut;
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string QuotedName(std::string_view name)
{
    std::string kept;
    for (char c : name)
        if (c != '\r' && c != '\n' && c != '"' && c != '\\')
            kept += c;
    // Built piece by piece: GCC 12 at -O3 takes "\"" + a temporary for an overlapping copy.
    std::string quoted = EncodeWords(kept);
    quoted.insert(quoted.begin(), '"');
    quoted += '"';
    return quoted;
}

namespace {

// Appends the base64 lines straight into out: 57 bytes make each full line
// of 76 characters, so no second pass is needed to break them.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two digits for every 12 bits, so each group of 3 bytes takes two lookups.
struct DigitPairs {
    char pairs[4096][2];
    DigitPairs()
    {
        for (int i = 0; i < 4096; i++) {
            pairs[i][0] = kDigits[i >> 6];
            pairs[i][1] = kDigits[i & 63];
        }
    }
};

// Sizes out exactly, then writes through a raw pointer, so the sum in resize and the loops below
// must agree. For 100 bytes there is one full line of 78 and a rest of 43, which takes 62: 140 in
// all. Empty input adds nothing, not even a line end.
void AppendBase64Lines(std::string& out, std::string_view bytes)
{
    static const DigitPairs table;
    const size_t full = bytes.size() / 57, rest = bytes.size() % 57;
    const size_t start = out.size();
    out.resize(start + full * 78 + (rest ? (rest + 2) / 3 * 4 + 2 : 0));
    char* o = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t line = 0; line < full; line++) {
        // 19 groups of 3 bytes are the 57 of a full line.
        for (int g = 0; g < 19; g++, p += 3, o += 4) {
            const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(o, table.pairs[v >> 12], 2);
            std::memcpy(o + 2, table.pairs[v & 4095], 2);
        }
        *o++ = '\r';
        *o++ = '\n';
    }
    if (rest) {
        size_t left = rest;
        for (; left >= 3; left -= 3, p += 3, o += 4) {
            const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            o[0] = kDigits[v >> 18];
            o[1] = kDigits[(v >> 12) & 63];
            o[2] = kDigits[(v >> 6) & 63];
            o[3] = kDigits[v & 63];
        }
        // One byte left over gives two digits and "==", two bytes give three digits and "=".
        if (left) {
            const uint32_t v = uint32_t(p[0]) << 16 | (left == 2 ? uint32_t(p[1]) << 8 : 0);
            o[0] = kDigits[v >> 18];
            o[1] = kDigits[(v >> 12) & 63];
            o[2] = left == 2 ? kDigits[(v >> 6) & 63] : '=';
            o[3] = '=';
            o += 4;
        }
        *o++ = '\r';
        *o++ = '\n';
    }
}

} // namespace

std::string Base64Lines(std::string_view bytes)
{
    std::string out;
    AppendBase64Lines(out, bytes);
    return out;
}

namespace {

// A bare address, or one that starts with "<", is returned as it stands. Otherwise the name is
// rewritten and the address put back in brackets.
std::string FromValue(const std::string& from)
{
    const size_t open = from.find('<');
    if (open == std::string::npos || open == 0)
        return from;
    std::string name = TrimBlanks(std::string_view(from).substr(0, open));
    // One pair of surrounding quotes is taken off, as the quoted form below adds its own.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    bool encode = false;
    for (unsigned char c : name)
        if ((c < 0x20 && c != '\t') || c >= 0x80)
            encode = true;
    std::string written;
    // Encoded words go without quotes; inside a quoted string they would be read as literal text.
    if (encode) {
        written = EncodeWords(name);
    } else {
        // A quoted string: its own quotes and backslashes escaped, so a name
        // can't end the quotes early.
        written = "\"";
        for (char c : name) {
            if (c == '"' || c == '\\')
                written += '\\';
            written += c;
        }
        written += '"';
    }
    return written + " <" + ExtractAddress(from) + ">";
}

} // namespace

std::string BuildMessage(const Message& message, const std::string& date, const std::string& boundary,
                         const std::string& messageId)
{
    std::string to;
    for (const std::string& entry : message.to) {
        if (!to.empty())
            to += ", ";
        to += ExtractAddress(entry);
    }
    std::string body;
    body.reserve(message.text.size() + message.text.size() / 32);
    // Dropping each CR and writing CR LF for each LF gives both kinds of line end the same form:
    // "a\r\nb\nc" gets two CR LF breaks, none doubled.
    for (char c : message.text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            body += "\r\n";
        else
            body += c;
    }
    // Only an estimate to save reallocations: base64 adds a third, and the line ends add 2 bytes
    // for every 57, roughly one in 28.
    size_t size = body.size() * 4 / 3 + 1024;
    for (const Attachment& a : message.attachments)
        size += a.data.size() * 4 / 3 + a.data.size() / 28 + 512;
    std::string out;
    out.reserve(size);
    out += "Date: " + date + "\r\n";
    out += "From: " + FromValue(message.from) + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + EncodeWords(message.subject) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Its closing blank line ends the header block, whether that is the message's own or the first
    // part's.
    const char* textHeaders = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    if (message.attachments.empty()) {
        out += textHeaders;
        AppendBase64Lines(out, body);
        return out;
    }
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + textHeaders;
    AppendBase64Lines(out, body);
    for (const Attachment& a : message.attachments) {
        const std::string name = QuotedName(a.name);
        // This starts on a fresh line because the headers and base64 lines before it end in CR LF.
        // Base64 has no hyphen, so no encoded line can be taken for a boundary.
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + (a.type.empty() ? std::string("application/octet-stream") : a.type) + "; name=" + name
            + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
        AppendBase64Lines(out, a.data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace qv::smtp
