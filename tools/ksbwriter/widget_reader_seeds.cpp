// Writes the seed corpora of the widget reader fuzz targets, one folder per
// target under the given corpus folder. Every seed starts with the byte
// that picks the reader (0 widget, 1 button, 2 image view; the .ksb and XML
// targets also 3 sprite, 4 particle, 5 user camera, 6 sound, 7 nested
// file). The images named are the ones the targets make: "fuzz_image.png" on the search path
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

Bytes withReader(uint8_t reader, const Bytes& body) {
  Bytes bytes{reader};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

Bytes withReader(uint8_t reader, const std::string& body) {
  return withReader(reader, Bytes(body.begin(), body.end()));
}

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
  ksbwriter::LayoutOptions layout;
  layout.horizontalEdge = "LeftEdge";
  layout.verticalEdge = "BothEdge";
  layout.leftMargin = 4;
  options.layout = layout;
  return options;
}

// A class table alone, as the reader receives it.
Bytes table(const ksbwriter::CommonOptions& options, const ksbwriter::ClassTableWriter& classTable) {
  flatbuffers::FlatBufferBuilder builder;
  const auto commonTable = ksbwriter::writeCommonOptions(builder, options);
  builder.Finish(classTable ? classTable(builder, commonTable)
                            : flatbuffers::Offset<flatbuffers::Table>(commonTable.o));
  return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

void ksbOptionsSeeds(const std::string& folder) {
  ksbwriter::ButtonTable button;
  button.normalData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  button.pressedData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  button.disabledData = ksbwriter::Resource{"missing.png", "", 0};
  button.text = "Go";
  button.fontSize = 12;
  button.textColor = flatbuffers::Color(255, 200, 0, 0);
  button.scale9Enabled = true;
  button.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  button.scale9Size = flatbuffers::SizeData(50, 20);
  button.outlineEnabled = true;
  button.shadowEnabled = true;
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

  const Bytes widgetSeed = withReader(0, table(common(), {}));
  writeSeedFile(folder, "widget.bin", widgetSeed);
  writeSeedFile(folder, "widget_bare.bin", withReader(0, table(ksbwriter::CommonOptions(), {})));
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
  // Containers: .ksb and XML pick them with 11 to 14.
  ksbwriter::PanelTable panel;
  panel.backGroundImageData = ksbwriter::Resource{"fuzz_image.png", "", 0};
  panel.clipAble = true;
  panel.colorType = 2;
  panel.bgColorOpacity = 128;
  panel.bgStartColor = flatbuffers::Color(255, 255, 0, 0);
  panel.colorVector = flatbuffers::ColorVector(1, 0);
  panel.backGroundScale9Enable = true;
  panel.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  panel.scale9Size = flatbuffers::SizeData(60, 40);
  writeSeedFile(folder, "panel.bin", withReader(11, table(common(), ksbwriter::panelTable(panel))));
  ksbwriter::PanelTable barePanel;
  barePanel.withCommonOptions = false;
  barePanel.backGroundImageData.reset();
  barePanel.bgColor.reset();
  barePanel.colorVector.reset();
  barePanel.scale9Size.reset();
  writeSeedFile(folder, "panel_bare.bin", withReader(11, table(common(), ksbwriter::panelTable(barePanel))));
  ksbwriter::ScrollViewTable scroll;
  scroll.panel.backGroundImageData = ksbwriter::Resource{"fuzz_frame.png", "sheet.plist", 1};
  scroll.panel.colorType = 1;
  scroll.direction = 3;
  scroll.bounceEnable = true;
  writeSeedFile(folder, "scroll_view.bin", withReader(12, table(common(), ksbwriter::scrollViewTable(scroll))));
  ksbwriter::ListViewTable list;
  list.itemMargin = 7;
  list.directionType = "Vertical";
  list.horizontalType = "Align_HorizontalCenter";
  list.innerSize.reset();
  writeSeedFile(folder, "list_view.bin", withReader(13, table(common(), ksbwriter::listViewTable(list))));
  ksbwriter::ListViewTable listTexts;
  listTexts.directionType.reset();
  listTexts.verticalType = "Align_Bottom";
  writeSeedFile(folder, "list_view_texts.bin", withReader(13, table(common(), ksbwriter::listViewTable(listTexts))));
  writeSeedFile(folder, "page_view.bin", withReader(14, table(common(), ksbwriter::panelTable(panel))));
  // A button table read as an image view's, a truncation and flipped bytes.
  Bytes mismatched = buttonSeed;
  mismatched[0] = 2;
  writeSeedFile(folder, "button_as_image_view.bin", mismatched);
  writeSeedFile(folder, "button_truncated.bin", Bytes(buttonSeed.begin(), buttonSeed.begin() + buttonSeed.size() / 2));
  Bytes flipped = buttonSeed;
  for (size_t i = 5; i < flipped.size(); i += 37) flipped[i] ^= 0x5A;
  writeSeedFile(folder, "button_flipped.bin", flipped);
}

void editorXmlSeeds(const std::string& folder) {
  const std::string common =
      R"(Name="w" ActionTag="7" Tag="3" ZOrder="4" Alpha="128" RotationSkewX="5" FlipX="True" TouchEnable="True"
         UserData="cp" CallBackType="Click" CallBackName="onTap" HorizontalEdge="LeftEdge" LeftMargin="1")";
  const std::string children =
      R"(<Position X="10" Y="20" /><Scale ScaleX="2" ScaleY="0.5" /><AnchorPoint ScaleX="0.5" ScaleY="0.5" />
         <CColor A="255" R="10" G="20" B="30" /><Size X="40" Y="30" /><PrePosition X="0.1" Y="0.2" />
         <PreSize X="0.5" Y="0.5" />)";
  writeSeedFile(folder, "widget.xml",
                withReader(0, "<AbstractNodeData " + common + ">" + children + "</AbstractNodeData>"));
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
  writeSeedFile(folder, "image_view_frame.xml",
                withReader(2, R"(<AbstractNodeData><FileData Type="MarkedSubImage" Path="fuzz_frame.png"
                                 Plist="sheet.plist" /></AbstractNodeData>)"));
  writeSeedFile(folder, "bare.xml", withReader(1, "<AbstractNodeData />"));
  writeSeedFile(folder, "sprite.xml",
                withReader(6, "<AbstractNodeData " + common + ">" + children +
                                  R"(<FileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <BlendFunc Src="770" Dst="1" /></AbstractNodeData>)"));
  writeSeedFile(folder, "particle.xml",
                withReader(7, R"(<AbstractNodeData><FileData Type="Normal" Path="missing.plist" Plist="" />
                                 <BlendFunc Src="1" /></AbstractNodeData>)"));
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
  writeSeedFile(folder, "check_box.xml",
                withReader(5, "<AbstractNodeData " + common + R"( CheckedState="True" DisplayState="False">)" +
                                  children +
                                  R"(<NormalBackFileData Type="Normal" Path="fuzz_image.png" Plist="" />
                                     <NodeNormalFileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                     <NormalBackFileData Type="PlistSubImage" Path="fuzz_frame.png" />
                                     </AbstractNodeData>)"));
  const std::string panelAttributes =
      R"( ClipAble="True" ComboBoxIndex="2" BackColorAlpha="300" Scale9Enable="True" Scale9OriginX="2"
         Scale9OriginY="2" Scale9Width="4" Scale9Height="4")";
  const std::string panelChildren =
      R"(<Size X="60" Y="40" /><SingleColor A="255" R="10" G="20" B="30" /><EndColor R="255" />
         <FirstColor G="255" /><ColorVector ScaleX="1" ScaleY="0.5" />
         <FileData Type="Normal" Path="fuzz_image.png" Plist="" />)";
  writeSeedFile(folder, "panel.xml",
                withReader(11, "<AbstractNodeData " + common + panelAttributes + ">" + children + panelChildren +
                                   "</AbstractNodeData>"));
  writeSeedFile(folder, "scroll_view.xml",
                withReader(12, "<AbstractNodeData " + common + panelAttributes +
                                   R"( ScrollDirectionType="Vertical_Horizontal" IsBounceEnabled="True">)" +
                                   R"(<InnerNodeSize Width="400" Height="500" />)" + panelChildren +
                                   "</AbstractNodeData>"));
  writeSeedFile(folder, "list_view.xml",
                withReader(13, R"(<AbstractNodeData DirectionType="Vertical" HorizontalType="Align_Right"
                                  ItemMargin="7.5" IsBounceEnabled="True"><InnerNodeSize Width="100" />
                                  <FileData Type="MarkedSubImage" Path="fuzz_frame.png" Plist="sheet.plist" />
                                  </AbstractNodeData>)"));
  writeSeedFile(folder, "page_view.xml",
                withReader(14, R"(<AbstractNodeData ClipAble="true" ComboBoxIndex="1"><Size X="9" Y="9" />
                                  <SingleColor R="150" G="150" B="100" /></AbstractNodeData>)"));
}

const char* const kJsonWidget = R"({"ignoreSize": false, "sizeType": 0, "positionType": 1, "sizePercentX": 0.5,
    "sizePercentY": 0.25, "positionPercentX": 0.1, "positionPercentY": 0.2, "adaptScreen": false, "width": 40,
    "height": 30, "tag": 3, "actiontag": 7, "touchAble": true, "name": "w", "x": 10, "y": 20, "scaleX": 2,
    "scaleY": 0.5, "rotation": 30, "visible": true, "ZOrder": 4, "opacity": 128, "colorR": 10, "colorG": 20,
    "colorB": 30, "anchorPointX": 0.25, "anchorPointY": 0.75, "flipX": true, "flipY": false,
    "layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "other", "align": 3, "marginLeft": 1}})";

const char* const kJsonButton = R"({"name": "b", "width": 40, "height": 30, "scale9Enable": true,
    "normalData": {"path": "fuzz_image.png", "resourceType": 0},
    "pressedData": {"path": "fuzz_frame.png", "resourceType": 1}, "disabledData": {"path": null},
    "capInsetsX": 2, "capInsetsY": 2, "capInsetsWidth": 4, "capInsetsHeight": 4, "scale9Width": 50,
    "scale9Height": 20, "text": "Go", "textColorR": 200, "fontSize": 12, "fontName": "Sans",
    "layoutParameter": {"type": 1, "gravity": 2, "marginDown": 3}})";

const char* const kJsonImageView = R"({"name": "i", "fileNameData": {"path": "fuzz_image.png", "resourceType": 0},
    "scale9Enable": true, "capInsetsX": 2, "capInsetsY": 2})";

void uiJsonSeeds(const std::string& folder) {
  writeSeedFile(folder, "widget.json", withReader(0, std::string(kJsonWidget)));
  writeSeedFile(folder, "button.json", withReader(1, std::string(kJsonButton)));
  writeSeedFile(folder, "image_view.json", withReader(2, std::string(kJsonImageView)));
  writeSeedFile(folder, "empty.json", withReader(2, std::string("{}")));
  writeSeedFile(folder, "loading_bar.json",
                withReader(3, std::string(R"({"name": "l", "textureData": {"path": "fuzz_image.png"}, "adaptScreen": true,
                    "scale9Enable": true, "width": 40, "height": 8, "direction": 1, "percent": 30})")));
  writeSeedFile(folder, "slider.json",
                withReader(4, std::string(R"({"name": "s", "barFileNameData": {"path": "fuzz_image.png"},
                    "ballNormalData": {"path": "fuzz_frame.png", "resourceType": 1}, "scale9Enable": true,
                    "percent": 25})")));
  writeSeedFile(folder, "check_box.json",
                withReader(5, std::string(R"({"name": "c", "backGroundBoxData": {"path": "fuzz_image.png"},
                    "frontCrossData": {"path": "fuzz_frame.png", "resourceType": 1}})")));
  const std::string panel = R"({"name": "p", "adaptScreen": true, "clipAble": true, "backGroundScale9Enable": true,
      "bgColorR": 10, "bgStartColorG": 300, "bgEndColorB": -1, "vectorX": 1, "bgColorOpacity": 128, "colorType": 2,
      "backGroundImageData": {"path": "fuzz_image.png", "resourceType": 0}, "capInsetsX": 2, "layoutType": 1,
      "colorR": 200, "opacity": 100)";
  writeSeedFile(folder, "panel.json", withReader(6, panel + "}"));
  writeSeedFile(folder, "scroll_view.json",
                withReader(7, panel + R"(, "innerWidth": 400, "direction": 2.9, "bounceEnable": true})"));
  writeSeedFile(folder, "list_view.json",
                withReader(8, std::string(R"({"direction": 1, "gravity": 2, "itemMargin": 7.5, "layoutType": 2,
                    "backGroundImageData": {"path": "fuzz_frame.png", "resourceType": 1}})")));
  writeSeedFile(folder, "page_view.json", withReader(9, std::string(R"({"width": 50, "height": 40})")));
}

// The export writes every value as text; the container's root holds one
// options object per widget.
void uiBinarySeeds(const std::string& folder) {
  const std::string widgets = R"({"first": {"name": "w", "width": "200", "height": "50", "sizePercentX": "0.5",
      "touchAble": "1", "visible": "true", "x": "10", "opacity": "300", "colorR": "-1", "flipX": "1",
      "anchorPointX": "0.5", "layoutParameter": {"type": "2", "relativeToName": "other", "marginLeft": "10"}},
    "second": {"name": "", "layoutParameter": {"gravity": "1"}}})";
  const std::string buttons = R"({"button": {"scale9Enable": "1",
      "normalData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
      "pressedData": {"path": "fuzz_frame.png", "plistFile": "sheet.plist", "resourceType": "1"},
      "disabledData": {"path": "ab"}, "text": "Go", "fontSize": "12", "fontName": "Sans", "textColorR": "200",
      "capInsetsX": "2", "capInsetsY": "2", "capInsetsWidth": "4", "capInsetsHeight": "4", "scale9Width": "50"}})";
  const std::string images = R"({"image": {"fileNameData": {"path": "fuzz_image.png", "plistFile": "",
      "resourceType": "0"}, "scale9Enable": "1", "scale9Width": "30", "scale9Height": "20", "capInsetsX": "2"},
    "short": {"fileNameData": {"path": "fuzz_frame.png"}, "next": {"a": "1", "b": "1", "c": "1"}}})";
  const std::string loadingBars = R"({"bar": {"textureData": {"path": "fuzz_image.png", "plistFile": "",
      "resourceType": "0"}, "scale9Enable": "1", "capInsetsX": "2", "direction": "1", "percent": "30"}})";
  const std::string checkBoxes = R"({"box": {"colorR": "10", "flipX": "1",
      "backGroundBoxData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
      "frontCrossData": {"path": "fuzz_frame.png"}}})";
  const std::string sliders = R"({"slider": {"scale9Enable": "1", "length": "120", "percent": "25",
      "barFileNameData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
      "ballNormalData": {"path": "fuzz_frame.png"}}})";
  // The second container is one with a short image entry.
  const std::string panels = R"({"panel": {"adaptScreen": "1", "clipAble": "1", "backGroundScale9Enable": "1",
      "bgColorR": "10", "bgStartColorG": "300", "vectorY": "-1", "bgColorOpacity": "128", "colorType": "2",
      "backGroundImageData": {"path": "fuzz_image.png", "plistFile": "", "resourceType": "0"},
      "capInsetsX": "2", "capInsetsWidth": "4", "layoutType": "3", "colorR": "200", "opacity": "100",
      "innerWidth": "400", "direction": "3", "bounceEnable": "1", "gravity": "5", "itemMargin": "7.5"},
    "short": {"backGroundImageData": {"path": "fuzz_frame.png"}, "adaptScreen": "0", "innerHeight": "50"}})";
  const struct {
    const char* name;
    uint8_t reader;
    const std::string& json;
    bool compress;
  } seeds[] = {
      {"widgets.bin", 0, widgets, false},
      {"buttons.bin", 1, buttons, false},
      {"buttons_compressed.bin", 1, buttons, true},
      {"images.bin", 2, images, false},
      {"loading_bars.bin", 3, loadingBars, false},
      {"sliders.bin", 4, sliders, false},
      {"check_boxes.bin", 5, checkBoxes, false},
      {"panels.bin", 6, panels, false},
      {"scroll_views.bin", 7, panels, false},
      {"list_views.bin", 8, panels, false},
      {"page_views.bin", 9, panels, false},
  };
  for (const auto& seed : seeds) {
    std::string container;
    std::string error;
    if (!containerwriter::ContainerWriter::encodeJson(seed.json, seed.compress, &container, &error)) {
      fprintf(stderr, "%s: %s\n", seed.name, error.c_str());
      continue;
    }
    writeSeedFile(folder, seed.name, withReader(seed.reader, container));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string corpus = argv[1];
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
    mkdir(folder.c_str(), 0755);
    target.write(folder);
  }
  return 0;
}
