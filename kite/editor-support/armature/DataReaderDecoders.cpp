// Entry points of the three export decoders. Until a form's decoder is
// built its content decodes to nothing, as a damaged file would.
#include "editor-support/armature/DataReaderHelper.h"

namespace editor {

void DataReaderHelper::readXmlContent(const std::string& /*fileContent*/, DecodeContext* /*dataInfo*/) {}

void DataReaderHelper::readJsonContent(const std::string& /*fileContent*/, DecodeContext* /*dataInfo*/) {}

void DataReaderHelper::readBinaryContent(const std::string& /*fileContent*/, DecodeContext* /*dataInfo*/) {}

}  // namespace editor
