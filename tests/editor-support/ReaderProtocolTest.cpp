/*
 * Tests the shared reader protocol: a singleton built through editor::readerInstance, a reader
 * registered both statically and again through FlatBuffersSerialize::registerReaders,
 * toNodeReader's view of factory objects, and getResourceType's mapping of editor type text.
 * FlakyReader's nothrow operator new fails a set number of times, so the first test can watch
 * creation fail and then succeed. The factory tests share the "ReaderProbeReader" singleton, and
 * the resource-type test toggles _subImagesAsFiles on the shared serializer and restores it.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"
#include "reader-probe/EmptyNodeReader.h"

namespace reader_probe {
// Defined beside the probe reader in its own archive; see tests/reader-probe.
extern const editor::FlatBuffersSerialize::ReaderRegistration kReaderProbeRow;
}  // namespace reader_probe

namespace reader_protocol_test {

// A reader whose allocation fails while `failures` is above 0.
class FlakyReader : public reader_probe::EmptyNodeReader {
 public:
  // Counts the nothrow allocations still to fail; each failing call takes one off.
  static int failures;

  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (failures > 0) {
      --failures;
      return nullptr;
    }
    // Once `failures` reaches 0, allocation falls through to the global nothrow new.
    return ::operator new(size, std::nothrow);
  }
  static void operator delete(void* p) noexcept { ::operator delete(p); }

  static FlakyReader* getInstance() { return editor::readerInstance<FlakyReader>(); }
  static kite::Ref* createInstance() { return getInstance(); }
};

int FlakyReader::failures = 0;

TEST(ReaderProtocolTest, FailedAllocationIsNotRememberedAndLaterCallsShareOneReader) {
  // With two failures, createInstance and then getInstance each consume one and return null, which
  // shows the null is not remembered. The third call then builds the reader.
  FlakyReader::failures = 2;
  EXPECT_EQ(FlakyReader::createInstance(), nullptr);
  EXPECT_EQ(FlakyReader::getInstance(), nullptr);
  kite::Ref* first = FlakyReader::createInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FlakyReader::createInstance(), first);
  // The count stays at 1 after repeated calls, so handing out the singleton again adds no
  // reference.
  EXPECT_EQ(first->getReferenceCount(), 1u);
}

TEST(ReaderProtocolTest, StaticallyRegisteredReaderStaysOneSingletonWhenTheSerializerRegistersItAgain) {
  kite::ObjectFactory* factory = kite::ObjectFactory::getInstance();
  // Known only through the static record of an archive nothing here names.
  kite::Ref* reader = factory->createObject("ReaderProbeReader");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(factory->createObject("ReaderProbeReader"), reader);

  // Registering the probe's row a second time must keep the same object and leave its reference
  // count at 1.
  editor::FlatBuffersSerialize::registerReaders(&reader_probe::kReaderProbeRow, 1);
  EXPECT_EQ(factory->createObject("ReaderProbeReader"), reader);
  EXPECT_EQ(reader->getReferenceCount(), 1u);
}

TEST(ReaderProtocolTest, OnlyReadersAreViewedAsNodeReaders) {
  kite::ObjectFactory* factory = kite::ObjectFactory::getInstance();
  EXPECT_NE(editor::toNodeReader(factory->createObject("ReaderProbeReader")), nullptr);
  EXPECT_EQ(editor::toNodeReader(factory->createObject("NoSuchReader")), nullptr);
  // Made by the factory too, but a component.
  EXPECT_EQ(editor::toNodeReader(factory->createObject("ComExtensionData")), nullptr);
  // Empties the current autorelease pool after the factory calls made in this test.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ReaderProtocolTest, ResourceTypeOfEditorTypeText) {
  struct Case {
    const char* text;
    int type;
    int typeWithSubImagesAsFiles;
  };
  // Only the exact texts "Normal" and "Default" give 0. "MarkedSubImage" gives 1, or 0 when
  // sub-images are files. Every other text, including empty, differently cased or padded text,
  // gives 1.
  const Case cases[] = {
      {"Normal", 0, 0}, {"Default", 0, 0}, {"MarkedSubImage", 1, 0}, {"PlistSubImage", 1, 1},
      {"", 1, 1},       {"normal", 1, 1},  {"Default ", 1, 1},
  };
  editor::FlatBuffersSerialize* serialize = editor::FlatBuffersSerialize::getInstance();
  EXPECT_FALSE(serialize->_subImagesAsFiles);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(serialize->getResourceType(c.text), c.type);
    // The flag is set only for the second check and cleared on each pass, so every case and any
    // later test starts with it false, as checked before the loop.
    serialize->_subImagesAsFiles = true;
    EXPECT_EQ(serialize->getResourceType(c.text), c.typeWithSubImagesAsFiles);
    serialize->_subImagesAsFiles = false;
  }
}

}  // namespace reader_protocol_test
