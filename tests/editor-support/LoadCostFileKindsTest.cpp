// What one load of each kind of file really keeps, measured against what
// its allowance drew, at the load's end and again after the first frames
// of what it built in a running scene. Each row reads its files and builds
// what a reader builds of them, every file referenced a second time in the
// same load so that cache hits are measured too. The files are large
// enough that what they set outweighs fixed costs, and each row runs once
// first on a copy of its files elsewhere, so first-use singletons and
// shader compiles are not counted. Every row must draw at least what it
// allocates: a load at the total then holds no more than the total. The
// table is printed for the record.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/SheetFixtures.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "ArmatureWriter.h"
#include "KsbTestSupport.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Ref.h"
#include "editor-support/GUIReader.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/WidgetPropertiesReader0300.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/FileUtils.h"
#include "platform/SAXParser.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageFixtures.h"
#include "renderer/TextureCache.h"
#include "support/LoadCostMeter.h"
#include "support/LoadStateRestorer.h"
#include "support/SanitizerAllocatorHooks.h"


namespace load_cost_file_kinds_test {

using kite::testing_support::TempDir;
namespace aw = armaturewriter;

// Drawn over allocated, at least.
constexpr double kLeastShare = 1.0;
// The same for what a parser holds at its peak, for a moment: a JSON
// layout's parse peaks at 4.35 bytes a byte read against the 4 drawn. The
// heap measured while loading bounds such a peak at the load's total.
constexpr double kLeastShareAtPeak = 0.9;

// Holds what a load built until the meter lets go of it: the nodes as its
// children, so that the first frames show them, anything else on the side.
class Kept : public kite::Node {
 public:
  // Initialised and autoreleased, so the autorelease pool holds it until the meter or TearDown
  // drains the pool.
  static Kept* create() {
    auto* kept = new Kept();
    kept->init();
    kept->autorelease();
    return kept;
  }
  // Balances the retain taken in add for each ref that is not a node; nodes are held as children
  // instead.
  ~Kept() override {
    for (kite::Ref* ref : _refs) ref->release();
  }
  // Returns this, so calls chain as in Kept::create()->add(a)->add(b). A null ref records a
  // failure but still returns this, so the chain goes on and the row is measured anyway.
  Kept* add(kite::Ref* ref) {
    if (auto* node = dynamic_cast<kite::Node*>(ref)) {
      addChild(node);
    } else if (ref != nullptr) {
      ref->retain();
      _refs.push_back(ref);
    } else {
      ADD_FAILURE() << "the load built nothing";
    }
    return this;
  }

 private:
  std::vector<kite::Ref*> _refs;
};

// Plain values held by a load: a parsed property list, a document.
template <typename T>
class KeptValue : public kite::Ref {
 public:
  // The value is taken by copy and moved in. The result is autoreleased like Kept, so it lives as
  // long as whatever retains it.
  static KeptValue* create(T value) {
    auto* kept = new KeptValue();
    kept->value = std::move(value);
    kept->autorelease();
    return kept;
  }
  T value;
};

// Puts the separator only between items: repeat(3, f, ", ") gives f(0), f(1) and f(2) joined by ",
// ", and 0 times gives "".
std::string repeat(int times, const std::function<std::string(int)>& item, const char* separator = "") {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i == 0 ? "" : separator) + item(i);
  return out;
}

std::string n(int i) { return std::to_string(i); }

// A picture of noise, so its file is as large as real pictures.
std::vector<uint8_t> noise(int width, int height, int channels) {
  // The product is computed in int before the cast; at 512 x 512 x 4 that is 1048576.
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * channels));
  // The seed is fixed, so every call with the same size returns the same bytes. The warm copy and
  // the measured copy of a row therefore hold identical pictures.
  uint32_t seed = 12345;
  for (uint8_t& p : pixels) {
    // Linear congruential step. Each pixel takes bits 16 to 23, since the low bits of such a step
    // repeat with a short period.
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 16);
  }
  return pixels;
}

std::string png(int width, int height) {
  // RGBA at 8 bits a channel, to match the four channels asked of noise.
  const image_fixtures::Bytes bytes = image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, noise(width, height, 4));
  return std::string(bytes.begin(), bytes.end());
}

std::string jpeg(int width, int height) {
  // Three channels, to match the noise asked for.
  const image_fixtures::Bytes bytes = image_fixtures::encodeJpeg(width, height, 3, noise(width, height, 3));
  return std::string(bytes.begin(), bytes.end());
}

std::string ksbBytes(const ksbwriter::Document& document) {
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

// --- Files ------------------------------------------------------------------

// Armatures of `bones` bones in a chain, one animation moving every bone
// through `frames` key frames.
aw::Export armatureExport(int bones, int frames) {
  // Bone i names bone i - 1 as its parent and bone 0 has none, so the bones form a single chain.
  // Each bone gets a movement track of the same name, with frames at index 0 up to frames - 1 and
  // x equal to the index. With 300 bones and 10 frames that makes 3000 frames.
  aw::Armature armature;
  armature.name = "Boned";
  aw::Movement movement;
  movement.name = "run";
  movement.duration = frames;
  for (int i = 0; i < bones; ++i) {
    aw::Bone bone;
    bone.name = "b" + n(i);
    bone.parent = i == 0 ? "" : "b" + n(i - 1);
    bone.x = 1;
    armature.bones.push_back(bone);
    aw::MovementBone moving;
    moving.name = bone.name;
    for (int f = 0; f < frames; ++f) {
      aw::Frame frame;
      frame.frameIndex = f;
      frame.x = static_cast<float>(f);
      moving.frames.push_back(frame);
    }
    movement.bones.push_back(moving);
  }
  aw::Export data;
  data.armatures = {armature};
  // The animation shares the armature's name, the one the rows pass to Armature::create.
  data.animations = {aw::Animation{"Boned", {movement}}};
  return data;
}

std::string armatureJson(int bones, int frames, const std::string& padding = "") {
  std::string out, error;
  // A failed write is reported with the writer's error text, and whatever was written is still
  // returned.
  EXPECT_TRUE(aw::ArmatureWriter::writeJson(armatureExport(bones, frames), &out, &error)) << error;
  // Inserting at index 1 puts the padding key right after the writer's opening brace, ahead of
  // every other key.
  if (!padding.empty()) out.insert(1, R"("padding": ")" + padding + R"(", )");
  return out;
}

std::string armatureXml(int bones, int frames, const std::string& padding = "") {
  // The same chain of bones and the same frames, written by hand in the older XML form, with
  // elements named b and f.
  std::string out = R"(<skeleton name="Boned"><armatures><armature name="Boned">)";
  out += repeat(bones, [](int i) {
    return R"(<b name="b)" + n(i) + R"(" parent=")" + (i == 0 ? "" : "b" + n(i - 1)) + R"(" x="1" y="0"/>)";
  });
  out += R"(</armature></armatures><animations><animation name="Boned"><mov name="run" dr=")" + n(frames) +
         R"(" lp="1">)";
  out += repeat(bones, [frames](int i) {
    return R"(<b name="b)" + n(i) + R"(">)" +
           repeat(frames, [](int f) { return R"(<f x=")" + n(f) + R"(" y="0" dr="1" dI="0"/>)"; }) + "</b>";
  });
  out += "</mov></animation></animations>";
  // The padding element sits last inside skeleton, after the animations.
  if (!padding.empty()) out += "<padding>" + padding + "</padding>";
  return out + "</skeleton>";
}

// A rig skeleton of `bones` bones, each with a slot showing region "r",
// rotated through `keys` keys by one animation.
std::string rigJson(int bones, int keys, const std::string& padding = "") {
  // The bones are a root plus a chain of bones, so rigJson(300, 10) has 301 bones. Slot s i sits
  // on bone b i and shows attachment r, sized 8 x 8 like region r in kRigAtlas.
  std::string out = R"({"skeleton": {"hash": "x", "width": 10, "height": 10}, )";
  if (!padding.empty()) out += R"("padding": ")" + padding + R"(", )";
  out += R"("bones": [{"name": "root"}, )" +
         repeat(bones, [](int i) {
           return R"({"name": "b)" + n(i) + R"(", "parent": ")" + (i == 0 ? "root" : "b" + n(i - 1)) +
                  R"(", "x": 1, "length": 1})";
         }, ", ") +
         "], ";
  out += R"("slots": [)" +
         repeat(bones, [](int i) {
           return R"({"name": "s)" + n(i) + R"(", "bone": "b)" + n(i) + R"(", "attachment": "r"})";
         }, ", ") +
         "], ";
  out += R"("skins": {"default": {)" +
         repeat(bones, [](int i) { return R"("s)" + n(i) + R"(": {"r": {"width": 8, "height": 8}})"; }, ", ") +
         "}}, ";
  out += R"("animations": {"run": {"bones": {)" +
         repeat(bones, [keys](int i) {
           // Each bone has keys with time k and angle k, for k from 0 up to keys - 1.
           return R"("b)" + n(i) + R"(": {"rotate": [)" +
                  repeat(keys, [](int k) { return R"({"time": )" + n(k) + R"(, "angle": )" + n(k) + "}"; }, ", ") +
                  "]}";
         }, ", ") +
         "}}}}";
  return out;
}

// One page, page.png at 256 x 256, with one region r of 8 x 8 at the origin. The rig rows write
// that page next to the atlas.
const char* const kRigAtlas =
    "page.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "r\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

std::string nodeJson(const std::string& className, const std::string& options, const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

// Wraps a root node as nodeTree, with an empty version string.
std::string layoutJson(const std::string& root) { return R"({"kiteVersion": "", "nodeTree": )" + root + "}"; }

// A layout of `groups` groups of `leaves` nodes.
std::string jsonNodes(int groups, int leaves) {
  // The tree has a root, groups group nodes and groups times leaves leaves: jsonNodes(20, 19) has
  // 1 + 20 + 380 = 401 nodes.
  return layoutJson(nodeJson(
      "Node", "{}",
      repeat(groups, [leaves](int g) {
        return nodeJson("Node", R"({"name": "g)" + n(g) + R"("})",
                        repeat(leaves, [](int i) { return nodeJson("Node", R"({"name": "n)" + n(i) + R"("})"); }, ", "));
      }, ", ")));
}

// The same tree of groups and leaves as a .ksb tree, with the same names as jsonNodes.
ksbwriter::TreeNode ksbNodes(int groups, int leaves) {
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  for (int g = 0; g < groups; ++g) {
    ksbwriter::TreeNode group = ksb_test::node("Node", "g" + n(g));
    for (int i = 0; i < leaves; ++i) group.children.push_back(ksb_test::node("Node", "n" + n(i)));
    root.children.push_back(group);
  }
  return root;
}

// A timeline of `timelines` position timelines of `frames` keys each.
std::string ksbTimeline(int timelines, int frames) {
  // A single root node carries the action. Each timeline gets actionTag t + 1 and one key per
  // frame, so ksbTimeline(100, 50) holds 5000 keys.
  ksbwriter::Action action;
  action.duration = frames;
  for (int t = 0; t < timelines; ++t) {
    ksbwriter::Timeline timeline;
    timeline.property = "Position";
    timeline.actionTag = t + 1;
    for (int f = 0; f < frames; ++f) {
      ksbwriter::KeyFrame key;
      key.frameIndex = f;
      key.value = flatbuffers::Position(static_cast<float>(f), 0);
      timeline.frames.push_back(key);
    }
    action.timelines.push_back(timeline);
  }
  ksbwriter::Document document = ksb_test::document(ksb_test::node("Node", "root"));
  document.action = action;
  return ksbBytes(document);
}

// A layout of `sprites` sprites, each shown by a timeline of texture frames
// naming the pictures in turn, a new one every third frame.
std::string ksbTextureFrames(int sprites, const std::vector<std::string>& pictures) {
  // Key i falls on frame 3i, and the duration is three times the picture count: 16 pictures give
  // keys at 0, 3, …, 45 and a duration of 48.
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  ksbwriter::Action action;
  action.duration = static_cast<int>(pictures.size()) * 3;
  action.speed = 1.0f;
  for (int s = 0; s < sprites; ++s) {
    ksbwriter::TreeNode sprite = ksb_test::node("Sprite", "s" + n(s));
    // Sprite s and its timeline share the tag s + 1.
    sprite.options.actionTag = s + 1;
    sprite.classTable = ksbwriter::spriteTable({});
    root.children.push_back(sprite);
    ksbwriter::Timeline timeline{"FileData", s + 1, {}};
    for (size_t i = 0; i < pictures.size(); ++i) {
      timeline.frames.push_back(
          ksbwriter::KeyFrame{static_cast<int>(i) * 3, false, ksbwriter::Resource{pictures[i], "", 0}, {}});
    }
    action.timelines.push_back(timeline);
  }
  ksbwriter::Document document = ksb_test::document(root);
  document.action = action;
  return ksbBytes(document);
}

// An older UI layout: a panel of `widgets` image views and one action of
// `frames` frames.
std::string oldUiJson(int widgets, int frames) {
  // Widget i has actionTag i + 1, and the action has one node per tag. Each node repeats the same
  // frame list, so oldUiJson(300, 20) holds 6000 action frames.
  const std::string children = repeat(widgets, [](int i) {
    return nodeJson("ImageView", R"({"name": "w)" + n(i) + R"(", "actionTag": )" + n(i + 1) + "}");
  }, ", ");
  const std::string actionFrames = repeat(frames, [](int f) {
    return R"({"frameid": )" + n(f) + R"(, "positionx": 1, "positiony": 2})";
  }, ", ");
  return R"({"widgetTree": )" + nodeJson("Panel", "{}", children) +
         R"(, "animation": {"actionlist": [{"name": "move", "unittime": 0.1, "actionnodelist": [)" +
         repeat(widgets, [&](int i) { return R"({"ActionTag": )" + n(i + 1) + R"(, "actionframelist": [)" + actionFrames + "]}"; }, ", ") +
         "]}]}}";
}

// A map of two layers of `side` x `side` cells and `objects` polygons of
// `points` points.
std::string tmxMap(int side, int objects, int points, const std::string& padding = "") {
  std::vector<uint32_t> gids(static_cast<size_t>(side * side));
  // The gids cycle through 1 to 256 (i % 256 + 1), so no cell holds gid 0, which marks an empty
  // cell in this format.
  for (size_t i = 0; i < gids.size(); ++i) gids[i] = static_cast<uint32_t>(i % 256 + 1);
  // Both layers share the same gids; at a side of 96 each layer has 9216 cells.
  std::string body = tmx_fixtures::tileset(1, 16, 16, "tiles.png") + tmx_fixtures::layer("a", side, side, gids) +
                     tmx_fixtures::layer("b", side, side, gids);
  // Object i sits at x = i, and its polygon's points run p,2p from 0,0, separated by spaces.
  body += "<objectgroup name=\"things\">" + repeat(objects, [points](int i) {
    return "<object id=\"" + n(i + 1) + "\" x=\"" + n(i) + "\" y=\"0\"><polygon points=\"" +
           repeat(points, [](int p) { return n(p) + "," + n(p * 2); }, " ") + "\"/></object>";
  }) + "</objectgroup>";
  // The padding is stored as a map property after the object group.
  if (!padding.empty()) body += "<properties><property name=\"padding\" value=\"" + padding + "\"/></properties>";
  return tmx_fixtures::orthogonal(side, side, 16, body);
}

// A text font of `glyphs` characters from code 33 over one page.
std::string bmFont(int glyphs) {
  // Glyphs lie on a 32-pixel grid, 16 to a row: bmFont(200) gives ids 33 to 232 in rows 0 to 12,
  // all inside the 512 x 512 page.
  std::string out = "info face=\"box\" size=32 padding=0,0,0,0 spacing=1,1\ncommon lineHeight=32 base=26 scaleW=512 scaleH=512 pages=1 packed=0\n"
                    "page id=0 file=\"page.png\"\nchars count=" + n(glyphs) + "\n";
  out += repeat(glyphs, [](int i) {
    return "char id=" + n(33 + i) + " x=" + n(i % 16 * 32) + " y=" + n(i / 16 % 16 * 32) +
           " width=30 height=30 xoffset=0 yoffset=0 xadvance=31 page=0 chnl=15\n";
  });
  return out;
}

// Every letter of ASCII, Latin-1 and Latin Extended-A once, in UTF-8: 317
// glyphs of one font.
std::string distinctLetters() {
  std::string text;
  // The loop keeps 0x21 to 0x7E (94 codes) and 0xA1 to 0x17F (223 codes), which makes 317.
  for (int code = 0x21; code <= 0x17F; ++code) {
    if (code > 0x7E && code < 0xA1) continue;
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else {
      // Codes from 0x80 up are written as two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9. Two bytes are
      // enough up to 0x7FF, which covers 0x17F.
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

// Cycles through codes 33 to 32 + glyphs: letters(2000, 200) uses each of 200 glyphs ten times,
// and letters(2000, 90) runs from code 33 to 122.
std::string letters(int count, int glyphs) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(33 + i % glyphs);
  return text;
}

// A 3D particle script of `techniques` techniques, each with emitters and
// affectors.
std::string particleScript(int techniques) {
  // Each technique has a point emitter and two affectors, all named with the technique's index so
  // the names stay distinct.
  return "system big {\n" + repeat(techniques, [](int t) {
    return " technique t" + n(t) + " {\n  visual_particle_quota 20\n  emitter Point e" + n(t) +
           " { emission_rate 10 }\n  affector LinearForce f" + n(t) + " { force_vector 0 1 0 }\n  affector Scale s" +
           n(t) + " { xyz_scale 2 }\n }\n";
  }) + "}\n";
}

// A text model of `bones` bones moved through `keys` keys by "walk".
std::string animationModel(int bones, int keys) {
  return R"({"version": "0.7", "animations": [{"id": "walk", "length": 1, "bones": [)" +
         repeat(bones, [keys](int b) {
           return R"({"boneId": "b)" + n(b) + R"(", "keyframes": [)" +
                  repeat(keys, [keys](int k) {
                    // Key times run from 0 in steps of 1 / keys up to (keys - 1) / keys, so 50
                    // keys give 0, 0.02, …, 0.98. The same value drives the x translation.
                    const std::string t = std::to_string(static_cast<float>(k) / keys);
                    return R"({"keytime": )" + t + R"(, "rotation": [0, 0, 0, 1], "scale": [1, 1, 1], "translation": [)" +
                           t + ", 0, 0]}";
                  }, ", ") +
                  "]}";
         }, ", ") +
         "]}]}";
}

// A grid of `side` x `side` squares as a text model.
std::string objGrid(int side) {
  std::string out;
  // The grid has (side + 1)² vertices and texture coordinates and a single normal: objGrid(70) has
  // 5041 vertices and 9800 triangles.
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) out += "v " + n(x) + " " + n(y) + " 0\n";
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) out += "vt " + std::to_string(x / float(side)) + " " + std::to_string(y / float(side)) + "\n";
  out += "vn 0 0 1\n";
  // Vertex indices in this format start at 1, so the corner at x, y is y(side + 1) + x + 1.
  const auto at = [side](int x, int y) { return n(y * (side + 1) + x + 1); };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::string a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
      // Each square splits into the triangles a-b-c and a-c-d, with each vertex reusing its own
      // index for the texture coordinate and normal 1 for all.
      out += "f " + a + "/" + a + "/1 " + b + "/" + b + "/1 " + c + "/" + c + "/1\n";
      out += "f " + a + "/" + a + "/1 " + c + "/" + c + "/1 " + d + "/" + d + "/1\n";
    }
  }
  return out;
}

kite::ValueMap particleList(int particles, bool embedded) {
  kite::ValueMap list;
  list["maxParticles"] = particles;
  list["particleLifespan"] = 1.0f;
  list["duration"] = -1.0f;
  list["emitterType"] = 0;
  // The embedded picture is a 256 x 256 PNG, gzipped and then base64-encoded into
  // textureImageData. No picture file is written, although a file name is still given.
  if (embedded) {
    const std::string picture = png(256, 256);
    const image_fixtures::Bytes raw(picture.begin(), picture.end());
    const image_fixtures::Bytes zipped = image_fixtures::gzipWrap(raw);
    list["textureImageData"] = tmx_fixtures::base64Text(std::string(zipped.begin(), zipped.end()));
    list["textureFileName"] = "embedded.png";
  } else {
    // Names the spark.png that the 5000-particle row writes beside the list.
    list["textureFileName"] = "spark.png";
  }
  return list;
}

kite::ValueMap spriteSheet(int frames) {
  kite::ValueMap all;
  for (int i = 0; i < frames; ++i) {
    // Frames lie on an 8-pixel grid, 64 to a row: spriteSheet(1000) fills rows 0 to 15 of the 512
    // x 512 sheet.
    const float x = static_cast<float>(i % 64 * 8), y = static_cast<float>(i / 64 % 64 * 8);
    all["f" + n(i) + ".png"] = sheet_fixtures::frameDict(2, {x, y, 8, 8, false, 0, 0, 8, 8, {}});
  }
  return sheet_fixtures::sheet(all, sheet_fixtures::metadata(2, "sheet.png"));
}

kite::ValueMap bigValueMap(int entries) {
  kite::ValueMap map;
  for (int i = 0; i < entries; ++i) {
    kite::ValueMap entry;
    entry["x"] = i;
    entry["name"] = "entry" + n(i);
    // Each entry is a nested map, so the list holds 2000 dictionaries and not 2000 scalars.
    map["k" + n(i)] = kite::Value(entry);
  }
  return map;
}

// Counts the elements of a document; keeps nothing.
class CountingDelegator : public kite::SAXDelegator {
 public:
  // Only start tags are counted, so the count is the number of elements; the text and end tags are
  // dropped.
  void startElement(void*, const char*, const char**) override { ++elements; }
  void endElement(void*, const char*) override {}
  void textHandler(void*, const char*, size_t) override {}
  int elements = 0;
};

// --- Peak ---------------------------------------------------------------------

// The most bytes held at once over a load: a parser's file and document
// are let go before the load ends, so the bytes rows count the peak.
// Counted through the sanitizer's allocation hooks, in the sanitized build
// only.
#ifdef KITE_TEST_ASAN

std::atomic<int64_t> heldNow{0};
std::atomic<int64_t> heldPeak{0};

void onMalloc(const volatile void*, size_t size) {
  // now is the total held after this block is added.
  const int64_t now = heldNow += static_cast<int64_t>(size);
  int64_t peak = heldPeak.load();
  // On failure, compare_exchange_weak reloads peak. The loop ends once the swap succeeds or
  // another thread has stored a peak at least as high, so concurrent blocks never lower the peak.
  while (now > peak && !heldPeak.compare_exchange_weak(peak, now)) {
  }
}
void onFree(const volatile void* p) {
  // The free hook gets no size, so the size the sanitizer gives for the block is subtracted.
  if (p != nullptr) heldNow -= static_cast<int64_t>(__sanitizer_get_allocated_size(p));
}

bool peakCounted() {
  // The hooks are installed once, on the first call; a zero result means they were not installed,
  // and the meter falls back.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  return installed;
}

// Runs the meter, the allocated bytes at the load's end replaced by the
// peak over the load.
kite_test::LoadCost measurePeak(const std::string& row, const std::string& top,
                                const std::function<kite::Ref*()>& load, kite_test::FirstFrames* frames) {
  if (!peakCounted()) return kite_test::measureLoad(row, top, load, frames);
  // Starting the peak at the bytes already held makes peak minus before the most extra bytes held
  // at one moment during the load.
  const int64_t before = heldNow.load();
  heldPeak = before;
  kite::Ref* kept = nullptr;
  kite_test::LoadCost cost = kite_test::measureLoadEnd(row, top, load, &kept);
  // Clamped at zero, this replaces the bytes held at the load's end with the peak.
  cost.allocated = static_cast<uint64_t>(std::max<int64_t>(0, heldPeak.load() - before));
  // The first frames are measured after the peak has been read, so they do not add to it.
  kite_test::measureFirstFrames(&cost, kept, frames);
  return cost;
}
#else
kite_test::LoadCost measurePeak(const std::string& row, const std::string& top,
                                const std::function<kite::Ref*()>& load, kite_test::FirstFrames* frames) {
  return kite_test::measureLoad(row, top, load, frames);
}
#endif

// --- Rows -------------------------------------------------------------------

struct Row {
  // Printed in the table and passed to the meter as the row's label.
  const char* name;
  // Writes the row's files under `folder` (ending in "/") of `dir`;
  // answers the top file.
  std::function<std::string(const TempDir& dir, const std::string& folder)> write;
  // One load of the top file.
  std::function<kite::Ref*(const std::string& top)> load;
};

// Keeps everything up to the last slash: "a/b/c.json" gives "a/b/". With no slash, rfind's npos +
// 1 wraps to 0 and the result is "".
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// bytes copies of 'p', used as one long string value in each byte row.
std::string padding(size_t bytes) { return std::string(bytes, 'p'); }

std::vector<Row> rows() {
  using kite::Ref;
  std::vector<Row> all;
  const auto armatureRow = [&](const char* name, const char* file, std::function<std::string()> content) {
    all.push_back({name,
                   [file, content](const TempDir& dir, const std::string& folder) {
                     // dir.write answers the path of the written file, and that path becomes the
                     // top that load receives.
                     return dir.write(folder + file, content());
                   },
                   [](const std::string& top) -> Ref* {
                     // The file is registered once; both armatures are then created from the same
                     // data, which is the second reference the header describes.
                     editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(top);
                     return Kept::create()->add(editor::Armature::create("Boned"))->add(editor::Armature::create("Boned"));
                   }});
  };
  armatureRow("armature json, 300 bones x 10 frames, x2", "a.json", [] { return armatureJson(300, 10); });
  armatureRow("armature xml, 300 bones x 10 frames, x2", "a.xml", [] { return armatureXml(300, 10); });

  all.push_back({"rig json + atlas, 300 bones x 10 keys, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "page.png", png(256, 256));
                   dir.write(folder + "rig.atlas", kRigAtlas);
                   // The top is the JSON; load finds the atlas beside it through folderOf.
                   return dir.write(folder + "rig.json", rigJson(300, 10));
                 },
                 [](const std::string& top) -> Ref* {
                   const std::string atlas = folderOf(top) + "rig.atlas";
                   return Kept::create()
                       ->add(rig::SkeletonAnimation::createWithFile(top, atlas))
                       ->add(rig::SkeletonAnimation::createWithFile(top, atlas));
                 }});

  all.push_back({"ksb timeline, 100 x 50 frames, x2 (cache)",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "t.ksb", ksbTimeline(100, 50));
                 },
                 [](const std::string& top) -> Ref* {
                   auto* cache = editor::timeline::ActionTimelineCache::getInstance();
                   // The second call asks the cache for the same file, so the cost of a cache hit
                   // is counted too.
                   return Kept::create()
                       ->add(cache->createActionWithFlatBuffersFile(top))
                       ->add(cache->createActionWithFlatBuffersFile(top));
                 }});

  all.push_back({"json layout nesting one of 400 nodes twice",
                 [](const TempDir& dir, const std::string& folder) {
                   // The sub-layout is written first so that its path can go into the SubGraph
                   // options. The top names it twice.
                   const std::string sub = dir.write(folder + "sub.json", jsonNodes(20, 19));
                   const std::string ref = nodeJson("SubGraph", R"({"fileName": ")" + sub + "\"}");
                   return dir.write(folder + "top.json", layoutJson(nodeJson("Node", "{}", ref + ", " + ref)));
                 },
                 [](const std::string& top) -> Ref* { return kite::SceneLoader::getInstance()->createNode(top); }});

  all.push_back({"ksb layout nesting one of 400 nodes twice",
                 [](const TempDir& dir, const std::string& folder) {
                   const std::string sub = dir.write(folder + "sub.ksb", ksbBytes(ksb_test::document(ksbNodes(20, 19))));
                   ksbwriter::TreeNode root = ksb_test::node("Node", "top");
                   // The same nesting in .ksb form: two project nodes name the one sub-file.
                   root.children = {ksb_test::projectNode(sub), ksb_test::projectNode(sub)};
                   return dir.write(folder + "top.ksb", ksbBytes(ksb_test::document(root)));
                 },
                 [](const std::string& top) -> Ref* { return kite::SceneLoader::getInstance()->createNode(top); }});

  all.push_back({"ksb texture frames, 16 pictures 128x128, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   std::vector<std::string> pictures;
                   for (int i = 0; i < 16; ++i) pictures.push_back(dir.write(folder + "p" + n(i) + ".png", png(128, 128)));
                   // 16 pictures of 128 x 128 are shared by 4 sprites through their texture-frame
                   // timelines.
                   return dir.write(folder + "frames.ksb", ksbTextureFrames(4, pictures));
                 },
                 [](const std::string& top) -> Ref* {
                   Kept* kept = Kept::create();
                   for (int i = 0; i < 2; ++i) {
                     kite::Node* node = kite::SceneLoader::getInstance()->createNode(top);
                     editor::timeline::ActionTimeline* timeline = kite::SceneLoader::getInstance()->createTimeline(top);
                     if (node != nullptr && timeline != nullptr) {
                       // Starting the timeline at frame 0 means the frames drawn after the load
                       // advance it and swap the sprites' pictures.
                       node->runAction(timeline);
                       timeline->gotoFrameAndPlay(0, true);
                     }
                     // The node is added even when the timeline is missing; a null node records a
                     // failure in Kept::add.
                     kept->add(node);
                   }
                   return kept;
                 }});

  all.push_back({"older ui json, 300 widgets x 20 frames, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "old.json", oldUiJson(300, 20));
                 },
                 [](const std::string& top) -> Ref* {
                   const std::string text = kite::FileUtils::getInstance()->getStringFromFile(top);
                   // The document is kept beside the widgets, so both createWidget calls read the
                   // same parsed tree and its memory counts as kept by the load.
                   auto* document = KeptValue<rapidjson::Document>::create(rapidjson::Document());
                   document->value.Parse(text.c_str());
                   Kept* kept = Kept::create()->add(document);
                   editor::WidgetPropertiesReader0300 reader;
                   // The temporary string from folderOf lives to the end of the call, so its c_str
                   // stays valid while createWidget runs.
                   kept->add(reader.createWidget(document->value, folderOf(top).c_str(), "old.json"));
                   kept->add(reader.createWidget(document->value, folderOf(top).c_str(), "old.json"));
                   return kept;
                 }});

  all.push_back({"tmx, 2 layers of 96x96, 300 polygons, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "tiles.png", png(256, 256));
                   return dir.write(folder + "map.tmx", tmxMap(96, 300, 8));
                 },
                 [](const std::string& top) -> Ref* {
                   // The second map reads the same file and the same tiles.png.
                   return Kept::create()->add(kite::TMXTiledMap::create(top))->add(kite::TMXTiledMap::create(top));
                 }});

  // 5000 particles, textured from spark.png, which is written beside the list.
  all.push_back({"particle plist, 5000 particles, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "spark.png", png(64, 64));
                   return sheet_fixtures::writePlist(dir, folder + "p.plist", particleList(5000, false));
                 },
                 [](const std::string& top) -> Ref* {
                   return Kept::create()
                       ->add(kite::ParticleSystemQuad::create(top))
                       ->add(kite::ParticleSystemQuad::create(top));
                 }});

  // The picture travels inside the list, so no picture file is written.
  all.push_back({"particle plist, embedded 256x256 picture, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   return sheet_fixtures::writePlist(dir, folder + "p.plist", particleList(100, true));
                 },
                 [](const std::string& top) -> Ref* {
                   return Kept::create()
                       ->add(kite::ParticleSystemQuad::create(top))
                       ->add(kite::ParticleSystemQuad::create(top));
                 }});

  all.push_back({"sprite sheet, 1000 frames + 512x512, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "sheet.png", png(512, 512));
                   return sheet_fixtures::writePlist(dir, folder + "sheet.plist", spriteSheet(1000));
                 },
                 [](const std::string& top) -> Ref* {
                   // The same sheet is added twice. The row returns no ref, and whatever the load
                   // keeps stays wherever addSpriteFramesWithFile put it.
                   kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(top);
                   kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(top);
                   return nullptr;
                 }});

  const auto imageRow = [&](const char* name, const char* file, std::function<std::string()> content) {
    all.push_back({name,
                   [file, content](const TempDir& dir, const std::string& folder) {
                     return dir.write(folder + file, content());
                   },
                   [](const std::string& top) -> Ref* {
                     kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
                     // Both calls name the same path, so the second one goes to the same texture
                     // cache.
                     return Kept::create()->add(cache->addImage(top))->add(cache->addImage(top));
                   }});
  };
  imageRow("png 512x512, x2", "i.png", [] { return png(512, 512); });
  imageRow("jpeg 512x512, x2", "i.jpg", [] { return jpeg(512, 512); });

  all.push_back({"bmfont, 200 glyphs, 2 labels of 2000 letters",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "page.png", png(512, 512));
                   return dir.write(folder + "f.fnt", bmFont(200));
                 },
                 [](const std::string& top) -> Ref* {
                   Kept* kept = Kept::create();
                   for (int i = 0; i < 2; ++i) {
                     kite::Label* label = kite::Label::create();
                     // A font file that fails to load fails the row here, but the label is still
                     // measured.
                     EXPECT_TRUE(label->setBMFontFilePath(top));
                     label->setString(letters(2000, 200));
                     kept->add(label);
                   }
                   return kept;
                 }});

  all.push_back({"ttf, 2 labels of 2000 letters",
                 [](const TempDir&, const std::string&) { return std::string(font_test_support::kDejaVuSans); },
                 [](const std::string& top) -> Ref* {
                   Kept* kept = Kept::create();
                   for (int i = 0; i < 2; ++i) {
                     kite::Label* label = kite::Label::create();
                     EXPECT_TRUE(label->setTTFConfig(kite::TTFConfig(top, 24)));
                     label->setString(letters(2000, 90));
                     kept->add(label);
                   }
                   return kept;
                 }});

  // Glyph pages outweigh the letters: a page holds a dozen glyphs.
  all.push_back({"ttf, 317 glyphs at 128 over many pages",
                 [](const TempDir&, const std::string&) { return std::string(font_test_support::kDejaVuSans); },
                 [](const std::string& top) -> Ref* {
                   kite::Label* label = kite::Label::create();
                   EXPECT_TRUE(label->setTTFConfig(kite::TTFConfig(top, 128)));
                   // 317 distinct glyphs at size 128. Going by the comment above, at a dozen
                   // glyphs a page that is over two dozen pages.
                   label->setString(distinctLetters());
                   return Kept::create()->add(label);
                 }});

  all.push_back({"obj model, 70x70 grid, 2 sprites",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "grid.obj", objGrid(70));
                 },
                 [](const std::string& top) -> Ref* {
                   // Two sprites from the same model file.
                   return Kept::create()->add(kite::Sprite3D::create(top))->add(kite::Sprite3D::create(top));
                 }});

  all.push_back({"3d animation, 100 bones x 50 keys, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "anim.k3t", animationModel(100, 50));
                 },
                 [](const std::string& top) -> Ref* {
                   return Kept::create()
                       ->add(kite::Animation3D::create(top, "walk"))
                       ->add(kite::Animation3D::create(top, "walk"));
                 }});

  all.push_back({"3d particle script, 60 techniques, x2",
                 [](const TempDir& dir, const std::string& folder) {
                   // The script goes into a scripts subfolder beneath the row's folder.
                   return dir.write(folder + "scripts/big.pu", particleScript(60));
                 },
                 [](const std::string& top) -> Ref* {
                   Kept* kept = Kept::create();
                   for (int i = 0; i < 2; ++i) {
                     kite::PSParticleSystem3D* system = kite::PSParticleSystem3D::create();
                     // A failed init passes null, which Kept::add records as a failure.
                     kept->add(system->initWithFilePath(top) ? system : nullptr);
                   }
                   return kept;
                 }});

  all.push_back({"plist read into values, 2000 entries",
                 [](const TempDir& dir, const std::string& folder) {
                   return sheet_fixtures::writePlist(dir, folder + "v.plist", bigValueMap(2000));
                 },
                 [](const std::string& top) -> Ref* {
                   // The parsed map is kept as a value, so what the dictionary holds counts as
                   // kept by the load.
                   return KeptValue<kite::ValueMap>::create(kite::FileUtils::getInstance()->getValueMapFromFile(top));
                 }});

  all.push_back({"sax parse of a plist, 2000 entries",
                 [](const TempDir& dir, const std::string& folder) {
                   return sheet_fixtures::writePlist(dir, folder + "v.plist", bigValueMap(2000));
                 },
                 [](const std::string& top) -> Ref* {
                   // Lives on the stack and counts only elements, so nothing the parse builds
                   // outlives the load.
                   CountingDelegator delegator;
                   kite::SAXParser parser;
                   parser.setDelegator(&delegator);
                   EXPECT_TRUE(parser.parse(top));
                   EXPECT_GT(delegator.elements, 0);
                   return nullptr;
                 }});
  return all;
}

// Files of 1 MB, most of it one string, for what a parser keeps a byte.
std::vector<Row> byteRows() {
  using kite::Ref;
  // 1 << 20 is 1048576 bytes of padding, next to which the small framing of each file hardly
  // counts.
  constexpr size_t kBytes = size_t{1} << 20;
  std::vector<Row> all;
  all.push_back({"1 MB json layout",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "big.json", layoutJson(nodeJson("Node", R"({"padding": ")" + padding(kBytes) + "\"}")));
                 },
                 [](const std::string& top) -> Ref* { return kite::SceneLoader::getInstance()->createNode(top); }});
  all.push_back({"1 MB armature json",
                 [](const TempDir& dir, const std::string& folder) {
                   // One bone and one frame, so the padding is almost all of the file.
                   return dir.write(folder + "big.json", armatureJson(1, 1, padding(kBytes)));
                 },
                 [](const std::string& top) -> Ref* {
                   editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(top);
                   return Kept::create()->add(editor::Armature::create("Boned"));
                 }});
  all.push_back({"1 MB armature xml",
                 [](const TempDir& dir, const std::string& folder) {
                   return dir.write(folder + "big.xml", armatureXml(1, 1, padding(kBytes)));
                 },
                 [](const std::string& top) -> Ref* {
                   editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(top);
                   return Kept::create()->add(editor::Armature::create("Boned"));
                 }});
  all.push_back({"1 MB rig json",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "page.png", png(16, 16));
                   dir.write(folder + "rig.atlas", kRigAtlas);
                   return dir.write(folder + "rig.json", rigJson(1, 1, padding(kBytes)));
                 },
                 [](const std::string& top) -> Ref* {
                   return rig::SkeletonAnimation::createWithFile(top, folderOf(top) + "rig.atlas");
                 }});
  all.push_back({"1 MB ksb layout",
                 [](const TempDir& dir, const std::string& folder) {
                   ksbwriter::TreeNode root = ksb_test::node("Node", "root");
                   // The padding is a node's custom property, the only large value in the file.
                   root.options.customProperty = padding(kBytes);
                   return dir.write(folder + "big.ksb", ksbBytes(ksb_test::document(root)));
                 },
                 [](const std::string& top) -> Ref* { return kite::SceneLoader::getInstance()->createNode(top); }});
  all.push_back({"1 MB tmx",
                 [](const TempDir& dir, const std::string& folder) {
                   dir.write(folder + "tiles.png", png(16, 16));
                   // A 4 x 4 map with no objects, so the padding property makes up nearly all of
                   // the file.
                   return dir.write(folder + "big.tmx", tmxMap(4, 0, 0, padding(kBytes)));
                 },
                 [](const std::string& top) -> Ref* { return kite::TMXTiledMap::create(top); }});
  all.push_back({"1 MB plist read into values",
                 [](const TempDir& dir, const std::string& folder) {
                   kite::ValueMap map;
                   map["padding"] = padding(kBytes);
                   return sheet_fixtures::writePlist(dir, folder + "big.plist", map);
                 },
                 [](const std::string& top) -> Ref* {
                   return KeptValue<kite::ValueMap>::create(kite::FileUtils::getInstance()->getValueMapFromFile(top));
                 }});
  return all;
}

class LoadCostFileKindsTest : public kite_test::GLDrawTest {
 protected:
  void TearDown() override {
    // Clears a file path that a layout reader may have left set, and drains the pool before the GL
    // fixture's own teardown.
    editor::GUIReader::getInstance()->setFilePath("");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite_test::GLDrawTest::TearDown();
  }

  // Loads the row once on a copy of its files, then measures it on another.
  kite_test::LoadCost measure(const Row& row, const std::string& folder, bool peak, kite_test::FirstFrames* frames) {
    // The warm copy sits under "warm-" plus the folder, such as warm-row3/ beside row3/, so the
    // two loads read files at different paths.
    const std::string warm = row.write(dir, "warm-" + folder);
    const std::string measured = row.write(dir, folder);
    {
      // Restores load state after the warm load. A second restorer covers the measured load below.
      const kite_test::LoadStateRestorer restorer;
      // The result of the warm run is thrown away; it only pays for first use.
      kite_test::measureLoad(row.name, warm, [&] { return row.load(warm); }, frames);
    }
    const kite_test::LoadStateRestorer restorer;
    const auto load = [&] { return row.load(measured); };
    // Only the byte rows measure the peak; the other rows take the meter's bytes at the load's
    // end.
    return peak ? measurePeak(row.name, measured, load, frames) : kite_test::measureLoad(row.name, measured, load, frames);
  }

  void measureAll(const std::vector<Row>& table, const char* prefix, bool peak) {
    // One set of first frames is shared by every row of the table.
    kite_test::FirstFrames frames;
    int index = 0;
    for (const Row& row : table) {
      const auto start = std::chrono::steady_clock::now();
      // The folders are named from the prefix and the index: row0/, row1/, … or bytes0/, …
      const kite_test::LoadCost cost = measure(row, prefix + std::to_string(index++) + "/", peak, &frames);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // The time covers the warm run and the measured run of the row.
      printf("%s  (%lld ms)\n", cost.line().c_str(), static_cast<long long>(ms.count()));
      fflush(stdout);
      // A refused load fails the row.
      EXPECT_FALSE(cost.refused) << cost.line();
      // At the load's end the peak rows need 0.9 and the other rows need 1.0.
      EXPECT_GE(cost.ratio(), peak ? kLeastShareAtPeak : kLeastShare) << "at the load's end: " << cost.line();
      // After the first frames, every row needs 1.0, peak rows included.
      EXPECT_GE(cost.ratioAfterFrames(), kLeastShare) << "after the first frames: " << cost.line();
    }
  }

  // Every row writes its files under this one temporary directory, each in its own folder.
  TempDir dir;
};

TEST_F(LoadCostFileKindsTest, EveryFileKindDrawsWhatItsLoadKeepsAndItsFirstFramesBuild) {
  // Every file-kind row, held to 1.0 at both points.
  measureAll(rows(), "row", false);
}

// The 1 MB rows, measured at their peak while loading.
TEST_F(LoadCostFileKindsTest, ParsersDrawWhatTheirBytesKeepAtTheirPeak) { measureAll(byteRows(), "bytes", true); }

}  // namespace load_cost_file_kinds_test
