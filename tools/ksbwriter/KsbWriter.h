#pragma once
// Writes .ksb files: a node tree (class, custom class, common options, the
// class's own table, children), the sprite-sheet list and the timeline.
// Each node's options come either from the typed description below or from
// an editor XML element converted by the class's reader, whose sprite-sheet
// names then join the sheet list. The same document always gives the same
// bytes.
//
// Links against the engine's headers; a program using it links the engine
// whole (the XML path finds readers by name).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor-support/KsbLayoutOptions.h"
#include "editor-support/ksb_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace ksbwriter {

using LayoutOptions = editor::KsbLayoutOptions;

// Every common option, starting from the values the editor's converter
// starts from. An empty optional leaves its field out of the table.
struct CommonOptions {
  std::optional<std::string> name = std::string();
  int actionTag = 0;
  std::optional<flatbuffers::RotationSkew> rotationSkew = flatbuffers::RotationSkew(0, 0);
  int zOrder = 0;
  bool visible = true;
  uint8_t alpha = 255;
  int tag = 0;
  std::optional<flatbuffers::Position> position = flatbuffers::Position(0, 0);
  std::optional<flatbuffers::Scale> scale = flatbuffers::Scale(1, 1);
  std::optional<flatbuffers::AnchorPoint> anchorPoint = flatbuffers::AnchorPoint(0, 0);
  std::optional<flatbuffers::Color> color = flatbuffers::Color(255, 255, 255, 255);
  std::optional<flatbuffers::SizeData> size = flatbuffers::SizeData(0, 0);
  bool flipX = false;
  bool flipY = false;
  bool ignoreSize = false;
  bool touchEnabled = false;
  std::optional<std::string> frameEvent = std::string();
  std::optional<std::string> customProperty = std::string();
  std::optional<std::string> callBackType;
  std::optional<std::string> callBackName;
  std::optional<LayoutOptions> layout;
};

// Writes a class's own options table around the node's common options.
using ClassTableWriter = std::function<flatbuffers::Offset<flatbuffers::Table>(
    flatbuffers::FlatBufferBuilder& builder, flatbuffers::Offset<flatbuffers::WidgetOptions> common)>;

// An image or font reference of a class table.
struct Resource {
  std::string path;
  std::string plistFile;
  int resourceType = 0;
};

// A button's own fields, starting from what the editor's converter writes
// for a bare element. An empty optional leaves its field out of the table;
// `withCommonOptions` false leaves out field 0.
struct ButtonTable {
  bool withCommonOptions = true;
  std::optional<Resource> normalData = Resource();
  std::optional<Resource> pressedData = Resource();
  std::optional<Resource> disabledData = Resource();
  std::optional<Resource> fontResource = Resource();
  std::optional<std::string> text = std::string();
  std::optional<std::string> fontName = std::string();
  int fontSize = 14;
  std::optional<flatbuffers::Color> textColor = flatbuffers::Color(255, 255, 255, 255);
  std::optional<flatbuffers::CapInsets> capInsets = flatbuffers::CapInsets(0, 0, 0, 0);
  std::optional<flatbuffers::SizeData> scale9Size = flatbuffers::SizeData(0, 0);
  bool scale9Enabled = false;
  bool displayState = true;
  bool outlineEnabled = false;
  std::optional<flatbuffers::Color> outlineColor = flatbuffers::Color(255, 0, 0, 0);
  int outlineSize = 1;
  bool shadowEnabled = false;
  std::optional<flatbuffers::Color> shadowColor = flatbuffers::Color(255, 0, 0, 0);
  float shadowOffsetX = 2.0f;
  float shadowOffsetY = -2.0f;
  int shadowBlurRadius = 0;
};

// An image view's own fields, as ButtonTable.
struct ImageViewTable {
  bool withCommonOptions = true;
  std::optional<Resource> fileNameData = Resource();
  std::optional<flatbuffers::CapInsets> capInsets = flatbuffers::CapInsets(0, 0, 0, 0);
  std::optional<flatbuffers::SizeData> scale9Size = flatbuffers::SizeData(0, 0);
  bool scale9Enabled = false;
};

// A sprite's own fields, as ButtonTable; the editor's converter always
// writes the blend function.
struct SpriteTable {
  bool withCommonOptions = true;
  std::optional<Resource> fileNameData = Resource();
  std::optional<flatbuffers::BlendFunc> blendFunc = flatbuffers::BlendFunc(1, 771);
};

// A particle effect's own fields, as SpriteTable.
using ParticleTable = SpriteTable;

// A sound node's own fields, as ButtonTable.
struct ComAudioTable {
  bool withCommonOptions = true;
  std::optional<std::string> name = std::string();
  bool enabled = false;
  bool loop = false;
  int volume = 0;
  std::optional<Resource> fileNameData = Resource();
};

// A nested project node's own fields, as ButtonTable.
struct ProjectNodeTable {
  bool withCommonOptions = true;
  std::optional<std::string> fileName = std::string();
  float innerActionSpeed = 1.0f;
};

// A user camera's own fields, as ButtonTable; `withCommonOptions` false
// leaves out its 3D node table. The faces go left, right, up, down,
// forward, back.
struct UserCameraTable {
  bool withCommonOptions = true;
  float fov = 60.0f;
  float nearClip = 1.0f;
  float farClip = 1000.0f;
  int cameraFlag = 0;
  bool skyBoxEnabled = false;
  std::optional<Resource> faces[6] = {Resource(), Resource(), Resource(), Resource(), Resource(), Resource()};
};

// A loading bar's own fields, as ButtonTable.
struct LoadingBarTable {
  bool withCommonOptions = true;
  std::optional<Resource> textureData = Resource();
  int percent = 80;
  int direction = 0;
};

// A slider's own fields, as ButtonTable.
struct SliderTable {
  bool withCommonOptions = true;
  std::optional<Resource> barFileNameData = Resource();
  std::optional<Resource> ballNormalData = Resource();
  std::optional<Resource> ballPressedData = Resource();
  std::optional<Resource> ballDisabledData = Resource();
  std::optional<Resource> progressBarData = Resource();
  int percent = 50;
  bool displayState = true;
};

// A check box's own fields, as ButtonTable.
struct CheckBoxTable {
  bool withCommonOptions = true;
  std::optional<Resource> backGroundBoxData = Resource();
  std::optional<Resource> backGroundBoxSelectedData = Resource();
  std::optional<Resource> frontCrossData = Resource();
  std::optional<Resource> backGroundBoxDisabledData = Resource();
  std::optional<Resource> frontCrossDisabledData = Resource();
  bool selectedState = true;
  bool displayState = true;
};

// A bone's or a skeleton's own fields, as ButtonTable; the editor's
// converter always writes the blend function.
struct BoneTable {
  bool withCommonOptions = true;
  float length = 0.0f;
  std::optional<flatbuffers::BlendFunc> blendFunc = flatbuffers::BlendFunc(1, 771);
};

// A character-map text's own fields, as ButtonTable.
struct TextAtlasTable {
  bool withCommonOptions = true;
  std::optional<Resource> charMapFileData = Resource();
  std::optional<std::string> stringValue = std::string("0123456789");
  std::optional<std::string> startCharMap = std::string();
  int itemWidth = 0;
  int itemHeight = 0;
};

// A bitmap-font text's own fields, as ButtonTable.
struct TextBMFontTable {
  bool withCommonOptions = true;
  std::optional<Resource> fileNameData = Resource();
  std::optional<std::string> text = std::string("Fnt Text Label");
};

// A text field's own fields, as ButtonTable.
struct TextFieldTable {
  bool withCommonOptions = true;
  std::optional<Resource> fontResource = Resource();
  std::optional<std::string> fontName = std::string();
  int fontSize = 20;
  std::optional<std::string> text = std::string();
  std::optional<std::string> placeHolder = std::string("Text Field");
  bool passwordEnable = false;
  std::optional<std::string> passwordStyleText = std::string("*");
  bool maxLengthEnable = false;
  int maxLength = 10;
  bool isCustomSize = false;
};

// A tile map's own fields, as ButtonTable.
struct GameMapTable {
  bool withCommonOptions = true;
  std::optional<Resource> fileData = Resource();
};

// The 3D node part of the 3D tables; the node's common options go inside
// it. An empty optional leaves its vector out. The scale starts at 1, not
// at the (0, 0, 0) the editor's converter writes for a bare element.
struct Node3DTable {
  bool withCommonOptions = true;
  std::optional<flatbuffers::Vector3> position3D = flatbuffers::Vector3(0, 0, 0);
  std::optional<flatbuffers::Vector3> rotation3D = flatbuffers::Vector3(0, 0, 0);
  std::optional<flatbuffers::Vector3> scale3D = flatbuffers::Vector3(1, 1, 1);
  int cameraFlagMode = 0;
};

// A 3D sprite's own fields; `node3D` empty leaves out field 0.
struct Sprite3DTable {
  std::optional<Node3DTable> node3D = Node3DTable();
  std::optional<Resource> fileData = Resource();
  bool runAction3D = false;
};

// A 3D particle system's own fields, as Sprite3DTable.
struct Particle3DTable {
  std::optional<Node3DTable> node3D = Node3DTable();
  std::optional<Resource> fileData = Resource();
};

// A text's own fields, as ButtonTable.
struct TextTable {
  bool withCommonOptions = true;
  std::optional<Resource> fontResource = Resource();
  std::optional<std::string> fontName = std::string();
  int fontSize = 20;
  std::optional<std::string> text = std::string("Text Label");
  int areaWidth = 0;
  int areaHeight = 0;
  int hAlignment = 0;
  int vAlignment = 0;
  bool touchScaleEnable = false;
  bool isCustomSize = false;
  bool outlineEnabled = false;
  std::optional<flatbuffers::Color> outlineColor = flatbuffers::Color(255, 0, 0, 0);
  int outlineSize = 1;
  bool shadowEnabled = false;
  std::optional<flatbuffers::Color> shadowColor = flatbuffers::Color(255, 0, 0, 0);
  float shadowOffsetX = 2.0f;
  float shadowOffsetY = -2.0f;
  int shadowBlurRadius = 0;
};

// A panel's own fields (also a page view's), as ButtonTable; colours are
// stored with alpha 255.
struct PanelTable {
  bool withCommonOptions = true;
  std::optional<Resource> backGroundImageData = Resource();
  bool clipAble = false;
  std::optional<flatbuffers::Color> bgColor = flatbuffers::Color(255, 0, 0, 0);
  std::optional<flatbuffers::Color> bgStartColor = flatbuffers::Color(255, 0, 0, 0);
  std::optional<flatbuffers::Color> bgEndColor = flatbuffers::Color(255, 0, 0, 0);
  int colorType = 0;
  uint8_t bgColorOpacity = 255;
  std::optional<flatbuffers::ColorVector> colorVector = flatbuffers::ColorVector(0, -0.5f);
  std::optional<flatbuffers::CapInsets> capInsets = flatbuffers::CapInsets(0, 0, 0, 0);
  std::optional<flatbuffers::SizeData> scale9Size = flatbuffers::SizeData(0, 0);
  bool backGroundScale9Enable = false;
};

// A scroll view's own fields: the panel's, then its own.
struct ScrollViewTable {
  PanelTable panel;
  std::optional<flatbuffers::SizeData> innerSize = flatbuffers::SizeData(200, 300);
  int direction = 0;
  bool bounceEnable = false;
};

// A list view's own fields: the panel's, then its own (no direction number:
// the direction is the text).
struct ListViewTable {
  PanelTable panel;
  std::optional<flatbuffers::SizeData> innerSize = flatbuffers::SizeData(200, 300);
  bool bounceEnable = false;
  int itemMargin = 0;
  std::optional<std::string> directionType = std::string();
  std::optional<std::string> horizontalType = std::string();
  std::optional<std::string> verticalType = std::string();
};

// An armature node's own fields, as ButtonTable; without `withFileData` the
// file table is left out, and an empty optional `path` leaves out its path.
struct ArmatureNodeTable {
  bool withCommonOptions = true;
  bool withFileData = true;
  std::optional<std::string> path = std::string();
  bool isLoop = true;
  bool isAutoPlay = true;
  std::optional<std::string> currentAnimationName = std::string();
};

// The typed helpers of the class tables.
ClassTableWriter singleNodeTable();
ClassTableWriter buttonTable(const ButtonTable& table);
ClassTableWriter imageViewTable(const ImageViewTable& table);
ClassTableWriter loadingBarTable(const LoadingBarTable& table);
ClassTableWriter sliderTable(const SliderTable& table);
ClassTableWriter checkBoxTable(const CheckBoxTable& table);
// Also the table of a page view.
ClassTableWriter panelTable(const PanelTable& table);
ClassTableWriter scrollViewTable(const ScrollViewTable& table);
ClassTableWriter listViewTable(const ListViewTable& table);
ClassTableWriter spriteTable(const SpriteTable& table);
ClassTableWriter particleTable(const ParticleTable& table);
ClassTableWriter comAudioTable(const ComAudioTable& table);
ClassTableWriter projectNodeTable(const ProjectNodeTable& table);
ClassTableWriter userCameraTable(const UserCameraTable& table);
ClassTableWriter boneTable(const BoneTable& table);
ClassTableWriter textAtlasTable(const TextAtlasTable& table);
ClassTableWriter textBMFontTable(const TextBMFontTable& table);
ClassTableWriter textFieldTable(const TextFieldTable& table);
ClassTableWriter gameMapTable(const GameMapTable& table);
ClassTableWriter node3DTable(const Node3DTable& table);
ClassTableWriter sprite3DTable(const Sprite3DTable& table);
ClassTableWriter particle3DTable(const Particle3DTable& table);
ClassTableWriter textTable(const TextTable& table);
ClassTableWriter armatureNodeTable(const ArmatureNodeTable& table);

struct TreeNode {
  std::optional<std::string> className = std::string("Node");
  std::string customClassName;
  CommonOptions options;
  // Empty: the common options are the node's options table ("Node").
  ClassTableWriter classTable;
  // When set, the options table is the conversion of this element by the
  // reader of the class (className, else customClassName), and `options`
  // and `classTable` are not used.
  const tinyxml2::XMLElement* xml = nullptr;
  // False: the node has no options table at all.
  bool hasOptions = true;
  std::vector<TreeNode> children;
};

// --- Timeline --------------------------------------------------------------

struct Easing {
  std::optional<int> type;
  std::optional<std::vector<flatbuffers::Position>> points;
};

struct EventText {
  std::string value;
};

struct InnerAction {
  int innerActionType = 0;
  std::string currentAnimationName;
  int singleFrameIndex = 0;
};

// The kind of value selects the frame table: Position a position frame,
// Scale a float-pair frame, Color, Resource a file-data frame, EventText,
// int an integer frame, bool a boolean frame, InnerAction.
using FrameValue = std::variant<flatbuffers::Position, flatbuffers::Scale, flatbuffers::Color, Resource, EventText, int,
                                bool, InnerAction>;

struct KeyFrame {
  int frameIndex = 0;
  bool tween = true;
  FrameValue value;
  std::optional<Easing> easing;
};

struct Timeline {
  std::string property;
  int actionTag = 0;
  std::vector<KeyFrame> frames;
};

struct Action {
  int duration = 0;
  std::optional<float> speed;
  std::vector<Timeline> timelines;
};

struct AnimationRange {
  std::string name;
  int startIndex = 0;
  int endIndex = 0;
};

// A node of `className` named `name`, its class's options written by
// `table`.
inline TreeNode classNode(const std::string& className, ClassTableWriter table, const std::string& name = "n") {
  TreeNode node;
  node.className = className;
  node.options.name = name;
  node.classTable = std::move(table);
  return node;
}

struct Document {
  std::vector<std::string> textures;
  std::optional<TreeNode> root;
  std::optional<Action> action;
  std::vector<AnimationRange> animations;
};

std::vector<uint8_t> write(const Document& document);
// False when the file cannot be written.
bool writeFile(const Document& document, const std::string& path);

// A resource table: the path string, the plist string, then the table.
flatbuffers::Offset<flatbuffers::ResourceData> writeResource(flatbuffers::FlatBufferBuilder& builder,
                                                            const Resource& resource);

// The common options table alone, for writers of class tables.
flatbuffers::Offset<flatbuffers::WidgetOptions> writeCommonOptions(flatbuffers::FlatBufferBuilder& builder,
                                                                   const CommonOptions& options);

}  // namespace ksbwriter
