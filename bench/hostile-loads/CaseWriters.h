#pragma once
// The writers of the cases beyond the first ten, one group to a file, and
// of the flat layouts their frames are measured against. Each writes into
// `folder`, which exists, and answers the top file.
#include <string>

#include "HostileCase.h"

namespace kite {
class Node;
}

namespace hostile_loads {

// SceneryCases.cpp: the base64 text of `bytes`, as tile maps carry layers,
// and their zlib stream at the best level.
std::string base64(const std::string& bytes);
std::string zlibOf(const std::string& bytes);

// PictureCases.cpp
std::string deepTiffLayout(const std::string& folder);
std::string wideTiffLayout(const std::string& folder);
std::string deepTiffAlone(const std::string& folder);
std::string scannedJpegLayout(const std::string& folder);
std::string twoScannedJpegsLayout(const std::string& folder);
// The top file lists the pictures to queue, one path a line.
std::string queuedOneBitPngs(const std::string& folder);
std::string sharedTagsTiffLayout(const std::string& folder);
std::string trailingZerosPngLayout(const std::string& folder);
std::string prefixGroupsWebpLayout(const std::string& folder);
std::string smallPrefixGroupsWebpLayout(const std::string& folder);
std::string emptyBlocksPngLayout(const std::string& folder);
std::string emptyBlocksPngAlone(const std::string& folder);
std::string emptyBlocksPngQueued(const std::string& folder);
std::string wrappedEmptyBlocksPngLayout(const std::string& folder);
std::string wrappedEmptyBlocksPngAlone(const std::string& folder);
std::string wrappedEmptyBlocksPngQueued(const std::string& folder);
std::string idatChunksPngLayout(const std::string& folder);
std::string idatChunksPngAlone(const std::string& folder);
std::string idatChunksPngQueued(const std::string& folder);
// Each of these in a .ksb (Layout), opened on its own (Alone) and queued.
#define KITE_TIFF_STREAM_CASE(name)                      \
  std::string name##Layout(const std::string& folder); \
  std::string name##Alone(const std::string& folder);  \
  std::string name##Queued(const std::string& folder);
KITE_TIFF_STREAM_CASE(deflateStripsTiff)
KITE_TIFF_STREAM_CASE(deflateTilesTiff)
KITE_TIFF_STREAM_CASE(deflate1024Tiff)
KITE_TIFF_STREAM_CASE(lzwClearTiff)
KITE_TIFF_STREAM_CASE(packBitsNoOpTiff)
#undef KITE_TIFF_STREAM_CASE
std::string noiseJpegAlone(const std::string& folder);
std::string noiseApngAlone(const std::string& folder);

// ParticleScriptCases.cpp
std::string techniquePastEmittedBudget(const std::string& folder);
std::string nestedSphereClones(const std::string& folder);
std::string boxClonesLayout(const std::string& folder);

// SceneryCases.cpp
std::string sphereClonesScript(const std::string& folder);
std::string sphereClonesLayout(const std::string& folder);
std::string threeSphereClonesLayout(const std::string& folder);
std::string fourTilesetMap(const std::string& folder);
std::string eightTilesetMap(const std::string& folder);
std::string camerasOverMap(const std::string& folder);
std::string camerasOverParticles(const std::string& folder);
std::string camerasOverLetters(const std::string& folder);

// PackedMapCases.cpp
std::string paddedZlibMap(const std::string& folder);
std::string paddedGzipMap(const std::string& folder);
std::string plainBase64Map(const std::string& folder);
std::string plainBase64Layout(const std::string& folder);

// LayeredMapCases.cpp
std::string manyLayersMap(const std::string& folder);
std::string manyLayersLayout(const std::string& folder);
// As many of those layers as a map may stack: 63.
std::string mostLayersMap(const std::string& folder);
std::string flatLayersMap(const std::string& folder);
// A .ksb whose one GameMap shows `map`.
std::string mapInLayout(const std::string& folder, const std::string& map);

// InflateCases.cpp
std::string paddedGzipJpegLayout(const std::string& folder);
std::string paddedGzipJpegAlone(const std::string& folder);
std::string paddedGzipJpegQueued(const std::string& folder);
std::string paddedGzipTiffLayout(const std::string& folder);
std::string paddedGzipWebpLayout(const std::string& folder);
std::string paddedKtzJpegLayout(const std::string& folder);
std::string paddedKtzJpegQueued(const std::string& folder);
std::string paddedEmbeddedPictureLayout(const std::string& folder);

// DocumentCases.cpp
std::string paddedArmatureContainerLayout(const std::string& folder);
std::string fortyThousandBones(const std::string& folder);

// TreeCases.cpp
std::string camerasOver10000Sprites(const std::string& folder);
std::string manyCamerasOver10000Sprites(const std::string& folder);
std::string skeletonChain(const std::string& folder);
std::string deepSkeletonChain(const std::string& folder);
std::string nodeChainWithAlphaTimeline(const std::string& folder);
std::string armatureChainWithAlphaTimeline(const std::string& folder);

// DrawnAgainCases.cpp
std::string sharedModelSprites(const std::string& folder);
std::string sharedModelUnderCameras(const std::string& folder);
std::string camerasOverOutlinedText(const std::string& folder);

// FontCases.cpp: opened by Loader::LABEL (a font file) or as layouts.
// The family the composite font's name table gives.
extern const char* const kCompositeFontFamily;
std::string compositeFontAlone(const std::string& folder);
std::string compositeFontLayout(const std::string& folder);
std::string compositeFontByName(const std::string& folder);
std::string uncoveredCharactersLayout(const std::string& folder);
std::string kerningPairsAlone(const std::string& folder);
std::string kerningPairsLayout(const std::string& folder);
std::string bitmapCharsAlone(const std::string& folder);
std::string bitmapCharsLayout(const std::string& folder);
// The family the shared composite font's name table gives.
extern const char* const kSharedCompositeFontFamily;
std::string sharedCompositeLayout(const std::string& folder);
std::string sharedCompositeByName(const std::string& folder);
std::string cffChainLayout(const std::string& folder);
std::string cffChainByName(const std::string& folder);
std::string cffHintMaskLayout(const std::string& folder);
std::string cffShortTableLayout(const std::string& folder);
std::string cffCidRangesLayout(const std::string& folder);
std::string cff2ChainLayout(const std::string& folder);
std::string type1ChainLayout(const std::string& folder);
std::string type1CutTokenLayout(const std::string& folder);
std::string cff2EmptyPrivateLayout(const std::string& folder);
std::string bitmapStrikeLayout(const std::string& folder);
std::string cffPointsLayout(const std::string& folder);
std::string cffManyLettersLayout(const std::string& folder);
std::string manyFamilyNamesLayout(const std::string& folder);
std::string repeatedKeysFontAlone(const std::string& folder);
std::string repeatedKeysFontLayout(const std::string& folder);

// PictureBudgetCases.cpp
std::string fourArithmeticJpegsLayout(const std::string& folder);
// The top file lists the pictures, one path a line.
std::string fiveArithmeticJpegsInMemory(const std::string& folder);
std::string honestPngLayout(const std::string& folder);
std::string honestJpegLayout(const std::string& folder);
std::string honestWrappedPngLayout(const std::string& folder);
std::string largestTgaLayout(const std::string& folder);
std::string largestTgaAlone(const std::string& folder);
std::string profileTiffAlone(const std::string& folder);
// Opens a list of Loader::PICTURES_IN_MEMORY: null when its load is refused.
kite::Node* decodePicturesInMemory(const std::string& list);

// HonestSceneCases.cpp: scenes that must load, and documents given from
// memory inside a load (the top file holds the document; the loaders read
// it, then give it to the engine inside one LoadAllowance::Scope).
std::string armatureScene(const std::string& folder);
std::string mixedScene20(const std::string& folder);
std::string mixedScene12(const std::string& folder);
std::string plainBase64MapText(const std::string& folder);
std::string paddedEmbeddedPictureList(const std::string& folder);
std::string honestParticleList(const std::string& folder);
kite::Node* mapTextInLoad(const std::string& map);
kite::Node* listDataInLoad(const std::string& list);

// FlatLayout.cpp: the flat layout a case is measured against.
std::string flatLayout(const std::string& folder, const FlatCounterpart& flat);

// PropertyListCases.cpp
std::string deepParticleListLayout(const std::string& folder);

}  // namespace hostile_loads
