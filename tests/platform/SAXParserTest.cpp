/*
 * Drives SAXParser through a RecordingDelegator that turns each start, end and text callback into
 * one line, so a whole parse compares against an expected list. The fixture wires them both ways:
 * the delegator holds the parser to check each callback's ctx, and the parser is given the
 * delegator before any parse. Tests cover attributes, entities, CDATA and white space, malformed
 * input giving no events, parsing only the given length, a missing delegator, files, and refusal
 * of deep nesting with a line naming the file.
 */
#include "platform/SAXParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace kite {
namespace {

// Writes every event as one line so a whole walk compares in one go.
class RecordingDelegator : public SAXDelegator {
 public:
  // atts is a null-terminated array of name and value pairs, walked two entries at a time. Each
  // pair becomes "name=value;".
  void startElement(void* ctx, const char* name, const char** atts) override {
    EXPECT_EQ(ctx, parser);
    std::string line = std::string("start ") + name + " [";
    for (const char** a = atts; *a; a += 2) line += std::string(a[0]) + "=" + a[1] + ";";
    events.push_back(line + "]");
  }
  void endElement(void* ctx, const char* name) override {
    EXPECT_EQ(ctx, parser);
    events.push_back(std::string("end ") + name);
  }
  // The text is not null-terminated, so it is copied by length. The length is recorded too, for
  // example 'hi' 2.
  void textHandler(void* ctx, const char* s, size_t len) override {
    EXPECT_EQ(ctx, parser);
    events.push_back("text '" + std::string(s, len) + "' " + std::to_string(len));
  }

  SAXParser* parser = nullptr;
  std::vector<std::string> events;
};

class SAXParserTest : public ::testing::Test {
 protected:
  SAXParserTest() {
    delegator.parser = &parser;
    parser.setDelegator(&delegator);
  }
  bool parse(const std::string& xml) { return parser.parse(xml.data(), xml.size()); }

  SAXParser parser;
  RecordingDelegator delegator;
};

using Events = std::vector<std::string>;

TEST_F(SAXParserTest, ElementAttributesAndText) {
  // init with "UTF-8" must succeed; the other tests parse without calling it.
  EXPECT_TRUE(parser.init("UTF-8"));
  ASSERT_TRUE(parse(R"(<a x="1" y="2">hi</a>)"));
  EXPECT_EQ(delegator.events, (Events{"start a [x=1;y=2;]", "text 'hi' 2", "end a"}));
}

TEST_F(SAXParserTest, ElementWithoutAttributesGetsOnlyTheTerminator) {
  struct : SAXDelegator {
    // An element without attributes must still get a non-null atts whose first entry is the
    // terminator, so loops like the recorder's end at once.
    void startElement(void*, const char*, const char** atts) override { firstIsNull = atts && atts[0] == nullptr; }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char*, size_t) override {}
    bool firstIsNull = false;
  } bare;
  parser.setDelegator(&bare);
  ASSERT_TRUE(parse("<empty/>"));
  EXPECT_TRUE(bare.firstIsNull);
}

// Text keeps its white space as written; white space alone between elements
// is no text node.
TEST_F(SAXParserTest, NestedDocumentInDocumentOrderWithEntitiesAndWhitespace) {
  // The "\n  " between <map> and <layer> gives no text event, and neither the declaration nor the
  // comment gives any event. The text of <data> keeps its outer spaces and tab: "  x & y\tA  " is
  // 2+1+1+1+1+1+1+1+2 = 11 bytes. The CDATA section arrives as text 'raw <b>' of 7 bytes.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- a comment -->\n"
      "<map w=\"&lt;3&gt;\" name=\"a&amp;b\">\n"
      "  <layer id=\"1\"><tile gid=\"7\"/><tile gid=\"&#56;\"/></layer>"
      "<data>  x &amp; y\t&#x41;  </data>"
      "<![CDATA[raw <b>]]>"
      "</map>";
  ASSERT_TRUE(parse(xml));
  EXPECT_EQ(delegator.events, (Events{
                                  "start map [w=<3>;name=a&b;]",
                                  "start layer [id=1;]",
                                  "start tile [gid=7;]",
                                  "end tile",
                                  "start tile [gid=8;]",
                                  "end tile",
                                  "end layer",
                                  "start data []",
                                  "text '  x & y\tA  ' 11",
                                  "end data",
                                  "text 'raw <b>' 7",
                                  "end map",
                              }));
}

TEST_F(SAXParserTest, MalformedDocumentFailsWithoutAnyEvent) {
  const std::string cases[] = {
      "",
      "<map><layer id=\"1\"><tile gid=\"7\"/>",  // truncated
      "<a><b></a></b>",                          // crossed tags
      "<a x=\"1\" x=\"2\"/>",                    // duplicate attribute
      "<a x=1/>",                                // unquoted attribute
      "just text",
  };
  // Even the truncated case, whose opening tags are well formed, must record nothing. So no
  // callback runs for a document that fails.
  for (const std::string& xml : cases) {
    delegator.events.clear();
    EXPECT_FALSE(parse(xml)) << xml;
    EXPECT_TRUE(delegator.events.empty()) << xml;
  }
}

TEST_F(SAXParserTest, ParsesTheGivenLengthOnly) {
  const std::string xml = "<a>hi</a><junk";
  // Only the first 9 bytes, "<a>hi</a>", are parsed; the "<junk" past them would make the document
  // malformed.
  EXPECT_TRUE(parser.parse(xml.data(), 9));
  EXPECT_EQ(delegator.events, (Events{"start a []", "text 'hi' 2", "end a"}));
}

TEST_F(SAXParserTest, WithoutDelegatorNothingIsParsed) {
  SAXParser bare;
  const std::string xml = "<a/>";
  // This parser was never given a delegator, so parse returns false.
  EXPECT_FALSE(bare.parse(xml.data(), xml.size()));
}

TEST_F(SAXParserTest, ParsesFilesAndRefusesMissingOrEmptyOnes) {
  testing_support::TempDir tmp;
  // write returns the full path, which parse takes as a file to read.
  EXPECT_TRUE(parser.parse(tmp.write("level.xml", "<level n=\"3\"/>")));
  EXPECT_EQ(delegator.events, (Events{"start level [n=3;]", "end level"}));

  delegator.events.clear();
  EXPECT_FALSE(parser.parse(tmp / "missing.xml"));
  EXPECT_FALSE(parser.parse(tmp.write("empty.xml", "")));
  // A cut file fails like a cut string, with no events from its complete opening tag.
  EXPECT_FALSE(parser.parse(tmp.write("cut.xml", "<level><entity")));
  EXPECT_TRUE(delegator.events.empty());
}

// A million nested elements, within the values budget: the parser stops at
// its depth, before any event, with a line naming the file.
TEST_F(SAXParserTest, DeepNestingIsRefusedWithALineNamingTheFile) {
  testing_support::TempDir tmp;
  std::string xml;
  // A million opening tags, then a million closing ones.
  for (int i = 0; i < 1000000; ++i) xml += "<a>";
  for (int i = 0; i < 1000000; ++i) xml += "</a>";
  const std::string path = tmp.write("deep.xml", xml);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(parser.parse(path));
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(delegator.events.empty());
  EXPECT_NE(logged.find(path + " refused: it nests deeper than"), std::string::npos) << logged;
}

}  // namespace
}  // namespace kite
