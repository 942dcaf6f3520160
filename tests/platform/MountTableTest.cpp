// Which mount points changed between two readings of the table: mounts
// added, removed, moved or stacked on a point already mounted.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/linux/MountTable.h"

namespace kite {
namespace mount_table_test {

std::vector<std::string> sorted(std::vector<std::string> points) {
  std::sort(points.begin(), points.end());
  return points;
}

TEST(MountTableTest, ChangedPointsAreThoseOfMountsAddedRemovedOrMoved) {
  const MountTable::Mounts before = MountTable::parse(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:25 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
      "31 22 8:1 /data /srv/with\\040space rw - ext4 /dev/sda1 rw\n"
      "32 22 0:40 / /media/usb rw - vfat /dev/sdb1 rw\n");
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before.count({31, "/srv/with space"}), 1u);

  const MountTable::Mounts after = MountTable::parse(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 22 0:25 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
      "31 22 8:1 /data /srv/moved rw - ext4 /dev/sda1 rw\n"      // moved
      "40 30 8:1 /game /tmp/res/level rw - ext4 /dev/sda1 rw\n"  // a bind mount
      "41 30 0:26 / /tmp rw - tmpfs tmpfs rw\n");                // stacked
  EXPECT_EQ(sorted(MountTable::changedPoints(before, after)),
            (std::vector<std::string>{"/media/usb", "/srv/moved", "/srv/with space", "/tmp", "/tmp/res/level"}));
  EXPECT_TRUE(MountTable::changedPoints(after, after).empty());
}

}  // namespace mount_table_test
}  // namespace kite
