// A layer's stream is held as it is inflated to twice what it has given and
// 4 KiB, within the bound on its digits: empty blocks before its cells that
// the digits' bound lets through refuse the map with one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/TMXFixtures.h"
#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PaddedDeflate.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"

namespace tmx_padded_stream_test {

using kite::TMXMapInfo;

TEST(TMXPaddedStreamTest, EmptyBlocksBeforeTheCellsRefuseTheMap) {
  kite_test::DirectorEnder directorEnder;
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  kite::testing_support::TempDir files;
  // 64 x 64 cells: 16 KiB, whose digits may carry 36 KiB.
  std::vector<uint32_t> gids(64 * 64);
  for (size_t i = 0; i < gids.size(); ++i) gids[i] = uint32_t(i % 7);
  const std::string cells = tmx_fixtures::gidBytes(gids);
  const padded_deflate::Bytes raw(cells.begin(), cells.end());
  for (const char* compression : {"zlib", "gzip"}) {
    for (size_t pad : {size_t{3000}, size_t{30000}}) {
      SCOPED_TRACE(testing::Message() << compression << ", " << pad << " bytes of empty blocks");
      const int windowBits = std::string(compression) == "zlib" ? 15 : 31;
      const std::string packed = padded_deflate::text(padded_deflate::paddedDeflate(raw, 0, pad, windowBits));
      const std::string data = "<data encoding=\"base64\" compression=\"" + std::string(compression) + "\">\n" +
                               tmx_fixtures::base64Text(packed) + "\n</data>";
      const std::string path = files.write(
          "map.tmx", tmx_fixtures::orthogonal(64, 64, 8, tmx_fixtures::layerWith("packed", 64, 64, data)));
      testing::internal::CaptureStdout();
      TMXMapInfo* info = TMXMapInfo::create(path);
      const std::string log = testing::internal::GetCapturedStdout();
      if (pad < 4096) {
        ASSERT_NE(info, nullptr) << log;
        EXPECT_EQ(log, "");
      } else {
        EXPECT_EQ(info, nullptr);
        EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path +
                           " holds layer \"packed\" whose data has a stream past the budget of 4096 bytes its "
                           "output allows (2 x the 0 bytes it gave + 4096)\n");
      }
    }
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace tmx_padded_stream_test
