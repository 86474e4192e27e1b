/*
 * Feeds small documents to qv::xml::Parse and checks the tree of Nodes it builds, its error
 * messages, and the helpers DecodeEntities and LocalName. The parser is forgiving about
 * attributes, unknown entities and the names in closing tags, but strict about structure: closing
 * tags must balance the opening ones. What it reads hangs below a root named "#document" and stays
 * there when parsing fails. Tests that expect success mostly go through Parsed and index into the
 * tree it returns; those that expect failure call Parse on a root of their own.
 */
#include <gtest/gtest.h>

#include "core/xml.h"

using qv::xml::Node;

static Node Parsed(std::string_view text)
{
    // A function that returns a value can't use ASSERT_TRUE, so a failure is only recorded and the
    // caller still gets whatever was read.
    Node root;
    std::string error;
    EXPECT_TRUE(qv::xml::Parse(text, root, &error)) << text << ": " << error;
    return root;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

TEST(Xml, TextAroundAChildIsJoinedInOrder)
{
    // The pieces on both sides of the child end up in one string, so the tree no longer tells
    // where in the text the child stood.
    Node root = Parsed("<p>one <br/>two</p>");
    EXPECT_EQ(root.name, "#document");
    ASSERT_EQ(root.children.size(), 1u);
    const Node& p = root.children[0];
    EXPECT_EQ(p.name, "p");
    EXPECT_EQ(p.text, "one two");
    ASSERT_EQ(p.children.size(), 1u);
    EXPECT_EQ(p.children[0].name, "br");
    EXPECT_EQ(p.children[0].text, "");

    EXPECT_EQ(Parsed("<a> <b/> </a>").children[0].text, "  ");
    EXPECT_EQ(Parsed("<a>\r\n\t<b></b>x</a>").children[0].text, "\r\n\tx");
}

TEST(Xml, PrefixesAreDroppedAndBlanksKept)
{
    // Attribute names lose their prefix too, so xmlns:w is stored as "w". LocalName cuts at the
    // first colon only, which leaves "b:c" of "a:b:c".
    Node root = Parsed(R"(<w:document xmlns:w="urn:w"><w:body><w:p><w:r>)"
                       R"(<w:t xml:space="preserve">  two words  </w:t></w:r></w:p></w:body></w:document>)");
    const Node& doc = root.children.at(0);
    EXPECT_EQ(doc.name, "document");
    EXPECT_EQ(doc.attributes, (Attributes{{"w", "urn:w"}}));
    const Node* t = root.Find("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->attributes, (Attributes{{"space", "preserve"}}));
    EXPECT_EQ(t->text, "  two words  ");
    EXPECT_EQ(qv::xml::LocalName("a:b:c"), "b:c");
    EXPECT_EQ(qv::xml::LocalName("plain"), "plain");
}

TEST(Xml, AttributesAreReadForgivingly)
{
    // None of these makes the parse fail. Reading stops at the first attribute without a quoted
    // value and those before it are kept: x="1" y=2 gives x alone. A repeated name is kept twice,
    // in order.
    struct Case {
        const char* text;
        Attributes want;
    } cases[] = {
        {R"(<a x="1" y='2'/>)", {{"x", "1"}, {"y", "2"}}},
        {R"(<a x = "1"  y	=	'two words'/>)", {{"x", "1"}, {"y", "two words"}}},
        {R"(<a x="it's" y='say "hi"'/>)", {{"x", "it's"}, {"y", "say \"hi\""}}},
        {R"(<a x="a&amp;b&lt;&#65;"/>)", {{"x", "a&b<A"}}},
        {R"(<a x="1" x="2"/>)", {{"x", "1"}, {"x", "2"}}},
        {R"(<a x="b>c"/>)", {{"x", "b>c"}}},
        {R"(<a x=1 y="2"/>)", {}},                 // unquoted: the attributes end there
        {R"(<a x="1" y=2/>)", {{"x", "1"}}},
        {R"(<a x="1" checked/>)", {{"x", "1"}}},
        {R"(<a x=""/>)", {{"x", ""}}},
    };
    for (const Case& c : cases) {
        Node root = Parsed(c.text);
        ASSERT_EQ(root.children.size(), 1u) << c.text;
        EXPECT_EQ(root.children[0].name, "a") << c.text;
        EXPECT_EQ(root.children[0].attributes, c.want) << c.text;
    }
}

TEST(Xml, QuotedGreaterThanBelongsToTheValue)
{
    Node root = Parsed(R"(<a title="x > y" other='>'>body</a>)");
    const Node& a = root.children.at(0);
    EXPECT_EQ(a.attributes, (Attributes{{"title", "x > y"}, {"other", ">"}}));
    EXPECT_EQ(a.text, "body");
}

TEST(Xml, DecodeEntities)
{
    // The row from 7F to 10000 stands on both sides of each step in UTF-8 length: 7F takes one
    // byte, 80 and 7FF two, 800 and FFFF three, 10000 four. The ten nines don't fit in 32 bits and
    // must still count as out of range.
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"plain", "plain"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#xe9;&#233;", "\xC3\xA9\xC3\xA9"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x7F;&#x80;&#x7FF;&#x800;&#xFFFF;&#x10000;", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
        {"&#65x;", "A"},                           // as far as the digits go
        {"&#0000000065;", "A"},                    // a word of 11 characters is the longest
        {"&#00000000065;", "&#00000000065;"},
        {"&nbsp;&copy;", "&nbsp;&copy;"},          // unknown words stay as they are
        {"&AMP;", "&AMP;"},
        {"fish & chips", "fish & chips"},
        {"a&b", "a&b"},
        {"&", "&"},
        {"&;", "&;"},
        {"&#;", "&#;"},
        {"tail&amp", "tail&amp"},
        // not scalar values: the replacement character
        {"&#0;&#xD800;&#x110000;&#9999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::xml::DecodeEntities(c.in), c.want) << c.in;
}

TEST(Xml, TextEntitiesAreDecoded)
{
    Node root = Parsed("<a>&lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65;&#x42; &unknown; & done</a>");
    EXPECT_EQ(root.children.at(0).text, "<b> & \"c\" 'd' AB &unknown; & done");
}

TEST(Xml, CdataIsKeptUnchanged)
{
    Node root = Parsed("<a>x<![CDATA[<b>&amp;]]>y</a>");
    EXPECT_EQ(root.children.at(0).text, "x<b>&amp;y");
    EXPECT_TRUE(root.children.at(0).children.empty());

    // Without its end mark the section takes the rest of the text, so the tag around it is never
    // closed and the parse fails, yet the text stays in the tree.
    Node open;
    std::string error;
    EXPECT_FALSE(qv::xml::Parse("<a><![CDATA[runs <to> the end", open, &error));
    EXPECT_EQ(error, "a tag isn't closed");
    EXPECT_EQ(open.children.at(0).text, "runs <to> the end");
    EXPECT_EQ(Parsed("<![CDATA[top]]><a/>").text, "top"); // at the top level it goes to the document
}

TEST(Xml, DeclarationsCommentsAndStrayTextAddNothing)
{
    Node root = Parsed("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                       "<!DOCTYPE note SYSTEM \"note.dtd\">\n<!-- a <comment> -->stray text"
                       "<note><!-- inside --><?pi x?>hi</note>trailing");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "note");
    EXPECT_EQ(root.children[0].text, "hi");
    // Plain text outside the top element is dropped, unlike CDATA there, which is kept in the
    // document's text.
    EXPECT_EQ(root.text, "");
}

TEST(Xml, ClosingNamesAreNotCompared)
{
    // The two closing tags close b and then a by depth alone, whatever names they carry, so e
    // becomes a second top-level element.
    Node root = Parsed("<a><b>x</c></d><e/>");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].children.at(0).text, "x");
    EXPECT_EQ(root.children[1].name, "e");
}

TEST(Xml, BadStructureFailsWithItsMessage)
{
    // In the last two cases a quote decides where the tag ends. With the value closed, the second
    // angle bracket ends the tag and leaves a open; with the quote never closed, the value runs to
    // the end of the text.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a><b>text</b>", "a tag isn't closed"},
        {"<a>", "a tag isn't closed"},
        {"</a>", "a closing tag doesn't match"},
        {"<a></a></a>", "a closing tag doesn't match"},
        {"<a><b", "the file ends part way through a tag"},
        {"<a x=\">\">", "a tag isn't closed"},
        {"<a x=\"></a>", "the file ends part way through a tag"},
    };
    for (const Case& c : cases) {
        Node root;
        std::string error;
        EXPECT_FALSE(qv::xml::Parse(c.text, root, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        EXPECT_FALSE(qv::xml::Parse(c.text, root, nullptr)) << c.text;
    }
}

TEST(Xml, AFailedParseKeepsWhatWasRead)
{
    Node root;
    EXPECT_FALSE(qv::xml::Parse("<a><b>one</b><c>two", root));
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(root.children[0].children.size(), 2u);
    EXPECT_EQ(root.children[0].children[1].text, "two");
}

TEST(Xml, ParseEmptiesTheRootFirst)
{
    Node root;
    root.text = "old";
    root.children.emplace_back().name = "old";
    EXPECT_TRUE(qv::xml::Parse("", root));
    EXPECT_EQ(root.name, "#document");
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(root.text.empty());
}

TEST(Xml, FindSearchesDepthFirstInReadingOrder)
{
    // "first" lies deeper than "second" but comes earlier in the text. A search level by level
    // would return "second" here.
    Node root = Parsed("<w:document><w:body>"
                       "<w:p><w:pPr/><w:r><w:t>first</w:t></w:r></w:p>"
                       "<w:t>second</w:t>"
                       "<w:p><w:r><w:t>third</w:t></w:r></w:p>"
                       "</w:body></w:document>");
    const Node* t = root.Find("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "first");
    EXPECT_EQ(root.Find("w:t"), nullptr); // names are stored without prefixes
    EXPECT_EQ(root.Find("missing"), nullptr);
    const Node& body = root.children.at(0).children.at(0);
    EXPECT_EQ(body.Find("body"), nullptr); // never the node itself
    EXPECT_EQ(body.children.at(1).Find("t"), nullptr);
}

TEST(Xml, DeepNestingNeitherOverflowsNorLosesTheTree)
{
    // So many levels would use up the stack if parsing, searching, copying or freeing recursed
    // once per level. Each of these happens below, freeing when an empty Node is assigned over the
    // copy.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; i++) text += "<d>";
    text += "<leaf>x</leaf>";
    for (int i = 0; i < depth; i++) text += "</d>";
    Node root = Parsed(text);
    const Node* leaf = root.Find("leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text, "x");
    Node copy = root;
    EXPECT_EQ(copy.Find("leaf")->text, "x");
    copy = Node();
}

TEST(Xml, CopiesAreDeepAndIndependent)
{
    Node root = Parsed(R"(<a k="v"><b>1<c>2</c></b><d/></a>)");
    Node copy = root;
    copy.children[0].children[0].children[0].text = "changed";
    EXPECT_EQ(root.Find("c")->text, "2");
    EXPECT_EQ(copy.Find("c")->text, "changed");
    EXPECT_EQ(copy.children[0].attributes, (Attributes{{"k", "v"}}));
    EXPECT_EQ(copy.children[0].children.size(), 2u);
    copy = root;
    EXPECT_EQ(copy.Find("c")->text, "2");
}
