/*
 * Serializes a Document into one FlatBuffers buffer rooted at KsbRoot. write() walks the node tree
 * depth-first. Each node's options come from one of two places: a registered editor reader that
 * converts the node's XML element, or a ClassTableWriter closure that wraps the common widget
 * options. write() then adds the textures, the timeline action and the animation ranges. The
 * textures include sprite sheet names that the readers leave in the shared FlatBuffersSerialize
 * singleton. FlatBuffers builds bottom-up, so the code creates each string, vector and sub-table
 * before starting the table that points to it.
 */
#include "KsbWriter.h"

#include <cstdio>

#include "base/ObjectFactory.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/SceneLoader.h"

namespace ksbwriter {

namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// An empty Offset has the value 0. The generated Create functions skip a zero offset, so the field
// is left absent instead of holding an empty string.
Offset<flatbuffers::String> optionalString(FlatBufferBuilder& builder, const std::optional<std::string>& text) {
  return text ? builder.CreateString(*text) : Offset<flatbuffers::String>();
}

// Returns a pointer into the optional itself, so it is valid only while the optional lives. Create
// functions skip a null struct pointer, which leaves the field absent.
template <typename Struct>
const Struct* optionalStruct(const std::optional<Struct>& value) {
  return value ? &*value : nullptr;
}

// The options table from the element, by the reader of the node's class.
Offset<flatbuffers::Table> convertElement(FlatBufferBuilder& builder, const TreeNode& node) {
  // A non-empty customClassName overrides className. With neither set, the lookup below runs with
  // an empty class name.
  const std::string className =
      node.customClassName.empty() ? node.className.value_or(std::string()) : node.customClassName;
  // The reader is found by name through the object factory: the GUI class name that SceneLoader
  // maps from className, with "Reader" appended.
  kite::Ref* object =
      kite::ObjectFactory::getInstance()->createObject(kite::SceneLoader::getGUIClassName(className) + "Reader");
  editor::NodeReaderProtocol* reader = editor::toNodeReader(object);
  // Unknown classes are reported but do not stop the write. The null offset gives the node an
  // Options table with no class data.
  if (reader == nullptr) {
    fprintf(stderr, "ksbwriter: no reader for class \"%s\"\n", className.c_str());
    return Offset<flatbuffers::Table>();
  }
  // The reader writes its tables straight into this builder, so the returned offset can be
  // referenced by the node written next.
  return reader->createOptionsWithFlatBuffers(node.xml, &builder);
}

// A node holding an XML element always goes through its reader, and any classTable is ignored.
// Otherwise the common WidgetOptions are written first. A classTable then wraps them, and without
// one the common table itself becomes the class data.
Offset<flatbuffers::Table> writeClassOptions(FlatBufferBuilder& builder, const TreeNode& node) {
  if (node.xml != nullptr) return convertElement(builder, node);
  const auto common = writeCommonOptions(builder, node.options);
  return node.classTable ? node.classTable(builder, common) : Offset<flatbuffers::Table>(common.o);
}

// Recursion is post-order: every child's NodeTree must be finished before the parent's children
// vector can refer to it. Recursion depth equals the depth of the tree.
Offset<flatbuffers::NodeTree> writeNode(FlatBufferBuilder& builder, const TreeNode& node) {
  std::vector<Offset<flatbuffers::NodeTree>> children;
  children.reserve(node.children.size());
  for (const TreeNode& child : node.children) children.push_back(writeNode(builder, child));
  Offset<flatbuffers::Options> options;
  // With hasOptions false the node has no options field at all, not an empty one.
  if (node.hasOptions) {
    const auto data = writeClassOptions(builder, node);
    options = flatbuffers::CreateOptions(builder, Offset<flatbuffers::ClassOptions>(data.o));
  }
  // className is left absent when unset. customClassName is always written, even as an empty
  // string.
  const auto className = optionalString(builder, node.className);
  const auto customClassName = builder.CreateString(node.customClassName);
  const auto childVector = builder.CreateVector(children);
  return flatbuffers::CreateNodeTree(builder, className, childVector, options, customClassName);
}

// Returns a zero offset for a frame without easing, so the frame table's easing field stays
// absent.
Offset<flatbuffers::EasingDataTable> writeEasing(FlatBufferBuilder& builder, const std::optional<Easing>& easing) {
  if (!easing) return Offset<flatbuffers::EasingDataTable>();
  Offset<flatbuffers::Vector<const flatbuffers::Position*>> points;
  // The points vector must be created here, before the table builder below starts, because
  // FlatBuffers does not allow creating objects inside an open table.
  if (easing->points) points = builder.CreateVectorOfStructs(*easing->points);
  flatbuffers::EasingDataTableBuilder table(builder);
  // type is added through the raw AddElement call rather than add_type, matching the way speed is
  // written in writeAction.
  if (easing->type) table.fbb_.AddElement<int32_t>(flatbuffers::EasingDataTable::VT_TYPE, *easing->type);
  table.add_points(points);
  return table.Finish();
}

// Writes the frame table that the value's kind selects into its field of
// flatbuffers::TimelineFrame.
struct FrameTableWriter {
  // Both members are references. Each writer is built for a single std::visit call in
  // writeTimeline and does not outlive the builder or the frame.
  FlatBufferBuilder& builder;
  const KeyFrame& frame;

  // Each overload picks a different positional slot of CreateTimelineFrame. The leading zeros
  // leave the earlier slots absent. The order is: position first, float pair second, colour third,
  // file data fourth, event fifth, integer sixth, boolean seventh, inner action eighth.
  Offset<flatbuffers::TimelineFrame> operator()(const flatbuffers::Position& value) const {
    // easing() runs while the arguments are evaluated, so its table is finished before
    // CreatePositionFrameTable opens the frame table.
    const auto table = flatbuffers::CreatePositionFrameTable(builder, frame.frameIndex, frame.tween, &value, easing());
    return flatbuffers::CreateTimelineFrame(builder, table);
  }
  Offset<flatbuffers::TimelineFrame> operator()(const flatbuffers::Scale& value) const {
    const auto table = flatbuffers::CreateFloatPairFrameTable(builder, frame.frameIndex, frame.tween, &value, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, table);
  }
  Offset<flatbuffers::TimelineFrame> operator()(const flatbuffers::Color& value) const {
    const auto table = flatbuffers::CreateColorFrameTable(builder, frame.frameIndex, frame.tween, &value, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, table);
  }
  // The ResourceData table is created first so the file-data frame table can point to it.
  Offset<flatbuffers::TimelineFrame> operator()(const Resource& value) const {
    const auto resource = writeResource(builder, value);
    const auto table =
        flatbuffers::CreateFileDataFrameTable(builder, frame.frameIndex, frame.tween, resource, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, 0, table);
  }
  Offset<flatbuffers::TimelineFrame> operator()(const EventText& value) const {
    const auto text = builder.CreateString(value.value);
    const auto table = flatbuffers::CreateEventFrameTable(builder, frame.frameIndex, frame.tween, text, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, 0, 0, table);
  }
  // A variant holding bool reaches the bool overload below, because std::visit passes the exact
  // alternative type and an exact match beats promotion to int.
  Offset<flatbuffers::TimelineFrame> operator()(int value) const {
    const auto table = flatbuffers::CreateIntegerFrameTable(builder, frame.frameIndex, frame.tween, value, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, 0, 0, 0, table);
  }
  Offset<flatbuffers::TimelineFrame> operator()(bool value) const {
    const auto table = flatbuffers::CreateBooleanFrameTable(builder, frame.frameIndex, frame.tween, value, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, 0, 0, 0, 0, table);
  }
  // The animation name string is created before the inner-action frame table starts, following the
  // same bottom-up order.
  Offset<flatbuffers::TimelineFrame> operator()(const InnerAction& value) const {
    const auto name = builder.CreateString(value.currentAnimationName);
    const auto table = flatbuffers::CreateInnerActionFrameTable(
        builder, frame.frameIndex, frame.tween, value.innerActionType, name, value.singleFrameIndex, easing());
    return flatbuffers::CreateTimelineFrame(builder, 0, 0, 0, 0, 0, 0, 0, table);
  }

  // Writes a new EasingDataTable on each call. Each visitor overload calls it once, so every frame
  // gets its own copy.
  Offset<flatbuffers::EasingDataTable> easing() const { return writeEasing(builder, frame.easing); }
};

// Frames are written in the order the timeline stores them, then the property string and the
// vector. The TimeLine table comes last because it refers to all of them.
Offset<flatbuffers::TimeLine> writeTimeline(FlatBufferBuilder& builder, const Timeline& timeline) {
  std::vector<Offset<flatbuffers::TimelineFrame>> frames;
  frames.reserve(timeline.frames.size());
  for (const KeyFrame& frame : timeline.frames)
    frames.push_back(std::visit(FrameTableWriter{builder, frame}, frame.value));
  const auto property = builder.CreateString(timeline.property);
  const auto frameVector = builder.CreateVector(frames);
  return flatbuffers::CreateTimeLine(builder, property, timeline.actionTag, frameVector);
}

// A document without an action gets a zero offset, and the root's action field stays absent.
Offset<flatbuffers::NodeAction> writeAction(FlatBufferBuilder& builder, const std::optional<Action>& action) {
  if (!action) return Offset<flatbuffers::NodeAction>();
  std::vector<Offset<flatbuffers::TimeLine>> timelines;
  timelines.reserve(action->timelines.size());
  for (const Timeline& timeline : action->timelines) timelines.push_back(writeTimeline(builder, timeline));
  // All timelines are finished before NodeActionBuilder opens the action table.
  const auto timelineVector = builder.CreateVector(timelines);
  flatbuffers::NodeActionBuilder table(builder);
  table.add_duration(action->duration);
  // An absent speed reads as 0: written only when given, even when 0.
  if (action->speed) table.fbb_.AddElement<float>(flatbuffers::NodeAction::VT_SPEED, *action->speed);
  table.add_timelines(timelineVector);
  return table.Finish();
}

// Same contract as optionalString: an absent resource becomes a zero offset and an absent field.
Offset<flatbuffers::ResourceData> optionalResource(FlatBufferBuilder& builder,
                                                   const std::optional<Resource>& resource) {
  return resource ? writeResource(builder, *resource) : Offset<flatbuffers::ResourceData>();
}

}  // namespace

// A SingleNodeOptions table that holds only the common widget options.
ClassTableWriter singleNodeTable() {
  return [](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    return Offset<flatbuffers::Table>(flatbuffers::CreateSingleNodeOptions(builder, common).o);
  };
}

// Captures the table by value, so the returned closure can run after the caller's ButtonTable is
// gone. All six optional strings and resources are created before CreateButtonOptions opens its
// table.
ClassTableWriter buttonTable(const ButtonTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto normal = optionalResource(builder, table.normalData);
    const auto pressed = optionalResource(builder, table.pressedData);
    const auto disabled = optionalResource(builder, table.disabledData);
    const auto font = optionalResource(builder, table.fontResource);
    const auto text = optionalString(builder, table.text);
    const auto fontName = optionalString(builder, table.fontName);
    // If withCommonOptions is false, the common table that writeClassOptions already wrote stays
    // in the buffer but nothing refers to it.
    const auto options = flatbuffers::CreateButtonOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), normal, pressed, disabled,
        font, text, fontName, table.fontSize, optionalStruct(table.textColor), optionalStruct(table.capInsets),
        optionalStruct(table.scale9Size), table.scale9Enabled, table.displayState, table.outlineEnabled,
        optionalStruct(table.outlineColor), table.outlineSize, table.shadowEnabled, optionalStruct(table.shadowColor),
        table.shadowOffsetX, table.shadowOffsetY, table.shadowBlurRadius);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Image view options: an optional image resource plus nine-slice insets, size and an enable flag.
ClassTableWriter imageViewTable(const ImageViewTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.fileNameData);
    const auto options = flatbuffers::CreateImageViewOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), image,
        optionalStruct(table.capInsets), optionalStruct(table.scale9Size), table.scale9Enabled);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Sprite options: the image resource and an optional blend function struct.
ClassTableWriter spriteTable(const SpriteTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.fileNameData);
    const auto options = flatbuffers::CreateSpriteOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), image,
        optionalStruct(table.blendFunc));
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Particle options, built the same way as the sprite options: the resource and an optional blend
// function.
ClassTableWriter particleTable(const ParticleTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto list = optionalResource(builder, table.fileNameData);
    const auto options = flatbuffers::CreateParticleSystemOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), list,
        optionalStruct(table.blendFunc));
    return Offset<flatbuffers::Table>(options.o);
  };
}

// The name string and the sound resource are created before the ComAudioOptions table is opened.
ClassTableWriter comAudioTable(const ComAudioTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto name = optionalString(builder, table.name);
    const auto sound = optionalResource(builder, table.fileNameData);
    const auto options = flatbuffers::CreateComAudioOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), name, table.enabled,
        table.loop, table.volume, sound);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Project node options: only the referenced file name and the inner action speed.
ClassTableWriter projectNodeTable(const ProjectNodeTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto fileName = optionalString(builder, table.fileName);
    const auto options = flatbuffers::CreateProjectNodeOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), fileName,
        table.innerActionSpeed);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// The camera keeps its common options inside a bare Node3DOptions table, which has no position,
// rotation or scale, and only when withCommonOptions is set.
ClassTableWriter userCameraTable(const UserCameraTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto node3D = table.withCommonOptions ? flatbuffers::CreateNode3DOptions(builder, common)
                                                : Offset<flatbuffers::Node3DOptions>();
    // The six sky box faces start as zero offsets and are filled in index order 0 to 5. Each face
    // that is absent stays absent in the table.
    Offset<flatbuffers::ResourceData> faces[6];
    for (int i = 0; i < 6; ++i) faces[i] = optionalResource(builder, table.faces[i]);
    const auto options = flatbuffers::CreateUserCameraOptions(
        builder, node3D, table.fov, table.nearClip, table.farClip, table.cameraFlag, table.skyBoxEnabled, faces[0],
        faces[1], faces[2], faces[3], faces[4], faces[5]);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Bone options: length and an optional blend function, plus the common options when
// withCommonOptions is set.
ClassTableWriter boneTable(const BoneTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto options = flatbuffers::CreateBoneOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), table.length,
        optionalStruct(table.blendFunc));
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Loading bar options: the texture resource, the percent and the direction.
ClassTableWriter loadingBarTable(const LoadingBarTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.textureData);
    const auto options = flatbuffers::CreateLoadingBarOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), image, table.percent,
        table.direction);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// All five slider resources are created in order before CreateSliderOptions is called.
ClassTableWriter sliderTable(const SliderTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto bar = optionalResource(builder, table.barFileNameData);
    const auto ballNormal = optionalResource(builder, table.ballNormalData);
    const auto ballPressed = optionalResource(builder, table.ballPressedData);
    const auto ballDisabled = optionalResource(builder, table.ballDisabledData);
    const auto progressBar = optionalResource(builder, table.progressBarData);
    const auto options = flatbuffers::CreateSliderOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), bar, ballNormal,
        ballPressed, ballDisabled, progressBar, table.percent, table.displayState);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// The check box's five images are written before the table. Their order in the call follows the
// generated argument order, not the order of the fields in CheckBoxTable.
ClassTableWriter checkBoxTable(const CheckBoxTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto background = optionalResource(builder, table.backGroundBoxData);
    const auto backgroundSelected = optionalResource(builder, table.backGroundBoxSelectedData);
    const auto cross = optionalResource(builder, table.frontCrossData);
    const auto backgroundDisabled = optionalResource(builder, table.backGroundBoxDisabledData);
    const auto crossDisabled = optionalResource(builder, table.frontCrossDisabledData);
    const auto options = flatbuffers::CreateCheckBoxOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), background,
        backgroundSelected, cross, backgroundDisabled, crossDisabled, table.selectedState, table.displayState);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Text atlas options: the char map image, the shown string, the start character and the size of
// each item.
ClassTableWriter textAtlasTable(const TextAtlasTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.charMapFileData);
    const auto stringValue = optionalString(builder, table.stringValue);
    const auto startCharMap = optionalString(builder, table.startCharMap);
    const auto options = flatbuffers::CreateTextAtlasOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), image, stringValue,
        startCharMap, table.itemWidth, table.itemHeight);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Bitmap font text: the font resource and the text.
ClassTableWriter textBMFontTable(const TextBMFontTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto font = optionalResource(builder, table.fileNameData);
    const auto text = optionalString(builder, table.text);
    const auto options = flatbuffers::CreateTextBMFontOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), font, text);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// The four optional strings and the font resource must all exist before CreateTextFieldOptions is
// called.
ClassTableWriter textFieldTable(const TextFieldTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto font = optionalResource(builder, table.fontResource);
    const auto fontName = optionalString(builder, table.fontName);
    const auto text = optionalString(builder, table.text);
    const auto placeHolder = optionalString(builder, table.placeHolder);
    const auto passwordStyleText = optionalString(builder, table.passwordStyleText);
    const auto options = flatbuffers::CreateTextFieldOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), font, fontName,
        table.fontSize, text, placeHolder, table.passwordEnable, passwordStyleText, table.maxLengthEnable,
        table.maxLength, table.isCustomSize);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Game map options hold only the common options and the map file resource.
ClassTableWriter gameMapTable(const GameMapTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto map = optionalResource(builder, table.fileData);
    const auto options = flatbuffers::CreateGameMapOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), map);
    return Offset<flatbuffers::Table>(options.o);
  };
}

namespace {

// Shared by the node3D, sprite3D and particle3D writers. An absent table gives a zero offset, and
// the enclosing table then has no 3D options.
Offset<flatbuffers::Node3DOptions> writeNode3D(FlatBufferBuilder& builder, const std::optional<Node3DTable>& table,
                                               Offset<flatbuffers::WidgetOptions> common) {
  if (!table) return Offset<flatbuffers::Node3DOptions>();
  return flatbuffers::CreateNode3DOptions(builder, table->withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(),
                                          optionalStruct(table->position3D), optionalStruct(table->rotation3D),
                                          optionalStruct(table->scale3D), table->cameraFlagMode);
}

}  // namespace

// The Node3DTable converts to an engaged optional here, so writeNode3D always writes a table for
// this class.
ClassTableWriter node3DTable(const Node3DTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    return Offset<flatbuffers::Table>(writeNode3D(builder, table, common).o);
  };
}

// The node3D part is optional inside Sprite3DTable. The model resource is created after it, and
// both exist before CreateSprite3DOptions runs.
ClassTableWriter sprite3DTable(const Sprite3DTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto node3D = writeNode3D(builder, table.node3D, common);
    const auto model = optionalResource(builder, table.fileData);
    return Offset<flatbuffers::Table>(flatbuffers::CreateSprite3DOptions(builder, node3D, model, table.runAction3D).o);
  };
}

// Same layout as the 3D sprite: the optional node3D options, then the script resource.
ClassTableWriter particle3DTable(const Particle3DTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto node3D = writeNode3D(builder, table.node3D, common);
    const auto script = optionalResource(builder, table.fileData);
    return Offset<flatbuffers::Table>(flatbuffers::CreateParticle3DOptions(builder, node3D, script).o);
  };
}

// Text options: the font resource and two strings first, then layout, alignment, outline and
// shadow settings passed as arguments.
ClassTableWriter textTable(const TextTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto font = optionalResource(builder, table.fontResource);
    const auto fontName = optionalString(builder, table.fontName);
    const auto text = optionalString(builder, table.text);
    const auto options = flatbuffers::CreateTextOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), font, fontName,
        table.fontSize, text, table.areaWidth, table.areaHeight, table.hAlignment, table.vAlignment,
        table.touchScaleEnable, table.isCustomSize, table.outlineEnabled, optionalStruct(table.outlineColor),
        table.outlineSize, table.shadowEnabled, optionalStruct(table.shadowColor), table.shadowOffsetX,
        table.shadowOffsetY, table.shadowBlurRadius);
    return Offset<flatbuffers::Table>(options.o);
  };
}

namespace {

// Fields 0 to 11, the same in the three container tables; the resource is
// written before the table starts.
template <typename TableBuilder>
void addPanelFields(TableBuilder& options, const PanelTable& table, Offset<flatbuffers::WidgetOptions> common,
                    Offset<flatbuffers::ResourceData> image) {
  // Struct fields are added only when their optional is set. Scalars always go through add_, which
  // omits a value equal to the schema default.
  if (table.withCommonOptions) options.add_widgetOptions(common);
  options.add_backGroundImageData(image);
  options.add_clipAble(table.clipAble);
  if (table.bgColor) options.add_bgColor(&*table.bgColor);
  if (table.bgStartColor) options.add_bgStartColor(&*table.bgStartColor);
  if (table.bgEndColor) options.add_bgEndColor(&*table.bgEndColor);
  options.add_colorType(table.colorType);
  options.add_bgColorOpacity(table.bgColorOpacity);
  if (table.colorVector) options.add_colorVector(&*table.colorVector);
  if (table.capInsets) options.add_capInsets(&*table.capInsets);
  if (table.scale9Size) options.add_scale9Size(&*table.scale9Size);
  options.add_backGroundScale9Enable(table.backGroundScale9Enable);
}

}  // namespace

// The background resource is created before PanelOptionsBuilder opens the table. Creating it after
// addPanelFields had started would nest it inside an open table.
ClassTableWriter panelTable(const PanelTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.backGroundImageData);
    flatbuffers::PanelOptionsBuilder options(builder);
    addPanelFields(options, table, common, image);
    return Offset<flatbuffers::Table>(options.Finish().o);
  };
}

// A scroll view stores the panel fields, followed by its own inner size, direction and bounce
// flag, in the same table.
ClassTableWriter scrollViewTable(const ScrollViewTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.panel.backGroundImageData);
    flatbuffers::ScrollViewOptionsBuilder options(builder);
    addPanelFields(options, table.panel, common, image);
    if (table.innerSize) options.add_innerSize(&*table.innerSize);
    options.add_direction(table.direction);
    options.add_bounceEnable(table.bounceEnable);
    return Offset<flatbuffers::Table>(options.Finish().o);
  };
}

// The three layout strings are created before the table opens. They are then added by offset after
// the panel fields.
ClassTableWriter listViewTable(const ListViewTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    const auto image = optionalResource(builder, table.panel.backGroundImageData);
    const auto directionType = optionalString(builder, table.directionType);
    const auto horizontalType = optionalString(builder, table.horizontalType);
    const auto verticalType = optionalString(builder, table.verticalType);
    flatbuffers::ListViewOptionsBuilder options(builder);
    addPanelFields(options, table.panel, common, image);
    if (table.innerSize) options.add_innerSize(&*table.innerSize);
    options.add_bounceEnable(table.bounceEnable);
    options.add_itemMargin(table.itemMargin);
    options.add_directionType(directionType);
    options.add_horizontalType(horizontalType);
    options.add_verticalType(verticalType);
    return Offset<flatbuffers::Table>(options.Finish().o);
  };
}

// With withFileData false the file data is left absent. Otherwise the 0 passed as the first
// argument leaves the first field of ArmatureFileData empty and only the path is stored.
ClassTableWriter armatureNodeTable(const ArmatureNodeTable& table) {
  return [table](FlatBufferBuilder& builder, Offset<flatbuffers::WidgetOptions> common) {
    Offset<flatbuffers::ArmatureFileData> fileData;
    if (table.withFileData) {
      const auto path = optionalString(builder, table.path);
      fileData = flatbuffers::CreateArmatureFileData(builder, 0, path);
    }
    const auto name = optionalString(builder, table.currentAnimationName);
    const auto options = flatbuffers::CreateArmatureNodeOptions(
        builder, table.withCommonOptions ? common : Offset<flatbuffers::WidgetOptions>(), fileData, table.isLoop,
        table.isAutoPlay, name);
    return Offset<flatbuffers::Table>(options.o);
  };
}

// Both strings are always written, so an empty path or plist file is stored as an empty string,
// not left absent.
Offset<flatbuffers::ResourceData> writeResource(FlatBufferBuilder& builder, const Resource& resource) {
  const auto path = builder.CreateString(resource.path);
  const auto plist = builder.CreateString(resource.plistFile);
  return flatbuffers::CreateResourceData(builder, path, plist, resource.resourceType);
}

// The layout component is written first through its own write method, then the five optional
// strings. The CreateWidgetOptions call at the end refers to all of them.
Offset<flatbuffers::WidgetOptions> writeCommonOptions(FlatBufferBuilder& builder, const CommonOptions& options) {
  const auto layout = options.layout ? options.layout->write(builder) : Offset<flatbuffers::LayoutComponentTable>();
  const auto name = optionalString(builder, options.name);
  const auto frameEvent = optionalString(builder, options.frameEvent);
  const auto customProperty = optionalString(builder, options.customProperty);
  const auto callBackType = optionalString(builder, options.callBackType);
  const auto callBackName = optionalString(builder, options.callBackName);
  return flatbuffers::CreateWidgetOptions(
      builder, name, options.actionTag, optionalStruct(options.rotationSkew), options.zOrder, options.visible,
      options.alpha, options.tag, optionalStruct(options.position), optionalStruct(options.scale),
      optionalStruct(options.anchorPoint), optionalStruct(options.color), optionalStruct(options.size), options.flipX,
      options.flipY, options.ignoreSize, options.touchEnabled, frameEvent, customProperty, callBackType, callBackName,
      layout);
}

// The sprite sheet singleton is cleared before and after each write, so names from one document
// never leak into the next. The shared state also means two writes must not run at the same time.
std::vector<uint8_t> write(const Document& document) {
  FlatBufferBuilder builder;
  // Sheet names collected by the readers' conversions live in this builder.
  editor::FlatBuffersSerialize* serializer = editor::FlatBuffersSerialize::getInstance();
  serializer->clearSpriteSheetNames();

  // The tree is written before the textures are gathered, because the readers' conversions add
  // sheet names while the tree is written. A document without a root has no node tree.
  const auto nodeTree = document.root ? writeNode(builder, *document.root) : Offset<flatbuffers::NodeTree>();
  std::vector<Offset<flatbuffers::String>> textures;
  for (const std::string& texture : document.textures) textures.push_back(builder.CreateString(texture));
  // The textures vector lists the document's own textures first, then the collected sheet names.
  // For example, two document textures and one sheet give three entries, with the sheet name last.
  textures.insert(textures.end(), serializer->_spriteSheetNames.begin(), serializer->_spriteSheetNames.end());
  serializer->clearSpriteSheetNames();
  const auto textureVector = builder.CreateVector(textures);
  const auto action = writeAction(builder, document.action);
  std::vector<Offset<flatbuffers::AnimationInfo>> animations;
  // Each animation's name string is created inside the argument list, so it is finished before its
  // AnimationInfo table starts.
  for (const AnimationRange& range : document.animations) {
    animations.push_back(
        flatbuffers::CreateAnimationInfo(builder, builder.CreateString(range.name), range.startIndex, range.endIndex));
  }
  const auto animationVector = builder.CreateVector(animations);

  // The root table opens only after every vector and sub-table it refers to has been finished.
  flatbuffers::KsbRootBuilder root(builder);
  root.add_textures(textureVector);
  root.add_nodeTree(nodeTree);
  root.add_action(action);
  root.add_animationList(animationVector);
  builder.Finish(root.Finish());
  // Returns a copy of the finished bytes. The builder's own storage is freed when the function
  // returns.
  return std::vector<uint8_t>(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

// The document is encoded before the file is opened, so a failed open leaves any existing file
// unchanged. The result is true only when every byte was written and fclose succeeded. A failed
// write can still leave a partial file behind.
bool writeFile(const Document& document, const std::string& path) {
  const std::vector<uint8_t> bytes = write(document);
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

}  // namespace ksbwriter
