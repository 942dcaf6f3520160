#pragma once
// editor::PageViewReader: the reader of page views (class "PageView"). A
// page view carries nothing a panel does not: every form is read exactly as
// editor::LayoutReader reads it (the .ksb table is a PanelOptions); only the
// widget it creates differs. Its pages are the panels among its children,
// which the loaders add as pages.
#include "editor-support/LayoutReader.h"

namespace editor {

class PageViewReader : public LayoutReader {
 public:
  static PageViewReader* getInstance();
  // The object factory's creator, registered as "PageViewReader".
  static kite::Ref* createInstance();

  // A new page view with the panel table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* panelOptions) override;

 protected:
  PageViewReader() = default;

  friend PageViewReader* readerInstance<PageViewReader>();
};

}  // namespace editor
