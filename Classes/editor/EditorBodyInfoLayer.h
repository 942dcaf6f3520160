#pragma once
// The level editor's property sheet for one placed entity: the entity
// type's name and description, one text field per saved property with its
// caption, and back / delete / OK reported through one callback. The sheet
// never closes itself: the receiver removes it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screens/PopBase.h"
#include "base/Map.h"
#include "base/Value.h"
#include "ui/TextField.h"
#include "ui/Widget.h"

class EntityBase;

class EditorBodyInfoLayer : public PopBase {
 public:
  enum ButtonType : int { kBack = 1, kDelete = 2, kOk = 3 };
  using Callback = std::function<void(EditorBodyInfoLayer*, ButtonType)>;

  // Field geometry inside "lay_panel": three columns from x 150, rows going
  // down from y 250.
  static constexpr int kColumns = 3;
  static constexpr float kColumnStep = 200.0f;
  static constexpr float kFirstColumnX = 150.0f;
  static constexpr float kRowStep = 100.0f;
  static constexpr float kFirstRowY = 250.0f;
  static constexpr int kFontSize = 26;
  // The caption's anchor height: put at 15 points, a line's height lifts
  // it clear of the value's line below.
  static constexpr float kCaptionRaise = -0.6f;

  static EditorBodyInfoLayer* create(EntityBase* entity);
  ~EditorBodyInfoLayer() override;

  // No entrance: the sheet appears in place.
  void onEnter() override;

  virtual EntityBase* getEntity() { return entity; }
  virtual void setEntity(EntityBase* value) { entity = value; }
  virtual bool init(EntityBase* value);

  void setCallback(Callback value) { callback = std::move(value); }
  // The entity's current properties with every number replaced by the text
  // of its field, for the entity's loadConfig.
  kite::ValueMap& getValueMap();

  // Every saved key with its caption, in the sheet's field order.
  static const std::vector<std::pair<std::string, std::string>>& captionTable();
  // The caption of a key, empty when the key has no row.
  static std::string captionOf(const std::string& key);

  kite::ui::TextField* getField(const std::string& key) { return fields.at(key); }
  // The keys with a field, in grid order.
  const std::vector<std::string>& getFieldKeys() const { return fieldKeys; }
  kite::Node* getRoot() const { return root; }

 private:
  EditorBodyInfoLayer() = default;
  using PopBase::init;
  void press(ButtonType type);
  void addFields();

  EntityBase* entity = nullptr;
  Callback callback;
  kite::Map<std::string, kite::ui::TextField*> fields;
  std::vector<std::string> fieldKeys;
  kite::ValueMap values;
  kite::Node* root = nullptr;
};
