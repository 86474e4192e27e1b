// The picture of a "downloadimage" reply, checked against its checksum.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "server/fields.h"
#include "server/readers.h"

using namespace qv;

TEST(ReadGraphic, GivesThePicturesBytesOnlyWhenTheyMatch)
{
    // The hex escape ends at P, which isn't a hex digit, so the first byte is 0x89.
    const std::string graphic = Base64Url("\x89PNG picture bytes");
    json::Value reply = json::MakeObject();
    reply.Set("status", json::MakeString("ok"));
    reply.Set("graphic", json::MakeString(graphic));
    // The checksum is taken over the base64 text as sent, not over the bytes it decodes to.
    const std::string crc = legacy::TextChecksum(graphic);

    struct Case {
        std::string checksum;
        bool read;
    };
    // "v:anything" and "0" let the picture through without a match, while an empty checksum
    // refuses it like a wrong one.
    for (const Case& c : {Case{crc, true}, Case{"v:anything", true}, Case{"0", true}, Case{"12345", false},
                          Case{"", false}}) {
        // Set beforehand to show that a failed read leaves the caller's string untouched.
        std::string bytes = "left alone";
        EXPECT_EQ(legacy::ReadGraphic(reply, c.checksum, bytes), c.read) << c.checksum;
        EXPECT_EQ(bytes, c.read ? "\x89PNG picture bytes" : "left alone");
    }
    for (const char* none : {"", "null", "*not base64*"}) {
        reply.Set("graphic", json::MakeString(none));
        std::string bytes;
        EXPECT_FALSE(legacy::ReadGraphic(reply, "0", bytes)) << none;
    }
}
