/*
 * Implements the image view's loading paths: XML to a flatbuffers::ImageViewOptions table, that
 * table back to an ImageView, and the older JSON and binary exports applied directly to a widget.
 * Each path handles the widget-wide properties through WidgetReader, then sets the texture, the
 * nine-slice flag, the size and the cap insets. The reader is a shared instance registered with
 * the object factory as "ImageViewReader", and its table is verified under "ImageView".
 */
#include "editor-support/ImageViewReader.h"

#include <tinyxml2.h>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NineSliceXml.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/ImageView.h"

namespace editor {

namespace image_view_reader_detail {

// Namespace-scope objects built during static initialization, so the name is registered before any
// code asks the factory for this reader.
const kite::ObjectFactory::TInfo imageViewReaderTypeInfo("ImageViewReader", &ImageViewReader::createInstance);
const KsbVerifier::Registration imageViewOptionsVerify("ImageView",
                                                       &KsbVerifier::verifyOptions<flatbuffers::ImageViewOptions>);

using TextureResType = kite::ui::Widget::TextureResType;

}  // namespace image_view_reader_detail

ImageViewReader* ImageViewReader::getInstance() { return readerInstance<ImageViewReader>(); }

kite::Ref* ImageViewReader::createInstance() { return getInstance(); }

// Delegates to the conversion singleton, so the answer follows that singleton's current
// _subImagesAsFiles setting.
int ImageViewReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> ImageViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The common widget options are built into the builder before this reader's own table is
  // started.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  NineSliceXml nineSlice;
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  // Every attribute of the element is offered to NineSliceXml.
  for (; attribute != nullptr; attribute = attribute->Next())
    nineSlice.readAttribute(attribute->Name(), attribute->Value());

  ResourceDataXml image;
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    // Only children named exactly "Size" and "FileData" are used; any other child is skipped.
    if (name == "Size") {
      nineSlice.readSize(child);
    } else if (name == "FileData") {
      image.read(child, [this](const std::string& type) { return getResourceType(type); });
      // addSpriteSheet runs after each FileData is read, using this document's builder.
      image.addSpriteSheet(*builder);
    }
  }

  // Strings and nested tables are written before CreateImageViewOptions starts the table, as
  // flatbuffers requires; capInsets and scale9Size are structs, passed by address and stored
  // inline.
  const auto fileNameData = image.write(*builder);
  const flatbuffers::CapInsets capInsets = nineSlice.capInsets();
  const flatbuffers::SizeData scale9Size = nineSlice.size();
  const auto options = flatbuffers::CreateImageViewOptions(*builder, widgetOptions, fileNameData, &capInsets,
                                                           &scale9Size, nineSlice.enabled);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ImageViewReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* imageViewOptions) {
  using image_view_reader_detail::TextureResType;
  auto* imageView = dynamic_cast<kite::ui::ImageView*>(node);
  // A node that is not an ImageView, or a missing table, leaves the node unchanged.
  if (imageView == nullptr || imageViewOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::ImageViewOptions>(imageViewOptions);
  const bool scale9Enabled = options->scale9Enabled();

  // The texture is loaded before any size is set in this method, so the sizes set below override
  // any size that loading gave the view.
  loadImageIfPresent(options->fileNameData(),
                     [imageView](const std::string& path, TextureResType type) { imageView->loadTexture(path, type); });
  imageView->setScale9Enabled(scale9Enabled);

  // widgetOptions may be absent; the size lookup below checks for null before using it.
  const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions();
  setCommonPropsWithFlatBuffers(imageView, widgetOptions);

  // Without nine-slicing the common widget size is applied again after the common properties; with
  // nine-slicing the separate scale9Size is used instead.
  if (!scale9Enabled) {
    if (const flatbuffers::SizeData* size = widgetOptions != nullptr ? widgetOptions->size() : nullptr) {
      imageView->setContentSize(kite::Size(size->width(), size->height()));
    }
  } else {
    // Both automatic sizing modes are turned off before the nine-slice content size is set.
    imageView->setUnifySizeEnabled(false);
    imageView->ignoreContentAdaptWithSize(false);
    // The size before the insets (the button sets them the other way round).
    if (const flatbuffers::SizeData* size = options->scale9Size()) {
      imageView->setContentSize(kite::Size(size->width(), size->height()));
    }
    if (const flatbuffers::CapInsets* insets = options->capInsets()) {
      imageView->setCapInsets(kite::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
    }
  }
}

kite::Node* ImageViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* imageViewOptions) {
  // If create fails, null is returned and the options are never read.
  kite::ui::ImageView* imageView = kite::ui::ImageView::create();
  if (imageView != nullptr) setPropsWithFlatBuffers(imageView, imageViewOptions);
  return imageView;
}

void ImageViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using image_view_reader_detail::TextureResType;
  // The base reader applies the widget-wide keys first; color properties are applied last, after
  // the image and size.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* imageView = dynamic_cast<kite::ui::ImageView*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (imageView == nullptr || dict == nullptr) return;

  const rapidjson::Value& image = dict->getSubDictionaryJson(options, "fileNameData");
  // An absent fileNameData yields the null value, so resourceType reads 0 and path reads null, and
  // the texture step below is skipped.
  const auto type = static_cast<TextureResType>(dict->getIntValueJson(image, "resourceType"));
  const char* path = dict->getStringValueJson(image, "path");
  // An empty or absent path leaves the current texture in place; the path that is loaded is the
  // one resolved by getResourcePathFromJson.
  if (path != nullptr && path[0] != '\0') imageView->loadTexture(getResourcePathFromJson(image, "path", type), type);

  const bool scale9Enabled = dict->getBooleanValueJson(options, "scale9Enable");
  imageView->setScale9Enabled(scale9Enabled);
  if (scale9Enabled) {
    // When keys are missing, the defaults are an 80x80 size and insets of (0, 0, 1, 1).
    imageView->setContentSize(kite::Size(dict->getFloatValueJson(options, "scale9Width", 80.0f),
                                         dict->getFloatValueJson(options, "scale9Height", 80.0f)));
    imageView->setCapInsets(kite::Rect(
        dict->getFloatValueJson(options, "capInsetsX"), dict->getFloatValueJson(options, "capInsetsY"),
        dict->getFloatValueJson(options, "capInsetsWidth", 1.0f),
        dict->getFloatValueJson(options, "capInsetsHeight", 1.0f)));
  }
  setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  // beginBasicProperties and endBasicProperties bracket the child loop, in which
  // setBasicPropertyFromBinary handles the widget-wide keys before the image keys are tried.
  WidgetReader::setPropsFromBinary(widget, loader, options);
  auto* imageView = dynamic_cast<kite::ui::ImageView*>(widget);
  if (imageView == nullptr) return;

  beginBasicProperties(imageView);
  // Insets are collected over the whole loop and applied once at the end, so their keys may come
  // in any order; any inset that is never given stays 0.
  kite::Rect capInsets;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    if (setBasicPropertyFromBinary(imageView, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "scale9Enable") {
      imageView->setScale9Enabled(textToBool(text));
    } else if (key == "fileNameData") {
      const auto type = getResourceTypeFromBinary(loader, child);
      imageView->loadTexture(getResourcePathFromBinary(loader, child, type), type);
    } else if (key == "scale9Width") {
      // scale9Width and scale9Height each replace one side of the current content size, so either
      // order ends with both sides set.
      imageView->setContentSize(kite::Size(textToFloat(text), imageView->getContentSize().height));
    } else if (key == "scale9Height") {
      imageView->setContentSize(kite::Size(imageView->getContentSize().width, textToFloat(text)));
    } else if (key == "capInsetsX") {
      capInsets.origin.x = textToFloat(text);
    } else if (key == "capInsetsY") {
      capInsets.origin.y = textToFloat(text);
    } else if (key == "capInsetsWidth") {
      capInsets.size.width = textToFloat(text);
    } else if (key == "capInsetsHeight") {
      capInsets.size.height = textToFloat(text);
    }
  });
  // Insets are applied only when nine-slicing is on at this point, whether set by the loop or
  // earlier; otherwise the collected values are dropped.
  if (imageView->isScale9Enabled()) imageView->setCapInsets(capInsets);
  endBasicProperties(imageView);
}

}  // namespace editor
