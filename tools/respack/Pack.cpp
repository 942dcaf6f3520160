/*
 * Builds the resource pack by running each section in order against one staging folder and
 * manifest, then writing the manifest and committing. Sections report failures through the folder.
 */
#include "Pack.h"

#include "BitmapFontWriter.h"
#include "DataFileWriter.h"
#include "HeroArmature.h"
#include "LayoutTable.h"
#include "LevelFileWriter.h"
#include "Manifest.h"
#include "MusicWriter.h"
#include "PackPaths.h"
#include "PictureWriter.h"
#include "SkeletonFiles.h"
#include "StagingFolder.h"
#include "TimelineFiles.h"

namespace respack {

namespace pack_detail {

void writeDataSection(StagingFolder& folder, Manifest& manifest) {
  std::vector<uint8_t> bytes;
  std::string error;
  // On failure, only the message is recorded: no data file and no manifest entry.
  if (!buildDataFile(bytes, error)) {
    folder.fail("data file: " + error);
    return;
  }
  folder.writeBytes(kDataFile, bytes.data(), bytes.size());
  manifest.addFile("data", kDataFile);
}

const PackSection kSections[] = {
    writeDataSection,
    writePictures,
    writeBitmapFont,
    writeMusic,
    writeLevelFiles,
    writeLayouts,
    writeTimelineFiles,
    writeHeroArmature,
    writeSkeletons,
};

}  // namespace pack_detail

bool writePack(const std::string& target, std::string& error) {
  StagingFolder folder(target);
  Manifest manifest;
  if (folder.open()) {
    for (PackSection section : pack_detail::kSections) {
      // Checked before each section, so a recorded failure skips all later sections.
      if (!folder.ok()) break;
      section(folder, manifest);
    }
    folder.writeText(kManifest, manifest.text());
  }
  // Reached even when open fails; the folder's error becomes the caller's message.
  if (!folder.commit()) {
    error = folder.error();
    return false;
  }
  return true;
}

}  // namespace respack
