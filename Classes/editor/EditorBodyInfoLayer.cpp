/*
 * Builds the editor's property sheet from an entity's saveConfig map: one text field per key
 * except the class name, each with a caption from a fixed table, laid out in a three-column grid
 * inside the layout's panel. The fields are kept in a map by key, and fieldKeys holds their grid
 * order, with table rows first. getValueMap asks the entity again later and swaps each number for
 * its field's text, so the entity must still have the keys the sheet was built from. Button
 * presses go through press to the one callback, which decides what becomes of the sheet.
 */
#include "editor/EditorBodyInfoLayer.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "entities/EntityBase.h"
#include "screens/ScreenWidgets.h"
#include "2d/Label.h"
#include "base/Create.h"
#include "base/Log.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

const char* const kEditorClassNameKey = "className";

// A saved number as the field shows it; other types show nothing.
std::string editorFieldText(const kite::Value& value) {
  // Empty unless the value is an integer or a float; a float shows two decimals, so 1.5 reads
  // "1.50".
  char text[64] = "";
  if (value.getType() == kite::Value::Type::INTEGER) {
    snprintf(text, sizeof text, "%d", value.asInt());
  } else if (value.getType() == kite::Value::Type::FLOAT) {
    snprintf(text, sizeof text, "%0.2f", value.asFloat());
  }
  return text;
}

bool isEditorNumber(const kite::Value& value) {
  return value.getType() == kite::Value::Type::INTEGER || value.getType() == kite::Value::Type::FLOAT;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& EditorBodyInfoLayer::captionTable() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"x", "x轴坐标:"},         {"y", "y轴坐标:"},          {"x1", "x1轴坐标:"},        {"y1", "y1轴坐标:"},
      {"z", "宣染层级:"},        {"r", "旋转角度:"},         {"ScaleX", "x轴缩放:"},     {"ScaleY", "y轴缩放:"},
      {"TileWidth", "平铺宽度:"}, {"TileHeight", "平铺高度:"}, {"jumpDist", "跳跃距离:"}, {"jumpHeight", "跳跃高度:"},
      {"moveSpeed", "移动速度:"}, {"FireTime", "开火时间:"},  {"TextureID", "纹理编号:"}, {"downSpeed", "下落速度:"},
      {"upSpeed", "上升速度:"},   {"WaitTime", "等待时间:"},  {"DurationTime", "持续时间:"}, {"DelayTime", "间隔时间:"},
      {"FireAngle", "发射角度:"}, {"FirePower", "发射火力:"}, {"IsFlipX", "翻转1是0否:"}, {"BulletCount", "子弹数量:"},
      {"TriggerX", "感应距离:"},  {"OpaciDelta", "透变幅度:"}, {"IsReal", "1真0假:"},     {"Color", "0红1蓝:"},
      {"UpPowerSense", "向上吹力:"},
  };
  return table;
}

std::string EditorBodyInfoLayer::captionOf(const std::string& key) {
  for (const auto& row : captionTable())
    if (row.first == key) return row.second;
  // An empty caption marks a key the table lacks; addFields uses this to put such keys after the
  // table rows.
  return "";
}

EditorBodyInfoLayer* EditorBodyInfoLayer::create(EntityBase* entity) {
  return kite::finishCreate(new (std::nothrow) EditorBodyInfoLayer(),
                            [entity](EditorBodyInfoLayer* layer) { return layer->init(entity); });
}

EditorBodyInfoLayer::~EditorBodyInfoLayer() = default;

void EditorBodyInfoLayer::onEnter() { kite::Node::onEnter(); }

bool EditorBodyInfoLayer::init(EntityBase* value) {
  if (!PopBase::init()) return false;
  setEntity(value);
  root = screen_widgets::loadLayout("KiteRes/EditorBodyInfoLayer.ksb");
  if (root != nullptr) addChild(root);
  screen_widgets::onEnded(root, "btn_back", [this](kite::Ref*) { press(kBack); });
  screen_widgets::onEnded(root, "Btn_Del", [this](kite::Ref*) { press(kDelete); });
  screen_widgets::onEnded(root, "Btn_OK", [this](kite::Ref*) { press(kOk); });
  // Without an entity the sheet shows only its layout: no names and no fields.
  if (entity != nullptr) {
    if (auto* name = screen_widgets::find<kite::ui::Text>(root, "text_name"))
      name->setString(entity->getEntityModel().EntityName);
    if (auto* desc = screen_widgets::find<kite::ui::Text>(root, "Text_Des"))
      desc->setString(entity->getEntityModel().Desc);
    addFields();
  }
  return true;
}

void EditorBodyInfoLayer::addFields() {
  kite::ValueMap saved;
  entity->saveConfig(saved);
  for (const auto& entry : saved) {
    kite::log("key:[%s] \n", entry.first.c_str());
    // The class name never gets a field; getValueMap likewise leaves it as saved.
    if (entry.first == kEditorClassNameKey) continue;
    auto* field = kite::ui::TextField::create("", "", kFontSize);
    field->setString(editorFieldText(entry.second));
    const std::string caption = captionOf(entry.first);
    kite::log("fieldDes:%s", caption.c_str());
    kite::Label* label = kite::Label::createWithSystemFont(caption, "", kFontSize);
    // The caption stands over its value, starting 60 points left of it: a
    // caption beside the value would run into it, and into the value of
    // the column before (the columns are 200 points apart).
    label->setAnchorPoint(kite::Vec2(0, kCaptionRaise));
    field->addChild(label);
    label->setPosition(-60.0f, 15.0f);
    fields.insert(entry.first, field);
  }
  // Table order first, then any key the table lacks, by name.
  for (const auto& row : captionTable())
    if (fields.at(row.first) != nullptr) fieldKeys.push_back(row.first);
  std::vector<std::string> rest;
  for (const auto& key : fields.keys())
    if (captionOf(key).empty()) rest.push_back(key);
  // Keys the table lacks are sorted by name so their order does not depend on the map's iteration.
  std::sort(rest.begin(), rest.end());
  fieldKeys.insert(fieldKeys.end(), rest.begin(), rest.end());

  auto* panel = screen_widgets::find<kite::ui::Layout>(root, "lay_panel");
  for (size_t i = 0; i < fieldKeys.size(); ++i) {
    kite::ui::TextField* field = fields.at(fieldKeys[i]);
    // With three columns, the fifth key (i 4) lands in column 1, row 1, at x 350 and y 150.
    const int column = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    field->setPosition(kite::Vec2(column * kColumnStep + kFirstColumnX, kFirstRowY - row * kRowStep));
    if (panel != nullptr) panel->addChild(field);
  }
}

kite::ValueMap& EditorBodyInfoLayer::getValueMap() {
  values.clear();
  if (entity == nullptr) return values;
  entity->saveConfig(values);
  for (auto& entry : values) {
    // Only numbers were shown as text in addFields; other values keep what saveConfig gave, and
    // the numbers come back as strings for loadConfig to read.
    if (entry.first == kEditorClassNameKey || !isEditorNumber(entry.second)) continue;
    kite::ui::TextField* field = fields.at(entry.first);
    if (field != nullptr) entry.second = kite::Value(field->getString());
  }
  return values;
}

void EditorBodyInfoLayer::press(ButtonType type) {
  if (!callback) return;
  // Retained across the call because the receiver may remove the sheet; the callback is copied
  // first so that a setCallback made from inside it cannot destroy the function while it runs.
  retain();
  Callback call = callback;
  call(this, type);
  release();
}
