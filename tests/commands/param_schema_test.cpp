// The JSON Schema of a command's parameters, as outside callers see them.
#include <gtest/gtest.h>

#include "commands/param_schema.h"
#include "core/json.h"

using qv::cmd::ParamSchema;

TEST(ParamSchema, WritesTypesBoundsChoicesDefaultsAndTheRequiredList)
{
    // With no parameters all four keys are still written, "required" as an empty list and
    // additionalProperties as false.
    EXPECT_EQ(ParamSchema({}), "{\"type\":\"object\",\"properties\":{},\"required\":[],\"additionalProperties\":false}");

    qv::cmd::Param zoom;
    zoom.name = "zoom";
    zoom.kind = qv::cmd::ParamKind::Number;
    zoom.description = "Zoom.";
    zoom.min = 0.25;
    // A maximum of 1000000 is expected back as 1e+06, the short form a number takes at six
    // significant digits; it is still valid JSON.
    zoom.max = 1000000;
    qv::cmd::Param flag = qv::cmd::BoolParam("on", "On.", "true");
    flag.min = 1; // never written for a true/false parameter
    // A bound is left out when it sets no real limit: "n" with kNoMax keeps only its minimum, and
    // "any" from -1e9 to 1e9 loses both. An empty default is left out too, but an empty
    // description or choice list is written.
    std::string schema = ParamSchema({qv::cmd::IntParam("row", "Row, from 1 at the top.", true, 1, 30),
        qv::cmd::IntParam("n", "N.", false, 1, qv::cmd::kNoMax), qv::cmd::IntParam("any", "", false, -1e9, 1e9), zoom,
        flag, qv::cmd::ChoiceParam("mode", "Mode.", {"add", "replace"}, "add", false),
        qv::cmd::ChoiceParam("none", "None.", {}, "", true), qv::cmd::TextParam("text", "Text.", false, "")});
    EXPECT_EQ(schema,
        "{\"type\":\"object\",\"properties\":{"
        "\"row\":{\"type\":\"integer\",\"description\":\"Row, from 1 at the top.\",\"minimum\":1,\"maximum\":30},"
        "\"n\":{\"type\":\"integer\",\"description\":\"N.\",\"minimum\":1},"
        "\"any\":{\"type\":\"integer\",\"description\":\"\"},"
        "\"zoom\":{\"type\":\"number\",\"description\":\"Zoom.\",\"minimum\":0.25,\"maximum\":1e+06},"
        "\"on\":{\"type\":\"boolean\",\"description\":\"On.\",\"default\":\"true\"},"
        "\"mode\":{\"type\":\"string\",\"description\":\"Mode.\",\"enum\":[\"add\",\"replace\"],\"default\":\"add\"},"
        "\"none\":{\"type\":\"string\",\"description\":\"None.\",\"enum\":[]},"
        "\"text\":{\"type\":\"string\",\"description\":\"Text.\"}"
        "},\"required\":[\"row\",\"none\"],\"additionalProperties\":false}");
    qv::json::Value parsed;
    EXPECT_TRUE(qv::json::Parse(schema, parsed));
}

TEST(ParamSchema, EscapesDescriptionsAndKeepsUtf8)
{
    std::string schema = ParamSchema({qv::cmd::TextParam("t", "A \"quote\", a \\ and\na line; caf\xC3\xA9.", false, "")});
    // Quote, backslash and line break must come out escaped, while the two bytes of the é pass
    // through unchanged.
    EXPECT_NE(schema.find("\"A \\\"quote\\\", a \\\\ and\\na line; caf\xC3\xA9.\""), std::string::npos) << schema;
    qv::json::Value parsed;
    ASSERT_TRUE(qv::json::Parse(schema, parsed));
    // Reading the schema back must give the very text that went in, so nothing is escaped twice.
    EXPECT_EQ(parsed.Get("properties").Get("t").GetString("description"), "A \"quote\", a \\ and\na line; caf\xC3\xA9.");
}
