/*
 * Tests KiteLoader, which reads a binary container built from JSON by the support code's encode,
 * stored raw or zlib-compressed. It exposes the tree through KiteBinaryNode accessors that each
 * take the loader, since records and pooled strings live in the loader's body. Round trips walk a
 * loaded tree back into JSON and compare it with the source. Other tests pin accessor quirks: a
 * "null" string, booleans read from text, and names taken from records. The rest cover size
 * budgets on raw and inflated bodies, values drawn from a LoadAllowance scope, and byte-edited
 * containers that must fail or read as empty.
 */
#include "editor-support/KiteLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "base/LoadAllowance.h"
#include "base/PaddedDeflate.h"
#include "renderer/ZeroPaddedStream.h"

namespace kite_loader_test {

using container_test::canonical;
using container_test::encode;
using container_test::nodeAt;
using container_test::readU32;
using container_test::writeU32;
using editor::KiteBinaryNode;
using editor::KiteLoader;

// Uses the two-argument read, with no file name for log lines.
bool read(KiteLoader* loader, const std::string& file) { return loader->readBinaryBuffer(file.data(), file.size()); }

// These cover every value type, empty containers, strings shared by several keys and values,
// non-ASCII and escaped text, and scalar roots.
const char* const kDocuments[] = {
    R"({})",
    R"([])",
    R"({"a":null,"b":false,"c":true,"d":{},"e":[],"f":"text","g":12,"h":-3.5,"i":1e300,"j":"","k":0})",
    R"([1,2.5,"x",true,false,null,"",[],{}])",
    R"({"list":[{"k":1},{"k":2,"m":"y"},{},{"k":3}],"scalars":[0,1,2],"again":{"k":4}})",
    R"({"nest":{"deeper":{"deepest":[[1,[2,[]]],{"z":[{}]}]}},"tail":"end"})",
    R"({"same":"v","other":"v","v":"same"})",
    R"({"名前":"値","escaped":"line\nbreak \"quoted\""})",
    R"("lonely")",
    R"(-7)",
};

TEST(KiteLoaderTest, DocumentsWalkBackUnchangedStoredRawAndCompressed) {
  for (const char* json : kDocuments) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE(std::string(json) + (compress ? " compressed" : " raw"));
      const std::string file = encode(json, compress);
      // The header word at offset 68 is nonzero exactly when the body is compressed.
      EXPECT_EQ(readU32(file, 68) != 0, compress);
      KiteLoader loader;
      ASSERT_TRUE(read(&loader, file));
      // walk turns the loaded tree back into JSON, which is compared with the support code's
      // canonical form of the source.
      EXPECT_EQ(container_test::walk(&loader), canonical(json));
    }
  }
}

TEST(KiteLoaderTest, LongestArraysAndObjectsWalkBack) {
  std::string array = "[";
  std::string object = "{";
  // Builds a 255-element array [0,...,254] and a 255-member object k0 to k254, already compact, so
  // the walk must match the text exactly.
  for (int i = 0; i < 255; ++i) {
    array += (i ? "," : "") + std::to_string(i);
    object += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":" + std::to_string(i);
  }
  for (const std::string& json : {array + "]", object + "}"}) {
    KiteLoader loader;
    ASSERT_TRUE(read(&loader, encode(json, true)));
    EXPECT_EQ(container_test::walk(&loader), json);
  }
}

TEST(KiteLoaderTest, WriterRefusesWhatTheContainerCannotHold) {
  std::string tooLong = "[0";
  // A 256-element array, one more than the 255 that walk back above.
  for (int i = 1; i < 256; ++i) tooLong += ",0";
  tooLong += "]";
  // Also a string holding a NUL byte and an object cut off after its first key. Each is refused
  // with an error text.
  for (const std::string& json : {tooLong, std::string(R"({"a":"zero\u0000byte"})"), std::string("{\"a\":")}) {
    std::string out;
    std::string error;
    EXPECT_FALSE(containerwriter::ContainerWriter::encodeJson(json, false, &out, &error)) << json;
    EXPECT_FALSE(error.empty());
  }
}

TEST(KiteLoaderTest, NullStringReadsEmptyWhileKeyNullKeepsItsText) {
  // Key and value share one pool string.
  KiteLoader loader;
  ASSERT_TRUE(read(&loader, encode(R"({"null":"null","k":null,"s":"nullish"})")));
  KiteBinaryNode* members = loader.getRootNode()->getChildArray(&loader);
  ASSERT_EQ(loader.getRootNode()->getChildNum(&loader), 3);
  // Reading twice shows that answering "" for the value leaves the shared key text "null" intact.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_STREQ(members[0].getValue(&loader), "");
    EXPECT_STREQ(members[0].getName(&loader), "null");
  }
  // A real null member still reports its value text as "null", and "nullish" is read as it stands.
  EXPECT_EQ(members[1].getType(&loader), editor::kKiteNull);
  EXPECT_STREQ(members[1].getValue(&loader), "null");
  EXPECT_STREQ(members[2].getValue(&loader), "nullish");
}

TEST(KiteLoaderTest, BooleanIsDecidedByItsRawText) {
  struct Case {
    const char* text;
    int type;
  };
  // Of these six texts, the two starting with '0' read as false. The empty text, "null" and
  // "false" read as true.
  const Case cases[] = {{"0", editor::kKiteFalse}, {"1", editor::kKiteTrue}, {"07", editor::kKiteFalse},
                        {"", editor::kKiteTrue},   {"null", editor::kKiteTrue}, {"false", editor::kKiteTrue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Points the boolean's value at the pool string of the text member, in
    // a member of an object and as an array element.
    for (const std::string json : {R"({"flag":true,"text":"TEXT"})", R"([true,"TEXT"])"}) {
      std::string doc = json;
      // Puts the case's text where TEXT stood.
      doc.replace(doc.find("TEXT"), 4, c.text);
      std::string file = encode(doc);
      // Copies the word at offset 8 of node 2, the text member, into node 1, the boolean, so the
      // boolean's value is that text.
      writeU32(&file, nodeAt(file, 1) + 8, readU32(file, nodeAt(file, 2) + 8));
      KiteLoader loader;
      ASSERT_TRUE(read(&loader, file));
      const KiteBinaryNode* flag = loader.getRootNode()->getChildArray(&loader);
      EXPECT_EQ(flag->getType(&loader), c.type);
      EXPECT_STREQ(flag->getValue(&loader), c.text);
    }
  }
}

TEST(KiteLoaderTest, SecondReadKeepsTheFirstBody) {
  KiteLoader loader;
  ASSERT_TRUE(read(&loader, encode(R"({"first":1})", true)));
  // Later reads report success, even of text that is no container, yet the loader keeps the first
  // body.
  EXPECT_TRUE(read(&loader, encode(R"({"second":2})")));
  EXPECT_TRUE(read(&loader, "broken"));
  EXPECT_EQ(container_test::walk(&loader), R"({"first":1})");
}

TEST(KiteLoaderTest, NamesOfObjectsAndElementsComeFromTheirRecords) {
  KiteLoader loader;
  ASSERT_TRUE(read(&loader, encode(R"({"items":[{"k":1},7,[]]})")));
  const KiteBinaryNode* items = loader.getRootNode()->getChildArray(&loader);
  const KiteBinaryNode* elements = items->getChildArray(&loader);
  ASSERT_EQ(items->getChildNum(&loader), 3);
  // The root has no name.
  EXPECT_STREQ(loader.getRootNode()->getName(&loader), "");
  EXPECT_STREQ(items->getName(&loader), "items");
  EXPECT_STREQ(elements[0].getName(&loader), "items");  // object: its description's name
  EXPECT_STREQ(elements[1].getName(&loader), "items");  // typed element: its key
  EXPECT_STREQ(elements[2].getName(&loader), "");       // array: its value text
  EXPECT_EQ(elements[1].getChildNum(&loader), 0);       // the count byte holds its type
  EXPECT_EQ(elements[1].getChildArray(&loader), nullptr);
}

TEST(KiteLoaderTest, EmptyLoaderAnswersEmpty) {
  KiteLoader loader;
  // Without any read the loader still answers with a root node, typed null and empty.
  KiteBinaryNode* root = loader.getRootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getType(&loader), editor::kKiteNull);
  EXPECT_STREQ(root->getName(&loader), "");
  EXPECT_STREQ(root->getValue(&loader), "");
  EXPECT_EQ(root->getChildNum(&loader), 0);
  EXPECT_EQ(root->getChildArray(&loader), nullptr);
}

// Visits at most `budget` nodes through every accessor, to a bounded depth;
// returns how many it visited.
int touchTree(KiteLoader* loader, const KiteBinaryNode* node, int depth, int* budget) {
  // The depth bound of 16 and the shared budget end the walk even on a node that lists itself as
  // its child.
  if (depth > 16 || *budget <= 0) return 0;
  --*budget;
  int visited = 1;
  node->getType(loader);
  // Joins both texts so each is read to its end; the result is discarded.
  std::string(node->getName(loader)) + node->getValue(loader);
  const KiteBinaryNode* children = node->getChildArray(loader);
  const int count = node->getChildNum(loader);
  // Children and count must agree: no array exactly when there are no children.
  EXPECT_EQ(children == nullptr, count == 0);
  for (int i = 0; i < count; ++i) visited += touchTree(loader, &children[i], depth + 1, budget);
  return visited;
}

// Damaged forms of one container, each a byte edit of its encoding.
// A body may be 64 MiB, as large as a scene file stored raw: a compressed
// body padded with zeros to exactly that reads, one byte more is refused
// before anything is inflated, with a log line naming the file and the
// budget.
TEST(KiteLoaderTest, BodiesOfAtMostTheBudgetAreRead) {
  // 64 MiB is 67,108,864 bytes. The second pass asks for 67,108,865, the two numbers in the
  // refusal line.
  constexpr uint32_t kBudget = uint32_t{64} << 20;
  const char* json = R"({"name":"panel","size":[1,2]})";
  const std::string raw = encode(json);
  const std::string body = raw.substr(editor::KiteFileHeader::kSize);
  for (const uint32_t total : {kBudget, kBudget + 1}) {
    SCOPED_TRACE(total);
    // Deflates the body padded with zeros up to total bytes.
    const std::vector<uint8_t> packed =
        zero_padded_stream::deflateZeroPadded(std::vector<uint8_t>(body.begin(), body.end()), total, 15);
    std::string file = raw.substr(0, editor::KiteFileHeader::kSize) + std::string(packed.begin(), packed.end());
    // The header gets the size the body inflates to at 64 and the packed length at 68.
    writeU32(&file, 64, total);
    writeU32(&file, 68, static_cast<uint32_t>(packed.size()));
    KiteLoader loader;
    testing::internal::CaptureStdout();
    // The three-argument read names the file in the log.
    const bool loaded = loader.readBinaryBuffer(file.data(), file.size(), "big.ksb");
    const std::string log = testing::internal::GetCapturedStdout();
    if (total == kBudget) {
      ASSERT_TRUE(loaded);
      EXPECT_EQ(container_test::walk(&loader), canonical(json));
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_NE(log.find("big.ksb refused: its body of 67108865 bytes passes the budget of 67108864 bytes"),
                std::string::npos)
          << log;
    }
  }
}

// A compressed body is held to twice what it has given and 4 KiB as it is
// inflated: empty blocks after the records, or before them under a header
// declaring the largest body, refuse it with one line naming the file; inside
// a load they refuse the load. Within the rule it reads.
TEST(KiteLoaderTest, ABodyPaddedWithEmptyBlocksIsRefusedWithOneLine) {
  const char* json = R"({"name":"panel","size":[1,2]})";
  const std::string raw = encode(json);
  const std::string body = raw.substr(editor::KiteFileHeader::kSize);
  const padded_deflate::Bytes records(body.begin(), body.end());
  struct Case {
    const char* name;
    size_t at;
    size_t pad;
    uint32_t declared;
    size_t gave;
  };
  // "within" pads 3000 bytes, under 4,096, and reads; the other two pad 1 MiB. After the records
  // the budget is 2 × body size + 4096. Before them nothing has been given yet, so it is 2 × 0 +
  // 4096 = 4096.
  const Case cases[] = {
      {"within", body.size(), 3000, uint32_t(body.size()), 0},
      {"after the records", body.size(), 1 << 20, uint32_t(body.size()), body.size()},
      {"before them, the largest body declared", 0, 1 << 20, KiteLoader::kMaxBodySize, 0},
  };
  for (const Case& c : cases) {
    for (bool inLoad : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (inLoad ? ", in a load" : ""));
      const padded_deflate::Bytes packed = padded_deflate::paddedDeflate(records, c.at, c.pad, 15);
      std::string file = raw.substr(0, editor::KiteFileHeader::kSize) + padded_deflate::text(packed);
      writeU32(&file, 64, c.declared);
      writeU32(&file, 68, static_cast<uint32_t>(packed.size()));
      KiteLoader loader;
      testing::internal::CaptureStdout();
      bool loaded = false;
      {
        // The optional scope named "screen" makes this a read inside a load, whose refused() flag
        // must match the failure.
        std::unique_ptr<kite::LoadAllowance::Scope> load(inLoad ? new kite::LoadAllowance::Scope("screen") : nullptr);
        loaded = loader.readBinaryBuffer(file.data(), file.size(), "panel.kui");
        if (inLoad) {
          EXPECT_EQ(kite::LoadAllowance::refused(), !loaded);
        }
      }
      const std::string log = testing::internal::GetCapturedStdout();
      // Only the "within" case pads less than 4,096 bytes; it must read and log nothing.
      if (c.pad < 4096) {
        ASSERT_TRUE(loaded) << log;
        EXPECT_EQ(container_test::walk(&loader), canonical(json));
        EXPECT_EQ(log, "");
        continue;
      }
      EXPECT_FALSE(loaded);
      const std::string why = "has a zlib body past the budget of " + std::to_string(2 * c.gave + 4096) +
                              " bytes its output allows (2 x the " + std::to_string(c.gave) + " bytes it gave + 4096)";
      // Inside a load the line names the load first; outside one it names the file twice.
      EXPECT_EQ(log, inLoad ? "LoadAllowance: screen refused: panel.kui " + why + "\n"
                            : "LoadAllowance: panel.kui refused: panel.kui " + why + "\n");
    }
  }
}

// Read inside a load, a body draws one value for every 64 bytes of its size
// from the load's 1,048,576 values.
TEST(KiteLoaderTest, ABodyReadInsideALoadDrawsItsRecordsFromIt) {
  const std::string file = encode(R"({"name":"panel","size":[1,2]})");
  // One value per 64 bytes of the declared body size, rounded down.
  const uint64_t records = readU32(file, 64) / 64;
  ASSERT_GT(records, 0u);
  // With exactly that many values left the body reads; with one fewer it is refused.
  for (const uint64_t left : {records, records - 1}) {
    // A fresh scope each pass, so the draw below starts from the full 1,048,576.
    const kite::LoadAllowance::Scope load("screen");
    // Spends all but left values before the read.
    ASSERT_TRUE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::VALUES, 1048576 - left));
    KiteLoader loader;
    testing::internal::CaptureStdout();
    const bool loaded = loader.readBinaryBuffer(file.data(), file.size(), "panel.kui");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded, left == records) << log;
    if (!loaded) {
      EXPECT_NE(log.find("screen refused: panel.kui passes"), std::string::npos) << log;
    }
  }
}

TEST(KiteLoaderTest, DamagedContainersFailOrReadEmpty) {
  const std::string json = R"({"name":"panel","size":[1,2],"child":{"tag":7}})";
  const std::string raw = encode(json);
  const std::string packed = encode(json, true);
  // The header words at 80 and 64 are used to aim edits near the body's end.
  const uint32_t nodeOffset = readU32(raw, 80);
  const uint32_t dataSize = readU32(raw, 64);

  struct Case {
    const char* name;
    std::string file;
    bool reads;
    std::function<void(KiteLoader*)> check;
  };
  auto edited = [](std::string file, const std::function<void(std::string*)>& edit) {
    edit(&file);
    return file;
  };
  auto root = [](KiteLoader* loader) { return loader->getRootNode(); };

  // The first nine cases must fail to read. The rest read, and their edited bytes only make the
  // accessors answer empty or null.
  const std::vector<Case> cases = {
      {"short header", raw.substr(0, 60), false, nullptr},
      {"empty buffer", "", false, nullptr},
      {"short raw body", raw.substr(0, raw.size() - 1), false, nullptr},
      {"short compressed body", packed.substr(0, packed.size() - 4), false, nullptr},
      {"bad zlib stream", edited(packed, [](std::string* f) { (*f)[88] = 0; }), false, nullptr},
      {"inflates short of the data size", edited(packed, [&](std::string* f) { writeU32(f, 64, dataSize + 1); }),
       false, nullptr},
      {"inflates past the data size", edited(packed, [&](std::string* f) { writeU32(f, 64, dataSize - 1); }), false,
       nullptr},
      {"impossible inflate ratio", edited(packed, [](std::string* f) { writeU32(f, 64, 0xFFFFFFF0u); }), false,
       nullptr},
      {"huge raw size", edited(raw, [](std::string* f) { writeU32(f, 64, 0xFFFFFFF0u); }), false, nullptr},
      {"node offset past the body", edited(raw, [](std::string* f) { writeU32(f, 80, 0xFFFFFFF0u); }), true,
       [&](KiteLoader* l) {
         // A node offset past the body leaves a null root without children.
         EXPECT_EQ(root(l)->getType(l), editor::kKiteNull);
         EXPECT_EQ(root(l)->getChildNum(l), 0);
       }},
      {"root straddles the body end", edited(raw, [&](std::string* f) { writeU32(f, 80, dataSize - 8); }), true,
       [&](KiteLoader* l) { EXPECT_EQ(root(l)->getType(l), editor::kKiteNull); }},
      {"string offset past the body", edited(raw, [](std::string* f) { writeU32(f, 84, 0x7FFFFFFFu); }), true,
       [&](KiteLoader* l) {
         // A string offset past the body gives an empty name and value, while the type stays
         // string.
         const KiteBinaryNode* name = root(l)->getChildArray(l);
         EXPECT_STREQ(name->getName(l), "");
         EXPECT_STREQ(name->getValue(l), "");
         EXPECT_EQ(name->getType(l), editor::kKiteString);
       }},
      {"last string running into the body end", edited(raw, [&](std::string* f) { f->back() = 'x'; }), true,
       [&](KiteLoader* l) { EXPECT_STREQ(root(l)->getChildArray(l)[2].getChildArray(l)->getValue(l), "7x"); }},
      {"attribute offset past the body", edited(raw, [](std::string* f) { writeU32(f, 76, 0xFFFFFFF0u); }), true,
       [&](KiteLoader* l) {
         // An attribute offset past the body keeps the root an object but makes its first member
         // null and nameless.
         EXPECT_EQ(root(l)->getType(l), editor::kKiteObject);
         EXPECT_EQ(root(l)->getChildArray(l)->getType(l), editor::kKiteNull);
         EXPECT_STREQ(root(l)->getChildArray(l)->getName(l), "");
       }},
      {"object index past the descriptions",
       edited(raw, [&](std::string* f) { (*f)[nodeAt(*f, 1)] = 0x70; }), true,
       [&](KiteLoader* l) {
         // With its first byte set to 0x70, node 1's object index points past the descriptions,
         // and the member reads as null and nameless.
         EXPECT_EQ(root(l)->getChildArray(l)->getType(l), editor::kKiteNull);
         EXPECT_STREQ(root(l)->getChildArray(l)->getName(l), "");
       }},
      {"attribute index beyond the object's count",
       edited(raw, [&](std::string* f) { (*f)[nodeAt(*f, 1) + 2] = 3; }), true,
       [&](KiteLoader* l) { EXPECT_EQ(root(l)->getChildArray(l)->getType(l), editor::kKiteNull); }},
      {"child array running off the end",
       edited(raw, [&](std::string* f) { writeU32(f, nodeAt(*f, 0) + 12, dataSize - nodeOffset - 40); }), true,
       [&](KiteLoader* l) {
         // A child array aimed to run past the body's end is not used, so the root reports no
         // children.
         EXPECT_EQ(root(l)->getChildNum(l), 0);
         EXPECT_EQ(root(l)->getChildArray(l), nullptr);
       }},
      {"child count running off the end", edited(raw, [&](std::string* f) { (*f)[nodeAt(*f, 0) + 4] = 100; }), true,
       [&](KiteLoader* l) { EXPECT_EQ(root(l)->getChildNum(l), 0); }},
      {"node that is its own child", edited(raw, [&](std::string* f) { writeU32(f, nodeAt(*f, 0) + 12, 0); }), true,
       [&](KiteLoader* l) {
         // The accessors answer as for any node; the walk below ends by its depth bound.
         EXPECT_EQ(root(l)->getChildArray(l), root(l));
         // The root's child array is the root itself, still with its 3 children.
         EXPECT_EQ(root(l)->getChildNum(l), 3);
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KiteLoader loader;
    // Each case must read or fail as listed, then pass its own checks.
    EXPECT_EQ(read(&loader, c.file), c.reads);
    if (c.check) c.check(&loader);
    // A walk of up to 1,000 nodes through every accessor must end, even on the case where a node
    // is its own child.
    int budget = 1000;
    touchTree(&loader, loader.getRootNode(), 0, &budget);
    if (!c.reads) {
      // A failed read leaves the root null.
      EXPECT_EQ(loader.getRootNode()->getType(&loader), editor::kKiteNull);
    }
  }
}

}  // namespace kite_loader_test
