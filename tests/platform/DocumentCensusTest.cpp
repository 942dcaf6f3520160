// The document census counts at least what the parsers build, and a load
// admits documents up to its budget of 1,048,576 values and refuses the
// next one with a log line naming the file and the budget.
#include "platform/DocumentCensus.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <functional>
#include <optional>
#include <string>

#include "TempDir.h"
#include "base/LoadAllowance.h"
#include "editor-support/rig/Json.h"
#include "platform/FileUtils.h"
#include "platform/PlistIO.h"
#include "platform/SAXParser.h"

namespace document_census_test {

using kite::DocumentCensus;
using kite::LoadAllowance;

constexpr uint64_t kBudget = 1048576;
constexpr uint64_t kNoLimit = UINT64_MAX - 1;

// Nodes and attributes tinyxml2 keeps for the text; -1 when it fails.
int64_t tinyxmlNodes(const std::string& text) {
  struct Counter : tinyxml2::XMLVisitor {
    int64_t nodes = 0;
    bool VisitEnter(const tinyxml2::XMLElement&, const tinyxml2::XMLAttribute* attribute) override {
      for (++nodes; attribute != nullptr; attribute = attribute->Next()) ++nodes;
      return true;
    }
    bool Visit(const tinyxml2::XMLText&) override { return ++nodes > 0; }
    bool Visit(const tinyxml2::XMLComment&) override { return ++nodes > 0; }
    bool Visit(const tinyxml2::XMLDeclaration&) override { return ++nodes > 0; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return ++nodes > 0; }
  };
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return -1;
  Counter counter;
  document.Accept(&counter);
  return counter.nodes;
}

int64_t rapidjsonValues(const rapidjson::Value& value) {
  int64_t count = 1;
  if (value.IsArray()) {
    for (const rapidjson::Value& item : value.GetArray()) count += rapidjsonValues(item);
  } else if (value.IsObject()) {
    for (const auto& member : value.GetObject()) count += rapidjsonValues(member.value);
  }
  return count;
}

int64_t rigNodes(const rig::Json* node) {
  int64_t count = 0;
  for (; node != nullptr; node = node->next) count += 1 + rigNodes(node->child);
  return count;
}

TEST(DocumentCensusTest, XmlCountIsNeverBelowWhatTheParserKeeps) {
  struct Case {
    const char* text;
    uint64_t count;
  };
  const Case cases[] = {
      {"<a/>", 1},
      {"<a b=\"1\" c='2'/>", 3},
      {"<a>text &amp; more</a>", 2},
      // Quoted '>' and '=' belong to the value.
      {"<a b=\"x>y=z\" c='>' d=\"1\" e='2'/>", 5},
      // The insides of declarations, comments and CDATA are skipped.
      {"<?xml version=\"1.0\"?><!DOCTYPE plist><!-- <b/><c d='1'/> --><a/>", 4},
      {"<a><![CDATA[<b c=\"1\"/>]]></a>", 2},
      {"<a>\n  <b/>\n</a>\n", 5},
      // Cut or broken text: whatever the parser could have built first.
      {"<a><!-- <b/>", 2},
      {"<a><b c=\"1", 3},
      {"", 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(DocumentCensus::countXml(text.data(), text.size(), kNoLimit), c.count) << text;
    EXPECT_GE(static_cast<int64_t>(c.count), tinyxmlNodes(text)) << text;
  }
}

TEST(DocumentCensusTest, JsonCountIsNeverBelowWhatEitherParserBuilds) {
  struct Case {
    const char* text;
    uint64_t count;
  };
  const Case cases[] = {
      {"[]", 1},
      {R"({"a": [1, 2, {"b": null}], "c": "x"})", 7},
      {R"(["a,\"b,[c", 1])", 3},
      // Text only the skeleton parser reads: counted by its separators.
      {"[0x0,0x0,0x0,nan,inf]", 6},
      {R"(["\x", [1,2,3]])", 6},
      {R"({"a": 1} {"b": [2, 3]})", 5},
      {R"(["open, string)", 2},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(DocumentCensus::countJson(text.data(), text.size(), kNoLimit), c.count) << text;
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (!document.HasParseError()) {
      EXPECT_EQ(static_cast<int64_t>(c.count), rapidjsonValues(document)) << text;
    }
    rig::Json* root = rig::Json::create(text.c_str());
    EXPECT_GE(static_cast<int64_t>(c.count), rigNodes(root)) << text;
    rig::Json::dispose(root);
  }
}

TEST(DocumentCensusTest, CountsStopOncePastTheirLimit) {
  const std::string json = "[0,0,0,0,0,0,0,0]";
  const std::string xml = "<a><b/><b/><b/><b/><b/><b/></a>";
  EXPECT_EQ(DocumentCensus::countJson(json.data(), json.size(), 3), 4u);
  EXPECT_EQ(DocumentCensus::countJson("[0x0,0,0,0,0]", 13, 3), 4u);
  EXPECT_EQ(DocumentCensus::countXml(xml.data(), xml.size(), 3), 4u);
}

// Documents of exactly 1,048,576 values are admitted, one more is not.
TEST(DocumentCensusTest, DocumentsAtTheBudgetAreAdmittedAndOnePastRefused) {
  const auto jsonOf = [](uint64_t values) {
    std::string text = "[0";  // the array and one zero
    for (uint64_t i = 2; i < values; ++i) text += ",0";
    return text + "]";
  };
  const auto xmlOf = [](uint64_t values) {
    std::string text = "<r>";
    for (uint64_t i = 1; i < values; ++i) text += "<a/>";
    return text + "</r>";
  };
  for (const uint64_t values : {kBudget, kBudget + 1}) {
    const std::string json = jsonOf(values);
    const std::string xml = xmlOf(values);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DocumentCensus::admitJson(json.data(), json.size(), "big.json"), values == kBudget);
    EXPECT_EQ(DocumentCensus::admitXml(xml.data(), xml.size(), "big.xml"), values == kBudget);
    const std::string log = testing::internal::GetCapturedStdout();
    if (values > kBudget) {
      EXPECT_NE(log.find("big.json refused"), std::string::npos) << log;
      EXPECT_NE(log.find("big.xml refused"), std::string::npos) << log;
      EXPECT_NE(log.find("1048576 values"), std::string::npos) << log;
    }
    EXPECT_FALSE(LoadAllowance::active());
  }
}

// Documents of one load share its budget, and a refused load admits nothing.
TEST(DocumentCensusTest, DocumentsOfOneLoadShareTheBudget) {
  LoadAllowance::Scope load("level.plist");
  const std::string list = "<a>" + std::string(10, 'x') + "</a>";  // two values
  ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::VALUES, kBudget - 4));
  EXPECT_TRUE(DocumentCensus::admitXml(list.data(), list.size(), "first.plist"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DocumentCensus::admitJson("[1,2]", 5, "second.json"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("level.plist refused: second.json passes"), std::string::npos) << log;
  EXPECT_TRUE(LoadAllowance::refused());
  EXPECT_FALSE(DocumentCensus::admitJson("[]", 2, "third.json"));
}

// Each reader of this folder draws its document's values from the load
// before parsing: with all but that many values drawn it reads the
// document, with one more drawn it builds nothing and the load is refused.
TEST(DocumentCensusTest, PlatformReadersDrawTheirDocumentBeforeParsing) {
  struct Events : kite::SAXDelegator {
    void startElement(void*, const char*, const char**) override { ++events; }
    void endElement(void*, const char*) override { ++events; }
    void textHandler(void*, const char*, size_t) override { ++events; }
    int events = 0;
  };
  const kite::testing_support::TempDir tmp;
  const std::string xml = "<r a=\"1\">t</r>";  // element, attribute, text
  const std::string plist = "<plist><dict><key>k</key><true/></dict></plist>";  // five
  const std::string xmlFile = tmp.write("doc.xml", xml);
  const std::string plistFile = tmp.write("doc.plist", plist);
  struct Site {
    const char* name;
    uint64_t values;
    std::string named;  // in the refusal
    std::function<bool()> read;  // whether anything was read
  };
  const Site sites[] = {
      {"SAX text", 3, "level.tmx",
       [&] {
         Events events;
         kite::SAXParser parser;
         parser.setDelegator(&events);
         return parser.parse(xml.data(), xml.size()) || events.events > 0;
       }},
      {"SAX file", 3, xmlFile,
       [&] {
         Events events;
         kite::SAXParser parser;
         parser.setDelegator(&events);
         return parser.parse(xmlFile) || events.events > 0;
       }},
      {"property list text", 5, "level.tmx",
       [&] {
         kite::Value root;
         return kite::PlistIO::read(plist.data(), plist.size(), root) || !root.isNull();
       }},
      {"property list file", 5, plistFile, [&] { return !kite::FileUtils::getInstance()->getValueMapFromFile(plistFile).empty(); }},
  };
  for (const Site& site : sites) {
    for (const bool past : {false, true}) {
      SCOPED_TRACE(std::string(site.name) + (past ? ", one past" : ", at the budget"));
      LoadAllowance::Scope load("level.tmx");
      ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::VALUES, kBudget - site.values + (past ? 1 : 0)));
      testing::internal::CaptureStdout();
      EXPECT_EQ(site.read(), !past);
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(LoadAllowance::refused(), past);
      if (past) {
        EXPECT_NE(log.find("level.tmx refused: " + site.named + " passes the load's budget of 1048576 values"),
                  std::string::npos)
            << log;
      }
    }
  }
}

// Every parse entry draws its document's bytes before it parses, once: a
// document given from memory draws them there, one a reader read whole
// from its file (which drew them before the read, whatever copy of them
// the reader parses) draws nothing more. At a budget of its size each loads;
// one byte less refuses it with one line, nothing parsed.
TEST(DocumentCensusTest, DocumentsDrawTheirBytesOnceWhetherFromAFileOrFromMemory) {
  struct Events : kite::SAXDelegator {
    void startElement(void*, const char*, const char**) override { ++events; }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char*, size_t) override {}
    int events = 0;
  };
  const kite::testing_support::TempDir tmp;
  const std::string map = "<map><layer><data>" + std::string(5000, 'A') + "</data></layer></map>";
  const std::string plist = "<plist><dict><key>k</key><string>" + std::string(5000, 'p') + "</string></dict></plist>";
  const std::string json = "{\"bones\": [\"" + std::string(5000, 'j') + "\"]}";
  const std::string mapFile = tmp.write("level.tmx", map);
  const std::string plistFile = tmp.write("sparks.plist", plist);
  const std::string jsonFile = tmp.write("hero.json", json);
  kite::FileUtils* files = kite::FileUtils::getInstance();
  struct Site {
    const char* name;
    size_t size;
    std::function<bool()> read;  // whether anything was parsed
  };
  const auto saxRead = [](const std::function<bool(kite::SAXParser&)>& parse) {
    Events events;
    kite::SAXParser parser;
    parser.setDelegator(&events);
    return parse(parser) || events.events > 0;
  };
  const Site sites[] = {
      {"map text", map.size(), [&] { return saxRead([&](kite::SAXParser& p) { return p.parse(map.data(), map.size()); }); }},
      {"map file", map.size(), [&] { return saxRead([&](kite::SAXParser& p) { return p.parse(mapFile); }); }},
      {"list data", plist.size(),
       [&] { return !files->getValueMapFromData(plist.data(), int(plist.size())).empty(); }},
      {"list file", plist.size(), [&] { return !files->getValueMapFromFile(plistFile).empty(); }},
      {"text of a file", json.size(),
       [&] {
         const std::string text = files->getStringFromFile(jsonFile);
         return !text.empty() && DocumentCensus::admitJson(text.data(), text.size(), jsonFile);
       }},
  };
  for (const Site& site : sites) {
    for (const bool past : {false, true}) {
      SCOPED_TRACE(std::string(site.name) + (past ? ", one byte past" : ", at the budget"));
      LoadAllowance::setBudget(LoadAllowance::Kind::DOCUMENT_BYTES, site.size - (past ? 1 : 0));
      {
        LoadAllowance::Scope load("screen");
        testing::internal::CaptureStdout();
        EXPECT_EQ(site.read(), !past);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(LoadAllowance::refused(), past) << log;
        if (past) {
          EXPECT_EQ(log.find("\n"), log.size() - 1) << log;
          EXPECT_NE(log.find("document bytes"), std::string::npos) << log;
        } else {
          EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::DOCUMENT_BYTES), site.size);
        }
      }
      LoadAllowance::resetLimits();
    }
  }
}

// A reader that names its document draws that document's measured share of
// each value and byte: values the full weight refuses fit at the armature
// reader's weight, and the bytes drawn are its share of the text's.
TEST(DocumentCensusTest, AReadersValuesAndBytesWeighItsMeasuredShare) {
  using Document = LoadAllowance::Document;
  const uint64_t valueWeight = LoadAllowance::valueWeight(Document::ARMATURE_JSON);
  const uint64_t byteWeight = LoadAllowance::byteWeight(Document::ARMATURE_JSON);
  ASSERT_LT(valueWeight, LoadAllowance::kFullWeight);
  std::string json = "[0";
  for (int i = 2; i < 1000; ++i) json += ",0";
  json += "]";  // 1,000 values
  const uint64_t weighed = LoadAllowance::weighed(1000, valueWeight);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "armature reader" : "no reader named");
    LoadAllowance::Scope load("hero.ExportJson");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::VALUES, kBudget - weighed));
    std::optional<LoadAllowance::Reading> reading;
    if (named) reading.emplace(Document::ARMATURE_JSON);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DocumentCensus::admitJson(json.data(), json.size(), "hero.ExportJson"), named);
    const std::string log = testing::internal::GetCapturedStdout();
    if (named) {
      EXPECT_EQ(LoadAllowance::remaining(LoadAllowance::Kind::VALUES), 0u);
      EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::DOCUMENT_BYTES),
                LoadAllowance::weighed(json.size(), byteWeight));
    } else {
      EXPECT_NE(log.find("budget of 1048576 values"), std::string::npos) << log;
    }
  }
}

}  // namespace document_census_test
