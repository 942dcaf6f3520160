#pragma once
// editor::ComExtensionData: the component named "ComExtensionData" that the
// node and widget readers attach to every loaded node. It carries the two
// editor values a node has no place for: the custom-property text and the
// action tag that binds the node to its file's timelines (held in a retained
// timeline::ActionTimelineData, looked up by the timeline action on start).
//
// The tag holder is kept while the node leaves and re-enters the scene (a
// popup shown again keeps its animations); it goes with onRemove, after
// which the tag reads 0 and setting it is ignored.
#include <string>

#include "base/Component.h"
#include "base/ObjectFactory.h"

namespace editor {

namespace timeline {
class ActionTimelineData;
}

class ComExtensionData : public kite::Component {
 public:
  static const char* const kComponentName;

  // Autoreleased; null when init fails.
  static ComExtensionData* create();
  // The object factory's creator: create().
  static kite::Ref* createInstance();

  bool init() override;
  void onEnter() override {}
  void onExit() override {}
  void onAdd() override {}
  void onRemove() override;

  virtual void setCustomProperty(const std::string& customProperty) { _customProperty = customProperty; }
  virtual std::string getCustomProperty() const { return _customProperty; }
  virtual void setActionTag(int actionTag);
  virtual int getActionTag() const;

 protected:
  ComExtensionData();
  ~ComExtensionData() override;

 private:
  std::string _customProperty;
  timeline::ActionTimelineData* _timelineData = nullptr;  // retained from init until onRemove

  static kite::ObjectFactory::TInfo typeInfo;
};

}  // namespace editor
