/*
 * Builds page views from .ksb panel tables: the static registrations make the reader creatable by
 * name and let the loader verify its tables as PanelOptions, and the properties are applied by the
 * inherited panel code.
 */
#include "editor-support/PageViewReader.h"

#include "base/ObjectFactory.h"
#include "editor-support/KsbVerifier.h"
#include "ui/PageView.h"

namespace editor {

namespace page_view_reader_detail {

const kite::ObjectFactory::TInfo pageViewReaderTypeInfo("PageViewReader", &PageViewReader::createInstance);
const KsbVerifier::Registration pageViewOptionsVerify("PageView",
                                                      &KsbVerifier::verifyOptions<flatbuffers::PanelOptions>);

}  // namespace page_view_reader_detail

PageViewReader* PageViewReader::getInstance() { return readerInstance<PageViewReader>(); }

kite::Ref* PageViewReader::createInstance() { return getInstance(); }

kite::Node* PageViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* panelOptions) {
  kite::ui::PageView* pageView = kite::ui::PageView::create();
  // A failed create returns null without touching the table.
  if (pageView != nullptr) setPropsWithFlatBuffers(pageView, panelOptions);
  return pageView;
}

}  // namespace editor
