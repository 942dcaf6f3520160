// Writes the seed corpora of the widget reader fuzz targets, one folder per
// target under the given corpus folder. The .ksb and XML seeds start with
// the byte that picks the reader (see WidgetReaderFuzzSupport.h's
// chooseNodeReader); the older UI seeds are whole layout files. The images
// named are the ones the targets make: "fuzz_image.png" on the search path
// and the frame "fuzz_frame.png". Run it again after changing it (the test
// build makes it):
//   build/test/tools/ksbwriter/widget-reader-seeds tests/fuzz/corpus
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "KsbWriter.h"
#include "SeedFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns a new vector whose first byte is the reader selector and whose remaining bytes are a
// copy of body. An empty body gives a one-byte seed. For example, reader 2 with a 40-byte table
// gives 41 bytes.
Bytes withReader(uint8_t reader, const Bytes& body) {
  // The braces call the initializer-list constructor, so this is a one-element vector holding the
  // value reader, not reader zero bytes. Using parentheses here would change the seed's length and
  // drop the selector byte.
  Bytes bytes{reader};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// Lets the XML seeds pass their text straight in. Each char of the string becomes one byte after
// the selector, and the string's terminator is not included.
Bytes withReader(uint8_t reader, const std::string& body) {
  return withReader(reader, Bytes(body.begin(), body.end()));
}

// Builds the common options shared by almost every .ksb seed. It sets name, action tag, position,
// size, colour, alpha, horizontal flip, callbacks and layout edges, so one seed carries each of
// these fields to the reader. Callers get a fresh copy on each call, so a change to one seed's
// options cannot leak into another's.
ksbwriter::CommonOptions common() {
  ksbwriter::CommonOptions options;
  options.name = "w";
  options.actionTag = 7;
  options.position = flatbuffers::Position(10, 20);
  options.size = flatbuffers::SizeData(40, 30);
  options.color = flatbuffers::Color(255, 10, 20, 30);
  options.alpha = 128;
  options.flipX = true;
  options.callBackType = "Click";
  options.callBackName = "onTap";
  // The layout options are filled in a separate struct and only then assigned to options.layout.
  // Only the left margin is set among the margins, so the other margins keep whatever
  // LayoutOptions starts them at.
  ksbwriter::LayoutOptions layout;
  layout.horizontalEdge = "LeftEdge";
  layout.verticalEdge = "BothEdge";
  layout.leftMargin = 4;
  options.layout = layout;
  return options;
}

// A class table alone, as the reader receives it.
Bytes table(const ksbwriter::CommonOptions& options, const ksbwriter::ClassTableWriter& classTable) {
  // A fresh builder for each seed keeps every table in its own buffer, with no offsets shared
  // between seeds.
  flatbuffers::FlatBufferBuilder builder;
  // The common table is always written, even for class tables that end up not pointing at it, so
  // its offset exists before any class table writer runs.
  const auto commonTable = ksbwriter::writeCommonOptions(builder, options);
  // When classTable tests false, as with the {} that the plain widget seeds pass, the common
  // options table itself becomes the buffer's root. Otherwise the writer builds the class table
  // around commonTable, and that table becomes the root.
  builder.Finish(classTable ? classTable(builder, commonTable)
                            : flatbuffers::Offset<flatbuffers::Table>(commonTable.o));
  // The builder owns the buffer and is destroyed on return, so the finished bytes from
  // GetBufferPointer for GetSize bytes are copied out into the returned vector.
  return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

// Each seed is one selector byte followed by one finished FlatBuffer from table(). The selector
// pairs each table kind with a reader: 0 for the bare widget, 1 for buttons, 2 for image views, up
// to 25 for armature nodes, as the calls below show. A few seeds reuse or mangle earlier ones to
// reach the error paths.
void ksbOptionsSeeds(const std::string& folder) {
  ksbwriter::ButtonTable button;
  button.normalData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  // The pressed state uses the frame image with sheet.plist and 1 in the last field. Every frame
  // resource in this file uses that same combination.
  button.pressedData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  // missing.png is not one of the images the targets make, so the disabled state loads a file that
  // is not there.
  button.disabledData = ksbwriter::Resource{"missing.png", "", 0};
  button.text = "Go";
  button.fontSize = 12;
  button.textColor = flatbuffers::Color(255, 200, 0, 0);
  button.scale9Enabled = true;
  button.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  button.scale9Size = flatbuffers::SizeData(50, 20);
  button.outlineEnabled = true;
  button.shadowEnabled = true;
  // The bare button leaves out the common options and clears the normal image, text colour and cap
  // insets. It still turns scale9 on, so the reader reaches scale9 handling with no insets to
  // apply.
  ksbwriter::ButtonTable bareButton;
  bareButton.withCommonOptions = false;
  bareButton.normalData.reset();
  bareButton.textColor.reset();
  bareButton.capInsets.reset();
  bareButton.scale9Enabled = true;
  ksbwriter::ImageViewTable image;
  image.fileNameData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  image.scale9Enabled = true;
  image.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  image.scale9Size = flatbuffers::SizeData(30, 20);
  ksbwriter::ImageViewTable frameImage;
  frameImage.fileNameData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};

  // Selector 0 with no class table, so the root of the buffer is the common options table itself.
  const Bytes widgetSeed = withReader(0, table(common(), {}));
  writeSeedFile(folder, "widget.bin", widgetSeed);
  // A default-built CommonOptions gives the widget reader a common table in which none of
  // common()'s values are set.
  writeSeedFile(folder, "widget_bare.bin", withReader(0, table(ksbwriter::CommonOptions(), {})));
  // The button seed is kept in a variable because the mismatched, truncated and flipped seeds
  // further down all start from these same bytes.
  const Bytes buttonSeed = withReader(1, table(common(), ksbwriter::buttonTable(button)));
  writeSeedFile(folder, "button.bin", buttonSeed);
  writeSeedFile(folder, "button_bare.bin", withReader(1, table(common(), ksbwriter::buttonTable(bareButton))));
  writeSeedFile(folder, "image_view.bin", withReader(2, table(common(), ksbwriter::imageViewTable(image))));
  writeSeedFile(folder, "image_view_frame.bin", withReader(2, table(common(), ksbwriter::imageViewTable(frameImage))));
  ksbwriter::SpriteTable sprite;
  sprite.fileNameData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  sprite.blendFunc = flatbuffers::BlendFunc(770, 1);
  writeSeedFile(folder, "sprite.bin", withReader(6, table(common(), ksbwriter::spriteTable(sprite))));
  ksbwriter::ParticleTable particle;
  particle.fileNameData = ksbwriter::Resource{"missing.plist", "", 0};
  writeSeedFile(folder, "particle.bin", withReader(7, table(common(), ksbwriter::particleTable(particle))));
  ksbwriter::UserCameraTable camera;
  camera.cameraFlag = 2;
  camera.skyBoxEnabled = true;
  // The loop variable is a reference, so each entry of camera.faces is overwritten with the same
  // image resource.
  for (auto& face : camera.faces) face = ksbwriter::Resource{"fuzz_image.png", "", 0};
  writeSeedFile(folder, "user_camera.bin", withReader(8, table(common(), ksbwriter::userCameraTable(camera))));
  ksbwriter::ComAudioTable audio;
  audio.name = "music";
  audio.loop = true;
  audio.fileNameData = ksbwriter::Resource{"theme.ogg", "", 0};
  writeSeedFile(folder, "sound.bin", withReader(9, table(common(), ksbwriter::comAudioTable(audio))));
  ksbwriter::ProjectNodeTable nested;
  nested.fileName = "other.ksb";
  writeSeedFile(folder, "nested_file.bin", withReader(10, table(common(), ksbwriter::projectNodeTable(nested))));
  // Bones and skeletons both come from boneTable. The skeleton seed differs only in its selector,
  // 12 instead of 11, its length, and the blend function it adds.
  ksbwriter::BoneTable bone;
  bone.length = 12.5f;
  writeSeedFile(folder, "bone.bin", withReader(11, table(common(), ksbwriter::boneTable(bone))));
  ksbwriter::BoneTable skeleton;
  skeleton.length = 30;
  skeleton.blendFunc = flatbuffers::BlendFunc(770, 1);
  writeSeedFile(folder, "skeleton.bin", withReader(12, table(common(), ksbwriter::boneTable(skeleton))));
  ksbwriter::LoadingBarTable loadingBar;
  loadingBar.textureData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  loadingBar.percent = 30;
  loadingBar.direction = 1;
  writeSeedFile(folder, "loading_bar.bin", withReader(3, table(common(), ksbwriter::loadingBarTable(loadingBar))));
  ksbwriter::SliderTable slider;
  slider.barFileNameData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  slider.ballNormalData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  slider.progressBarData.reset();
  slider.percent = 25;
  slider.displayState = false;
  writeSeedFile(folder, "slider.bin", withReader(4, table(common(), ksbwriter::sliderTable(slider))));
  ksbwriter::CheckBoxTable checkBox;
  checkBox.backGroundBoxData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  checkBox.frontCrossData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  checkBox.backGroundBoxDisabledData.reset();
  checkBox.selectedState = false;
  writeSeedFile(folder, "check_box.bin", withReader(5, table(common(), ksbwriter::checkBoxTable(checkBox))));
  ksbwriter::TextAtlasTable atlas;
  atlas.charMapFileData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  // With startCharMap "/" the reader is given the characters '/', '0' and '1'. In ASCII these sit
  // at offsets 0, 1 and 2 from '/', so every character in the string falls inside an 8 by 8
  // character map that starts at '/'.
  atlas.stringValue = "1/0";
  atlas.startCharMap = "/";
  atlas.itemWidth = 8;
  atlas.itemHeight = 8;
  writeSeedFile(folder, "text_atlas.bin", withReader(13, table(common(), ksbwriter::textAtlasTable(atlas))));
  ksbwriter::TextBMFontTable font;
  font.fileNameData = ksbwriter::Resource{"fuzz_font.fnt", "", 0};
  font.text = "111";
  writeSeedFile(folder, "text_bmfont.bin", withReader(14, table(common(), ksbwriter::textBMFontTable(font))));
  ksbwriter::TextBMFontTable brokenFont;
  // The font file is a PNG image, so the bitmap font reader is handed data it cannot parse as a
  // font.
  brokenFont.fileNameData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  writeSeedFile(folder, "text_bmfont_broken.bin",
                withReader(14, table(common(), ksbwriter::textBMFontTable(brokenFont))));
  ksbwriter::TextFieldTable field;
  field.text = "name";
  field.maxLengthEnable = true;
  // The maximum length of 3 is one shorter than the four characters of "name", so the length cap
  // has text to cut.
  field.maxLength = 3;
  field.passwordEnable = true;
  field.fontResource = ksbwriter::Resource{"missing.ttf", "", 0};
  writeSeedFile(folder, "text_field.bin", withReader(15, table(common(), ksbwriter::textFieldTable(field))));
  ksbwriter::GameMapTable map;
  map.fileData = ksbwriter::Resource{"fuzz_map.tmx", "", 0};
  writeSeedFile(folder, "game_map.bin", withReader(16, table(common(), ksbwriter::gameMapTable(map))));
  ksbwriter::GameMapTable imageAsMap;
  // The map reader is given a PNG, so its map parse is fed a file that is not a map.
  imageAsMap.fileData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  writeSeedFile(folder, "game_map_unparsable.bin",
                withReader(16, table(common(), ksbwriter::gameMapTable(imageAsMap))));
  ksbwriter::Node3DTable node3D;
  node3D.position3D = flatbuffers::Vector3(1, 2, 3);
  node3D.rotation3D = flatbuffers::Vector3(0, 90, 0);
  node3D.cameraFlagMode = 65537;
  writeSeedFile(folder, "node3d.bin", withReader(17, table(common(), ksbwriter::node3DTable(node3D))));
  ksbwriter::Sprite3DTable sprite3D;
  sprite3D.fileData = ksbwriter::Resource{"fuzz_image.png", "", 1};
  sprite3D.runAction3D = true;
  writeSeedFile(folder, "sprite3d.bin", withReader(18, table(common(), ksbwriter::sprite3DTable(sprite3D))));
  ksbwriter::Particle3DTable particle3D;
  particle3D.fileData = ksbwriter::Resource{"missing.pu", "", 1};
  writeSeedFile(folder, "particle3d.bin", withReader(19, table(common(), ksbwriter::particle3DTable(particle3D))));
  ksbwriter::TextTable text;
  // The font resource points at an image, so the text reader's font loading gets a file that is
  // not a font.
  text.fontResource = ksbwriter::Resource{"fuzz_image.png", "", 0};
  text.fontName = "Sans";
  text.text = "Hi";
  text.areaWidth = 60;
  text.areaHeight = 20;
  text.hAlignment = 1;
  text.isCustomSize = true;
  text.outlineEnabled = true;
  text.shadowEnabled = true;
  text.shadowBlurRadius = 2;
  writeSeedFile(folder, "text.bin", withReader(20, table(common(), ksbwriter::textTable(text))));
  // This seed clears the font, text and outline colour while still enabling the outline, and it
  // turns off withCommonOptions. table() still builds the common table in the buffer either way.
  ksbwriter::TextTable bareText;
  bareText.withCommonOptions = false;
  bareText.fontResource.reset();
  bareText.text.reset();
  bareText.outlineColor.reset();
  bareText.outlineEnabled = true;
  writeSeedFile(folder, "text_bare.bin", withReader(20, table(common(), ksbwriter::textTable(bareText))));
  // Containers: .ksb and XML pick them with 11 to 14.
  ksbwriter::PanelTable panel;
  panel.backGroundImageData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  panel.clipAble = true;
  // Colour type 2 is set together with a start colour and a colour vector. The ScrollView seed
  // uses type 1, so the two container seeds send different colour types through the panel reader.
  panel.colorType = 2;
  panel.bgColorOpacity = 128;
  panel.bgStartColor = flatbuffers::Color(255, 255, 0, 0);
  panel.colorVector = flatbuffers::ColorVector(1, 0);
  panel.backGroundScale9Enable = true;
  panel.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  panel.scale9Size = flatbuffers::SizeData(60, 40);
  writeSeedFile(folder, "panel.bin", withReader(21, table(common(), ksbwriter::panelTable(panel))));
  // The bare panel turns off common options and clears the background image, the colour, the
  // colour vector and the scale9 size. The other panel fields keep PanelTable's initial values.
  ksbwriter::PanelTable barePanel;
  barePanel.withCommonOptions = false;
  barePanel.backGroundImageData.reset();
  barePanel.bgColor.reset();
  barePanel.colorVector.reset();
  barePanel.scale9Size.reset();
  writeSeedFile(folder, "panel_bare.bin", withReader(21, table(common(), ksbwriter::panelTable(barePanel))));
  ksbwriter::ScrollViewTable scroll;
  // The scroll view's panel fields sit in its nested panel member, so this background image lands
  // in the panel part of the scroll view table.
  scroll.panel.backGroundImageData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  scroll.panel.colorType = 1;
  scroll.direction = 3;
  scroll.bounceEnable = true;
  writeSeedFile(folder, "scroll_view.bin", withReader(22, table(common(), ksbwriter::scrollViewTable(scroll))));
  ksbwriter::ListViewTable list;
  list.itemMargin = 7;
  list.directionType = "Vertical";
  list.horizontalType = "Align_HorizontalCenter";
  // Clearing innerSize sends the list view reader down its path for a list with no inner size.
  list.innerSize.reset();
  writeSeedFile(folder, "list_view.bin", withReader(23, table(common(), ksbwriter::listViewTable(list))));
  ksbwriter::ListViewTable listTexts;
  // This seed clears the direction and sets only the vertical alignment, the reverse of
  // list_view.bin. Between them the two seeds reach both alignment fields.
  listTexts.directionType.reset();
  listTexts.verticalType = "Align_Bottom";
  writeSeedFile(folder, "list_view_texts.bin", withReader(23, table(common(), ksbwriter::listViewTable(listTexts))));
  // The page view reader, selector 24, is handed the same panel table that panel.bin uses, so it
  // reads a table built for a panel.
  writeSeedFile(folder, "page_view.bin", withReader(24, table(common(), ksbwriter::panelTable(panel))));
  // A button table read as an image view's, a truncation and flipped bytes.
  Bytes mismatched = buttonSeed;
  // Byte 0 is the selector, so changing it from 1 to 2 sends the button's table bytes to the
  // reader the image view seeds use.
  mismatched[0] = 2;
  writeSeedFile(folder, "button_as_image_view.bin", mismatched);
  // Keeps the first half of the bytes, selector included. For example, a 101-byte seed becomes its
  // first 50 bytes, which cuts the FlatBuffer off part way.
  writeSeedFile(folder, "button_truncated.bin", Bytes(buttonSeed.begin(), buttonSeed.begin() + buttonSeed.size() / 2));
  Bytes flipped = buttonSeed;
  // XORs every 37th byte starting at index 5. For a 100-byte seed that changes indices 5, 42 and
  // 79. The selector byte at index 0 is never touched, so the bytes still reach the button reader.
  for (size_t i = 5; i < flipped.size(); i += 37) flipped[i] ^= 0x5A;
  writeSeedFile(folder, "button_flipped.bin", flipped);
  // Armature nodes: 25.
  ksbwriter::ArmatureNodeTable armatureNode;
  // The armature node struct is written once and then changed for a second seed. The order
  // matters: the second seed keeps this path and isLoop false, and adds the changes below.
  armatureNode.path = "fuzz_armature.ExportJson";
  armatureNode.currentAnimationName = "walk";
  armatureNode.isLoop = false;
  writeSeedFile(folder, "armature_node.bin", withReader(25, table(common(), ksbwriter::armatureNodeTable(armatureNode))));
  // After the first write, autoplay is turned off and the animation name is changed to one the
  // first seed does not use.
  armatureNode.isAutoPlay = false;
  armatureNode.currentAnimationName = "missing";
  writeSeedFile(folder, "armature_node_paused.bin",
                withReader(25, table(common(), ksbwriter::armatureNodeTable(armatureNode))));
}

// Each seed is the selector byte followed by one AbstractNodeData element as XML text. The
// selectors match the .ksb seeds for the same widget kinds. Most seeds splice in the shared common
// attributes and child elements, while a few carry only the element and attributes their reader
// needs.
void editorXmlSeeds(const std::string& folder) {
  // These attributes carry the same name, action tag, alpha, flip and callbacks as common(). They
  // set LeftMargin to 1 where common() uses 4, and they add tag, z-order, skew, touch and user
  // data. Any attribute text appended after this string must begin with a space, as every fragment
  // below does.
  const std::string common =
      R"(Name="w" ActionTag="7" Tag="3" ZOrder="4" Alpha="128" RotationSkewX="5" FlipX="True" TouchEnable="True"
         UserData="cp" CallBackType="Click" CallBackName="onTap" HorizontalEdge="LeftEdge" LeftMargin="1")";
  // Child elements for position, scale, anchor, colour, size and the relative position and size.
  // They must go after the start tag's closing ">" and before any widget-specific children.
  const std::string children =
      R"(<Position X="10" Y="20" /><Scale ScaleX="2" ScaleY="0.5" /><AnchorPoint ScaleX="0.5" ScaleY="0.5" />
         <CColor A="255" R="10" G="20" B="30" /><Size X="40" Y="30" /><PrePosition X="0.1" Y="0.2" />
         <PreSize X="0.5" Y="0.5" />)";
  writeSeedFile(folder, "widget.xml",
                withReader(0, "<AbstractNodeData " + common + ">" + children + "</AbstractNodeData>"));
  // The button's own attributes are appended before the ">" that closes the start tag. Its colour
  // and file children follow the shared children. The disabled image and the font name files the
  // targets do not make.
  writeSeedFile(folder, "button.xml",
                withReader(1, "<AbstractNodeData " + common +
                                  R"( Scale9Enable="True" Scale9OriginX="2" Scale9OriginY="2" Scale9Width="4"
                                      Scale9Height="4" ButtonText="Go" FontSize="12" FontName="Sans"
                                      DisplayState="True" OutlineEnabled="True" OutlineSize="2" ShadowEnabled="True">)" +
                                  children +
                                  R"(<TextColor A="255" R="200" G="0" B="0" />
                                     <NormalFileData Type="Normal" Path="fuzz_image.png" Plist="" />
                                     <PressedFileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <DisabledFileData Type="Default" Path="missing.png" Plist="" />
                                     <FontResource Type="Normal" Path="missing.ttf" Plist="" />
                                     <OutlineColor A="255" R="0" G="0" B="255" /><ShadowColor A="255" R="0" G="0" B="0" />
                                     </AbstractNodeData>)"));
  writeSeedFile(folder, "image_view.xml",
                withReader(2, "<AbstractNodeData " + common +
                                  R"( Scale9Enable="True" Scale9OriginX="2" Scale9OriginY="2" Scale9Width="4"
                                      Scale9Height="4">)" +
                                  children + R"(<FileData Type="Normal" Path="fuzz_image.png" Plist="" />
                                               </AbstractNodeData>)"));
  // Only a frame FileData is given, with no common attributes, so the image view reader reads a
  // node with nothing else set.
  writeSeedFile(folder, "image_view_frame.xml",
                withReader(2, R"(<AbstractNodeData><FileData Type="MarkedSubImage" Path="fuzz_frame.png"
                                 Plist="sheet.plist" /></AbstractNodeData>)"));
  // A self-closing element with no attributes or children, given to the button reader.
  writeSeedFile(folder, "bare.xml", withReader(1, "<AbstractNodeData />"));
  writeSeedFile(folder, "sprite.xml",
                withReader(6, "<AbstractNodeData " + common + ">" + children +
                                  R"(<FileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <BlendFunc Src="770" Dst="1" /></AbstractNodeData>)"));
  // The BlendFunc here has a Src attribute but no Dst, so the reader meets a blend function with
  // one half missing.
  writeSeedFile(folder, "particle.xml",
                withReader(7, R"(<AbstractNodeData><FileData Type="Normal" Path="missing.plist" Plist="" />
                                 <BlendFunc Src="1" /></AbstractNodeData>)"));
  // All six sky box faces are given. The first five name the plain image, and the last names the
  // frame with its sheet.
  writeSeedFile(folder, "user_camera.xml",
                withReader(8, R"(<AbstractNodeData Fov="45" UserCameraFlagMode="USER1" CameraFlagData="6"
                                 SkyBoxEnabled="True"><ClipPlane X="0.5" Y="500" />
                                 <LeftImage Type="Normal" Path="fuzz_image.png" Plist="" />
                                 <RightImage Type="Normal" Path="fuzz_image.png" Plist="" />
                                 <UpImage Type="Normal" Path="fuzz_image.png" Plist="" />
                                 <DownImage Type="Normal" Path="fuzz_image.png" Plist="" />
                                 <ForwardImage Type="Normal" Path="fuzz_image.png" Plist="" />
                                 <BackImage Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                 </AbstractNodeData>)"));
  writeSeedFile(folder, "sound.xml",
                withReader(9, R"(<AbstractNodeData Name="music" Loop="True" Volume="0.5">
                                 <FileData Type="Normal" Path="theme.ogg" Plist="" /></AbstractNodeData>)"));
  writeSeedFile(folder, "bone.xml",
                withReader(11, "<AbstractNodeData " + common + R"( Length="12.75">)" + children +
                                   R"(<BlendFunc Src="770" /></AbstractNodeData>)"));
  // Only a Length attribute is given, so the skeleton reader gets none of the common attributes or
  // children.
  writeSeedFile(folder, "skeleton.xml", withReader(12, R"(<AbstractNodeData Length="30" />)"));
  writeSeedFile(folder, "nested_file.xml",
                withReader(10, R"(<AbstractNodeData InnerActionSpeed="0.5">
                                 <FileData Type="Normal" Path="ui.v2/Hud.csd" /></AbstractNodeData>)"));
  writeSeedFile(folder, "loading_bar.xml",
                withReader(3, "<AbstractNodeData " + common + R"( ProgressType="Right_To_Left" ProgressInfo="30">)" +
                                  children + R"(<ImageFileData Type="Normal" Path="fuzz_image.png" Plist="" />
                                               </AbstractNodeData>)"));
  writeSeedFile(folder, "slider.xml",
                withReader(4, "<AbstractNodeData " + common + R"( PercentInfo="25" DisplayState="False">)" + children +
                                  R"(<BackGroundData Type="Normal" Path="fuzz_image.png" Plist="" />
                                     <BallNormalData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <ProgressBarData Type="Normal" Path="missing.png" Plist="" />
                                     </AbstractNodeData>)"));
  // NormalBackFileData appears twice, the second time without a Plist attribute, so the check box
  // reader meets the same element more than once in one node.
  writeSeedFile(folder, "check_box.xml",
                withReader(5, "<AbstractNodeData " + common + R"( CheckedState="True" DisplayState="False">)" +
                                  children +
                                  R"(<NormalBackFileData Type="Normal" Path="fuzz_image.png" Plist="" />
                                     <NodeNormalFileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <NormalBackFileData Type="PlistSubImage" Path="fuzz_frame.png" />
                                     </AbstractNodeData>)"));
  writeSeedFile(folder, "text_atlas.xml",
                withReader(13, "<AbstractNodeData " + common + R"( LabelText="1/0" CharWidth="8" CharHeight="8"
                                   StartChar="/">)" + children +
                                   R"(<LabelAtlasFileImage_CNB Type="Normal" Path="fuzz_image.png" Plist="" />
                                      </AbstractNodeData>)"));
  writeSeedFile(folder, "text_bmfont.xml",
                withReader(14, "<AbstractNodeData " + common + R"( LabelText="111">)" + children +
                                   R"(<LabelBMFontFile_CNB Type="Normal" Path="fuzz_font.fnt" Plist="" />
                                      </AbstractNodeData>)"));
  // MaxLengthText 2 is shorter than the three characters of LabelText "abc", so the length limit
  // has text to cut.
  writeSeedFile(folder, "text_field.xml",
                withReader(15, "<AbstractNodeData " + common +
                                   R"( PlaceHolderText="name" LabelText="abc" FontSize="12" FontName="Sans"
                                       MaxLengthEnable="True" MaxLengthText="2" PasswordEnable="True"
                                       PasswordStyleText="#" IsCustomSize="True">)" +
                                   children + R"(<FontResource Type="Normal" Path="missing.ttf" Plist="" />
                                                </AbstractNodeData>)"));
  writeSeedFile(folder, "game_map.xml",
                withReader(16, "<AbstractNodeData " + common + ">" + children +
                                   R"(<FileData Type="Normal" Path="fuzz_map.tmx" Plist="" /></AbstractNodeData>)"));
  // 3D position, rotation and scale, plus a colour with alpha 128. The 3D seeds use these in place
  // of the 2D children.
  const std::string children3D =
      R"(<Position3D X="1" Y="2" Z="3" /><Rotation3D X="0" Y="90" Z="0" /><Scale3D X="2" Y="2" Z="2" />
         <CColor A="128" R="10" G="20" B="30" />)";
  writeSeedFile(folder, "node3d.xml",
                withReader(17, R"(<AbstractNodeData Name="n" ActionTag="7" CameraFlagMode="65537">)" + children3D +
                                   "</AbstractNodeData>"));
  writeSeedFile(folder, "sprite3d.xml",
                withReader(18, R"(<AbstractNodeData RunAction3D="True" Name="s">)" + children3D +
                                   R"(<FileData Type="Normal" Path="fuzz_image.png" /></AbstractNodeData>)"));
  writeSeedFile(folder, "particle3d.xml",
                withReader(19, R"(<AbstractNodeData Name="p"><FileData Type="Default" Path="missing.pu" />
                                  </AbstractNodeData>)"));
  // Several values sit on edges: AreaWidth is fractional, VerticalAlignmentType is "VT_Odd",
  // TouchScaleChangeAble is written as lowercase "true", and OutlineColor has B="300", past one
  // byte's range.
  writeSeedFile(folder, "text.xml",
                withReader(20, "<AbstractNodeData " + common +
                                   R"( LabelText="Hi" FontSize="18" FontName="Sans" AreaWidth="60.7" AreaHeight="20"
                                       HorizontalAlignmentType="HT_Right" VerticalAlignmentType="VT_Odd"
                                       IsCustomSize="True" TouchScaleChangeAble="true" OutlineEnabled="True"
                                       OutlineSize="2" ShadowEnabled="True" ShadowOffsetX="1" ShadowBlurRadius="1">)" +
                                   children +
                                   R"(<FontResource Type="Normal" Path="fuzz_image.png" Plist="" />
                                      <OutlineColor A="128" R="0" G="0" B="300" /></AbstractNodeData>)"));
  // BackColorAlpha 300 lies past one byte's range. These attributes begin with a space so they can
  // follow common directly.
  const std::string panelAttributes =
      R"( ClipAble="True" ComboBoxIndex="2" BackColorAlpha="300" Scale9Enable="True" Scale9OriginX="2"
         Scale9OriginY="2" Scale9Width="4" Scale9Height="4")";
  // EndColor and FirstColor each give one channel only, so the reader fills the rest of those
  // colours itself.
  const std::string panelChildren =
      R"(<Size X="60" Y="40" /><SingleColor A="255" R="10" G="20" B="30" /><EndColor R="255" />
         <FirstColor G="255" /><ColorVector ScaleX="1" ScaleY="0.5" />
         <FileData Type="Normal" Path="fuzz_image.png" Plist="" />)";
  writeSeedFile(folder, "panel.xml",
                withReader(21, "<AbstractNodeData " + common + panelAttributes + ">" + children + panelChildren +
                                   "</AbstractNodeData>"));
  // The scroll view reuses the panel's attributes and children but leaves out the shared children.
  // It also adds an inner size and a two-way scroll direction.
  writeSeedFile(folder, "scroll_view.xml",
                withReader(22, "<AbstractNodeData " + common + panelAttributes +
                                   R"( ScrollDirectionType="Vertical_Horizontal" IsBounceEnabled="True">)" +
                                   R"(<InnerNodeSize Width="400" Height="500" />)" + panelChildren +
                                   "</AbstractNodeData>"));
  // InnerNodeSize has only a Width, and no common attributes are given.
  writeSeedFile(folder, "list_view.xml",
                withReader(23, R"(<AbstractNodeData DirectionType="Vertical" HorizontalType="Align_Right"
                                  ItemMargin="7.5" IsBounceEnabled="True"><InnerNodeSize Width="100" />
                                  <FileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                  </AbstractNodeData>)"));
  // ClipAble is written as lowercase "true", unlike the capitalised values most seeds use.
  writeSeedFile(folder, "page_view.xml",
                withReader(24, R"(<AbstractNodeData ClipAble="true" ComboBoxIndex="1"><Size X="9" Y="9" />
                                  <SingleColor R="150" G="150" B="100" /></AbstractNodeData>)"));
  writeSeedFile(folder, "armature_node.xml",
                withReader(25, "<AbstractNodeData " + common +
                                   R"( IsLoop="True" IsAutoPlay="true" CurrentAnimationName="walk">)" + children +
                                   R"(<FileData Type="Normal" Path="fuzz_armature.ExportJson" /></AbstractNodeData>)"));
}

// Widget options in the JSON export's form, with numbers and booleans. uiFiles uses them as the
// options of the root panel and of each view.
const char* const kJsonWidget = R"({"ignoreSize": false, "sizeType": 0, "positionType": 1, "sizePercentX": 0.5,
    "sizePercentY": 0.25, "positionPercentX": 0.1, "positionPercentY": 0.2, "adaptScreen": false, "width": 40,
    "height": 30, "tag": 3, "actiontag": 7, "touchAble": true, "name": "w", "x": 10, "y": 20, "scaleX": 2,
    "scaleY": 0.5, "rotation": 30, "visible": true, "ZOrder": 4, "opacity": 128, "colorR": 10, "colorG": 20,
    "colorB": 30, "anchorPointX": 0.25, "anchorPointY": 0.75, "flipX": true, "flipY": false,
    "layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "other", "align": 3, "marginLeft": 1}})";

// disabledData has a null path, while the normal and pressed states name real images, so one
// button reads a null path next to two set ones.
const char* const kJsonButton = R"({"name": "b", "width": 40, "height": 30, "scale9Enable": true,
    "normalData": {"path": "fuzz_image.png", "resourceType": 0},
    "pressedData": {"path": "fuzz_frame.png", "resourceType": 1}, "disabledData": {"path": null},
    "capInsetsX": 2, "capInsetsY": 2, "capInsetsWidth": 4, "capInsetsHeight": 4, "scale9Width": 50,
    "scale9Height": 20, "text": "Go", "textColorR": 200, "fontSize": 12, "fontName": "Sans",
    "layoutParameter": {"type": 1, "gravity": 2, "marginDown": 3}})";

const char* const kJsonImageView = R"({"name": "i", "fileNameData": {"path": "fuzz_image.png", "resourceType": 0},
    "scale9Enable": true, "capInsetsX": 2, "capInsetsY": 2})";

const char* const kJsonLoadingBar = R"({"name": "l", "textureData": {"path": "fuzz_image.png"},
    "adaptScreen": true, "scale9Enable": true, "width": 40, "height": 8, "direction": 1, "percent": 30})";

const char* const kJsonSlider = R"({"name": "s", "barFileNameData": {"path": "fuzz_image.png"},
    "ballNormalData": {"path": "fuzz_frame.png", "resourceType": 1}, "scale9Enable": true, "percent": 25})";

const char* const kJsonCheckBox = R"({"name": "c", "backGroundBoxData": {"path": "fuzz_image.png"},
    "frontCrossData": {"path": "fuzz_frame.png", "resourceType": 1}})";

// fontName names an image file, not a font.
const char* const kJsonText = R"({"name": "t", "text": "Hi", "fontSize": 18, "fontName": "fuzz_image.png",
    "areaWidth": 60, "areaHeight": 20, "hAlignment": 1, "vAlignment": 2, "touchScaleEnable": true,
    "colorR": 200, "ignoreSize": false, "width": 60, "height": 20})";

// A panel root holding a scroll view, a list view and a page view.
const char* const kJsonContainers = R"({"designWidth": 480, "designHeight": 320, "textures": [], "widgetTree":
    {"classname": "Panel", "options": {"adaptScreen": true, "clipAble": true, "colorType": 2, "bgColorOpacity": 128,
      "backGroundImageData": {"path": "fuzz_image.png", "resourceType": 0}, "layoutType": 1}, "children": [
    {"classname": "ScrollView", "options": {"width": 100, "height": 80, "innerWidth": 300, "direction": 2.9,
      "bounceEnable": true}, "children": [{"classname": "Button", "options": {}}]},
    {"classname": "ListView", "options": {"direction": 1, "gravity": 2, "itemMargin": 4}, "children": [
      {"classname": "Panel", "options": {}}, {"classname": "ImageView", "options": {}}]},
    {"classname": "PageView", "options": {"width": 100, "height": 80}, "children": [
      {"classname": "Panel", "options": {}}, {"classname": "Button", "options": {}}]}]}})";

// The same in the binary export's text values, the panel's image entry cut short.
const char* const kBinaryContainers = R"({"designWidth": "480", "designHeight": "320", "widgetTree":
    {"classname": "Panel", "options": {"adaptScreen": "1", "clipAble": "1", "colorType": "2",
      "bgColorOpacity": "128", "backGroundImageData": {"path": "fuzz_image.png"}, "layoutType": "1"}, "children": [
    {"classname": "ScrollView", "options": {"width": "100", "height": "80", "innerWidth": "300",
      "direction": "2", "bounceEnable": "1"}, "children": [{"classname": "Button", "options": {}}]},
    {"classname": "ListView", "options": {"direction": "1", "gravity": "2", "itemMargin": "4"}, "children": [
      {"classname": "Panel", "options": {}}, {"classname": "ImageView", "options": {}}]},
    {"classname": "PageView", "options": {"width": "100", "height": "80"}, "children": [
      {"classname": "Panel", "options": {}}, {"classname": "Button", "options": {}}]}]}})";

// One widget entry of a layout file's tree.
std::string entry(const std::string& className, const std::string& options, const std::string& children = "") {
  // Builds the JSON text of one widget entry by joining strings, with nothing escaped. The options
  // must already be a JSON object's text and the children a comma-joined list of entries. With no
  // children the result ends in "children": [].
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

// A whole layout file around a widget tree.
std::string layoutFile(const std::string& tree, const std::string& designWidth = "480",
                       const std::string& designHeight = "320") {
  // The design sizes are inserted unquoted, so a caller must pass numeric text such as "0" or
  // "-5". Every file built here also gets the same texture list and a single looping "show"
  // action.
  return R"({"textures": ["sheet.plist"], "designWidth": )" + designWidth + R"(, "designHeight": )" + designHeight +
         R"(, "widgetTree": )" + tree +
         R"(, "animation": {"actionlist": [{"name": "show", "loop": true, "unittime": 0.1}]}})";
}

// Layout files as JSON text, each with every value in `values` form: the
// JSON export's numbers and booleans, or the binary export's texts.
struct UiFiles {
  // One layout file per tree shape: a panel of leaf widgets, nested views, a deep nesting, a lone
  // label, and a tree holding a class name the readers do not know.
  std::string widgets, views, nested, text, unknownClass;
};

// The same tree shapes are built from either the JSON or the binary form of each widget's options,
// so uiJsonSeeds and uiBinarySeeds differ only in the option strings passed in. anchoredChild
// gives the options of the image view in the nested file.
UiFiles uiFiles(const char* widget, const char* button, const char* image, const char* loadingBar,
                const char* slider, const char* checkBox, const char* text, const std::string& anchoredChild) {
  // TextButton and TextArea reuse the button and text options, so those class names get options
  // written for Button and Label.
  const std::string leaves = entry("Button", button) + ", " + entry("ImageView", image) + ", " +
                             entry("LoadingBar", loadingBar) + ", " + entry("Slider", slider) + ", " +
                             entry("CheckBox", checkBox) + ", " + entry("Label", text) + ", " +
                             entry("TextButton", button) + ", " + entry("TextArea", text);
  UiFiles files;
  files.widgets = layoutFile(entry("Panel", widget, leaves));
  // Each view gets the widget options and holds children. The PageView holds a Panel with a Button
  // inside plus a Button, the ListView holds a Button and a Label, and the ScrollView holds an
  // ImageView.
  files.views = layoutFile(entry(
      "Panel", "{}",
      entry("PageView", widget, entry("Panel", widget, entry("Button", button)) + ", " + entry("Button", button)) +
          ", " + entry("ListView", widget, entry("Button", button) + ", " + entry("Label", text)) + ", " +
          entry("ScrollView", widget, entry("ImageView", image))));
  // This file goes three levels deep, a Button holding an ImageView holding a Label, and has a
  // design width of 0 and a design height of -5.
  files.nested = layoutFile(entry("Button", button, entry("ImageView", anchoredChild, entry("Label", text))), "0", "-5");
  files.text = layoutFile(entry("Label", text));
  // The second child has no classname, and its only child has a classname but no options or
  // children.
  files.unknownClass = layoutFile(entry("Panel", "{}", entry("MyWidget", widget, entry("Button", button)) + ", " +
                                                           R"({"options": {}, "children": [{"classname": "Text"}]})"));
  return files;
}

void uiJsonSeeds(const std::string& folder) {
  // The nested image view's options give a percent-based position type together with an absolute
  // x.
  const UiFiles files = uiFiles(kJsonWidget, kJsonButton, kJsonImageView, kJsonLoadingBar, kJsonSlider, kJsonCheckBox,
                                kJsonText, R"({"positionType": 1, "positionPercentX": 0.1, "x": 3})");
  writeSeedFile(folder, "widgets.json", files.widgets);
  writeSeedFile(folder, "views.json", files.views);
  writeSeedFile(folder, "nested.json", files.nested);
  writeSeedFile(folder, "text.json", files.text);
  writeSeedFile(folder, "unknown_class.json", files.unknownClass);
  // An object with no widget tree, no design size and no animation.
  writeSeedFile(folder, "empty.json", std::string("{}"));
  writeSeedFile(folder, "containers.json", std::string(kJsonContainers));
  // The TextField's placeHolder is null, and both bitmap text widgets name the font and image
  // files directly.
  writeSeedFile(folder, "bitmap_texts.json",
                layoutFile(entry("Panel", "{}",
                                 entry("TextAtlas", R"({"name": "a", "charMapFileData": {"path": "fuzz_image.png"},
                                       "stringValue": "1/0", "itemWidth": 8, "itemHeight": 8, "startCharMap": "/"})") +
                                     ", " +
                                     entry("TextBMFont", R"({"name": "f", "fileNameData": {"path": "fuzz_font.fnt"},
                                       "text": "111"})") +
                                     ", " +
                                     entry("TextField", R"({"name": "t", "placeHolder": null, "text": "abc",
                                       "fontSize": 12, "touchSizeWidth": 40, "touchSizeHeight": 20,
                                       "maxLengthEnable": true, "passwordEnable": true, "passwordStyleText": "#"})"))));
  // A font size far past int's range once crashed the button's title.
  writeSeedFile(folder, "huge_font_size.json",
                layoutFile(entry("Button", R"({"text": "Go", "fontSize": 2222222222222222222222222222222222222212})")));
}

// The export writes every value as text.
const char* const kBinaryWidget = R"({"name": "w", "width": "200", "height": "50", "sizePercentX": "0.5",
    "touchAble": "1", "visible": "true", "x": "10", "opacity": "300", "colorR": "-1", "flipX": "1",
    "anchorPointX": "0.5", "layoutParameter": {"type": "2", "relativeToName": "other", "marginLeft": "10"}})";
// disabledData gives only the path "ab", which names no image the targets make. scale9Width is
// given without a scale9Height.
const char* const kBinaryButton = R"({"scale9Enable": "1",
    "normalData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
    "pressedData": {"path": "fuzz_frame.png", "plistFile": "sheet.plist", "resourceType": "1"},
    "disabledData": {"path": "ab"}, "text": "Go", "fontSize": "12", "fontName": "Sans", "textColorR": "200",
    "capInsetsX": "2", "capInsetsY": "2", "capInsetsWidth": "4", "capInsetsHeight": "4", "scale9Width": "50"})";
// Only capInsetsX is given, so the reader fills in the other three insets itself.
const char* const kBinaryImageView = R"({"fileNameData": {"path": "fuzz_image.png", "plistFile": "",
    "resourceType": "0"}, "scale9Enable": "1", "scale9Width": "30", "scale9Height": "20", "capInsetsX": "2"})";
const char* const kBinaryLoadingBar = R"({"textureData": {"path": "fuzz_image.png", "plistFile": "",
    "resourceType": "0"}, "scale9Enable": "1", "capInsetsX": "2", "direction": "1", "percent": "30"})";
// frontCrossData gives only a path, with no plist or resource type.
const char* const kBinaryCheckBox = R"({"colorR": "10", "flipX": "1",
    "backGroundBoxData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
    "frontCrossData": {"path": "fuzz_frame.png"}})";
const char* const kBinarySlider = R"({"scale9Enable": "1", "length": "120", "percent": "25",
    "barFileNameData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
    "ballNormalData": {"path": "fuzz_frame.png"}})";
const char* const kBinaryText = R"({"name": "t", "text": "Hi", "fontSize": "18", "fontName": "fuzz_image.png",
    "areaWidth": "60", "hAlignment": "1", "vAlignment": "2", "touchScaleEnable": "1", "colorR": "200",
    "ignoreSize": "0", "width": "60", "height": "20"})";

// Builds the same tree shapes as uiJsonSeeds, with every value written as text. It then wraps each
// JSON text in the binary container through ContainerWriter::encodeJson before writing it. The
// widgets file is written both plain and compressed.
void uiBinarySeeds(const std::string& folder) {
  const UiFiles files = uiFiles(kBinaryWidget, kBinaryButton, kBinaryImageView, kBinaryLoadingBar, kBinarySlider,
                                kBinaryCheckBox, kBinaryText,
                                R"({"positionType": "1", "positionPercentX": "0.1", "x": "3"})");
  // name is the output file, json is the layout text before encoding, and compress is passed to
  // encodeJson. compress is true only for widgets_compressed.bin.
  const struct {
    const char* name;
    const std::string json;
    bool compress;
  } seeds[] = {
      {"widgets.bin", files.widgets, false},
      {"widgets_compressed.bin", files.widgets, true},
      {"views.bin", files.views, false},
      {"nested.bin", files.nested, false},
      {"text.bin", files.text, false},
      {"bitmap_texts.bin",
       layoutFile(entry("Panel", "{}",
                        entry("TextAtlas", R"({"charMapFileData": {"path": "fuzz_image.png", "plistFile": "",
                              "resourceType": "0"}, "stringValue": "1/0", "itemWidth": "8.9", "itemHeight": "8",
                              "startCharMap": "/"})") +
                            ", " + entry("TextAtlas", R"({"charMapFileData": {"path": "ab"}})") + ", " +
                            entry("TextBMFont", R"({"text": "111", "fileNameData": {"path": "fuzz_font.fnt",
                              "plistFile": "", "resourceType": "0"}, "colorR": "10"})") +
                            ", " +
                            entry("TextField", R"({"maxLength": "3", "maxLengthEnable": "1", "placeHolder": "name",
                              "text": "abcdef", "fontSize": "12", "touchSizeWidth": "40", "passwordEnable": "1",
                              "passwordStyleText": "#", "width": "100", "height": "20"})"))),
       false},
      {"containers.bin", kBinaryContainers, false},
      {"unknown_class.bin", files.unknownClass, false},
      // A "widgetTree" that is not an object and "children" that is not an array.
      {"not_objects.bin", R"({"designWidth": "10", "widgetTree": ["Button"],
          "animation": {"actionlist": [{"name": "a"}]}})", false},
      {"children_not_array.bin", layoutFile(R"({"classname": "Button", "children": {"a": {"classname": "Button"}}})"),
       false},
      // A font size far past int's range once crashed the button's title.
      {"huge_font_size.bin",
       layoutFile(entry("Button", R"({"text": "Go", "fontSize": "77777777777777777777777777777777777777777777"})")),
       false},
  };
  // Each seed is encoded on its own, so an encoding failure drops only that seed's file.
  for (const auto& seed : seeds) {
    std::string container;
    std::string error;
    // On failure the seed's name and the error text go to stderr, and the loop moves on. The
    // program still returns 0, so a run can finish with some files missing.
    if (!containerwriter::ContainerWriter::encodeJson(seed.json, seed.compress, &container, &error)) {
      fprintf(stderr, "%s: %s\n", seed.name, error.c_str());
      continue;
    }
    writeSeedFile(folder, seed.name, container);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the corpus folder, is required. Anything else prints the usage line and
  // exits with status 2.
  if (argc != 2) {
    fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string corpus = argv[1];
  // Pairs each target's subfolder name with the function that fills it. The four writers run in
  // the order listed.
  const struct {
    const char* name;
    void (*write)(const std::string&);
  } targets[] = {
      {"ksb_options", ksbOptionsSeeds},
      {"editor_xml", editorXmlSeeds},
      {"ui_json", uiJsonSeeds},
      {"ui_binary", uiBinarySeeds},
  };
  for (const auto& target : targets) {
    const std::string folder = corpus + "/" + target.name;
    // The return value of mkdir is not checked, so a folder left from an earlier run is reused and
    // its files are overwritten by name.
    mkdir(folder.c_str(), 0755);
    target.write(folder);
  }
  // Returns 0 after every target has run, whether or not each seed was written.
  return 0;
}
