#include "editor-support/armature/DataReaderHelper.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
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

namespace {

using Document = kite::LoadAllowance::Document;

// What each form's values and bytes weigh: what its reader spends on them.
Document documentOf(DataReaderHelper::ContentForm form) {
  switch (form) {
    case DataReaderHelper::ContentForm::Json:
      return Document::ARMATURE_JSON;
    case DataReaderHelper::ContentForm::Binary:
      return Document::ARMATURE_BINARY;
    case DataReaderHelper::ContentForm::Xml:
      break;
  }
  return Document::ANY;
}

// When the load ends refused, whether now or later in a load the read is
// part of, the file keeps nothing it registered and may be read again.
// Registered after the read, so it runs before the data it replaced return.
void withdrawWhenRefused(const std::string& key) {
  kite::LoadAllowance::whenRefused([key] {
    if (ArmatureDataManager* manager = ArmatureDataManager::getInstance()) manager->withdrawRefusedFile(key);
  });
}

}  // namespace

void DataReaderHelper::addDataFromFile(const std::string& filePath) {
  // Every spelling of a file is one entry.
  const std::string key = ArmatureDataManager::configFileKey(filePath);
  if (!_configFileSet.insert(key).second) return;
  _configFileList.push_back(key);

  const size_t slash = filePath.find_last_of('/');
  const std::string basePath = slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
  const size_t dot = filePath.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : filePath.substr(dot);
  const bool known = extension == ".xml" || extension == ".json" || extension == ".ExportJson" || extension == ".ksb";
  const ContentForm form = extension == ".xml"   ? ContentForm::Xml
                           : extension == ".ksb" ? ContentForm::Binary
                                                 : ContentForm::Json;

  // The file's bytes and all it decodes are one load, or part of the one
  // open.
  kite::LoadAllowance::Scope scope(filePath);
  const kite::LoadAllowance::Reading reading(documentOf(form));
  const int64_t maxSize =
      form == ContentForm::Binary ? kite::FileUtils::kMaxSceneFileSize : kite::FileUtils::kMaxStructuredFileSize;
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
  if (known) decodeContent(form, content, &context);
  withdrawWhenRefused(key);
}

void DataReaderHelper::readInLoad(ContentForm form, std::string_view content, DecodeContext* context) {
  std::optional<kite::LoadAllowance::Scope> scope;
  std::optional<kite::LoadAllowance::Reading> reading;
  if (!kite::LoadAllowance::active()) {
    scope.emplace(context->filename.empty() ? std::string("armature export") : context->filename);
    reading.emplace(documentOf(form));
  }
  switch (form) {
    case ContentForm::Xml:
      decodeXml(content, context);
      break;
    case ContentForm::Json:
      decodeJson(content, context);
      break;
    case ContentForm::Binary:
      decodeBinary(content, context);
      break;
  }
  if (scope) withdrawWhenRefused(ArmatureDataManager::configFileKey(context->filename));
}

void DataReaderHelper::decodeContent(ContentForm form, std::string_view content, DecodeContext* context) {
  if (_contentDecoder) {
    _contentDecoder(form, content, context);
    return;
  }
  readInLoad(form, content, context);
}

}  // namespace editor
