#include "editor-support/armature/DataReaderHelper.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/LoadAllowance.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"

namespace editor {

std::vector<std::string> DataReaderHelper::_configFileList;
std::unordered_set<std::string> DataReaderHelper::_configFileSet;
std::mutex DataReaderHelper::_dataReaderMutex;
DataReaderHelper::ContentDecoder DataReaderHelper::_contentDecoder;

DataReaderHelper* DataReaderHelper::getInstance() {
  static DataReaderHelper* instance = nullptr;
  if (instance == nullptr) instance = new (std::nothrow) DataReaderHelper();
  return instance;
}

const std::vector<std::string>& DataReaderHelper::getLoadedFiles() { return _configFileList; }

void DataReaderHelper::removeConfigFile(const std::string& configFile) {
  const std::string key = ArmatureDataManager::configFileKey(configFile);
  if (_configFileSet.erase(key) == 0) return;
  _configFileList.erase(std::find(_configFileList.begin(), _configFileList.end(), key));
}

void DataReaderHelper::setContentDecoder(ContentDecoder decoder) { _contentDecoder = std::move(decoder); }

void DataReaderHelper::addDataFromFile(const std::string& filePath) {
  // Every spelling of a file is one entry.
  const std::string key = ArmatureDataManager::configFileKey(filePath);
  if (!_configFileSet.insert(key).second) return;
  _configFileList.push_back(key);

  const size_t slash = filePath.find_last_of('/');
  const std::string basePath = slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
  const size_t dot = filePath.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : filePath.substr(dot);

  // The file's bytes and all it decodes are one load, or part of the one
  // open.
  kite::LoadAllowance::Scope scope(filePath);
  // Each form's values and bytes weigh what its reader spends on them.
  using Document = kite::LoadAllowance::Document;
  const kite::LoadAllowance::Reading reading(extension == ".xml"   ? Document::ANY
                                             : extension == ".ksb" ? Document::ARMATURE_BINARY
                                                                   : Document::ARMATURE_JSON);
  const int64_t maxSize =
      extension == ".ksb" ? kite::FileUtils::kMaxSceneFileSize : kite::FileUtils::kMaxStructuredFileSize;
  kite::Data bytes;
  {
    std::lock_guard<std::mutex> lock(_dataReaderMutex);
    bytes = kite::FileUtils::getInstance()->getBoundedDataFromFile(filePath, maxSize);
  }
  // Decoded where it was read, never copied whole.
  const std::string_view content(reinterpret_cast<const char*>(bytes.getBytes()),
                                 bytes.isNull() ? 0 : static_cast<size_t>(bytes.getSize()));

  DecodeContext context;
  context.filename = filePath;
  context.baseFilePath = basePath;

  if (extension == ".xml") {
    decodeContent(ContentForm::Xml, content, &context);
  } else if (extension == ".json" || extension == ".ExportJson") {
    decodeContent(ContentForm::Json, content, &context);
  } else if (extension == ".ksb") {
    decodeContent(ContentForm::Binary, content, &context);
  }
  // When the load ends refused, whether here or later in a load this file
  // is part of, the file keeps nothing it registered and may be loaded
  // again. Registered last, so it runs before the data it replaced return.
  kite::LoadAllowance::whenRefused([key] {
    if (ArmatureDataManager* manager = ArmatureDataManager::getInstance()) manager->withdrawRefusedFile(key);
  });
}

void DataReaderHelper::decodeContent(ContentForm form, std::string_view content, DecodeContext* context) {
  if (_contentDecoder) {
    _contentDecoder(form, content, context);
    return;
  }
  switch (form) {
    case ContentForm::Xml:
      readXmlContent(content, context);
      break;
    case ContentForm::Json:
      readJsonContent(content, context);
      break;
    case ContentForm::Binary:
      readBinaryContent(content, context);
      break;
  }
}

}  // namespace editor
