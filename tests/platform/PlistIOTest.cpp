/*
 * Checks PlistIO's writer and reader, both on strings and through FileUtilsLinux's file and data
 * loaders. Maps read back are compared structurally by sameValue, which lets a FLOAT come back as
 * a DOUBLE. Written output is parsed by tinyxml2 to pin its exact element shape. Other tests feed
 * hand-written documents: documents from other tools must read, and malformed or cut documents
 * must give nothing and leave the root NONE. Text that XML would rewrite must survive, and text
 * XML cannot hold must fail the write. Deep nesting must be refused with a line naming the file
 * and, inside a LoadAllowance scope, fail the load.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>

#include "TempDir.h"
#include "base/LoadAllowance.h"
#include "platform/linux/FileUtilsLinux.h"
#include "platform/PlistIO.h"

namespace kite {
namespace plist_io_test {

using testing_support::TempDir;

// Structural equality; a FLOAT written out reads back as a DOUBLE.
::testing::AssertionResult sameValue(const Value& a, const Value& b, const std::string& where = "root") {
  // Any pair of FLOAT or DOUBLE compares as doubles, so 3.25f written and read back as DOUBLE 3.25
  // still matches. Two NaNs count as equal even though NaN != NaN.
  const bool aReal = a.getType() == Value::Type::FLOAT || a.getType() == Value::Type::DOUBLE;
  const bool bReal = b.getType() == Value::Type::FLOAT || b.getType() == Value::Type::DOUBLE;
  if (aReal && bReal) {
    if (a.asDouble() == b.asDouble() || (std::isnan(a.asDouble()) && std::isnan(b.asDouble())))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": " << a.asDouble() << " != " << b.asDouble();
  }
  // Past the real case the kinds must match exactly, so an INTEGER 1 against a STRING "1" fails
  // here rather than at the string comparison below.
  if (a.getType() != b.getType())
    return ::testing::AssertionFailure() << where << ": type " << int(a.getType()) << " != " << int(b.getType());
  if (a.getType() == Value::Type::MAP) {
    const ValueMap& ma = a.asValueMap();
    const ValueMap& mb = b.asValueMap();
    if (ma.size() != mb.size()) return ::testing::AssertionFailure() << where << ": map sizes differ";
    // With equal sizes, finding every key of ma in mb proves the key sets match. Each value
    // recurses with the path extended, for example "root.EntityList[1].x", so a failure names
    // where it is.
    for (const auto& entry : ma) {
      const auto other = mb.find(entry.first);
      if (other == mb.end()) return ::testing::AssertionFailure() << where << ": missing key " << entry.first;
      auto r = sameValue(entry.second, other->second, where + "." + entry.first);
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.getType() == Value::Type::VECTOR) {
    const ValueVector& va = a.asValueVector();
    const ValueVector& vb = b.asValueVector();
    if (va.size() != vb.size()) return ::testing::AssertionFailure() << where << ": vector sizes differ";
    for (size_t i = 0; i < va.size(); ++i) {
      auto r = sameValue(va[i], vb[i], where + "[" + std::to_string(i) + "]");
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  // All remaining kinds, including integers, booleans, strings and NONE, are compared by their
  // asString form.
  if (a.asString() != b.asString())
    return ::testing::AssertionFailure() << where << ": '" << a.asString() << "' != '" << b.asString() << "'";
  return ::testing::AssertionSuccess();
}

// A failed write fails the current test, but the function still returns whatever the document
// holds.
std::string written(const Value& root) {
  std::string document;
  EXPECT_TRUE(PlistIO::write(root, document));
  return document;
}

// Covers each value kind and its edges: the lowest int, the largest finite double, text with XML
// markup characters, non-ASCII bytes, a newline and outer spaces, and an empty string. It also has
// empty containers, a map inside a vector inside a vector, and a key that needs escaping.
ValueMap everyKind() {
  ValueMap entity;
  entity["className"] = "EntityGoldCoin";
  entity["x"] = 12.5f;
  entity["flip"] = false;
  ValueVector inner;
  inner.push_back(Value(1));
  inner.push_back(Value(ValueVector{Value("deep"), Value(ValueMap{})}));
  ValueMap root;
  // Written as a sum because the literal 2147483648 does not fit in an int, so negating it would
  // give a wider type.
  root["int"] = -2147483647 - 1;
  root["double"] = 0.1;
  root["huge"] = 1.7976931348623157e308;
  root["float"] = 3.25f;
  root["yes"] = true;
  root["no"] = false;
  root["text"] = "  <a & b> \"q\" 'p' \xe9\x87\x91\xe5\xb8\x81\n second line ";
  root["empty"] = "";
  root["emptyList"] = Value(ValueVector{});
  root["emptyMap"] = Value(ValueMap{});
  root["EntityList"] = Value(ValueVector{Value(entity), Value(entity)});
  root["nested"] = Value(inner);
  root["key with <markup> & spaces"] = 7;
  return root;
}

TEST(PlistIO, RoundTripEveryKindNested) {
  TempDir tmp;
  FileUtilsLinux files(tmp / "R");
  files.init();
  const ValueMap original = everyKind();
  const std::string path = tmp / "level.plist";
  ASSERT_TRUE(files.writeToFile(original, path));
  const ValueMap back = files.getValueMapFromFile(path);
  EXPECT_TRUE(sameValue(Value(back), Value(original)));
  // The 3.25f entry comes back typed DOUBLE, which is why sameValue treats the two kinds as one.
  EXPECT_EQ(back.at("float").getType(), Value::Type::DOUBLE);

  // Equal maps give equal files.
  ASSERT_TRUE(files.writeToFile(back, tmp / "again.plist"));
  // Writing the read-back map gives a byte-identical file, so the output depends only on the
  // content and not on how the map was built.
  EXPECT_EQ(TempDir::read(path), TempDir::read(tmp / "again.plist"));

  // A vector root reads through the vector reader only.
  const std::string list = tmp / "list.plist";
  // A document whose root is an array is read by the vector reader, gives an empty map from the
  // map reader, and the map file gives an empty vector.
  tmp.write("list.plist", written(Value(ValueVector{Value(1), Value("two")})));
  EXPECT_EQ(files.getValueVectorFromFile(list).size(), 2u);
  EXPECT_TRUE(files.getValueMapFromFile(list).empty());
  EXPECT_TRUE(files.getValueVectorFromFile(path).empty());
}

TEST(PlistIO, WrittenFileIsPlainStandardXml) {
  ValueMap map;
  map["b"] = 2;
  map["a"] = Value(ValueVector{Value(true), Value(1.5)});
  // A NONE value has no plist element, so the whole entry, key included, is dropped; the expected
  // shape below has no "none".
  map["none"] = Value();  // no plist form: left out
  const std::string text = written(Value(map));

  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* plist = doc.RootElement();
  ASSERT_STREQ(plist->Name(), "plist");
  EXPECT_STREQ(plist->Attribute("version"), "1.0");
  const tinyxml2::XMLElement* dict = plist->FirstChildElement("dict");
  ASSERT_NE(dict, nullptr);
  std::string shape;
  // Flattens two levels into "name=text " tokens, with children prefixed by two spaces. Elements
  // without text, such as <array> or <true/>, show their name alone.
  for (const auto* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    shape += std::string(e->Name()) + (e->GetText() ? "=" + std::string(e->GetText()) : "") + " ";
    for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
      shape += std::string("  ") + c->Name() + (c->GetText() ? "=" + std::string(c->GetText()) : "") + " ";
  }
  // "a" comes before "b" although it was inserted after, so the writer orders keys. 1.5 becomes
  // <real>, true becomes an empty <true/>, and 2 becomes <integer>.
  EXPECT_EQ(shape, "key=a array   true   real=1.5 key=b integer=2 ");
}

// The document has a declaration, a DOCTYPE, a comment, and tabs and spaces between elements, none
// of which may stop the read.
TEST(PlistIO, ReadsFilesFromOtherTools) {
  const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- written elsewhere -->
<dict>
	<key>frames</key>
	<dict>
		<key>hero.png</key>
		<dict><key>rotated</key><false/></dict>
	</dict>
	<key>big</key>      <integer> 4294967297 </integer>
	<key>hex</key>      <integer>0x10</integer>
	<key>neg</key>      <integer>-5</integer>
	<key>exp</key>      <real>2.5e3</real>
	<key>when</key>     <date>2024-01-02T03:04:05Z</date>
	<key>blob</key>     <data>AAEC</data>
	<key>empty</key>    <string/>
	<key>amp</key>      <string>a &amp; b</string>
	<key>refs</key>     <string>&lt;&#65;&#x42;&gt;</string>
	<key>cdata</key>    <string><![CDATA[&raw; <x>]]></string>
</dict>
</plist>
)";
  Value root;
  ASSERT_TRUE(PlistIO::read(text, strlen(text), root));
  const ValueMap& map = root.asValueMap();
  EXPECT_FALSE(map.at("frames").asValueMap().at("hero.png").asValueMap().at("rotated").asBool());
  // 4294967297 is 2^32 + 1, so keeping the low 32 bits gives 1. The spaces around the number
  // inside <integer> are accepted too.
  EXPECT_EQ(map.at("big").asInt(), 1);  // low 32 bits
  // A 0x prefix reads as hexadecimal: 0x10 is 16.
  EXPECT_EQ(map.at("hex").asInt(), 16);
  EXPECT_EQ(map.at("neg").asInt(), -5);
  EXPECT_EQ(map.at("exp").getType(), Value::Type::DOUBLE);
  EXPECT_EQ(map.at("exp").asDouble(), 2500.0);
  // <date> and <data> are not converted; their text is kept as a STRING exactly as written.
  EXPECT_EQ(map.at("when").asString(), "2024-01-02T03:04:05Z");
  EXPECT_EQ(map.at("blob").asString(), "AAEC");
  // An empty <string/> is still a STRING, not NONE.
  EXPECT_EQ(map.at("empty").getType(), Value::Type::STRING);
  EXPECT_EQ(map.at("amp").asString(), "a & b");
  // Decimal &#65; and hex &#x42; references decode like named entities; CDATA content below is
  // taken raw, entity included.
  EXPECT_EQ(map.at("refs").asString(), "<AB>");
  EXPECT_EQ(map.at("cdata").asString(), "&raw; <x>");
}

TEST(PlistIO, MalformedDocumentsGiveNothing) {
  const char* cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key></dict></plist>",                            // key without value
      "<plist><dict><integer>1</integer></dict></plist>",                    // value without key
      "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>",    // bad number
      "<plist><dict><key>a</key><integer></integer></dict></plist>",
      "<plist><dict><key>a</key><real>1.5.2</real></dict></plist>",
      "<plist><dict><key>a</key><widget/></dict></plist>",                   // unknown kind
      "<plist><dict><key>a</key><string>x<b/></string></dict></plist>",      // markup in a scalar
      "<plist><dict/><dict/></plist>",                                       // two top values
      "<plist></plist>",
      "<plist><dict><key>a</key><integer>1</integer></dict>",                // unclosed
      "<plist><dict><key>a</key><array><integer>1</integer></dict></plist>", // mismatched
      "<plist><dict><key>a</key><string>\xFF\xFE\xC3</string></dict></plist>",  // not UTF-8
      "<plist><dict><key>\xC3</key><string>x</string></dict></plist>",
      "<plist><dict><key>a</key><string>&#xD800;</string></dict></plist>",      // a surrogate
      "<plist><dict><key>a</key><string>&nosuch;</string></dict></plist>",      // undeclared entity
      "<plist version=\"&v;\"><dict/></plist>",
      "<plist><dict><key>a</key><string>a & b</string></dict></plist>",         // bare ampersand
      "<plist><dict><key>a</key><string>&#12a;</string></dict></plist>",
  };
  // The root starts as INTEGER 5, so finding NONE afterwards shows that a failed read clears an
  // earlier value rather than leaving it.
  for (const char* text : cases) {
    Value root(5);
    EXPECT_FALSE(PlistIO::read(text, strlen(text), root)) << text;
    EXPECT_EQ(root.getType(), Value::Type::NONE) << text;
  }
  // getValueMapFromData touches no file, so a nonexistent resource root is enough. An array-rooted
  // document gives an empty map.
  FileUtilsLinux files("/nonexistent/");
  const char* arrayRoot = "<plist><array/></plist>";
  EXPECT_TRUE(files.getValueMapFromData(arrayRoot, static_cast<int>(strlen(arrayRoot))).empty());
}

// Saved text comes back exactly: XML's own rewriting of line ends and
// blank-only text must not reach the values.
TEST(PlistIO, TextRoundTripsUnchanged) {
  // Carriage returns that an XML reader normalizes to "\n", whitespace-only text it may drop,
  // control characters, markup characters, a CDATA end marker, multibyte UTF-8 and the empty
  // string.
  const std::string cases[] = {
      "\r", "a\r\nb", "a\n\rb", "\r\r\n\n", "   ", " ", "\t\v\f", "\n", " a ", "\x01\x02\x1f\x7f",
      "<&>\"'", "&amp; &#13; ]]> <![CDATA[x]]>", "\xe9\x87\x91 \xF0\x9F\x98\x80", "",
  };
  for (const std::string& text : cases) {
    ValueMap map;
    map["value"] = text;
    // The same text as a key checks that keys are escaped and read back as carefully as values.
    map[text] = 1;  // the same text as a key
    Value back;
    const std::string document = written(Value(map));
    ASSERT_TRUE(PlistIO::read(document.data(), document.size(), back)) << document;
    EXPECT_TRUE(sameValue(back, Value(map))) << testing::PrintToString(text) << "\n" << document;
  }
}

TEST(PlistIO, TextXmlCannotCarryFailsTheWrite) {
  // An embedded NUL, a lone NUL and bytes that are not valid UTF-8 have no XML form.
  const std::string cases[] = {std::string("a\0b", 3), std::string(1, '\0'), "\xFF\xFE\xC3"};
  for (const std::string& text : cases) {
    std::string document = "old";
    // The write returns false and clears the output, so "old" must not survive. The same text as a
    // key, inside a map inside a vector, fails as well.
    EXPECT_FALSE(PlistIO::write(Value(ValueMap{{"k", Value(text)}}), document)) << testing::PrintToString(text);
    EXPECT_TRUE(document.empty());
    EXPECT_FALSE(PlistIO::write(Value(ValueVector{Value(ValueMap{{text, Value(1)}})}), document));
  }
  TempDir tmp;
  FileUtilsLinux files(tmp / "R");
  tmp.write("kept.plist", "old");
  // A failed writeToFile leaves the existing file's bytes as they were.
  EXPECT_FALSE(files.writeToFile(ValueMap{{"k", Value(std::string("a\0b", 3))}}, tmp / "kept.plist"));
  EXPECT_EQ(TempDir::read(tmp / "kept.plist"), "old");
}

// Every cut of a saved level either reads whole or not at all.
TEST(PlistIO, TruncatedFileNeverReadsPartially) {
  const std::string text = written(Value(everyKind()));
  FileUtilsLinux files("/nonexistent/");
  const ValueMap full = files.getValueMapFromData(text.data(), static_cast<int>(text.size()));
  ASSERT_FALSE(full.empty());
  // Every prefix length from 0 up to one short of the whole text is fed. A non-empty result must
  // equal the full map, so a cut never yields a partial map.
  for (size_t cut = 0; cut < text.size(); ++cut) {
    const ValueMap partial = files.getValueMapFromData(text.data(), static_cast<int>(cut));
    if (!partial.empty()) {
      EXPECT_TRUE(sameValue(Value(partial), Value(full))) << "cut at " << cut;
    }
  }
}

// Dictionaries nested far past the parser's depth cannot be read: on their
// own they are refused with a line naming the file, and inside a load they
// refuse it, where a damaged list only reads as empty.
TEST(PlistIO, DeepNestingIsRefusedWithALineNamingTheFileAndRefusesItsLoad) {
  // 200000 nested dicts, each opened with a key, around a single string value.
  std::string text = "<plist>";
  for (int i = 0; i < 200000; ++i) text += "<dict><key>k</key>";
  text += "<string>x</string>";
  for (int i = 0; i < 200000; ++i) text += "</dict>";
  text += "</plist>";
  // The root holds a string, so isNull afterwards shows that the refusal cleared it.
  Value root("kept?");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(PlistIO::read(text.data(), text.size(), root, "deep.plist"));
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(root.isNull());
  EXPECT_NE(logged.find("deep.plist refused: it nests deeper than"), std::string::npos) << logged;

  // Inside a LoadAllowance::Scope, the deep document must mark the load not ok and log a refusal
  // naming "layout.ksb" and then "deep.plist". The short unclosed document also fails to read, but
  // the load stays ok and no such line appears.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "deep");
    const std::string document = damaged ? std::string("<plist><dict><key>k</key>") : text;
    testing::internal::CaptureStdout();
    {
      const LoadAllowance::Scope load("layout.ksb");
      EXPECT_FALSE(PlistIO::read(document.data(), document.size(), root, "deep.plist"));
      EXPECT_EQ(load.ok(), damaged);
    }
    const std::string inLoad = testing::internal::GetCapturedStdout();
    EXPECT_EQ(inLoad.find("layout.ksb refused: deep.plist nests deeper than") != std::string::npos, !damaged)
        << inLoad;
  }
}

}  // namespace plist_io_test
}  // namespace kite
